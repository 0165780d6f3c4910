/*
 * Reads a BMP file's headers for its size and the offset where its pixel rows end, before any
 * decoder sees the file. It accepts the 12-byte core header with 16-bit sides and info headers of
 * 40 to 124 bytes with signed 32-bit sides, and only uncompressed or bitfield pixels. Any other
 * shape is reported as corrupt. The end offset saturates instead of wrapping.
 */
#include "image/bmp_layout.h"

#include <string>

#include "image/image_errors.h"
#include "image/little_endian.h"

namespace velmora {

namespace {

constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t CORE_HEADER_SIZE = 12;  // OS/2 BITMAPCOREHEADER: 16-bit sides
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;

bool is_info_header_size(std::uint32_t size) {
    return size == 40 || size == 56 || size == 108 || size == 124;
}

bool is_bit_count(std::uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

Result<BmpLayout> read_bmp_layout(std::span<const std::uint8_t> bytes) {
    const auto corrupt = [] { return fail(invalid_error(std::string(IMAGE_CORRUPT))); };
    // The file header plus the 4-byte size field of the next header must be present before either
    // is read.
    if (!holds(bytes, 0, FILE_HEADER_SIZE + 4)) return corrupt();
    const std::uint32_t pixels_offset = read_u32le(bytes, 10);
    const std::uint32_t header_size = read_u32le(bytes, 14);

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bit_count = 0;
    std::uint32_t compression = BI_RGB;
    // header_size comes from the file and decides both which fields are read and how many bytes
    // must exist.
    if (header_size == CORE_HEADER_SIZE) {
        if (!holds(bytes, FILE_HEADER_SIZE, CORE_HEADER_SIZE)) return corrupt();
        width = read_u16le(bytes, 18);
        height = read_u16le(bytes, 20);
        bit_count = read_u16le(bytes, 24);
    } else if (is_info_header_size(header_size)) {
        if (!holds(bytes, FILE_HEADER_SIZE, header_size)) return corrupt();
        width = read_i32le(bytes, 18);
        height = read_i32le(bytes, 22);  // negative: rows run top-down
        bit_count = read_u16le(bytes, 28);
        compression = read_u32le(bytes, 30);
    } else {
        return corrupt();
    }
    // Run-length and embedded JPEG/PNG bitmaps are not read.
    if (width <= 0 || height == 0 || !is_bit_count(bit_count)) return corrupt();
    if (compression != BI_RGB && compression != BI_BITFIELDS) return corrupt();
    // The pixels cannot start inside the headers.
    if (pixels_offset < FILE_HEADER_SIZE + header_size) return corrupt();

    // height is 64-bit, so negating even the lowest 32-bit value cannot overflow. Example row
    // size: width 3 at 24 bits is 72 bits, rounded up to 3 words, so 12 bytes.
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    // Rows are padded to whole 32-bit words.
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) * bit_count + 31) / 32 * 4;
    // Sides of up to 2^31 can make the product wrap; such a file cannot be whole anyway.
    const bool fits = row_bytes <= (UINT64_MAX - pixels_offset) / rows;
    // An end of UINT64_MAX is past any real file, so a later length check against it fails.
    return BmpLayout{
        .width = static_cast<std::uint32_t>(width),
        .height = static_cast<std::uint32_t>(rows),
        .pixels_end = fits ? pixels_offset + row_bytes * rows : UINT64_MAX,
    };
}

}  // namespace velmora
