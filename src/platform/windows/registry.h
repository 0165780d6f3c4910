#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/result.h"
#include "platform/windows/unique_handle.h"

namespace velmora::win {

// Largest value that is read or written; exactly this many bytes is allowed.
inline constexpr std::size_t MAX_REGISTRY_VALUE_BYTES = 65'536;
// Attempts of `read_registry_value` while the value keeps growing.
inline constexpr int REGISTRY_READ_ATTEMPTS = 4;

// One raw registry value, exactly as stored. Types other than REG_SZ and REG_DWORD are carried as read.
struct RegistryValue {
    std::uint32_t kind = REG_NONE;
    std::vector<std::uint8_t> data;
};

// Steam's two login values at one moment; absent where the value does not exist.
struct RegistrySnapshot {
    std::optional<RegistryValue> auto_login_user;
    std::optional<RegistryValue> remember_password;
};

// The seam for RegQueryValueExW, so a test can make a value grow between the size query and the read.
using RegQueryValueFn = LSTATUS(WINAPI*)(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);

// Keys below HKEY_CURRENT_USER; paths and value names are UTF-8.
[[nodiscard]] Result<UniqueKey> open_user_key(std::string_view subkey, bool writable);
[[nodiscard]] Result<UniqueKey> create_user_key(std::string_view subkey);

[[nodiscard]] Result<std::optional<RegistryValue>> read_registry_value(
    HKEY key, std::string_view name, RegQueryValueFn query = ::RegQueryValueExW);
// None deletes the value; a value that is already gone counts as deleted.
[[nodiscard]] Status write_registry_value(HKEY key, std::string_view name, const std::optional<RegistryValue>& value);

[[nodiscard]] Result<std::string> decode_registry_string(const RegistryValue& value);
// A number for exactly four bytes; otherwise the bytes come back unchanged.
[[nodiscard]] tl::expected<std::uint32_t, std::vector<std::uint8_t>> decode_registry_dword(
    std::vector<std::uint8_t> bytes);

[[nodiscard]] RegistrySnapshot copy_snapshot(const RegistrySnapshot& snapshot);
[[nodiscard]] bool snapshots_equal(const RegistrySnapshot& a, const RegistrySnapshot& b);

}  // namespace velmora::win
