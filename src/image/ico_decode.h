#pragma once

#include <cstdint>
#include <span>

#include "domain/result.h"
#include "image/decode_budget.h"
#include "image/image_decode.h"
#include "image/rgba_image.h"

namespace velmora {

// The largest frame of an ICO file: a PNG image, or a classic DIB with its AND mask.
[[nodiscard]] Result<RgbaImage> decode_ico(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                           DecodeBudget& budget);

}  // namespace velmora
