/*
 * Checks the settings readers and writers against a throwaway registry key. Each setting falls
 * back to its default unless the stored value has exactly the expected type and bytes, and reading
 * never creates the key. Writers create the key, store exact bytes and report failures with the
 * system error code.
 */
#include "platform/windows/settings.h"

#include <gtest/gtest.h>

#include "fixtures/test_registry_key.h"

namespace velmora::win {
namespace {

using test::TestRegistryKey;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

// The sv literals keep their embedded NULs, while a plain literal such as u"light" converts
// without its terminator.
Bytes utf16le(std::u16string_view text) {
    Bytes bytes;
    for (const char16_t unit : text) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(unit >> 8)});
    return bytes;
}

TEST(Settings, NoKeyReadsAsDefaultsAndReadingCreatesNothing) {
    const TestRegistryKey key("Settings.NoKey");
    EXPECT_EQ(read_theme_setting(key.path()), Theme::System);
    EXPECT_EQ(read_scale_setting(key.path()), DEFAULT_SCALE);
    const auto masks = read_mask_settings(key.path());
    EXPECT_FALSE(masks.mask_account);
    EXPECT_FALSE(masks.mask_persona);
    // Reading all the settings must leave the key uncreated.
    EXPECT_FALSE(key.exists());
}

TEST(Settings, ThemeAcceptsOnlyTheExactWordsAsStrictStrings) {
    const TestRegistryKey key("Settings.Theme");
    const struct {
        const char* reason;
        DWORD kind;
        Bytes bytes;
        Theme expected;
    } cases[] = {
        {"dark with its NUL", REG_SZ, utf16le(u"dark\0"sv), Theme::Dark},
        {"light without a NUL", REG_SZ, utf16le(u"light"), Theme::Light},
        {"system", REG_SZ, utf16le(u"system\0"sv), Theme::System},
        {"capital letter", REG_SZ, utf16le(u"Light\0"sv), Theme::System},
        {"leading blank", REG_SZ, utf16le(u" dark\0"sv), Theme::System},
        {"REG_EXPAND_SZ", REG_EXPAND_SZ, utf16le(u"dark\0"sv), Theme::System},
        {"two NULs at the end", REG_SZ, utf16le(u"dark\0\0"sv), Theme::System},
        {"odd length", REG_SZ, {'d', 0, 'a'}, Theme::System},
        {"a number", REG_DWORD, {2, 0, 0, 0}, Theme::System},
    };
    // Only the exact lowercase words stored as a strict REG_SZ are recognised; anything else reads
    // as System.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        key.set("Theme", c.kind, c.bytes);
        EXPECT_EQ(read_theme_setting(key.path()), c.expected);
    }
}

TEST(Settings, ScaleAcceptsOnlyTheStepsAsFourByteNumbers) {
    const TestRegistryKey key("Settings.Scale");
    const struct {
        const char* reason;
        DWORD kind;
        Bytes bytes;
        std::uint32_t expected;
    } cases[] = {
        {"a step", REG_DWORD, {150, 0, 0, 0}, 150},
        {"the largest step", REG_DWORD, {200, 0, 0, 0}, 200},
        {"not a step", REG_DWORD, {110, 0, 0, 0}, 100},
        {"digits in a string", REG_SZ, utf16le(u"150\0"sv), 100},
        {"eight-byte number", REG_QWORD, {150, 0, 0, 0, 0, 0, 0, 0}, 100},
        {"right bytes, binary type", REG_BINARY, {150, 0, 0, 0}, 100},
        {"three bytes", REG_DWORD, {150, 0, 0}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        key.set("Scale", c.kind, c.bytes);
        EXPECT_EQ(read_scale_setting(key.path()), c.expected);
    }
}

TEST(Settings, MasksAreOnOnlyForTheNumberOne) {
    const TestRegistryKey key("Settings.Masks");
    const struct {
        const char* reason;
        DWORD kind;
        Bytes bytes;
        bool expected;
    } cases[] = {
        {"one", REG_DWORD, {1, 0, 0, 0}, true},
        {"zero", REG_DWORD, {0, 0, 0, 0}, false},
        {"two", REG_DWORD, {2, 0, 0, 0}, false},
        {"binary one", REG_BINARY, {1, 0, 0, 0}, false},
        {"short one", REG_DWORD, {1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        key.set("MaskAccount", c.kind, c.bytes);
        // MaskPersona is set to 1 each time, showing that a bad MaskAccount does not affect the
        // other mask.
        key.set_dword("MaskPersona", 1);
        const auto masks = read_mask_settings(key.path());
        EXPECT_EQ(masks.mask_account, c.expected);
        EXPECT_TRUE(masks.mask_persona);
    }
}

TEST(Settings, WritersCreateTheKeyAndStoreExactBytes) {
    const TestRegistryKey key("Settings.Write");
    ASSERT_FALSE(key.exists());
    ASSERT_TRUE(write_theme_setting(Theme::Light, key.path()));
    // "light" plus its terminating NUL: 6 UTF-16 units, 12 bytes.
    EXPECT_EQ(key.get("Theme"),
              std::make_pair(DWORD{REG_SZ}, Bytes{0x6C, 0, 0x69, 0, 0x67, 0, 0x68, 0, 0x74, 0, 0, 0}));
    EXPECT_EQ(read_theme_setting(key.path()), Theme::Light);
    ASSERT_TRUE(write_theme_setting(Theme::System, key.path()));
    // "system" plus NUL is 7 units, 14 bytes, replacing the shorter previous value.
    EXPECT_EQ(key.get("Theme").second.size(), 14u);
    ASSERT_TRUE(write_theme_setting(Theme::Dark, key.path()));
    // Writing a shorter word after a longer one leaves no trailing bytes behind.
    EXPECT_EQ(key.get("Theme").second, utf16le(u"dark\0"sv));

    ASSERT_TRUE(write_scale_setting(175, key.path()));
    EXPECT_EQ(key.get("Scale"), std::make_pair(DWORD{REG_DWORD}, Bytes{175, 0, 0, 0}));
    EXPECT_EQ(read_scale_setting(key.path()), 175u);

    ASSERT_TRUE(write_mask_settings({.mask_account = true, .mask_persona = false}, key.path()));
    EXPECT_EQ(key.get("MaskAccount"), std::make_pair(DWORD{REG_DWORD}, Bytes{1, 0, 0, 0}));
    EXPECT_EQ(key.get("MaskPersona"), std::make_pair(DWORD{REG_DWORD}, Bytes{0, 0, 0, 0}));
}

TEST(Settings, WriteFailureIsReported) {
    // A lasting key cannot be made below a volatile one.
    const TestRegistryKey key("Settings.WriteFailure");
    HKEY volatile_key = nullptr;
    // Creates the key at this path as volatile, so the writer's attempt to create a lasting subkey
    // below it fails.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\VelmoraTests\\Settings.WriteFailure", 0, nullptr,
                                REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &volatile_key, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(volatile_key);
    const auto failed = write_scale_setting(125, key.path() + "\\Settings");
    ASSERT_FALSE(failed);
    EXPECT_EQ(to_text(failed.error()).rfind("创建当前用户注册表项失败：", 0), 0u) << to_text(failed.error());
    // 1021 is the Win32 error for a lasting key under a volatile parent.
    EXPECT_TRUE(to_text(failed.error()).ends_with(" (os error 1021)")) << to_text(failed.error());
}

TEST(Settings, SystemDarkModeIsLightOnlyForANonZeroNumber) {
    const TestRegistryKey key("Settings.SystemTheme");
    // With no key at all, the reader reports dark.
    EXPECT_TRUE(read_system_dark_mode(key.path()));  // no key
    const struct {
        const char* reason;
        DWORD kind;
        Bytes bytes;
        bool dark;
    } cases[] = {
        {"light", REG_DWORD, {1, 0, 0, 0}, false},
        {"any other non-zero number", REG_DWORD, {7, 0, 0, 0}, false},
        {"dark", REG_DWORD, {0, 0, 0, 0}, true},
        {"wrong type", REG_BINARY, {1, 0, 0, 0}, true},
        {"wrong length", REG_DWORD, {1, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        key.set("AppsUseLightTheme", c.kind, c.bytes);
        EXPECT_EQ(read_system_dark_mode(key.path()), c.dark);
    }
}

}  // namespace
}  // namespace velmora::win
