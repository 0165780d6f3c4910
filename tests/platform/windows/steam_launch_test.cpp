#include "platform/windows/steam_launch.h"

// windows.h first: shellapi.h needs its types.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "fixtures/steady_start.h"
#include "fixtures/temp_steam.h"
#include "platform/windows/steam_install.h"
#include "platform/windows/text_conversion.h"

namespace velmora::win {
namespace {

using test::TempSteam;

// What a started program sees: its command line split by the system's rules, program name first.
std::vector<std::wstring> split_command_line(const std::wstring& line) {
    int count = 0;
    const UniqueLocal argv(reinterpret_cast<HLOCAL>(::CommandLineToArgvW(line.c_str(), &count)));
    const auto* args = static_cast<const LPWSTR*>(argv.get());
    return {args, args + count};
}

const std::vector<std::wstring> hostile_arguments = {
    L"",                         // empty
    L"-silent",                  // plain
    L"two words",                // space
    L"tab\there",                // tab
    L"say \"hi\"",               // quotes inside a quoted argument
    L"\"",                       // a lone quote
    L"\"\"",                     // two quotes
    L"C:\\Program Files\\",      // trailing backslash in a quoted argument
    L"C:\\dir\\",                // trailing backslash, unquoted
    L"a\\\\b",                   // backslashes not before a quote stay as they are
    L"back\\\"slash",            // a backslash before a quote
    L"\\\\\"",                   // two backslashes before a quote
    L"x\" -login evil \"y",      // tries to smuggle further arguments
    L"\" \"",                    // tries to close the quoting early
    L"   ",                      // only blanks
    L"账户 名",                  // beyond ASCII
};

TEST(SteamLaunch, ArgumentsRoundTripThroughTheSystemParser) {
    const std::wstring program = L"\\\\?\\C:\\Program Files (x86)\\Steam\\steam.exe";
    std::vector<std::wstring> expected = {program};
    expected.insert(expected.end(), hostile_arguments.begin(), hostile_arguments.end());
    EXPECT_EQ(split_command_line(build_command_line(program, hostile_arguments)), expected);
    for (const auto& argument : hostile_arguments) {
        SCOPED_TRACE(to_utf8_lossy(argument));
        EXPECT_EQ(split_command_line(build_command_line(program, {argument})),
                  (std::vector<std::wstring>{program, argument}));
    }
    EXPECT_EQ(quote_windows_argument(L"-silent"), L"-silent");
    EXPECT_EQ(quote_windows_argument(L""), L"\"\"");
    EXPECT_EQ(quote_windows_argument(L"C:\\Program Files\\"), L"\"C:\\Program Files\\\\\"");
}

OperationContext context_for(const TempSteam& steam) {
    auto paths = resolve_steam_paths(to_utf8_lossy(steam.dir().native()));
    EXPECT_TRUE(paths) << to_text(paths.error());
    return OperationContext{std::move(*paths), steam.key().path(), std::nullopt, true};
}

TEST(SteamLaunch, StartsSteamWithOnlyItsQuotedPath) {
    const TempSteam steam;
    const auto context = context_for(steam);
    ASSERT_TRUE(test::launch_steadily(L"steam.exe", [&] { return launch_steam(context, {}); }));
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 1));
    EXPECT_EQ(TempSteam::command_lines(steam.dir()).front(), L"\"" + context.paths.steam_exe.native() + L"\"");
}

TEST(SteamLaunch, StartedSteamReadsBackEveryArgument) {
    const TempSteam steam;
    const auto context = context_for(steam);
    ASSERT_TRUE(test::launch_steadily(L"steam.exe", [&] { return launch_steam(context, hostile_arguments); }));
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 1));
    auto seen = split_command_line(TempSteam::command_lines(steam.dir()).front());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), context.paths.steam_exe.native());
    seen.erase(seen.begin());
    EXPECT_EQ(seen, hostile_arguments);
}

TEST(SteamLaunch, FailureToStartIsAnIoError) {
    const TempSteam steam;
    auto context = context_for(steam);
    context.paths.steam_exe = context.paths.steam_dir / L"missing.exe";
    const auto started = launch_steam(context, {L"-silent"});
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().is<AppError::Io>());
    EXPECT_TRUE(to_text(started.error()).ends_with(" (os error 2)")) << to_text(started.error());
}

}  // namespace
}  // namespace velmora::win
