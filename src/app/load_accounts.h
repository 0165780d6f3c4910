#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/load_result.h"
#include "domain/result.h"

namespace velmora {

// Finds Steam, reads its remembered accounts, chooses the selected one and decodes the avatars. Runs on
// the load worker; keeps nothing between calls.
[[nodiscard]] Result<LoadResult> load_accounts(std::optional<std::string> requested_name);
// The same with Steam's settings read from another key below HKEY_CURRENT_USER, so that tests can use their own.
[[nodiscard]] Result<LoadResult> load_accounts_from_key(std::optional<std::string> requested_name,
                                                        std::string_view steam_key);

}  // namespace velmora
