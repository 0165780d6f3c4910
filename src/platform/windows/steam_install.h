#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "domain/result.h"
#include "platform/windows/operation_context.h"
#include "platform/windows/registry.h"
#include "platform/windows/steam_paths.h"

namespace velmora::win {

inline constexpr std::string_view STEAM_KEY_PATH = "Software\\Valve\\Steam";

// Steam's two login values, in the order the transaction writes them.
enum class SteamLoginValue : std::uint8_t { AutoLoginUser = 0, RememberPassword = 1 };

// Finds the installation through `SteamPath` of Steam's key (a parameter only so that tests can use their own).
[[nodiscard]] Result<SteamPaths> discover_steam(std::string_view steam_key = STEAM_KEY_PATH);
// The canonical paths of a Steam directory given as UTF-8 text.
[[nodiscard]] Result<SteamPaths> resolve_steam_paths(std::string_view steam_dir);

[[nodiscard]] Result<RegistrySnapshot> read_login_values(HKEY steam_key);
[[nodiscard]] Result<RegistrySnapshot> snapshot_steam_registry(const OperationContext& context);
// None deletes the value.
[[nodiscard]] Status write_steam_login_value(const OperationContext& context, SteamLoginValue which,
                                             const std::optional<RegistryValue>& value);

}  // namespace velmora::win
