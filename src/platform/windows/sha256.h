#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "domain/result.h"

namespace velmora::win {

// SHA-256 as 64 lower-case hexadecimal digits. Fails only when the system's hash provider does.
[[nodiscard]] Result<std::string> compute_sha256_hex(std::span<const std::uint8_t> bytes);
[[nodiscard]] Result<std::string> compute_sha256_hex(std::string_view bytes);

}  // namespace velmora::win
