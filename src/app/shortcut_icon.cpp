/*
 * Builds a shortcut's .ico from an avatar. Each entry of ICON_FRAME_SIZES is resized with
 * Lanczos-3 and encoded as PNG. encode_icon then writes the icon header, one directory entry per
 * frame and the PNG data after them, all little-endian.
 */
#include "app/shortcut_icon.h"

#include "image/lanczos_resize.h"
#include "image/png_encode.h"
#include "platform/windows/text_conversion.h"

namespace velmora {
namespace {

constexpr std::size_t ICON_HEADER_BYTES = 6;
constexpr std::size_t ICON_ENTRY_BYTES = 16;
constexpr std::uint16_t ICON_IMAGE_TYPE = 1;
constexpr std::uint16_t ICON_BITS_PER_PIXEL = 32;

// Writes the low 16 bits, low byte first; any higher bits are dropped.
void put_u16le(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32le(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put_u16le(out, value & 0xFFFF);
    put_u16le(out, value >> 16);
}

AppError icon_error() { return invalid_error("头像无法转换为图标"); }

}  // namespace

Result<std::vector<std::vector<std::uint8_t>>> render_icon_frames(const RgbaImage& avatar) {
    std::vector<std::vector<std::uint8_t>> frames;
    frames.reserve(ICON_FRAME_SIZES.size());
    for (const std::uint32_t size : ICON_FRAME_SIZES) {
        VELMORA_TRY_ASSIGN(const auto resized, resize_lanczos3(avatar, size, size));
        VELMORA_TRY_ASSIGN(auto png, encode_png(resized));
        frames.push_back(std::move(png));
    }
    return frames;
}

Result<std::vector<std::uint8_t>> encode_icon(const RgbaImage& avatar) {
    auto frames = render_icon_frames(avatar);
    // Any resize or encode failure becomes the same generic icon error, and its own cause is lost.
    if (!frames) return fail(icon_error());

    // With five frames the directory ends at 6 + 16 × 5 = 86 bytes, where the first PNG starts.
    const std::size_t directory_end = ICON_HEADER_BYTES + ICON_ENTRY_BYTES * ICON_FRAME_SIZES.size();
    std::size_t total = directory_end;
    for (const auto& frame : *frames) total += frame.size();
    // Sizes and offsets are 32-bit fields.
    if (total > UINT32_MAX) return fail(icon_error());

    std::vector<std::uint8_t> icon;
    icon.reserve(total);
    // Header: reserved zero, type 1 for an icon, then the frame count.
    put_u16le(icon, 0);
    put_u16le(icon, ICON_IMAGE_TYPE);
    put_u16le(icon, static_cast<std::uint32_t>(ICON_FRAME_SIZES.size()));
    std::size_t offset = directory_end;
    for (std::size_t i = 0; i < ICON_FRAME_SIZES.size(); ++i) {
        // A side of 256 does not fit the byte and is written as 0.
        const auto side = static_cast<std::uint8_t>(ICON_FRAME_SIZES[i] % 256);
        // Width, height, a palette count of 0 and a reserved zero byte.
        icon.insert(icon.end(), {side, side, 0, 0});
        // Colour planes 0, then 32 bits per pixel, the data's size and its offset from the file's
        // start.
        put_u16le(icon, 0);
        put_u16le(icon, ICON_BITS_PER_PIXEL);
        put_u32le(icon, static_cast<std::uint32_t>((*frames)[i].size()));
        put_u32le(icon, static_cast<std::uint32_t>(offset));
        offset += (*frames)[i].size();
    }
    // Frames follow in the same order as their entries, so each offset computed above points at
    // its own PNG.
    for (const auto& frame : *frames) icon.insert(icon.end(), frame.begin(), frame.end());
    return icon;
}

std::filesystem::path build_shortcut_icon_path(const std::filesystem::path& icon_folder, std::string_view file_name) {
    return icon_folder / win::to_wide(file_name);
}

}  // namespace velmora
