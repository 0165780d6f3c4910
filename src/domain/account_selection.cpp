#include "domain/account_selection.h"

#include <algorithm>
#include <charconv>

namespace velmora {
namespace {

// The first account named exactly `name`; the same name further on makes the choice ambiguous.
Result<std::optional<std::size_t>> find_by_name(std::span<const Account> accounts, std::string_view name) {
    const auto named = [&](const Account& account) { return account.account_name == name; };
    const auto first = std::ranges::find_if(accounts, named);
    if (first == accounts.end()) return std::optional<std::size_t>();
    if (std::any_of(first + 1, accounts.end(), named)) return fail(invalid_error("存在同名账户，请在列表中明确选择"));
    return std::optional<std::size_t>(static_cast<std::size_t>(first - accounts.begin()));
}

}  // namespace

Result<std::optional<std::size_t>> select_account(std::span<const Account> accounts,
                                                  std::optional<std::string_view> requested_name,
                                                  std::optional<std::string_view> auto_login_user) {
    // A requested name is never passed over for the other rules.
    if (requested_name) {
        VELMORA_TRY_ASSIGN(const std::optional<std::size_t> index, find_by_name(accounts, *requested_name));
        if (!index) return fail(invalid_error("未找到指定的已记住密码账户"));
        return index;
    }
    if (auto_login_user && !auto_login_user->empty()) {
        VELMORA_TRY_ASSIGN(const std::optional<std::size_t> index, find_by_name(accounts, *auto_login_user));
        if (index) return index;
    }
    return find_most_recent_index(accounts);
}

std::optional<std::size_t> find_most_recent_index(std::span<const Account> accounts) {
    if (accounts.empty()) return std::nullopt;
    for (std::size_t i = accounts.size(); i-- > 0;) {
        if (accounts[i].most_recent) return i;
    }
    // Only a strictly greater Timestamp wins, so ties go to the earlier account.
    std::size_t best = 0;
    std::int64_t best_time = parse_timestamp(accounts[0]);
    for (std::size_t i = 1; i < accounts.size(); ++i) {
        const std::int64_t time = parse_timestamp(accounts[i]);
        if (time > best_time) {
            best = i;
            best_time = time;
        }
    }
    return best;
}

std::optional<std::int64_t> read_timestamp(std::string_view text) {
    // from_chars takes a "-" but no "+"; either sign must be followed by digits alone.
    const std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (text.size() == digits || !std::ranges::all_of(text.substr(digits), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const std::size_t from = text[0] == '+' ? 1 : 0;
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data() + from, text.data() + text.size(), value);
    if (error != std::errc{} || stop != text.data() + text.size()) return std::nullopt;
    return value;
}

std::int64_t parse_timestamp(const Account& account) { return read_timestamp(account.timestamp).value_or(0); }

}  // namespace velmora
