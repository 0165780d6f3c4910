#include "app/account_shortcut.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/avatar.h"
#include "app_test_support.h"
#include "fixtures/shell_link.h"
#include "fixtures/temp_steam.h"
#include "image/image_decode.h"
#include "image/little_endian.h"
#include "platform/windows/own_executable.h"
#include "platform/windows/steam_install.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/win32_error.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The sides of every frame of an .ico that decodes as a PNG, in file order.
std::vector<std::uint32_t> decoded_frame_sides(const test::Bytes& icon) {
    // Each read is bounds-checked with holds. The loop stops at the first frame that does not fit,
    // does not decode or is not square, so a damaged icon yields a shorter list.
    std::vector<std::uint32_t> sides;
    const std::span<const std::uint8_t> bytes(icon);
    if (!holds(bytes, 0, 6)) return sides;
    // The frame count is read from bytes 4–5, and each directory entry follows at 6 + 16 × i.
    for (std::size_t i = 0; i < read_u16le(bytes, 4) && holds(bytes, 6 + 16 * i, 16); ++i) {
        const std::uint32_t length = read_u32le(bytes, 6 + 16 * i + 8);
        const std::uint32_t offset = read_u32le(bytes, 6 + 16 * i + 12);
        if (!holds(bytes, offset, length)) break;
        const auto frame = decode_image(bytes.subspan(offset, length), DecodeLimits{.max_side = 256, .max_bytes = 1 << 20});
        if (!frame || frame->width != frame->height) break;
        sides.push_back(frame->width);
    }
    return sides;
}

// The expected sides, largest first, in file order.
const std::vector<std::uint32_t> FIVE_FRAMES{256, 64, 48, 32, 16};

Account account_named(std::string steam_id64, std::string name) {
    return Account{.steam_id64 = std::move(steam_id64), .account_name = std::move(name), .remember_password = true};
}

// Files written beside the test program, removed again when the test ends.
struct WrittenBesideProgram {
    ~WrittenBesideProgram() {
        std::error_code ignored;
        // Errors are ignored so that cleanup never fails the test.
        for (const auto& path : paths) fs::remove(path, ignored);
        // Other tests may still have icons there.
        if (!paths.empty()) fs::remove(paths.front().parent_path() / L"shortcut_icons", ignored);
    }
    std::vector<fs::path> paths;
};

// An App that knows one temporary Steam with the given avatar bytes for each account.
struct AppWithSteam {
    explicit AppWithSteam(std::vector<Account> accounts) {
        app.accounts = std::move(accounts);
        // The temporary Steam folder is resolved like a real install. On failure the test is
        // marked failed, and the App keeps no Steam paths.
        auto paths = win::resolve_steam_paths(win::to_utf8_lossy(steam.dir().native()));
        EXPECT_TRUE(paths);
        if (paths) app.steam_paths = std::move(*paths);
    }
    void give_avatar(std::size_t index, const test::Bytes& bytes) const {
        // The avatar file is placed where the account's steam_id64 locates it in the temporary
        // Steam folder.
        test::write_file(test::avatar_file(steam.dir(), app.accounts[index].steam_id64), bytes);
    }
    test::TempSteam steam;
    App app;
};

TEST(AccountShortcut, LinkBesideTheRunningProgramWithTheAvatarAsIcon) {
    const auto executable = win::own_executable_path();
    ASSERT_TRUE(executable);
    const auto folder = executable->parent_path();
    const std::string id = "76561198000000101";
    // The second name ends in a backslash and mixes in non-ASCII text. This checks both the link's
    // file name and the quoting of its argument.
    AppWithSteam fixture({account_named("76561198000000100", "other"), account_named(id, "e2e 账户\\")});
    fixture.give_avatar(1, test::png_of(test::pattern_image(184, 184, test::PHOTO_NOISE)));

    WrittenBesideProgram written;
    // The backslash, which cannot appear in a file name, becomes an underscore.
    const auto link_path = folder / L"e2e 账户_.lnk";
    const auto icon_path = folder / L"shortcut_icons" / (win::to_wide(id) + L".ico");
    written.paths = {link_path, icon_path};
    // An icon of an earlier call is replaced.
    test::write_file(icon_path, std::string_view("old icon"));

    make_account_shortcut(fixture.app, 1);
    EXPECT_EQ(fixture.app.toast.phase, Toast::Phase::New);
    EXPECT_EQ(fixture.app.toast.text, "已在程序目录创建快捷方式 e2e 账户_.lnk");
    EXPECT_FALSE(fixture.app.toast.is_error);

    const auto link = test::read_link(link_path);
    EXPECT_EQ(link.target, executable->native());
    // Doubling the trailing backslash keeps it from escaping the closing quote in -user="…".
    EXPECT_EQ(link.arguments, L"\"-user=e2e 账户\\\\\"") << "the trailing backslash doubled before the quote";
    EXPECT_EQ(link.working_dir, folder.native());
    EXPECT_EQ(link.description, L"以 e2e 账户\\ 启动 Steam");
    EXPECT_EQ(link.icon, icon_path.native());
    EXPECT_EQ(decoded_frame_sides(test::read_whole_file(icon_path)), FIVE_FRAMES);

    // Masked: the toast names no file; the link still holds the real name.
    fixture.app.mask_account = true;
    // An earlier, showing error toast is replaced with a new one that starts at 0.
    fixture.app.toast = Toast{.phase = Toast::Phase::Showing, .started_at = 3.0, .text = "earlier", .is_error = true};
    make_account_shortcut(fixture.app, 1);
    EXPECT_EQ(fixture.app.toast.phase, Toast::Phase::New);
    EXPECT_EQ(fixture.app.toast.started_at, 0.0);
    EXPECT_EQ(fixture.app.toast.text, "已在程序目录创建该账户的快捷方式");
    EXPECT_FALSE(fixture.app.toast.is_error);
    EXPECT_EQ(test::read_link(link_path).description, L"以 e2e 账户\\ 启动 Steam");

    // Nothing else of ours is left in the icon folder: no temporary file.
    for (const auto& entry : fs::directory_iterator(icon_path.parent_path()))
        EXPECT_FALSE(entry.path().filename().native().starts_with(win::to_wide(id) + L".ico.")) << entry.path();

    const Toast before = fixture.app.toast;
    // Index 2 is past the two accounts, so the earlier toast stays.
    make_account_shortcut(fixture.app, 2);
    EXPECT_EQ(fixture.app.toast.text, before.text) << "an index outside the list does nothing";
}

// ---- in a folder of the test's own, through the seam for the executable's path

fs::path fake_executable;
// Returns the path last set by a FakeProgramFolder.
Result<fs::path> fake_executable_path() { return fake_executable; }
// An access-denied error, so its text appears in the error toast.
Result<fs::path> failing_executable_path() { return fail(win::io_error_from_code(ERROR_ACCESS_DENIED)); }
// A bare file name has no parent directory, which triggers the "no directory" failure.
Result<fs::path> bare_executable_name() { return fs::path(L"velmora.exe"); }

// A folder with a stand-in velmora.exe that the seam reports as the running program.
struct FakeProgramFolder {
    explicit FakeProgramFolder(const test::TempSteam& steam) : folder(steam.dir() / L"program") {
        test::write_file(folder / L"velmora.exe", std::string_view("stand-in"));
        fake_executable = folder / L"velmora.exe";
    }
    // Uses the steam_id64 of the single account in the seam-based tests.
    [[nodiscard]] fs::path icon() const { return folder / L"shortcut_icons" / L"76561198000000201.ico"; }
    fs::path folder;
};

TEST(AccountShortcut, EveryIconFailureIsSilent) {
    struct Case {
        const char* why;
        std::optional<test::Bytes> avatar;
        bool steam_paths = true;
        bool icon_folder_is_a_file = false;
        bool icon_is_a_folder = false;
    };
    // Each case breaks one step of making the icon and leaves the link itself possible.
    const Case cases[] = {
        {"no Steam paths", test::png_of(test::pattern_image(8, 8)), false},
        {"no avatar file", std::nullopt},
        {"avatar holds no image", test::Bytes{'n', 'o', 'p', 'e'}},
        {"avatar too large", test::Bytes(MAX_AVATAR_BYTES + 1, 0)},
        {"icon folder cannot be made", test::png_of(test::pattern_image(8, 8)), true, true},
        {"icon file cannot be replaced", test::png_of(test::pattern_image(8, 8)), true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        AppWithSteam fixture({account_named("76561198000000201", "quiet")});
        const FakeProgramFolder program(fixture.steam);
        if (!c.steam_paths) fixture.app.steam_paths.reset();
        if (c.avatar) fixture.give_avatar(0, *c.avatar);
        // A file where the folder should be keeps the folder from being created.
        if (c.icon_folder_is_a_file) test::write_file(program.folder / L"shortcut_icons", std::string_view("file"));
        // A directory at the icon's path keeps the icon file from being written.
        if (c.icon_is_a_folder) fs::create_directories(program.icon());

        make_account_shortcut(fixture.app, 0, fake_executable_path);
        EXPECT_EQ(fixture.app.toast.text, "已在程序目录创建快捷方式 quiet.lnk");
        EXPECT_FALSE(fixture.app.toast.is_error);
        const auto link = test::read_link(program.folder / L"quiet.lnk");
        EXPECT_EQ(link.target, fake_executable.native());
        // A failed icon leaves the link with an empty icon location.
        EXPECT_EQ(link.icon, L"");
        EXPECT_FALSE(fs::is_regular_file(program.icon()));
    }
}

TEST(AccountShortcut, EveryOtherFailureIsInTheErrorToast) {
    struct Case {
        const char* why;
        std::string name;
        ExecutablePathFn executable_path;
        std::string text;
        bool link_name_taken = false;
    };
    const std::string prefix = "创建快捷方式失败：";
    // Each case breaks one non-icon step and gives the toast text that should begin the message.
    const Case cases[] = {
        {"executable path", "alice", failing_executable_path,
         prefix + to_text(win::io_error_from_code(ERROR_ACCESS_DENIED))},
        {"no directory", "alice", bare_executable_name, prefix + "无法确定程序所在目录"},
        {"dots only", "...", fake_executable_path, prefix + "账户名无法作为文件名"},
        {"empty: the file name is checked first", "", fake_executable_path, prefix + "账户名无法作为文件名"},
        {"a quote", "say \"hi\"", fake_executable_path,
         prefix + "账户名为空或包含引号、控制字符，无法生成快捷方式参数"},
        {"the link cannot be saved", "alice", fake_executable_path, prefix + "保存快捷方式失败", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        AppWithSteam fixture({account_named("76561198000000201", c.name)});
        fixture.give_avatar(0, test::png_of(test::pattern_image(8, 8)));
        const FakeProgramFolder program(fixture.steam);
        // A directory where the link should go makes the save fail. The icon has already been
        // written by then.
        if (c.link_name_taken) fs::create_directories(program.folder / L"alice.lnk");

        make_account_shortcut(fixture.app, 0, c.executable_path);
        EXPECT_EQ(fixture.app.toast.phase, Toast::Phase::New);
        EXPECT_TRUE(fixture.app.toast.is_error);
        // The text is matched as a prefix because further detail may follow the fixed text.
        EXPECT_TRUE(fixture.app.toast.text.starts_with(c.text)) << fixture.app.toast.text;
        // The icon comes after the name checks and before the link, and stays when the link fails.
        EXPECT_EQ(fs::is_regular_file(program.icon()), c.link_name_taken);
    }
}

}  // namespace
}  // namespace velmora
