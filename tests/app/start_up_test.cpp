// The command line, the window's options and the App as it is built.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/command_line.h"
#include "app/embedded_image.h"
#include "app/window_setup.h"
#include "fixtures/test_registry_key.h"
#include "recording_host.h"

namespace velmora {
namespace {

using test::RecordingHost;

// The exact refusal text for a name that is not valid Unicode; the parser test and the InitApp
// test both compare to it.
constexpr std::string_view REFUSAL = "指定账户名称不是有效 Unicode";
// An unpaired high surrogate.
const std::wstring LONE = std::wstring(1, static_cast<wchar_t>(0xD800));

TEST(ParseCommandLine, TakesTheLastUserNameAndPassesEverythingElseOn) {
    struct Case {
        const char* why;
        std::vector<std::wstring> arguments;
        std::vector<std::wstring> extra;
        std::optional<std::string> user;
    };
    // The last -user= wins, and a bare -user= resets the name to none rather than to an empty
    // name. Only the exact lowercase, single-hyphen form with an equals sign counts as the option.
    // All other arguments, empty ones and lone surrogates included, pass to extra_args in their
    // original order.
    const Case cases[] = {
        {"no arguments", {}, {}, std::nullopt},
        {"one name, nothing passed on", {L"-user=alice"}, {}, "alice"},
        {"the last name wins", {L"-user=alice", L"-user=bob"}, {}, "bob"},
        {"a bare -user= clears the name", {L"-user=alice", L"-user="}, {}, std::nullopt},
        {"capitals are not the option", {L"-USER=alice"}, {L"-USER=alice"}, std::nullopt},
        {"two hyphens are not the option", {L"--user=alice"}, {L"--user=alice"}, std::nullopt},
        {"no equals sign is not the option", {L"-user", L"alice"}, {L"-user", L"alice"}, std::nullopt},
        {"order kept around the option", {L"A", L"-user=bob", L"B"}, {L"A", L"B"}, "bob"},
        {"a blank inside the name", {L"-user=ali ce"}, {}, "ali ce"},
        {"non-ASCII names", {L"-user=张三"}, {}, "张三"},
        {"an empty argument is passed on", {L""}, {L""}, std::nullopt},
        {"a lone surrogate elsewhere passes unchanged", {L"x" + LONE}, {L"x" + LONE}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Tags every failure in this iteration with the case's reason, since each case checks two
        // fields.
        SCOPED_TRACE(c.why);
        const auto parsed = parse_command_line(c.arguments);
        // ASSERT stops the test on a refusal, so parsed-> is never used on an error.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->extra_args, c.extra);
        EXPECT_EQ(parsed->user, c.user);
    }
}

TEST(ParseCommandLine, ANameThatIsNotUnicodeRefusesTheWholeLine) {
    // In the second line a valid name and plain arguments come first, but one bad -user= value
    // still refuses the whole line, not just that option.
    for (const auto& arguments : {std::vector<std::wstring>{L"-user=" + LONE},
                                  std::vector<std::wstring>{L"-user=alice", L"A", L"-user=a" + LONE, L"B"}}) {
        const auto parsed = parse_command_line(arguments);
        ASSERT_FALSE(parsed);
        EXPECT_TRUE(parsed.error().is<AppError::Invalid>());
        EXPECT_EQ(to_text(parsed.error()), REFUSAL);
    }
}

TEST(WindowOptions, AFixedCentredWindowWithoutDecorationsAndWithTheSteamIcon) {
    const auto icon = decode_embedded_image("steam-icon");
    ASSERT_TRUE(icon);
    // The checks on options.icon show that the decoded image ends up in the options with its 48 by
    // 48 size.
    const gui::WindowOptions options = build_window_options(*icon);
    EXPECT_EQ(options.title, "Velmora V4.0");
    EXPECT_EQ(options.inner_size, (gui::Vec2{420, 640}));
    EXPECT_FALSE(options.resizable);
    EXPECT_FALSE(options.decorated);
    EXPECT_TRUE(options.centered);
    ASSERT_TRUE(options.icon);
    EXPECT_EQ(options.icon->width, 48u);
    EXPECT_EQ(options.icon->height, 48u);
    EXPECT_TRUE(options.icon->valid());
}

TEST(InitApp, ReadsTheSettingsPreparesTheWindowAndStartsTheFirstLoad) {
    // The test uses a registry key of its own, so the settings written below are what init_app
    // reads.
    const test::TestRegistryKey key("InitApp.Settings");
    ASSERT_TRUE(win::write_scale_setting(150, key.path()));
    ASSERT_TRUE(win::write_theme_setting(win::Theme::System, key.path()));
    ASSERT_TRUE(win::write_mask_settings({true, true}, key.path()));
    RecordingHost host;
    // Hold keeps the started thread from running, so the first load stays in progress and shows up
    // as one entry in host.held.
    host.threads = RecordingHost::Threads::Hold;
    host.system = gui::SystemTheme::Dark;

    // Passes an already-parsed CliArgs, extra arguments first and the user second, instead of
    // going through parse_command_line.
    const auto app = init_app(host, CliArgs{{L"-silent"}, "alice"}, key.path());
    EXPECT_EQ(app->scale_percent, 150u);
    // The scale of 150 percent becomes a zoom of 1.5, the percentage divided by 100.
    EXPECT_EQ(host.sent.zoom, 1.5f);
    EXPECT_EQ(host.sent.zoom_keys, false);
    // The System setting is resolved against host.system, so Dark is sent and also kept in
    // last_system_theme.
    EXPECT_EQ(host.sent.theme, gui::Theme::Dark) << "the system's theme, explicitly";
    EXPECT_EQ(app->last_system_theme, gui::SystemTheme::Dark);
    EXPECT_TRUE(app->mask_account);
    EXPECT_TRUE(app->mask_persona);
    EXPECT_EQ(app->default_avatar.name(), "default-avatar");
    EXPECT_EQ(app->default_avatar.size(), (gui::Vec2{184, 184}));
    EXPECT_EQ(app->icon_texture.name(), "steam-icon");
    EXPECT_EQ(app->icon_texture.size(), (gui::Vec2{48, 48}));
    EXPECT_EQ(app->cli_args.extra_args, std::vector<std::wstring>{L"-silent"});
    EXPECT_FALSE(app->cli_consumed);
    EXPECT_TRUE(app->busy.loading());
    EXPECT_EQ(host.held.size(), 1u);
    // A freshly started load begins with its cancel flag cleared.
    EXPECT_FALSE(app->cancel_flag->load());
    EXPECT_TRUE(app->center_pending);
    EXPECT_EQ(app->status_message, std::nullopt);
}

// init_app here takes the parse result itself, error included, so a refused line becomes a status
// message instead of an early exit.
TEST(InitApp, ARefusedCommandLineShowsTheRefusalAndLoadsNothing) {
    const test::TestRegistryKey key("InitApp.Refused");
    RecordingHost host;
    host.threads = RecordingHost::Threads::Hold;
    auto app = init_app(host, parse_command_line(std::vector<std::wstring>{L"keep", L"-user=" + LONE}), key.path());
    EXPECT_EQ(app->status_message, REFUSAL);
    // A refused line counts as consumed, and its arguments are dropped, the valid L"keep"
    // included.
    EXPECT_TRUE(app->cli_consumed);
    EXPECT_TRUE(app->cli_args.extra_args.empty()) << "nothing goes to steam.exe for the rest of the run";
    EXPECT_FALSE(app->cli_args.user);
    EXPECT_TRUE(app->busy.idle());
    EXPECT_TRUE(host.held.empty());
    // Nothing was written to this key, so the zoom falls back to 1.0, which is 100 percent.
    EXPECT_EQ(host.sent.zoom, 1.0f) << "defaults for a key that holds nothing";

    // The reload button then loads, without a name.
    start_load(*app, host);
    // start_load clears the refusal message as it starts.
    EXPECT_TRUE(app->busy.loading());
    EXPECT_EQ(app->status_message, std::nullopt);
}

}  // namespace
}  // namespace velmora
