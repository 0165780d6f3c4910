/*
 * Checks the images built into the program. Each image is looked up by name, its raw header bytes
 * are checked against the expected container, and it is then decoded under the avatar loader's
 * limits to confirm its size and pixels. An unknown name gives nothing.
 */
#include "resources/embedded_images.h"

#include <gtest/gtest.h>

#include "image/image_decode.h"

namespace velmora {
namespace {

constexpr DecodeLimits CALLER_LIMITS{.max_side = 1024, .max_bytes = 16 * 1024 * 1024};

const std::uint8_t* pixel(const RgbaImage& image, std::size_t x, std::size_t y) {
    // Pixels are four RGBA bytes with no row padding, so (x, y) starts at (y × width + x) × 4; the
    // centre of a 48-wide icon, (24, 24), starts at byte 4,704.
    return &image.pixels[(y * image.width + x) * 4];
}

TEST(EmbeddedImages, DefaultAvatarIsAnOpaqueGreyPng) {
    const auto bytes = find_embedded_image("default-avatar");
    ASSERT_TRUE(bytes);
    // 8-bit greyscale: bit depth and colour type 0 in IHDR.
    ASSERT_GT(bytes->size(), 26u);
    // The 8 signature bytes, then the IHDR length and type, width and height (4 bytes each) put
    // bit depth at byte 24 and colour type at byte 25.
    EXPECT_EQ((*bytes)[24], 8);
    EXPECT_EQ((*bytes)[25], 0);
    const auto image = decode_image(*bytes, CALLER_LIMITS);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 184u);
    EXPECT_EQ(image->height, 184u);
    for (std::size_t at = 0; at < image->pixels.size(); at += 4) {
        EXPECT_EQ(image->pixels[at], image->pixels[at + 1]);
        EXPECT_EQ(image->pixels[at], image->pixels[at + 2]);
        EXPECT_EQ(image->pixels[at + 3], 255);
    }
}

TEST(EmbeddedImages, SteamIconIsOne48PixelIcoFrameWithAlpha) {
    const auto bytes = find_embedded_image("steam-icon");
    ASSERT_TRUE(bytes);
    // ICONDIR with one entry of 48 × 48 at 32 bits a pixel.
    ASSERT_GT(bytes->size(), 22u);
    // Bytes 2–3 give the type and 4–5 the frame count; the first entry starts at byte 6 with width
    // and height, and its bit count lies at byte 12.
    EXPECT_EQ((*bytes)[2], 1);
    EXPECT_EQ((*bytes)[4], 1);
    EXPECT_EQ((*bytes)[5], 0);
    EXPECT_EQ((*bytes)[6], 48);
    EXPECT_EQ((*bytes)[7], 48);
    EXPECT_EQ((*bytes)[12], 32);
    const auto image = decode_image(*bytes, CALLER_LIMITS);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 48u);
    EXPECT_EQ(image->height, 48u);
    EXPECT_EQ(pixel(*image, 0, 0)[3], 0);    // a round badge: the corners are clear
    EXPECT_EQ(pixel(*image, 24, 24)[3], 255);
}

TEST(EmbeddedImages, UnknownNameIsAbsent) { EXPECT_FALSE(find_embedded_image("steam-logo")); }

}  // namespace
}  // namespace velmora
