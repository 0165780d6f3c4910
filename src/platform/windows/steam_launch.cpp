#include "platform/windows/steam_launch.h"

#include <windows.h>

#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {

std::wstring quote_windows_argument(std::wstring_view argument) {
    const bool quoted = argument.empty() || argument.find_first_of(L" \t") != std::wstring_view::npos;
    std::wstring out;
    if (quoted) out += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows: then each is doubled and the quote escaped.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        out += c;
        backslashes = 0;
    }
    // Trailing backslashes before the closing quote must not escape it.
    out.append(quoted ? 2 * backslashes : backslashes, L'\\');
    if (quoted) out += L'"';
    return out;
}

std::wstring build_command_line(const std::filesystem::path& program, const std::vector<std::wstring>& arguments) {
    // The program name is read up to the next quote without escapes, and a path holds no quote.
    std::wstring line = L"\"" + program.native() + L"\"";
    for (const auto& argument : arguments) {
        line += L' ';
        line += quote_windows_argument(argument);
    }
    return line;
}

Status launch_steam(const OperationContext& context, const std::vector<std::wstring>& arguments) {
    std::wstring command_line = build_command_line(context.paths.steam_exe, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets a buffer of its own. Steam inherits the
    // environment, the current directory and the standard handles, but none of the program's other handles.
    if (!::CreateProcessW(context.paths.steam_exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &started)) {
        return fail(last_io_error());
    }
    const UniqueHandleNull process(started.hProcess);
    const UniqueHandleNull thread(started.hThread);
    return {};
}

}  // namespace velmora::win
