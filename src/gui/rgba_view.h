#pragma once

#include <cstdint>
#include <span>

namespace velmora::gui {

// 8-bit RGBA pixels, rows from the top, alpha not premultiplied: width × height × 4 bytes.
struct RgbaView {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> pixels;

    [[nodiscard]] bool valid() const {
        return width > 0 && height > 0 && pixels.size() == std::size_t{width} * height * 4;
    }
};

}  // namespace velmora::gui
