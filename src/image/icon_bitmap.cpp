#include "image/icon_bitmap.h"

#include <algorithm>
#include <string>

#include "image/image_errors.h"
#include "image/little_endian.h"

namespace velmora {

namespace {

constexpr std::uint32_t INFO_HEADER_SIZE = 40;
constexpr std::uint32_t BI_RGB = 0;

struct BitmapLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bit_count = 0;
    std::span<const std::uint8_t> palette;  // 4 bytes a colour: blue, green, red, unused
    std::span<const std::uint8_t> colours;  // colour rows, bottom-up
    std::span<const std::uint8_t> mask;     // AND mask rows, bottom-up; empty when the frame has none
    std::size_t colour_row = 0;
    std::size_t mask_row = 0;
};

tl::unexpected<AppError> corrupt() { return fail(invalid_error(std::string(IMAGE_CORRUPT))); }

bool is_bit_count(std::uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Rows are padded to whole 32-bit words.
std::uint64_t row_bytes(std::uint64_t width, std::uint32_t bit_count) { return (width * bit_count + 31) / 32 * 4; }

Result<BitmapLayout> read_layout(std::span<const std::uint8_t> frame, const DecodeLimits& limits) {
    if (!holds(frame, 0, INFO_HEADER_SIZE)) return corrupt();
    const std::uint32_t header_size = read_u32le(frame, 0);
    if (header_size < INFO_HEADER_SIZE || !holds(frame, 0, header_size)) return corrupt();
    const std::int32_t width = read_i32le(frame, 4);
    const std::int32_t stored_height = read_i32le(frame, 8);  // the colour rows and the mask rows together
    const std::uint32_t bit_count = read_u16le(frame, 14);
    const std::uint32_t compression = read_u32le(frame, 16);
    const std::uint32_t colours_used = read_u32le(frame, 32);
    if (width <= 0 || stored_height <= 0 || stored_height % 2 != 0) return corrupt();
    if (!is_bit_count(bit_count) || compression != BI_RGB) return corrupt();
    const auto height = static_cast<std::uint32_t>(stored_height / 2);
    VELMORA_TRY(check_image_size(static_cast<std::uint32_t>(width), height, limits));

    // From here on the sides are within the limits, so no size below can wrap around.
    const std::uint64_t full_palette = bit_count <= 8 ? std::uint64_t{1} << bit_count : 0;
    const std::uint64_t palette_count =
        colours_used != 0 && colours_used < full_palette ? std::uint64_t{colours_used} : full_palette;
    const std::uint64_t colour_row = row_bytes(static_cast<std::uint64_t>(width), bit_count);
    const std::uint64_t mask_row = row_bytes(static_cast<std::uint64_t>(width), 1);
    const std::uint64_t colours_at = header_size + palette_count * 4;
    const std::uint64_t mask_at = colours_at + colour_row * height;
    if (!holds(frame, colours_at, colour_row * height)) return corrupt();
    const bool has_mask = holds(frame, mask_at, mask_row * height);
    // Only a 32-bit frame can do without its mask: its alpha says what is transparent.
    if (!has_mask && bit_count != 32) return corrupt();

    return BitmapLayout{
        .width = static_cast<std::uint32_t>(width),
        .height = height,
        .bit_count = bit_count,
        .palette = frame.subspan(header_size, palette_count * 4),
        .colours = frame.subspan(colours_at, colour_row * height),
        .mask = has_mask ? frame.subspan(mask_at, mask_row * height) : std::span<const std::uint8_t>{},
        .colour_row = colour_row,
        .mask_row = mask_row,
    };
}

// Index of pixel x in a row of 1, 4 or 8 bits a pixel, the leftmost pixel in the highest bits.
std::size_t palette_index(std::span<const std::uint8_t> row, std::size_t x, std::uint32_t bit_count) {
    const std::size_t bit = x * bit_count;
    const unsigned shift = 8 - bit_count - bit % 8;
    return (row[bit / 8] >> shift) & ((1u << bit_count) - 1);
}

Status paint_colours(const BitmapLayout& layout, RgbaImage& image) {
    std::uint8_t* out = image.pixels.data();
    for (std::size_t y = 0; y < layout.height; ++y) {
        const auto row = layout.colours.subspan((layout.height - 1 - y) * layout.colour_row, layout.colour_row);
        for (std::size_t x = 0; x < layout.width; ++x, out += 4) {
            if (layout.bit_count == 32) {
                const auto bgra = row.subspan(x * 4, 4);
                out[0] = bgra[2], out[1] = bgra[1], out[2] = bgra[0], out[3] = bgra[3];
            } else if (layout.bit_count == 24) {
                const auto bgr = row.subspan(x * 3, 3);
                out[0] = bgr[2], out[1] = bgr[1], out[2] = bgr[0], out[3] = 255;
            } else {
                const std::size_t index = palette_index(row, x, layout.bit_count);
                if (index >= layout.palette.size() / 4) return corrupt();
                const auto bgr = layout.palette.subspan(index * 4, 3);
                out[0] = bgr[2], out[1] = bgr[1], out[2] = bgr[0], out[3] = 255;
            }
        }
    }
    return {};
}

// Icons made before alpha existed have none, or leave it all zero in 32-bit frames: the AND mask then
// marks the transparent pixels with a set bit.
void apply_mask(const BitmapLayout& layout, RgbaImage& image) {
    if (layout.bit_count == 32) {
        bool has_alpha = false;
        for (std::size_t at = 3; at < image.pixels.size() && !has_alpha; at += 4) has_alpha = image.pixels[at] != 0;
        if (has_alpha) return;
    }
    std::uint8_t* out = image.pixels.data();
    for (std::size_t y = 0; y < layout.height; ++y) {
        const auto row = layout.mask.empty()
                             ? std::span<const std::uint8_t>{}
                             : layout.mask.subspan((layout.height - 1 - y) * layout.mask_row, layout.mask_row);
        for (std::size_t x = 0; x < layout.width; ++x, out += 4) {
            const bool transparent = !row.empty() && (row[x / 8] >> (7 - x % 8) & 1) != 0;
            out[3] = transparent ? 0 : 255;
        }
    }
}

}  // namespace

Result<RgbaImage> decode_icon_bitmap(std::span<const std::uint8_t> frame, const DecodeLimits& limits,
                                     DecodeBudget& budget) {
    VELMORA_TRY_ASSIGN(const BitmapLayout layout, read_layout(frame, limits));
    const std::size_t size = std::size_t{layout.width} * layout.height * 4;
    if (!budget.take(size)) return fail(decode_failure(budget));
    RgbaImage image{layout.width, layout.height, std::vector<std::uint8_t>(size)};
    VELMORA_TRY(paint_colours(layout, image));
    apply_mask(layout, image);
    return image;
}

}  // namespace velmora
