#pragma once

// Small writers of PNG, BMP and ICO files, so that each test states the exact bytes it feeds the decoder.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::test {

using Bytes = std::vector<std::uint8_t>;

// PNG colour types.
inline constexpr std::uint8_t PNG_GREY = 0, PNG_RGB = 2, PNG_PALETTE = 3, PNG_GREY_ALPHA = 4, PNG_RGBA = 6;

struct PngLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bit_depth = 8;
    std::uint8_t colour_type = PNG_RGBA;
    Bytes rows;          // packed rows, top-down, without filter bytes
    Bytes palette;       // PLTE: RGB triples
    Bytes transparency;  // tRNS
    std::optional<Bytes> idat;  // the whole zlib stream, in place of one made from `rows`
};
[[nodiscard]] Bytes make_png(const PngLayout& layout);
// A zlib stream that inflates to `count` zero bytes from a few bytes per 258.
[[nodiscard]] Bytes zlib_of_zeros(std::size_t count);

struct BmpSpec {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top-down
    std::uint16_t bit_count = 24;
    std::uint32_t header_size = 40;  // 12 (core), 40 (info) or 108 (V4, with the masks below)
    std::uint32_t compression = 0;
    std::uint32_t red_mask = 0, green_mask = 0, blue_mask = 0, alpha_mask = 0;
    Bytes palette;  // 4 bytes a colour (3 with the core header), blue first
    Bytes rows;     // packed rows, top-down, without padding
};
[[nodiscard]] Bytes make_bmp(const BmpSpec& layout);

// A classic icon frame: BITMAPINFOHEADER with the doubled height, palette, colour rows, AND mask rows.
struct DibSpec {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bit_count = 32;
    Bytes palette;     // 4 bytes a colour, blue first
    Bytes rows;        // packed rows, top-down, without padding
    Bytes mask_rows;   // packed 1-bit rows, top-down, without padding; empty: no mask
    std::optional<std::int32_t> stored_height;  // in place of 2 × height
};
[[nodiscard]] Bytes make_icon_dib(const DibSpec& layout);

struct IcoFrame {
    std::uint8_t width = 0;   // 0 means 256
    std::uint8_t height = 0;
    std::uint16_t bit_count = 32;
    Bytes data;
};
[[nodiscard]] Bytes make_ico(const std::vector<IcoFrame>& frames);

[[nodiscard]] Bytes read_file(std::string_view path);

}  // namespace velmora::test
