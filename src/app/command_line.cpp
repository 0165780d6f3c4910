/*
 * Turns the process's UTF-16 command line into the app's arguments. process_arguments has the
 * system split it and drops the program path. parse_command_line then takes out the `-user=` name
 * and keeps every other argument, in order, for steam.exe.
 */
#include "app/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <string_view>

#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"

namespace velmora {

namespace {

constexpr std::wstring_view USER_OPTION = L"-user=";

}  // namespace

std::vector<std::wstring> process_arguments() {
    int count = 0;
    wchar_t** const arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    const win::UniqueLocal owner(arguments);
    std::vector<std::wstring> result;
    if (arguments == nullptr) return result;
    for (int i = 1; i < count; ++i) result.emplace_back(arguments[i]);
    return result;
}

Result<CliArgs> parse_command_line(std::span<const std::wstring> arguments) {
    CliArgs args;
    for (const std::wstring& argument : arguments) {
        if (!std::wstring_view(argument).starts_with(USER_OPTION)) {
            args.extra_args.push_back(argument);
            continue;
        }
        // No replacement character can form "-user=", so the prefix of the lossy form is this one.
        auto name = win::to_utf8_strict(std::wstring_view(argument).substr(USER_OPTION.size()));
        if (!name) return fail(invalid_error("指定账户名称不是有效 Unicode"));
        // An empty name, as in a bare `-user=`, clears the choice. When several `-user=` arguments
        // are given, the last one wins.
        args.user = name->empty() ? std::nullopt : std::optional<std::string>(std::move(*name));
    }
    return args;
}

}  // namespace velmora
