#pragma once

#include <cstdint>
#include <span>

#include "domain/result.h"
#include "image/decode_budget.h"
#include "image/image_decode.h"
#include "image/rgba_image.h"

namespace velmora {

// PNG and BMP through stb_image, every allocation drawn from the budget.
[[nodiscard]] Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                           DecodeBudget& budget);
[[nodiscard]] Result<RgbaImage> decode_bmp(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                           DecodeBudget& budget);

}  // namespace velmora
