#pragma once

#include <cstdint>
#include <span>

#include "domain/result.h"

namespace velmora {

// Checks a PNG file's chunk sequence before stb_image reads it: every chunk whole up to IEND, so a
// truncated file is refused, and no empty IDAT before the first pixel data (stb_image would pass a null
// pointer to memcpy for it).
[[nodiscard]] Status check_png_chunks(std::span<const std::uint8_t> bytes);

}  // namespace velmora
