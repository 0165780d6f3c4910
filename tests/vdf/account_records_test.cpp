#include "vdf/account_records.h"

#include <gtest/gtest.h>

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
    const std::vector<Account> expected = {
        {"76561198000000001", "alice", "Alice \"A\"", "1700000000", true, true, true},
        {"76561198000000002", "bob", "", "0", true, false, false},
        {"76561198000000003", "carol", "", "0", false, false, true},
        {"4", "", "", "0", false, false, false},
    };
    EXPECT_EQ(collect_accounts(document->users()), expected);
    EXPECT_EQ(build_accounts(document->users()), expected);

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

    const VdfToken* name = find_field(*fields, "NAME");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "x");
    EXPECT_EQ(find_field(*fields, "block"), nullptr) << "the first Block holds a block";
    EXPECT_EQ(find_field(*fields, "missing"), nullptr);
    EXPECT_EQ(find_field(*fields, "nam"), nullptr) << "no prefix match";
    EXPECT_EQ(get_field_text(*fields, "name", "none"), "x");
    EXPECT_EQ(get_field_text(*fields, "block", "none"), "none");
}

TEST(AccountRecords, AccountThatIsNotAnObjectIsNamedAtItsKey) {
    const VdfPair scalar{VdfToken{"1", 9, 10}, VdfToken{"x", 11, 12}};
    EXPECT_TRUE(is_vdf_error(get_account_fields(scalar), 9, "账户必须为对象"));
}

}  // namespace
}  // namespace velmora
