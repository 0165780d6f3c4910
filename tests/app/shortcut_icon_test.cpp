/*
 * Checks the .ico that encode_icon builds from an avatar. It has a 6-byte header, one 16-byte
 * directory entry per size in ICON_FRAME_SIZES, and then each frame as a complete PNG. The frames
 * sit back to back with nothing after the last one. Each frame must decode to exactly the
 * Lanczos-3 resize of the avatar to its square side. Images that cannot be resized must fail, and
 * the icon path must join folder and name.
 */
#include "app/shortcut_icon.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "image/image_decode.h"
#include "image/lanczos_resize.h"
#include "image/little_endian.h"

namespace velmora {
namespace {

TEST(ShortcutIcon, HeaderDirectoryAndFiveFramesBackToBack) {
    // Not square: every frame is stretched to its square.
    const auto avatar = test::pattern_image(184, 120, test::PHOTO_NOISE);
    const auto icon = encode_icon(avatar);
    ASSERT_TRUE(icon) << to_text(icon.error());
    const std::span<const std::uint8_t> bytes(*icon);

    // 86 = 6 header bytes + 5 entries × 16 bytes, which is where the first frame starts.
    ASSERT_GE(bytes.size(), 86u);
    EXPECT_EQ(read_u16le(bytes, 0), 0) << "reserved";
    EXPECT_EQ(read_u16le(bytes, 2), 1) << "icon";
    EXPECT_EQ(read_u16le(bytes, 4), 5) << "frames";
    std::uint32_t expected_offset = 86;
    for (std::size_t i = 0; i < ICON_FRAME_SIZES.size(); ++i) {
        const std::uint32_t size = ICON_FRAME_SIZES[i];
        SCOPED_TRACE(size);
        const std::size_t entry = 6 + 16 * i;
        // A side of 256 cannot fit in one byte, so the entry stores 0 for it.
        EXPECT_EQ(bytes[entry], size == 256 ? 0 : size) << "width";
        EXPECT_EQ(bytes[entry + 1], size == 256 ? 0 : size) << "height";
        EXPECT_EQ(bytes[entry + 2], 0) << "palette";
        EXPECT_EQ(bytes[entry + 3], 0) << "reserved";
        EXPECT_EQ(read_u16le(bytes, entry + 4), 0) << "planes";
        EXPECT_EQ(read_u16le(bytes, entry + 6), 32) << "bits per pixel";
        const std::uint32_t length = read_u32le(bytes, entry + 8);
        // Offsets must chain, so each frame begins exactly where the previous one ended.
        ASSERT_EQ(read_u32le(bytes, entry + 12), expected_offset);
        ASSERT_LE(std::size_t{expected_offset} + length, bytes.size());

        // A whole PNG, the avatar itself resized: no frame is made from another.
        const auto frame = bytes.subspan(expected_offset, length);
        constexpr std::uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE), frame.begin()));
        const auto decoded = decode_image(frame, DecodeLimits{.max_side = 256, .max_bytes = 1 << 20});
        ASSERT_TRUE(decoded) << to_text(decoded.error());
        const auto expected = resize_lanczos3(avatar, size, size);
        ASSERT_TRUE(expected);
        EXPECT_EQ(decoded->width, size);
        EXPECT_EQ(decoded->height, size);
        // The decoded pixels must equal the resize exactly, so a frame scaled down from another
        // frame would fail.
        EXPECT_TRUE(decoded->pixels == expected->pixels);
        expected_offset += length;
    }
    EXPECT_EQ(expected_offset, bytes.size()) << "nothing after the last frame";
}

TEST(ShortcutIcon, AnImageThatCannotBeResizedGivesTheIconError) {
    // An empty image cannot be resized, so the icon error is returned.
    const auto icon = encode_icon(RgbaImage{});
    ASSERT_FALSE(icon);
    EXPECT_EQ(to_text(icon.error()), "头像无法转换为图标");
    // A 2 × 2 image needs 16 pixel bytes but holds 3, so rendering the frames fails.
    EXPECT_FALSE(render_icon_frames(RgbaImage{.width = 2, .height = 2, .pixels = {1, 2, 3}}));
}

TEST(ShortcutIcon, PathJoinsFolderAndName) {
    EXPECT_EQ(build_shortcut_icon_path(L"C:\\Tools\\shortcut_icons", "76561198000000001.ico").native(),
              L"C:\\Tools\\shortcut_icons\\76561198000000001.ico");
}

}  // namespace
}  // namespace velmora
