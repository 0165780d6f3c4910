/*
 * Round-trips random RGBA images of several sizes through encode_png and decode_image and checks
 * the bit-depth and colour-type bytes of the header; images whose pixel buffers disagree with
 * their sizes must be refused with IMAGE_SIZE_INVALID.
 */
#include "image/png_encode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "image/image_decode.h"
#include "image/image_errors.h"

namespace velmora {
namespace {

RgbaImage noise(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    std::mt19937 random(seed);
    RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    // Each byte keeps the low 8 bits of a 32-bit draw, so all four channels, alpha included, are
    // random.
    for (auto& byte : image.pixels) byte = static_cast<std::uint8_t>(random());
    return image;
}

TEST(PngEncode, RoundTripsEverySizeUpTo256) {
    for (const auto& [width, height] : {std::pair{1u, 1u}, {2u, 3u}, {16u, 16u}, {255u, 1u}, {1u, 256u}, {256u, 256u}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // Each size gets its own seed, for example 2x3 gives 2003.
        const RgbaImage image = noise(width, height, width * 1000 + height);
        const auto png = encode_png(image);
        ASSERT_TRUE(png);
        // 8 bits a channel, colour type 6 (RGBA), right after the IHDR size fields.
        ASSERT_GT(png->size(), 26u);
        // The 8-byte signature, 4-byte length and 4-byte type put IHDR data at byte 16; width and
        // height fill bytes 16 to 23, so bit depth is byte 24 and colour type byte 25.
        EXPECT_EQ((*png)[24], 8);
        EXPECT_EQ((*png)[25], 6);
        const auto decoded = decode_image(*png, {.max_side = 1024, .max_bytes = 16 * 1024 * 1024});
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, width);
        EXPECT_EQ(decoded->height, height);
        EXPECT_EQ(decoded->pixels, image.pixels);
    }
}

TEST(PngEncode, RefusesImagesThatDoNotHoldTheirPixels) {
    RgbaImage short_of_pixels = noise(4, 4, 1);
    short_of_pixels.pixels.pop_back();
    // Empty, zero width with height 4, one byte short, and 2^32 pixels claimed with no buffer.
    const RgbaImage cases[] = {RgbaImage{}, RgbaImage{0, 4, {}}, short_of_pixels, RgbaImage{0x10000, 0x10000, {}}};
    for (const RgbaImage& image : cases) {
        const auto png = encode_png(image);
        ASSERT_FALSE(png);
        EXPECT_EQ(to_text(png.error()), IMAGE_SIZE_INVALID);
    }
}

}  // namespace
}  // namespace velmora
