#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "domain/account.h"
#include "domain/result.h"

namespace velmora {

// The account shown as selected after a load: the one named on the command line, else the one Steam
// logs in automatically, else the one Steam used last. None only for an empty list.
[[nodiscard]] Result<std::optional<std::size_t>> select_account(std::span<const Account> accounts,
                                                                 std::optional<std::string_view> requested_name,
                                                                 std::optional<std::string_view> auto_login_user);

// The last account marked MostRecent, else the first one with the greatest Timestamp.
[[nodiscard]] std::optional<std::size_t> find_most_recent_index(std::span<const Account> accounts);

// The account's Timestamp as a signed 64-bit number: an optional sign and digits, nothing else;
// 0 for any other text.
[[nodiscard]] std::int64_t parse_timestamp(const Account& account);

}  // namespace velmora
