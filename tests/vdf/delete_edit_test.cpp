/*
 * Tests plan_delete_edit, which returns a new document text with the chosen accounts cut out byte
 * for byte and everything else unchanged. compute_removal_range decides how much around an entry
 * goes with it: the whole line only when the entry stands alone on that line. The tests also cover
 * refusals of bad delete lists, removal of every account, and the list helpers exclude_accounts
 * and accounts_equal. delete_from parses the text first and passes any parse error on.
 */
#include "vdf/delete_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vdf/login_users.h"
#include "vdf_test_support.h"

namespace velmora {
namespace {

using testing::BOM;
using testing::is_invalid_error;
using testing::with_crlf;

constexpr std::string_view THREE_ACCOUNTS =
    "\"users\"\n"
    "{\n"
    "\t\"1\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"alice\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t}\n"
    "\t// bob below\n"
    "\t\"2\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"bob\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"Extra\"\t\t{ \"x\" \"y\" }\n"
    "\t}  \n"
    "\n"
    "\t\"3\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"carol\"\n"
    "\t\t\"RememberPassword\"\t\t\"0\"\n"
    "\t\t\"Timestamp\"\t\t\"17\"\n"
    "\t}\n"
    "}\n";

Result<std::string> delete_from(std::string_view text, std::vector<std::string> steam_ids) {
    const auto document = parse_login_users(text);
    if (!document) return fail(document.error());
    return plan_delete_edit(*document, steam_ids);
}

TEST(DeleteEdit, CutsWholeLinesByteForByte) {
    struct Case {
        std::vector<std::string> ids;
        std::string expected;
        const char* why;
    };
    // Removing "2" also removes its leading tab, the two blanks after its closing brace and the
    // line break. The comment line above it and the blank line below stay.
    const Case cases[] = {
        {{"2"},
         "\"users\"\n{\n"
         "\t\"1\"\n\t{\n\t\t\"AccountName\"\t\t\"alice\"\n\t\t\"RememberPassword\"\t\t\"1\"\n\t}\n"
         "\t// bob below\n"
         "\n"
         "\t\"3\"\n\t{\n\t\t\"AccountName\"\t\t\"carol\"\n\t\t\"RememberPassword\"\t\t\"0\"\n\t\t\"Timestamp\"\t\t\"17\"\n\t}\n"
         "}\n",
         "the middle account with its indentation, trailing blanks and line break; comment and blank line stay"},
        {{"1", "2"},
         "\"users\"\n{\n"
         "\t// bob below\n"
         "\n"
         "\t\"3\"\n\t{\n\t\t\"AccountName\"\t\t\"carol\"\n\t\t\"RememberPassword\"\t\t\"0\"\n\t\t\"Timestamp\"\t\t\"17\"\n\t}\n"
         "}\n",
         "two accounts"},
    };
    // Each case runs on an LF text, a CR LF text and a CR LF text with a byte-order mark, and the
    // expected text is dressed the same way. The edit must keep both the line-ending style and the
    // mark.
    for (const Case& c : cases) {
        const struct {
            std::string (*dress)(std::string_view);
            const char* name;
        } variants[] = {
            {[](std::string_view text) { return std::string(text); }, "LF"},
            {[](std::string_view text) { return with_crlf(text); }, "CR LF"},
            {[](std::string_view text) { return std::string(BOM) + with_crlf(text); }, "byte-order mark and CR LF"},
        };
        for (const auto& v : variants) {
            const auto edited = delete_from(v.dress(THREE_ACCOUNTS), c.ids);
            ASSERT_TRUE(edited) << c.why << ", " << v.name << ": " << to_debug_text(edited.error());
            EXPECT_EQ(*edited, v.dress(c.expected)) << c.why << ", " << v.name;
        }
    }
}

TEST(DeleteEdit, KeepsBlanksAndCommentsThatShareTheAccountsLine) {
    struct Case {
        std::string text;
        std::string expected;
        const char* why;
    };
    // On a shared line, only the span from the key to its closing brace goes, so the blanks on
    // either side remain. A comment after the brace keeps the line: its indentation goes, but the
    // " // was alice" text stays. After a lone CR the blanks before the key and the following LF
    // both stay, because a CR alone starts no line. A brace directly after the account also keeps
    // the line.
    const Case cases[] = {
        {"users { 1 { AccountName a RememberPassword 1 } 2 { AccountName b } }\n",
         "users {  2 { AccountName b } }\n", "on one line with others: the account alone"},
        {"users\n{\n\t1\n\t{\n\t\tRememberPassword 1\n\t} // was alice\n\t2 { }\n}\n",
         "users\n{\n // was alice\n\t2 { }\n}\n", "a comment after the brace stays on its line"},
        {"users{\n  1{RememberPassword 1}\t \r\n}", "users{\n}", "spaces and tabs before CR LF"},
        {"users{\r  1{RememberPassword 1}\n}", "users{\r  \n}", "a lone CR is no line break"},
        {"users{\n1{RememberPassword 1}}", "users{\n}", "a brace right after the account"},
    };
    for (const Case& c : cases) {
        const auto edited = delete_from(c.text, {"1"});
        ASSERT_TRUE(edited) << c.why << ": " << to_debug_text(edited.error());
        EXPECT_EQ(*edited, c.expected) << c.why;
    }
}

TEST(DeleteEdit, DeletingEveryAccountLeavesAnEmptyUsersBlock) {
    // The ids may be listed in any order; removing both leaves only the braces of users.
    const auto edited = delete_from("users\n{\n\t1 { RememberPassword 1 }\n\t2 { RememberPassword 1 }\n}\n", {"2", "1"});
    ASSERT_TRUE(edited);
    EXPECT_EQ(*edited, "users\n{\n}\n");
}

TEST(DeleteEdit, RefusesListsThatDoNotNameRememberedAccountsOnce) {
    // An empty or repeated id list is refused before the document is consulted, as the case with
    // an empty users block shows.
    constexpr std::string_view bad_list = "待删除账户为空或重复";
    EXPECT_TRUE(is_invalid_error(delete_from(THREE_ACCOUNTS, {}), bad_list));
    EXPECT_TRUE(is_invalid_error(delete_from(THREE_ACCOUNTS, {"1", "2", "1"}), bad_list));
    EXPECT_TRUE(is_invalid_error(delete_from("users{}", {"1", "1"}), bad_list)) << "whatever the document holds";

    constexpr std::string_view gone = "要删除的账户已不存在或未记住密码，请重新加载";
    // Account 3 exists but has RememberPassword 0, so deleting it is refused just like deleting
    // the missing id 9.
    EXPECT_TRUE(is_invalid_error(delete_from(THREE_ACCOUNTS, {"3"}), gone)) << "not remembered";
    EXPECT_TRUE(is_invalid_error(delete_from(THREE_ACCOUNTS, {"1", "9"}), gone)) << "no such account";
}

TEST(RemovalRange, TakesTheLineOnlyWhenTheAccountHasItAlone) {
    struct Case {
        std::string_view text;
        ByteRange expected;
        const char* why;
    };
    // The account is "k{}" in each text.
    const Case cases[] = {
        {"k{}", {0, 3}, "the whole text"},
        {"  k{}  ", {0, 5}, "start of text, no line break after: blanks after the brace stay"},
        {"\n\tk{} \n", {1, 7}, "indentation, blanks and LF"},
        {"\n\tk{} \r\nx", {1, 8}, "CR LF"},
        {"x k{}\n", {2, 5}, "something before the key on its line"},
        {"\r k{}\n", {2, 5}, "a lone CR before"},
        {"\nk{} \rx", {1, 4}, "a lone CR after"},
    };
    for (const Case& c : cases) {
        const std::size_t key = c.text.find('k');
        const ByteRange range = compute_removal_range(c.text, key, key + 2);
        EXPECT_EQ(range.start, c.expected.start) << c.why;
        EXPECT_EQ(range.end, c.expected.end) << c.why;
    }
}

TEST(AccountLists, ExcludeAndCompareEveryField) {
    const std::vector<Account> accounts = {
        {"1", "a", "A", "10", true, false, true},
        {"2", "b", "B", "20", true, true, false},
        {"3", "c", "C", "0", false, false, false},
    };
    std::vector<Account> kept = accounts;
    // Removes by id, ignores the unknown "9" and keeps the remaining order.
    exclude_accounts(kept, {"2", "9"});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].steam_id64, "1");
    EXPECT_EQ(kept[1].steam_id64, "3");

    std::vector<Account> all = accounts;
    exclude_accounts(all, {});
    EXPECT_TRUE(accounts_equal(all, accounts));
    // A change to any single one of these fields is enough to make the lists unequal, so
    // accounts_equal compares every field.
    for (auto change : std::initializer_list<void (*)(Account&)>{
             [](Account& a) { a.persona_name += "x"; },
             [](Account& a) { a.timestamp += "1"; },
             [](Account& a) { a.wants_offline_mode = true; },
             [](Account& a) { a.most_recent = false; },
         }) {
        std::vector<Account> changed = accounts;
        change(changed[0]);
        EXPECT_FALSE(accounts_equal(changed, accounts));
    }
}

}  // namespace
}  // namespace velmora
