/*
 * Tests how an account is chosen. select_account takes the accounts, an optional requested name
 * and an optional auto-login name, and returns an index, no index, or a not-found or ambiguous
 * error. A requested name is matched case-sensitively and decides alone. Without one, the
 * auto-login name is tried first, then find_most_recent_index. That function prefers the last
 * account flagged most_recent, and otherwise the first account with the greatest timestamp as read
 * by parse_timestamp, which accepts a strict signed decimal and gives zero for anything else.
 */
#include "domain/account_selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Builds an account that differs from the others only in name, most_recent flag and timestamp
// text.
Account named(std::string name, bool most_recent = false, std::string timestamp = "0") {
    return Account{.steam_id64 = "1",
                   .account_name = std::move(name),
                   .persona_name = "",
                   .timestamp = std::move(timestamp),
                   .remember_password = true,
                   .most_recent = most_recent};
}

constexpr std::string_view NOT_FOUND = "未找到指定的已记住密码账户";
constexpr std::string_view AMBIGUOUS = "存在同名账户，请在列表中明确选择";

// The chosen index, or the error's text.
std::string outcome(const Result<std::optional<std::size_t>>& result) {
    if (!result) return to_text(result.error());
    return *result ? std::to_string(**result) : "none";
}

TEST(SelectAccount, RequestedNameDecidesAlone) {
    const std::vector<Account> accounts = {named("alice", true), named("Bob"), named("bob")};
    // "bob" picks index 2, not "Bob" at 1, so the match is case-sensitive.
    EXPECT_EQ(outcome(select_account(accounts, "bob", std::nullopt)), "2");
    EXPECT_EQ(outcome(select_account(accounts, "alice", "bob")), "0");
    // No fallback: neither AutoLoginUser nor MostRecent rescues a name that matches nothing.
    EXPECT_EQ(outcome(select_account(accounts, "BOB", "alice")), NOT_FOUND);
    EXPECT_EQ(outcome(select_account(accounts, "", std::nullopt)), NOT_FOUND) << "an empty name is matched too";
    EXPECT_EQ(outcome(select_account({}, "alice", std::nullopt)), NOT_FOUND);

    const std::vector<Account> twins = {named("x"), named("twin"), named("twin")};
    EXPECT_EQ(outcome(select_account(twins, "twin", std::nullopt)), AMBIGUOUS);
}

TEST(SelectAccount, AutoLoginUserThenMostRecent) {
    const std::vector<Account> accounts = {named("alice"), named("bob", true), named("carol")};
    EXPECT_EQ(outcome(select_account(accounts, std::nullopt, "carol")), "2");
    // Unknown or empty: falls through silently.
    EXPECT_EQ(outcome(select_account(accounts, std::nullopt, "dave")), "1");
    EXPECT_EQ(outcome(select_account(accounts, std::nullopt, "")), "1");
    EXPECT_EQ(outcome(select_account(accounts, std::nullopt, std::nullopt)), "1");
    EXPECT_EQ(outcome(select_account({}, std::nullopt, "alice")), "none") << "no selection, no error";

    const std::vector<Account> twins = {named("twin"), named("twin")};
    // Two accounts with the auto-login name are ambiguous too, just as with a requested name.
    EXPECT_EQ(outcome(select_account(twins, std::nullopt, "twin")), AMBIGUOUS);
}

TEST(FindMostRecentIndex, LastMostRecentElseFirstGreatestTimestamp) {
    EXPECT_EQ(find_most_recent_index({}), std::nullopt);
    // Both a and c are flagged, and the last one, index 2, wins.
    EXPECT_EQ(find_most_recent_index(std::vector{named("a", true), named("b"), named("c", true)}), 2u);
    // "+300" parses to 300 and ties with c's "300", so the earlier account b wins at index 1.
    EXPECT_EQ(find_most_recent_index(std::vector{named("a", false, "100"), named("b", false, "+300"),
                                                 named("c", false, "300"), named("d", false, "-5")}),
              1u);
    // "x" parses to 0, ties with "0", and the first account wins.
    EXPECT_EQ(find_most_recent_index(std::vector{named("a", false, "x"), named("b", false, "0")}), 0u);
    // Timestamps are compared as signed values, so -1 beats -5.
    EXPECT_EQ(find_most_recent_index(std::vector{named("a", false, "-5"), named("b", false, "-1")}), 1u);
}

TEST(ParseTimestamp, SignedDecimalOrZero) {
    struct Case {
        const char* text;
        std::int64_t value;
    };
    const Case cases[] = {
        {"1700000000", 1700000000},
        {"+5", 5},
        {"-1", -1},
        {"007", 7},
        {"9223372036854775807", 9223372036854775807},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", 0},  // one past the largest
        {"-9223372036854775809", 0},
        {"", 0},
        {"+", 0},
        {"-", 0},
        {" 5", 0},
        {"5 ", 0},
        {"0x10", 0},
        {"1e3", 0},
        {"--5", 0},
        {"+-5", 0},
        {"-+5", 0},
        {"5a", 0},
        {"٣", 0},  // a digit outside ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_timestamp(named("a", false, c.text)), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace velmora
