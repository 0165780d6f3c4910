#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// 8-bit RGBA, row by row from the top, alpha not premultiplied: width × height × 4 bytes.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace velmora
