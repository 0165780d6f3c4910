#pragma once

#include <cstdint>
#include <span>

#include "domain/result.h"
#include "image/decode_budget.h"
#include "image/image_decode.h"
#include "image/rgba_image.h"

namespace velmora {

// A classic icon frame: BITMAPINFOHEADER, palette, colour rows and AND mask rows, both bottom-up.
[[nodiscard]] Result<RgbaImage> decode_icon_bitmap(std::span<const std::uint8_t> frame, const DecodeLimits& limits,
                                                   DecodeBudget& budget);

}  // namespace velmora
