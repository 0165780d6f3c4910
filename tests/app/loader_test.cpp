/*
 * Runs load_accounts_from_key against a temporary Steam directory and registry key. The tests
 * check which remembered accounts it lists and which one it selects from a requested name,
 * AutoLoginUser or MostRecent. They also check which avatars it decodes and when a problem becomes
 * a notice rather than an error. SteamWithAccounts writes loginusers.vdf once on construction,
 * while each load reads the directory and key anew, so a test can change files or values between
 * loads. A leftover recovery journal in the config folder makes every load fail and leaves the
 * files as they were.
 */
#include "app/load_accounts.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "fixtures/temp_steam.h"
#include "platform/windows/canonical_path.h"
#include "platform/windows/text_conversion.h"

namespace velmora {
namespace {

using test::LoginRecord;

constexpr std::string_view ALICE = "76561198000000001";
constexpr std::string_view BOB = "76561198000000002";
constexpr std::string_view CAROL = "76561198000000003";

// A temporary Steam with login records; its key holds SteamPath and, when given, AutoLoginUser.
struct SteamWithAccounts {
    // Judging by the expectations, a third field of "0" leaves an account out of the list, and a
    // fourth field of "1" makes it the MostRecent choice.
    explicit SteamWithAccounts(const std::vector<LoginRecord>& records) {
        test::write_file(vdf_path(), test::login_users_text(records));
    }
    [[nodiscard]] std::filesystem::path vdf_path() const { return steam.dir() / L"config" / L"loginusers.vdf"; }
    // Each call reads the vdf, the avatar files and the key afresh.
    [[nodiscard]] Result<LoadResult> load(std::optional<std::string> requested = std::nullopt) const {
        return load_accounts_from_key(std::move(requested), steam.key().path());
    }
    test::TempSteam steam;
};

std::vector<std::string> names_of(const LoadResult& result) {
    std::vector<std::string> names;
    for (const auto& account : result.accounts) names.push_back(account.account_name);
    return names;
}

std::vector<std::string> avatar_ids(const LoadResult& result) {
    std::vector<std::string> ids;
    for (const auto& avatar : result.avatars) ids.push_back(avatar.steam_id64);
    return ids;
}

// Yields "loaded" on success, so one helper serves both as an ASSERT message and for exact
// comparisons with error texts.
std::string error_text(const Result<LoadResult>& result) { return result ? "loaded" : to_text(result.error()); }

TEST(LoadAccounts, RemembersSelectsAndDecodesTheAvatarsThatExist) {
    const SteamWithAccounts steam({{std::string(ALICE), "alice"},
                                   {"76561198000000009", "forgotten", "0"},
                                   {std::string(BOB), "bob", "1", "1"},
                                   {std::string(CAROL), "carol"}});
    // With "forgotten" dropped, carol sits at index 2. AutoLoginUser picks her over bob's
    // MostRecent.
    steam.steam.key().set_string("AutoLoginUser", L"carol");
    const auto alice_image = test::pattern_image(184, 184);
    test::write_file(test::avatar_file(steam.steam.dir(), ALICE), test::png_of(alice_image));
    // A BMP under the .png name decodes: the content decides the format.
    test::write_file(test::avatar_file(steam.steam.dir(), CAROL),
                     test::make_bmp({.width = 2, .height = 1, .bit_count = 24, .rows = {0, 0, 255, 255, 0, 0}}));
    // Bob has no file.

    const auto loaded = steam.load();
    ASSERT_TRUE(loaded) << error_text(loaded);
    EXPECT_EQ(names_of(*loaded), (std::vector<std::string>{"alice", "bob", "carol"}));
    EXPECT_EQ(loaded->selected, 2u) << "AutoLoginUser before MostRecent";
    EXPECT_EQ(loaded->notice, std::nullopt);
    // The canonical Steam directory is a \\?\ path: the avatars open only if joined with backslashes.
    EXPECT_TRUE(loaded->paths.steam_dir.native().starts_with(L"\\\\?\\"));
    // Avatars come in account order, and only for files that decoded; bob has none.
    ASSERT_EQ(avatar_ids(*loaded), (std::vector<std::string>{std::string(ALICE), std::string(CAROL)}));
    EXPECT_EQ(loaded->avatars[0].image.width, 184u);
    EXPECT_EQ(loaded->avatars[0].image.pixels, alice_image.pixels);
    // The 24-bit BMP row holds blue-green-red triples, 0,0,255 then 255,0,0. These become the RGBA
    // pixels red then blue, each with full alpha.
    EXPECT_EQ(loaded->avatars[1].image.pixels, (test::Bytes{255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(LoadAccounts, AvatarsThatCannotBeUsedAreLeftOutSilently) {
    const SteamWithAccounts steam({{std::string(ALICE), "alice"}, {std::string(BOB), "bob"}});
    const auto without_folder = steam.load();
    ASSERT_TRUE(without_folder) << error_text(without_folder);
    EXPECT_TRUE(without_folder->avatars.empty());
    EXPECT_EQ(without_folder->notice, std::nullopt);

    // A file with no image and a 1025-pixel-wide grey PNG are both dropped. The list is unchanged
    // and no notice appears.
    test::write_file(test::avatar_file(steam.steam.dir(), ALICE), std::string_view("no image at all"));
    test::write_file(test::avatar_file(steam.steam.dir(), BOB),
                     test::make_png({.width = 1025, .height = 1, .colour_type = test::PNG_GREY, .rows = test::Bytes(1025)}));
    const auto with_bad_files = steam.load();
    ASSERT_TRUE(with_bad_files) << error_text(with_bad_files);
    EXPECT_EQ(names_of(*with_bad_files), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_TRUE(with_bad_files->avatars.empty());
    EXPECT_EQ(with_bad_files->notice, std::nullopt);
}

TEST(LoadAccounts, LeftoverJournalRefusesTheLoadAndStaysAsFound) {
    const SteamWithAccounts steam({{std::string(ALICE), "alice"}});
    // The journal's bytes and the vdf are read back at the end to show that the refused load left
    // both alone.
    const auto journal = steam.steam.dir() / L"config" / L".velmora-123-4-5.recovery.json";
    test::write_file(journal, std::string_view("{}"));
    const auto vdf_before = test::read_whole_file(steam.vdf_path());

    const auto canonical_dir = win::canonicalize_path(steam.steam.dir());
    ASSERT_TRUE(canonical_dir);
    // The expected text uses the canonical path, converted to UTF-8 and joined with backslashes.
    const std::string expected = "发现待核对的恢复记录：" + win::to_utf8_lossy(canonical_dir->native()) +
                                 "\\config\\.velmora-123-4-5.recovery.json\n"
                                 "请先按 docs/recovery.md 核对，不会自动覆盖配置。";
    // Two attempts show that the refusal repeats: the first load neither removes nor accepts the
    // journal.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto loaded = steam.load();
        ASSERT_FALSE(loaded);
        EXPECT_TRUE(loaded.error().is<AppError::Invalid>());
        EXPECT_EQ(to_text(loaded.error()), expected);
    }
    EXPECT_EQ(test::read_whole_file(journal), (test::Bytes{'{', '}'}));
    EXPECT_EQ(test::read_whole_file(steam.vdf_path()), vdf_before);
}

TEST(LoadAccounts, AutoLoginUserAbsentOrMistyped) {
    const SteamWithAccounts steam({{std::string(ALICE), "alice"}, {std::string(BOB), "bob", "1", "1"}});
    const auto absent = steam.load();
    ASSERT_TRUE(absent) << error_text(absent);
    EXPECT_EQ(absent->selected, 1u) << "MostRecent decides";

    // A DWORD under AutoLoginUser is an error, not a fallback to MostRecent.
    steam.steam.key().set_dword("AutoLoginUser", 7);
    EXPECT_EQ(error_text(steam.load()), "注册表字符串类型或长度无效");
}

TEST(LoadAccounts, SelectionFailuresBecomeNotices) {
    const SteamWithAccounts steam(
        {{std::string(ALICE), "twin"}, {std::string(BOB), "twin"}, {std::string(CAROL), "carol", "1", "1"}});
    // The key is shared across rows and written only when a row gives a value, so rows two and
    // three still see "twin" from row one. A requested name that fails is reported without falling
    // back. An unknown AutoLoginUser does fall back to carol, the MostRecent account.
    struct Case {
        const char* why;
        std::optional<std::string> requested;
        std::optional<std::wstring> auto_login_user;
        std::optional<std::size_t> selected;
        std::optional<std::string> notice;
    };
    const Case cases[] = {
        {"requested name found", "carol", L"twin", 2, std::nullopt},
        {"requested name unknown", "dave", std::nullopt, std::nullopt, "未找到指定的已记住密码账户"},
        {"requested name twice", "twin", std::nullopt, std::nullopt, "存在同名账户，请在列表中明确选择"},
        {"AutoLoginUser twice", std::nullopt, L"twin", std::nullopt, "存在同名账户，请在列表中明确选择"},
        {"AutoLoginUser unknown falls to MostRecent", std::nullopt, L"dave", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.auto_login_user) steam.steam.key().set_string("AutoLoginUser", *c.auto_login_user);
        const auto loaded = steam.load(c.requested);
        ASSERT_TRUE(loaded) << error_text(loaded);
        EXPECT_EQ(loaded->selected, c.selected);
        EXPECT_EQ(loaded->notice, c.notice);
        EXPECT_EQ(loaded->accounts.size(), 3u);
    }
}

TEST(LoadAccounts, EmptyListsAndFailuresOfTheEarlierSteps) {
    // The only account has "0", so the list is empty and its avatar file is ignored.
    const SteamWithAccounts nobody_remembered({{std::string(ALICE), "alice", "0"}});
    test::write_file(test::avatar_file(nobody_remembered.steam.dir(), ALICE), test::png_of(test::pattern_image(4, 4)));
    const auto empty = nobody_remembered.load();
    ASSERT_TRUE(empty) << error_text(empty);
    EXPECT_TRUE(empty->accounts.empty());
    EXPECT_TRUE(empty->avatars.empty());
    EXPECT_EQ(empty->selected, std::nullopt);
    EXPECT_EQ(empty->notice, std::nullopt);

    const SteamWithAccounts broken({});
    // An unfinished block gives a Vdf error. Removing the file afterwards gives an Io error, so
    // the parse stage and the read stage fail separately.
    test::write_file(broken.vdf_path(), std::string_view("\"users\"\n{\n\t\"x\"\n"));
    const auto unparsed = broken.load();
    ASSERT_FALSE(unparsed);
    EXPECT_TRUE(unparsed.error().is<AppError::Vdf>()) << to_debug_text(unparsed.error());

    std::filesystem::remove(broken.vdf_path());
    const auto unread = broken.load();
    ASSERT_FALSE(unread);
    EXPECT_TRUE(unread.error().is<AppError::Io>()) << to_debug_text(unread.error());

    const test::TestRegistryKey no_steam("LoadAccounts.NoSteam");
    no_steam.set_string("Language", L"schinese");
    EXPECT_EQ(error_text(load_accounts_from_key(std::nullopt, no_steam.path())),
              "未找到 Steam 安装路径，请先安装并登录 Steam");
}

}  // namespace
}  // namespace velmora
