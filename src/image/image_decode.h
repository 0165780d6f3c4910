#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "domain/result.h"
#include "image/rgba_image.h"

namespace velmora {

struct DecodeLimits {
    std::uint32_t max_side = 0;   // widest and tallest image accepted, in pixels
    std::size_t max_bytes = 0;    // most memory one decode may hold at once
};

// Decodes a PNG, BMP or ICO image (the largest frame of an icon) into 8-bit RGBA. The format comes from
// the first bytes alone. Sizes beyond the limits are refused before any pixel is allocated.
[[nodiscard]] Result<RgbaImage> decode_image(std::span<const std::uint8_t> bytes, const DecodeLimits& limits);

}  // namespace velmora
