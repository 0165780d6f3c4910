/*
 * Checks that plan_switch_edit, run on a document from parse_login_users, rewrites a login-users
 * text by splicing new values and missing flag lines into the bytes it read. Comments, unknown
 * keys, key spelling, unquoted tokens, line endings and a byte-order mark all survive the edit.
 * The layout tests dress each input with every VARIANTS entry and compare the whole result byte
 * for byte against an expected text dressed the same way. Other tests chain an offline switch into
 * an online one, repeat a switch, refuse bad targets, enforce the size limit and check
 * format_timestamp.
 */
#include "vdf/switch_edit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "vdf/login_users.h"
#include "vdf_test_support.h"

namespace velmora {
namespace {

using testing::BOM;
using testing::is_invalid_error;
using testing::is_vdf_error;
using testing::with_crlf;

// Steam's own layout: tabs, LF, every known field quoted.
constexpr std::string_view STEAM_FILE =
    "\"users\"\n"
    "{\n"
    "\t\"76561198000000001\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"alice\"\n"
    "\t\t\"PersonaName\"\t\t\"Alice\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t\t\"AllowAutoLogin\"\t\t\"1\"\n"
    "\t\t\"MostRecent\"\t\t\"1\"\n"
    "\t\t\"Timestamp\"\t\t\"1700000000\"\n"
    "\t}\n"
    "\t\"76561198000000002\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"bob\"\n"
    "\t\t\"PersonaName\"\t\t\"Bob\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t\t\"AllowAutoLogin\"\t\t\"0\"\n"
    "\t\t\"MostRecent\"\t\t\"0\"\n"
    "\t\t\"Timestamp\"\t\t\"1690000000\"\n"
    "\t}\n"
    "\t\"76561198000000003\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"carol\"\n"
    "\t\t\"RememberPassword\"\t\t\"0\"\n"
    "\t\t\"Avatar\"\t\t\"cached\"\n"
    "\t}\n"
    "}\n";

// Bob offline at 1710000000: values replaced where they stand, carol's missing flags inserted before
// her closing brace, whose indentation stays behind on a line of its own.
constexpr std::string_view STEAM_FILE_BOB_OFFLINE =
    "\"users\"\n"
    "{\n"
    "\t\"76561198000000001\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"alice\"\n"
    "\t\t\"PersonaName\"\t\t\"Alice\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t\t\"AllowAutoLogin\"\t\t\"0\"\n"
    "\t\t\"MostRecent\"\t\t\"0\"\n"
    "\t\t\"Timestamp\"\t\t\"1700000000\"\n"
    "\t}\n"
    "\t\"76561198000000002\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"bob\"\n"
    "\t\t\"PersonaName\"\t\t\"Bob\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"1\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"1\"\n"
    "\t\t\"AllowAutoLogin\"\t\t\"1\"\n"
    "\t\t\"MostRecent\"\t\t\"1\"\n"
    "\t\t\"Timestamp\"\t\t\"1710000000\"\n"
    "\t}\n"
    "\t\"76561198000000003\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"carol\"\n"
    "\t\t\"RememberPassword\"\t\t\"0\"\n"
    "\t\t\"Avatar\"\t\t\"cached\"\n"
    "\t\n"
    "\t\t\"AllowAutoLogin\"\t\t\"0\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t}\n"
    "}\n";

// What people and other tools leave behind: comments, a one-line block, unquoted values, a key in
// lower case, unknown keys holding known names.
constexpr std::string_view MIXED_FILE =
    "// Steam login records\n"
    "\"users\"\n"
    "{\n"
    "\t\"1\" { \"AccountName\" \"one\" \"RememberPassword\" \"1\" \"MostRecent\" 1 }  // on one line\n"
    "\t\"2\"\n"
    "\t{\n"
    "\t\t\"accountname\"\t\"two\"\n"
    "\t\t\"RememberPassword\"\t1\n"
    "\t\t\"allowautologin\"\t0\n"
    "\t\t\"Extra\"\t{ \"AllowAutoLogin\" \"0\" }\n"
    "\t\t/* last seen */ \"Timestamp\"\t\"5\"\n"
    "\t\t\"MostRecent\"\t\"0\"\n"
    "\t}\n"
    "}\n";

// This is the expected output for account "2" going offline at -7. In the one-line block of "1",
// the unquoted 1 becomes a quoted "0" and the three missing flags go on new lines. That pushes the
// brace onto its own line, with the trailing comment still after it, and no Timestamp is added
// there. In "2", allowautologin keeps its lower case, the AllowAutoLogin under Extra is left
// alone, and only the two flags it lacked are appended.
constexpr std::string_view MIXED_FILE_TWO_OFFLINE =
    "// Steam login records\n"
    "\"users\"\n"
    "{\n"
    "\t\"1\" { \"AccountName\" \"one\" \"RememberPassword\" \"1\" \"MostRecent\" \"0\" \n"
    "\t\t\"AllowAutoLogin\"\t\t\"0\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t}  // on one line\n"
    "\t\"2\"\n"
    "\t{\n"
    "\t\t\"accountname\"\t\"two\"\n"
    "\t\t\"RememberPassword\"\t1\n"
    "\t\t\"allowautologin\"\t\"1\"\n"
    "\t\t\"Extra\"\t{ \"AllowAutoLogin\" \"0\" }\n"
    "\t\t/* last seen */ \"Timestamp\"\t\"-7\"\n"
    "\t\t\"MostRecent\"\t\"1\"\n"
    "\t\n"
    "\t\t\"WantsOfflineMode\"\t\t\"1\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"1\"\n"
    "\t}\n"
    "}\n";

// This is one way to dress a text, plus a name for failure messages. Input and expected output get
// the same dressing, so the edit must keep whatever line ending and byte-order mark it was given.
struct Variant {
    std::string (*dress)(std::string_view);
    const char* name;
};
const Variant VARIANTS[] = {
    {[](std::string_view text) { return std::string(text); }, "LF"},
    {[](std::string_view text) { return with_crlf(text); }, "CR LF"},
    {[](std::string_view text) { return std::string(BOM) + std::string(text); }, "byte-order mark"},
    {[](std::string_view text) { return std::string(BOM) + with_crlf(text); }, "byte-order mark and CR LF"},
};

// Parses and then plans the switch. A parse failure is passed on as the error, so callers see
// reader errors and planner errors through the same Result.
Result<SwitchEdit> switch_text(std::string_view text, std::string_view steam_id64, bool offline, std::int64_t now) {
    const auto document = parse_login_users(text);
    if (!document) return fail(document.error());
    return plan_switch_edit(*document, steam_id64, offline, now);
}

TEST(SwitchEdit, SplicesSteamsLayoutByteForByte) {
    for (const Variant& v : VARIANTS) {
        const auto edit = switch_text(v.dress(STEAM_FILE), "76561198000000002", true, 1710000000);
        ASSERT_TRUE(edit) << v.name << ": " << to_debug_text(edit.error());
        EXPECT_EQ(edit->new_text, v.dress(STEAM_FILE_BOB_OFFLINE)) << v.name;
        EXPECT_EQ(edit->account_name, "bob");
    }
}

TEST(SwitchEdit, LeavesCommentsUnknownKeysAndSpellingAlone) {
    for (const Variant& v : VARIANTS) {
        // A negative now is written as "-7", and the account name is read through the lower-case
        // accountname key.
        const auto edit = switch_text(v.dress(MIXED_FILE), "2", true, -7);
        ASSERT_TRUE(edit) << v.name << ": " << to_debug_text(edit.error());
        EXPECT_EQ(edit->new_text, v.dress(MIXED_FILE_TWO_OFFLINE)) << v.name;
        EXPECT_EQ(edit->account_name, "two");
    }
}

TEST(SwitchEdit, OnlineSwitchClearsOfflineEverywhere) {
    // Starts from Bob offline, then switches alice online at 1720000000. The expected text is
    // derived from STEAM_FILE_BOB_OFFLINE by the replacements below.
    const auto offline = switch_text(STEAM_FILE, "76561198000000002", true, 1710000000);
    ASSERT_TRUE(offline);
    const auto online = switch_text(offline->new_text, "76561198000000001", false, 1720000000);
    ASSERT_TRUE(online);
    // The output must still parse as a login-users document.
    const auto document = parse_login_users(online->new_text);
    ASSERT_TRUE(document);

    std::string expected(STEAM_FILE_BOB_OFFLINE);
    // Replaces the first match at or after `after`. A failed ASSERT returns only from the lambda,
    // so a missing match also shows up as a mismatch at the final comparison.
    const auto replace = [&](std::string_view from, std::string_view to, std::size_t after) {
        const std::size_t at = expected.find(from, after);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    // Searches from 0 hit alice's record first, because it precedes Bob's; searches from `bob`
    // reach his record. Every replacement keeps its length (for example "1700000000" to
    // "1720000000"), so this offset stays valid after the earlier edits.
    const std::size_t bob = expected.find("\"bob\"");
    replace("\"AllowAutoLogin\"\t\t\"0\"", "\"AllowAutoLogin\"\t\t\"1\"", 0);
    replace("\"MostRecent\"\t\t\"0\"", "\"MostRecent\"\t\t\"1\"", 0);
    replace("\"1700000000\"", "\"1720000000\"", 0);
    // Bob's offline flags drop back to "0", and AllowAutoLogin and MostRecent pass to alice.
    // Carol's inserted flags were already "0" and stay that way.
    replace("\"WantsOfflineMode\"\t\t\"1\"", "\"WantsOfflineMode\"\t\t\"0\"", bob);
    replace("\"SkipOfflineModeWarning\"\t\t\"1\"", "\"SkipOfflineModeWarning\"\t\t\"0\"", bob);
    replace("\"AllowAutoLogin\"\t\t\"1\"", "\"AllowAutoLogin\"\t\t\"0\"", bob);
    replace("\"MostRecent\"\t\t\"1\"", "\"MostRecent\"\t\t\"0\"", bob);
    EXPECT_EQ(online->new_text, expected);
}

// The first run already set every flag, so the second run has nothing to change. It must return
// its input byte for byte, CR LF and byte-order mark included.
TEST(SwitchEdit, NothingToChangeGivesTheTextAsRead) {
    for (const Variant& v : VARIANTS) {
        const auto first = switch_text(v.dress(MIXED_FILE), "2", true, -7);
        ASSERT_TRUE(first);
        const auto again = switch_text(first->new_text, "2", true, -7);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->new_text, first->new_text) << v.name;
    }
}

TEST(SwitchEdit, OneCrLfAnywhereMakesEveryInsertedLineCrLf) {
    // Only the comment line ends in CR LF, yet every inserted line uses CR LF while the LF lines
    // stay as they are. The blank before the brace stays ahead of the first new line, and the
    // brace moves to a tab-indented line of its own. Timestamp is inserted because the target
    // lacked it.
    const std::string text = "users{\n// note\r\n 1 { AccountName a RememberPassword 1 }\n}";
    const auto edit = switch_text(text, "1", false, 9);
    ASSERT_TRUE(edit) << to_debug_text(edit.error());
    EXPECT_EQ(edit->new_text,
              "users{\n// note\r\n 1 { AccountName a RememberPassword 1 \r\n"
              "\t\t\"AllowAutoLogin\"\t\t\"1\"\r\n"
              "\t\t\"WantsOfflineMode\"\t\t\"0\"\r\n"
              "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\r\n"
              "\t\t\"Timestamp\"\t\t\"9\"\r\n"
              "\t}\n}");
}

TEST(SwitchEdit, RefusesTargetsThatCannotLogIn) {
    constexpr std::string_view gone = "目标账户已不存在或未记住密码，请重新加载";
    // One message covers three cases: an id not in the file, carol (whose RememberPassword is 0),
    // and a prefix of a real id, so ids must match whole.
    EXPECT_TRUE(is_invalid_error(switch_text(STEAM_FILE, "76561198000000009", false, 0), gone)) << "no such account";
    EXPECT_TRUE(is_invalid_error(switch_text(STEAM_FILE, "76561198000000003", false, 0), gone)) << "not remembered";
    EXPECT_TRUE(is_invalid_error(switch_text(STEAM_FILE, "7656119800000000", false, 0), gone)) << "a prefix";

    constexpr std::string_view nameless = "目标账户缺少登录名称";
    // A second message covers an AccountName that is absent or an empty quoted string.
    EXPECT_TRUE(is_invalid_error(switch_text("users{ 1 { RememberPassword 1 } }", "1", false, 0), nameless));
    EXPECT_TRUE(is_invalid_error(switch_text("users{ 1 { AccountName \"\" RememberPassword 1 } }", "1", false, 0),
                                 nameless));
}

TEST(SwitchEdit, ResultThatOutgrowsTheLimitIsRefused) {
    std::string text = "users{ 1 { AccountName a RememberPassword 1 } }";
    // Padding with newlines keeps the input 10 bytes under MAX_VDF_FILE_BYTES, so parsing
    // succeeds. The inserted lines then push the result past the limit, which gives a VDF error at
    // offset 0.
    text.resize(MAX_VDF_FILE_BYTES - 10, '\n');
    EXPECT_TRUE(is_vdf_error(switch_text(text, "1", false, 0), 0, "文件超过 4 MiB 上限"));
}

TEST(FormatTimestamp, PlainDecimal) {
    EXPECT_EQ(format_timestamp(0), "0");
    EXPECT_EQ(format_timestamp(42), "42");
    EXPECT_EQ(format_timestamp(-1), "-1");
    // The extremes exercise the longest digit strings. The minimum has no positive int64
    // counterpart, so it cannot be printed by negating first.
    EXPECT_EQ(format_timestamp(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
    EXPECT_EQ(format_timestamp(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace velmora
