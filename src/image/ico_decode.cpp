/*
 * Decodes an ICO file by reading its directory, choosing one frame and passing that frame's bytes
 * to the PNG decoder or the icon-bitmap decoder. The choice of decoder depends on what the frame's
 * bytes look like. The directory's one-byte sides only choose the frame: the frame decoders read
 * their own headers and apply the limits and the budget. Each offset and length taken from the
 * file is checked with holds before the bytes are sliced.
 */
#include "image/ico_decode.h"

#include <string>

#include "image/icon_bitmap.h"
#include "image/image_errors.h"
#include "image/image_format.h"
#include "image/little_endian.h"
#include "image/stb_decode.h"

namespace velmora {

namespace {

constexpr std::size_t DIRECTORY_HEADER_SIZE = 6;
constexpr std::size_t DIRECTORY_ENTRY_SIZE = 16;

struct DirectoryEntry {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bit_count = 0;
    std::uint32_t data_size = 0;
    std::uint32_t data_offset = 0;

    // Each side is at most 256, so the product fits 32 bits.
    [[nodiscard]] std::uint32_t area() const { return width * height; }
};

DirectoryEntry read_entry(std::span<const std::uint8_t> bytes, std::size_t index) {
    // Indexes the bytes unchecked; callers must have confirmed the whole directory is present.
    const std::size_t at = DIRECTORY_HEADER_SIZE + index * DIRECTORY_ENTRY_SIZE;
    // A side of 256 is stored as 0.
    const auto side = [](std::uint8_t stored) { return stored == 0 ? 256u : stored; };
    return DirectoryEntry{
        .width = side(bytes[at]),
        .height = side(bytes[at + 1]),
        .bit_count = read_u16le(bytes, at + 6),
        .data_size = read_u32le(bytes, at + 8),
        .data_offset = read_u32le(bytes, at + 12),
    };
}

// The directory's sizes choose the frame; the frame's own header then gives the size that the limits check.
DirectoryEntry largest_entry(std::span<const std::uint8_t> bytes, std::size_t count) {
    // Starts from entry 0, so count must be at least 1. The larger area wins, then the higher
    // bit_count; full ties keep the earlier entry.
    DirectoryEntry best = read_entry(bytes, 0);
    for (std::size_t index = 1; index < count; ++index) {
        const DirectoryEntry entry = read_entry(bytes, index);
        if (entry.area() > best.area() || (entry.area() == best.area() && entry.bit_count > best.bit_count))
            best = entry;
    }
    return best;
}

}  // namespace

Result<RgbaImage> decode_ico(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, DecodeBudget& budget) {
    const auto corrupt = [] { return fail(invalid_error(std::string(IMAGE_CORRUPT))); };
    if (!holds(bytes, 0, DIRECTORY_HEADER_SIZE)) return corrupt();
    const std::size_t count = read_u16le(bytes, 4);
    // count comes from a 16-bit field, so count × 16 cannot overflow.
    if (count == 0 || !holds(bytes, DIRECTORY_HEADER_SIZE, count * DIRECTORY_ENTRY_SIZE)) return corrupt();

    const DirectoryEntry entry = largest_entry(bytes, count);
    // data_offset and data_size come from the file; the frame is sliced only after they are
    // confirmed to fit.
    if (!holds(bytes, entry.data_offset, entry.data_size)) return corrupt();
    const auto frame = bytes.subspan(entry.data_offset, entry.data_size);
    // The decoder is chosen by the frame's own bytes, not by the directory's bit count.
    if (sniff_image_format(frame) == ImageFormat::Png) return decode_png(frame, limits, budget);
    return decode_icon_bitmap(frame, limits, budget);
}

}  // namespace velmora
