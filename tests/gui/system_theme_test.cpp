/*
 * Checks read_system_theme against a scratch key under HKEY_CURRENT_USER. For each table row the
 * key tree is deleted and the key recreated, AppsUseLightTheme is written with the row's registry
 * type and bytes unless the row has none, and the theme is read back. A last read after deleting
 * the key covers a missing key. A second test checks that is_theme_change accepts only the
 * ImmersiveColorSet name and rejects another name and a zero parameter.
 */
#include "gui/system_theme.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::gui::detail {
namespace {

constexpr wchar_t test_key[] = L"Software\\VelmoraTests\\SystemTheme";

struct Row {
    const char* why;
    DWORD type;
    std::string bytes;  // empty with REG_NONE: no value at all
    SystemTheme expected;
};

// Keeps a DWORD's raw bytes in a string, so that REG_DWORD rows store their data the same way as
// the text and 64-bit rows.
std::string dword(DWORD v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); }

TEST(SystemTheme, AppsUseLightThemeIsReadAsTheSystemDescribesIt) {
    const Row rows[] = {
        {"no value: the system says nothing", REG_NONE, "", SystemTheme::None},
        {"0: dark", REG_DWORD, dword(0), SystemTheme::Dark},
        {"1: light", REG_DWORD, dword(1), SystemTheme::Light},
        {"any other number: light", REG_DWORD, dword(2), SystemTheme::Light},
        {"a text is not the number the system writes", REG_SZ, std::string("0\0", 2), SystemTheme::None},
        {"nor is a 64-bit number", REG_QWORD, std::string(8, '\0'), SystemTheme::None},
    };
    for (const Row& row : rows) {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, test_key);
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, test_key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // A REG_NONE row writes nothing, so the freshly recreated key has no value at all when it
        // is read.
        if (row.type != REG_NONE)
            ::RegSetValueExW(key, L"AppsUseLightTheme", 0, row.type, reinterpret_cast<const BYTE*>(row.bytes.data()),
                             static_cast<DWORD>(row.bytes.size()));
        ::RegCloseKey(key);
        EXPECT_EQ(read_system_theme(test_key), row.expected) << row.why;
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, test_key);
    EXPECT_EQ(read_system_theme(test_key), SystemTheme::None) << "no key at all";
}

TEST(SystemTheme, OnlyTheColourSetChangeCounts) {
    EXPECT_TRUE(is_theme_change(reinterpret_cast<LPARAM>(L"ImmersiveColorSet")));
    EXPECT_FALSE(is_theme_change(reinterpret_cast<LPARAM>(L"Environment")));
    EXPECT_FALSE(is_theme_change(0));
}

}  // namespace
}  // namespace velmora::gui::detail
