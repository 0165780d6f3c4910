/*
 * Checks the two shortcut helpers. make_shortcut_file_name turns an account name into a .lnk file
 * name, or into nothing when no usable name is left. build_shortcut_arguments turns the name into
 * one quoted -user= argument, or into an error. The file-name cases sit in a table, and each row
 * prints its reason when it fails. The argument cases hand the built text to CommandLineToArgvW
 * through read_back, so the quoting is judged by how Windows itself splits it, not by its exact
 * characters.
 */
#include "app/shortcut_names.h"

#include <windows.h>
// After windows.h: CommandLineToArgvW.
#include <shellapi.h>

#include <gtest/gtest.h>

#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"

namespace velmora {
namespace {

// This text is compared in place of an absent file name. It has no .lnk ending, so it cannot equal
// a real result from the table.
constexpr std::string_view NO_FILE_NAME = "none";

// Folds the optional result into one string, so a refused name reads as NO_FILE_NAME and sits in
// the same table as real names.
std::string file_name_of(std::string_view account_name) {
    return make_shortcut_file_name(account_name).value_or(std::string(NO_FILE_NAME));
}

TEST(ShortcutFileName, NamesFromTheTable) {
    struct Case {
        std::string_view account_name;
        std::string_view file_name;
        const char* why;
    };
    // The table expects one underscore per character, not per byte: the two-byte C1 control
    // becomes a single underscore, and the seven reserved characters after x become seven
    // underscores. Trailing dots and blanks are removed before the device check, so "aux." becomes
    // "aux", is a device, and gets "_" before ".lnk".
    const Case cases[] = {
        {"a/b:c", "a_b_c.lnk", "separators and the stream colon"},
        {"x\"*<>?\\|", "x_______.lnk", "every other reserved character"},
        {"a\x01" "b\x7f" "c\xc2\x85" "d", "a_b_c_d.lnk", "C0, DEL and C1 controls"},
        {"alice. . .", "alice.lnk", "trailing dots and blanks, however mixed"},
        {"...", NO_FILE_NAME, "dots only"},
        {"   ", NO_FILE_NAME, "blanks only"},
        {"\xe3\x80\x80\xc2\xa0", NO_FILE_NAME, "other white space only"},
        {"", NO_FILE_NAME, "empty"},
        {" alice", " alice.lnk", "a leading blank stays"},
        {"\xe3\x80\x80" "alice", "\xe3\x80\x80" "alice.lnk", "leading white space stays too"},
        {"账户 1", "账户 1.lnk", "non-ASCII stays"},
        {"con", "con_.lnk", "device"},
        {"Com1.backup", "Com1.backup_.lnk", "a device with any extension"},
        {"lpt9", "lpt9_.lnk", "device"},
        {"COM0", "COM0_.lnk", "device"},
        {"aux.", "aux_.lnk", "a device once the trailing dot is gone"},
        {"nul .x", "nul .x_.lnk", "blanks before the extension: still the device"},
        {"PRN  ", "PRN_.lnk", "trailing blanks go first"},
        {"COM\xc2\xb9", "COM\xc2\xb9_.lnk", "superscript one names a device"},
        {"lpt\xc2\xb3.txt", "lpt\xc2\xb3.txt_.lnk", "superscript three names a device"},
        {"COM\xe2\x81\xb4", "COM\xe2\x81\xb4.lnk", "superscript four does not"},
        {"COM10", "COM10.lnk", "no device"},
        {"CONSOLE", "CONSOLE.lnk", "no device"},
        {"LPT", "LPT.lnk", "no device"},
        {" con", " con.lnk", "a leading blank is part of the name"},
        {"a\"b", "a_b.lnk", "a quote gets a file name but no arguments"},
    };
    // EXPECT_EQ does not stop the loop, so all rows run even after a failure; the why text names
    // the failing row.
    for (const auto& c : cases) {
        EXPECT_EQ(file_name_of(c.account_name), c.file_name) << c.why;
    }
}

// What a program started with the arguments reads as its argv[1], and how many arguments it sees.
std::pair<std::wstring, int> read_back(const std::string& arguments) {
    // The program name goes first because CommandLineToArgvW reads the first token by its own
    // rules; the built arguments then land in argv[1].
    const std::wstring command_line = L"velmora.exe " + win::to_wide(arguments);
    int count = 0;
    // The argv block is held by UniqueLocal, so it is released when read_back returns. argv[1] is
    // copied into the returned std::wstring before that happens.
    const win::UniqueLocal argv(::CommandLineToArgvW(command_line.c_str(), &count));
    // A null array or a lone program name gives an empty string together with the count, so the
    // count check in the test reports the failure.
    if (!argv || count < 2) return {L"", count};
    return {static_cast<LPWSTR*>(argv.get())[1], count};
}

TEST(ShortcutArguments, EveryNameReadsBackAsItself) {
    // Each name tests one quoting rule. Trailing backslashes must be doubled before the closing
    // quote, inner backslashes stay single, and a blank must not split the name. A second -user=
    // must stay inside the first argument. The % and ^& names must come back unchanged.
    const std::string_view names[] = {
        "abc", "with blank", "foo\\", "foo\\\\", "\\", "a\\b", "a\\\\b\\", "a\\ b", "-user=x", "x y -user=evil",
        "账户\xf0\x9f\x98\x80", "%PATH%", "a^&b",
    };
    for (const auto name : names) {
        const auto arguments = build_shortcut_arguments(name);
        ASSERT_TRUE(arguments) << name;
        const auto [argument, count] = read_back(*arguments);
        // Two tokens means the program name plus one argument; a third token means a blank or a
        // quote split the name.
        EXPECT_EQ(count, 2) << name;
        EXPECT_EQ(argument, L"-user=" + win::to_wide(name)) << *arguments;
    }
    // Quotes are added even without a blank: the 9 characters of -user=bob plus 2 quotes give the
    // 11 checked below.
    EXPECT_EQ(build_shortcut_arguments("bob"), std::string("\"-user=bob\""));
    EXPECT_EQ(build_shortcut_arguments("bob").value().size(), 11u);
    EXPECT_EQ(build_shortcut_arguments("foo\\"), std::string("\"-user=foo\\\\\""));
}

TEST(ShortcutArguments, EmptyQuotedAndControlNamesAreRefused) {
    // The refused names are: empty, one with a quote, a lone quote, a tab, DEL, a two-byte C1
    // control, and an embedded NUL that the explicit length 3 keeps in the view. All of them give
    // the same error text. "a\"b" still gets a file name in the table above.
    for (const std::string_view name : {std::string_view(""), std::string_view("a\"b"), std::string_view("\""),
                                        std::string_view("a\tb"), std::string_view("a\x7f"),
                                        std::string_view("a\xc2\x9f"), std::string_view("a\0b", 3)}) {
        const auto arguments = build_shortcut_arguments(name);
        ASSERT_FALSE(arguments) << name;
        EXPECT_EQ(to_text(arguments.error()), "账户名为空或包含引号、控制字符，无法生成快捷方式参数");
    }
}

}  // namespace
}  // namespace velmora
