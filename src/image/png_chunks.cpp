/*
 * Walks the chunks after the 8-byte signature, jumping by each big-endian length, and accepts only
 * on reaching IEND with every chunk before it whole inside the input. A chunk running past the
 * end, input ending without IEND, or a zero-length IDAT before any non-empty one gives
 * IMAGE_CORRUPT.
 */
#include "image/png_chunks.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "image/image_errors.h"
#include "image/little_endian.h"

namespace velmora {

namespace {

constexpr std::size_t SIGNATURE_SIZE = 8;
constexpr std::size_t CHUNK_OVERHEAD = 12;  // length, type and CRC

std::uint32_t read_u32be(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

bool is_type(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view type) {
    return std::equal(type.begin(), type.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

}  // namespace

Status check_png_chunks(std::span<const std::uint8_t> bytes) {
    bool has_pixel_data = false;
    for (std::size_t at = SIGNATURE_SIZE; holds(bytes, at, CHUNK_OVERHEAD);) {
        // Widened to 64 bits so CHUNK_OVERHEAD + length cannot wrap: a length of 0xFFFFFFFF gives
        // 4294967307, which fails holds.
        const std::uint64_t length = read_u32be(bytes, at);
        if (!holds(bytes, at, CHUNK_OVERHEAD + length)) break;
        if (is_type(bytes, at, "IEND")) return {};
        if (is_type(bytes, at, "IDAT")) {
            if (length == 0 && !has_pixel_data) break;
            has_pixel_data = true;
        }
        at += CHUNK_OVERHEAD + length;
    }
    return fail(invalid_error(std::string(IMAGE_CORRUPT)));
}

}  // namespace velmora
