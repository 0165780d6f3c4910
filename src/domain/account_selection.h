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

// A Timestamp text as a signed 64-bit number: an optional sign and digits, nothing else; none for any
// other text and for a value out of range.
[[nodiscard]] std::optional<std::int64_t> read_timestamp(std::string_view text);

// The account's Timestamp as read_timestamp reads it, 0 for a text it cannot read.
[[nodiscard]] std::int64_t parse_timestamp(const Account& account);

}  // namespace velmora
