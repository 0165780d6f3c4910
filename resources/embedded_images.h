#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velmora {

// The images compiled into the program, by name: "default-avatar" (PNG) and "steam-icon" (ICO).
[[nodiscard]] std::optional<std::span<const std::uint8_t>> find_embedded_image(std::string_view name);

}  // namespace velmora
