#pragma once

#include <cstdint>

#include "domain/result.h"
#include "image/rgba_image.h"

namespace velmora {

// Resizes to exactly width × height with a Lanczos filter of support 3, on premultiplied colour so that
// transparent pixels lend no colour to their neighbours.
[[nodiscard]] Result<RgbaImage> resize_lanczos3(const RgbaImage& source, std::uint32_t width, std::uint32_t height);

}  // namespace velmora
