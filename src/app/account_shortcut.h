#pragma once

#include <filesystem>
#include <optional>

#include "domain/account.h"
#include "domain/result.h"
#include "platform/windows/steam_paths.h"

namespace velmora {

struct App;

// Where the running executable lies; a parameter of `make_account_shortcut` only so that tests can put
// the link into a folder of their own or make the lookup fail.
using ExecutablePathFn = Result<std::filesystem::path> (*)();

void make_account_shortcut(App& app, std::size_t index, ExecutablePathFn executable_path);

// Writes <executable folder>\shortcut_icons\<steam_id64>.ico from the account's avatar; none, and no
// message, when there is no avatar or the icon cannot be made or written.
[[nodiscard]] std::optional<std::filesystem::path> write_shortcut_icon(const win::SteamPaths& paths,
                                                                       const Account& account,
                                                                       const std::filesystem::path& executable_dir);

}  // namespace velmora
