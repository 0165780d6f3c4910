/*
 * Tests how a parsed login-users document becomes Account records: default values for missing
 * fields, key lookup that ignores ASCII case, filtering to remembered accounts, and the error
 * raised when an account entry is not an object. RECORDS mixes key case, an unquoted flag, a
 * nested unknown block and an empty account. Each expected Account lists id, name, persona and
 * timestamp, then three flags, which RECORDS shows to be RememberPassword, WantsOfflineMode and
 * MostRecent.
 */
#include "vdf/account_records.h"

#include <gtest/gtest.h>

#include "vdf/account_fields.h"
#include "vdf/login_users.h"
#include "vdf_test_support.h"

namespace velmora {
namespace {

using testing::is_vdf_error;

constexpr std::string_view RECORDS = R"("users"
{
	"76561198000000001"
	{
		"AccountName"		"alice"
		"PersonaName"		"Alice \"A\""
		"RememberPassword"		"1"
		"WantsOfflineMode"		"1"
		"SkipOfflineModeWarning"		"1"
		"AllowAutoLogin"		"1"
		"MostRecent"		"1"
		"Timestamp"		"1700000000"
	}
	"76561198000000002"
	{
		"accountname"		"bob"
		"REMEMBERPASSWORD"		1
		"Unknown"		{ "AccountName" "not bob" }
	}
	"76561198000000003"
	{
		"AccountName"		"carol"
		"RememberPassword"		"0"
		"MostRecent"		"1"
	}
	"4"
	{
	}
}
)";

TEST(AccountRecords, BuildsOneRecordPerAccountWithDefaults) {
    const auto document = parse_login_users(RECORDS);
    ASSERT_TRUE(document) << to_debug_text(document.error());
    // Missing fields fall back to an empty persona, the timestamp "0" and false flags. Bob's "not
    // bob" sits inside an unknown block and is ignored, because only direct fields count.
    // "REMEMBERPASSWORD 1" counts despite its case and its missing quotes.
    const std::vector<Account> expected = {
        {"76561198000000001", "alice", "Alice \"A\"", "1700000000", true, true, true},
        {"76561198000000002", "bob", "", "0", true, false, false},
        {"76561198000000003", "carol", "", "0", false, false, true},
        {"4", "", "", "0", false, false, false},
    };
    EXPECT_EQ(collect_accounts(document->users()), expected);
    // collect_accounts and build_accounts must agree on this document.
    EXPECT_EQ(build_accounts(document->users()), expected);

    // Only the first two records have RememberPassword set; both the listing and the in-place
    // filter keep document order.
    const std::vector<Account> remembered(expected.begin(), expected.begin() + 2);
    EXPECT_EQ(list_remembered_accounts(*document), remembered);
    std::vector<Account> kept = expected;
    keep_remembered_accounts(kept);
    EXPECT_EQ(kept, remembered);
}

TEST(AccountRecords, FindFieldStopsAtTheFirstEqualKey) {
    const auto document = parse_login_users("users{ 1 { Name x name y Block { } block z } }");
    ASSERT_TRUE(document) << to_debug_text(document.error());
    const auto fields = get_account_fields(document->users()[0]);
    ASSERT_TRUE(fields);

    // The key "NAME" matches the first of Name and name, so the result is x and not y.
    const VdfToken* name = find_field(*fields, "NAME");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "x");
    // The first key equal to "block" holds a block, so the lookup gives nullptr and never reaches
    // the later "block z".
    EXPECT_EQ(find_field(*fields, "block"), nullptr) << "the first Block holds a block";
    EXPECT_EQ(find_field(*fields, "missing"), nullptr);
    EXPECT_EQ(find_field(*fields, "nam"), nullptr) << "no prefix match";
    EXPECT_EQ(get_field_text(*fields, "name", "none"), "x");
    // get_field_text returns the fallback both for a missing key and for a key whose value is a
    // block.
    EXPECT_EQ(get_field_text(*fields, "block", "none"), "none");
}

TEST(KnownFieldIndex, IgnoresAsciiCaseAndNothingElse) {
    struct Case {
        std::string_view key;
        std::optional<std::size_t> index;
    };
    // Indexes follow the known-field table, in which AccountName is 0, SkipOfflineModeWarning 4
    // and Timestamp 7. Every near miss, whether an extra byte, a missing letter, a trailing blank
    // or a non-ASCII byte, gives nullopt.
    const Case cases[] = {
        {"AccountName", 0},
        {"accountname", 0},
        {"ACCOUNTNAME", 0},
        {"skipofflinemodewarninG", 4},
        {"Timestamp", 7},
        {"Account_Name", std::nullopt},
        {"AccountNam", std::nullopt},
        {"AccountName ", std::nullopt},
        {"AccountNamE\x01", std::nullopt},
        {"\xC1" "ccountName", std::nullopt},
        {"PersonaNamf", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(known_field_index(c.key), c.index) << c.key;
    EXPECT_TRUE(keys_equal("users", "USERS"));
    EXPECT_FALSE(keys_equal("users", "user"));
    EXPECT_FALSE(keys_equal("a@[", "a`{")) << "only A-Z fold, not the bytes 0x20 apart around them";
    EXPECT_FALSE(keys_equal("\xC3\xA9", "\xC3\x89")) << "no folding outside ASCII";
}

TEST(AccountRecords, AccountThatIsNotAnObjectIsNamedAtItsKey) {
    // The key token spans bytes 9 to 10, and the error is reported at 9, the key's start.
    const VdfPair scalar{VdfToken{"1", 9, 10}, VdfToken{"x", 11, 12}};
    EXPECT_TRUE(is_vdf_error(get_account_fields(scalar), 9, "账户必须为对象"));
}

}  // namespace
}  // namespace velmora
