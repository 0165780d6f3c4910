#pragma once

#include <cstdint>
#include <span>

#include "domain/result.h"

namespace velmora {

// What a BMP file's headers promise, read before stb_image sees the file.
struct BmpLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t pixels_end = 0;  // offset just past the last row of pixels
};

[[nodiscard]] Result<BmpLayout> read_bmp_layout(std::span<const std::uint8_t> bytes);

}  // namespace velmora
