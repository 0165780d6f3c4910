#pragma once

#include <cstdint>
#include <vector>

#include "domain/result.h"
#include "image/rgba_image.h"

namespace velmora {

// A PNG file (8 bits a channel, RGBA) holding the image.
[[nodiscard]] Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image);

}  // namespace velmora
