#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "domain/account.h"
#include "domain/result.h"
#include "vdf/vdf_document.h"

namespace velmora {

// Removes the remembered accounts `steam_ids` from the text as read. An account on lines of its own
// goes with its indentation and its line break; every other byte stays. The result is parsed again
// and must hold exactly the other accounts, field for field.
[[nodiscard]] Result<std::string> plan_delete_edit(const VdfDocument& document, std::span<const std::string> steam_ids);

// Keeps, in place and in order, the accounts whose steam_id64 is not in `steam_ids`.
void exclude_accounts(std::vector<Account>& accounts, const std::unordered_set<std::string_view>& steam_ids);
// All seven fields equal at every position; the caller compares the lengths first.
[[nodiscard]] bool accounts_equal(std::span<const Account> a, std::span<const Account> b);

// A half-open byte range of a text.
struct ByteRange {
    std::size_t start = 0;
    std::size_t end = 0;
};

// The bytes that go with the account whose key begins at `key_start` and whose block closes at `close`.
[[nodiscard]] ByteRange compute_removal_range(std::string_view text, std::size_t key_start, std::size_t close);

}  // namespace velmora
