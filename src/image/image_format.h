#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace velmora {

enum class ImageFormat { Png, Bmp, Ico };

// The format that the first bytes announce; none for anything else, even formats stb_image could read.
[[nodiscard]] std::optional<ImageFormat> sniff_image_format(std::span<const std::uint8_t> bytes);

}  // namespace velmora
