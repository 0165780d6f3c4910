/*
 * Tests discover_steam, which reads SteamPath under a registry key and turns it into \\?\-prefixed
 * paths for the Steam folder, steam.exe and config\loginusers.vdf, together with
 * resolve_steam_paths, the join_canonical and same_path helpers, and reading and writing Steam's
 * login values through OperationContext::steam_key. TempSteam provides a temporary Steam folder
 * with its own registry key and TestRegistryKey a bare key; tests set values on them and check the
 * accepted path forms as well as each refusal's exact text and AppError kind.
 */
#include "platform/windows/steam_install.h"

#include <gtest/gtest.h>

#include "fixtures/temp_steam.h"
#include "platform/windows/canonical_path.h"
#include "platform/windows/text_conversion.h"

namespace velmora::win {
namespace {

using test::TempSteam;
using test::TestRegistryKey;

// Rewrites a path the way Steam stores it: backslashes become forward slashes and ASCII capitals
// become lower case, e.g. C:\Steam becomes c:/steam; every other character is left alone.
std::string lower_with_forward_slashes(std::wstring text) {
    for (auto& c : text) {
        if (c == L'\\') c = L'/';
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return to_utf8_lossy(text);
}

TEST(SteamDiscovery, SteamsOwnPathFormBecomesCanonical) {
    const TempSteam steam;
    // Steam stores "c:/program files (x86)/steam": a lower-case drive letter and forward slashes.
    steam.key().set_string("SteamPath", to_wide(lower_with_forward_slashes(steam.dir().native())));
    const auto paths = discover_steam(steam.key().path());
    ASSERT_TRUE(paths) << to_text(paths.error());

    const std::wstring expected_dir = L"\\\\?\\" + steam.dir().native();
    EXPECT_EQ(paths->steam_dir.native(), expected_dir);
    EXPECT_EQ(paths->steam_exe.native(), expected_dir + L"\\steam.exe");
    EXPECT_EQ(paths->loginusers_vdf.native(), expected_dir + L"\\config\\loginusers.vdf");
}

TEST(SteamDiscovery, OtherAbsoluteFormsAreAccepted) {
    const TempSteam steam;
    for (const std::wstring& form : {L"\\\\?\\" + steam.dir().native(), steam.dir().native() + L"\\",
                                     L"\\\\.\\" + steam.dir().native()}) {
        SCOPED_TRACE(to_utf8_lossy(form));
        steam.key().set_string("SteamPath", form);
        const auto paths = discover_steam(steam.key().path());
        ASSERT_TRUE(paths) << to_text(paths.error());
        EXPECT_EQ(paths->steam_exe.native(), L"\\\\?\\" + steam.dir().native() + L"\\steam.exe");
    }
}

TEST(SteamDiscovery, RefusesPathsThatAreNotAbsolute) {
    const TestRegistryKey key("SteamDiscovery.NotAbsolute");
    // Empty, relative, drive-relative (C:Steam, C:), root-relative (\Steam, /Steam) and server
    // names without a share are all refused with one shared text.
    for (const wchar_t* path : {L"", L"Steam", L"C:Steam", L"C:", L"\\Steam", L"/Steam", L"\\\\server", L"//server/"}) {
        SCOPED_TRACE(to_utf8_lossy(path));
        key.set_string("SteamPath", path);
        const auto paths = discover_steam(key.path());
        ASSERT_FALSE(paths);
        EXPECT_EQ(to_text(paths.error()), "Steam 安装路径为空或不是绝对路径");
    }
}

TEST(SteamDiscovery, RegistryProblemsKeepTheirTexts) {
    const TestRegistryKey key("SteamDiscovery.Registry");
    // The key has not been created yet, so opening it fails with OS error 2 behind the
    // open-failure prefix.
    const auto no_key = discover_steam(key.path());
    ASSERT_FALSE(no_key);
    EXPECT_EQ(to_text(no_key.error()).rfind("打开当前用户注册表失败：", 0), 0u);
    EXPECT_TRUE(to_text(no_key.error()).ends_with(" (os error 2)"));

    // Once the key exists but has no SteamPath, the failure becomes a fixed Invalid error instead
    // of an open error.
    key.set_dword("Other", 1);
    const auto no_value = discover_steam(key.path());
    ASSERT_FALSE(no_value);
    EXPECT_TRUE(no_value.error().is<AppError::Invalid>());
    EXPECT_EQ(to_text(no_value.error()), "未找到 Steam 安装路径，请先安装并登录 Steam");

    // A REG_EXPAND_SZ value is refused by its type even though it holds a terminated UTF-16
    // string.
    key.set("SteamPath", REG_EXPAND_SZ, {'C', 0, ':', 0, '/', 0, 0, 0});
    const auto expand = discover_steam(key.path());
    ASSERT_FALSE(expand);
    EXPECT_EQ(to_text(expand.error()), "注册表字符串类型或长度无效");
}

TEST(SteamDiscovery, SteamExeMustBeAFile) {
    const TempSteam steam;
    const auto without = steam.dir() / L"without";
    std::filesystem::create_directories(without);
    // A folder without steam.exe fails as an Io error, not with the Invalid text used below.
    const auto missing = resolve_steam_paths(to_utf8_lossy(without.native()));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().is<AppError::Io>()) << to_debug_text(missing.error());

    const auto folder = steam.dir() / L"folder";
    // A directory named steam.exe exists, yet it is not a file, so the result is Invalid with its
    // own text.
    std::filesystem::create_directories(folder / L"steam.exe");
    const auto directory = resolve_steam_paths(to_utf8_lossy(folder.native()));
    ASSERT_FALSE(directory);
    EXPECT_TRUE(directory.error().is<AppError::Invalid>());
    EXPECT_EQ(to_text(directory.error()), "Steam 可执行文件不存在");

    // A folder that does not exist at all is again an Io error.
    const auto no_dir = resolve_steam_paths(to_utf8_lossy((steam.dir() / L"absent").native()));
    ASSERT_FALSE(no_dir);
    EXPECT_TRUE(no_dir.error().is<AppError::Io>());
}

TEST(CanonicalPath, JoiningAndComparing) {
    const std::filesystem::path base = L"\\\\?\\C:\\Steam";
    // Forward slashes become backslashes and . and .. are folded, so ./a/../b under C:\Steam
    // leaves only b.
    EXPECT_EQ(join_canonical(base, L"config/loginusers.vdf").native(), L"\\\\?\\C:\\Steam\\config\\loginusers.vdf");
    EXPECT_EQ(join_canonical(base, L"./a/../b").native(), L"\\\\?\\C:\\Steam\\b");
    // A trailing separator on the base does not lead to a doubled backslash.
    EXPECT_EQ(join_canonical(L"\\\\?\\C:\\Steam\\", L"steam.exe").native(), L"\\\\?\\C:\\Steam\\steam.exe");
    // ".." stops at the drive.
    EXPECT_EQ(join_canonical(base, L"../../x").native(), L"\\\\?\\C:\\x");

    // Only the drive letter's case is ignored; different case in a folder or file name, or an
    // extra folder level, makes the paths unequal.
    EXPECT_TRUE(same_path(L"\\\\?\\C:\\Steam\\steam.exe", L"\\\\?\\c:\\Steam\\steam.exe"));
    EXPECT_FALSE(same_path(L"\\\\?\\C:\\Steam\\steam.exe", L"\\\\?\\C:\\steam\\steam.exe"));
    EXPECT_FALSE(same_path(L"\\\\?\\C:\\Steam\\steam.exe", L"\\\\?\\C:\\Steam\\STEAM.EXE"));
    EXPECT_FALSE(same_path(L"\\\\?\\C:\\Steam\\steam.exe", L"\\\\?\\C:\\Steam\\bin\\steam.exe"));
}

TEST(SteamLoginValues, ReadAndWrittenRawThroughTheContextKey) {
    const TestRegistryKey key("SteamLoginValues.RoundTrip");
    key.set_string("AutoLoginUser", L"alice");
    // steam_key selects the key that snapshot_steam_registry and write_steam_login_value open.
    OperationContext context;
    context.steam_key = key.path();

    const auto first = snapshot_steam_registry(context);
    ASSERT_TRUE(first) << to_text(first.error());
    ASSERT_TRUE(first->auto_login_user.has_value());
    // Values come back raw as type and bytes, so decode_registry_string is needed for the text; an
    // absent value is an empty optional.
    EXPECT_EQ(decode_registry_string(*first->auto_login_user).value(), "alice");
    EXPECT_FALSE(first->remember_password.has_value());

    const RegistryValue one{REG_DWORD, {1, 0, 0, 0}};
    ASSERT_TRUE(write_steam_login_value(context, SteamLoginValue::RememberPassword, one));
    // Writing nullopt deletes the value, so the next snapshot holds no AutoLoginUser and the DWORD
    // 1 as RememberPassword.
    ASSERT_TRUE(write_steam_login_value(context, SteamLoginValue::AutoLoginUser, std::nullopt));
    const auto second = snapshot_steam_registry(context);
    ASSERT_TRUE(second);
    EXPECT_TRUE(snapshots_equal(*second, RegistrySnapshot{std::nullopt, one}));

    // Writing under a subkey that does not exist fails at the open step rather than creating it.
    context.steam_key = key.path() + "\\Missing";
    const auto missing = write_steam_login_value(context, SteamLoginValue::AutoLoginUser, one);
    ASSERT_FALSE(missing);
    EXPECT_EQ(to_text(missing.error()).rfind("打开当前用户注册表失败：", 0), 0u);
}

TEST(SteamLoginValues, FirstReadErrorStopsTheSnapshot) {
    const TestRegistryKey key("SteamLoginValues.TooLarge");
    // One byte over MAX_REGISTRY_VALUE_BYTES makes AutoLoginUser unreadable, so the snapshot fails
    // with the size-limit text and the valid RememberPassword is not returned either.
    key.set("AutoLoginUser", REG_BINARY, std::vector<std::uint8_t>(MAX_REGISTRY_VALUE_BYTES + 1));
    key.set_dword("RememberPassword", 1);
    OperationContext context;
    context.steam_key = key.path();
    const auto snapshot = snapshot_steam_registry(context);
    ASSERT_FALSE(snapshot);
    EXPECT_EQ(to_text(snapshot.error()), "注册表值超过 64 KiB 上限");
}

}  // namespace
}  // namespace velmora::win
