/*
 * Checks resize_lanczos3 against reference images and hand-built sources. Fixture PNGs are
 * decoded, resized to square sizes and compared channel by channel with stored references, while
 * solid-colour and half-transparent sources test exactness and alpha handling. The function
 * returns an expected-style result whose error is compared as text with IMAGE_SIZE_INVALID when
 * the target size or the pixel buffer is bad. solid builds row-major buffers of four bytes a
 * pixel, which the tests index as (y * width + x) * 4.
 */
#include "image/lanczos_resize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "image/image_decode.h"
#include "image/image_errors.h"
#include "image_builders.h"

namespace velmora {
namespace {

// Every fixture must fit within these limits, or decode_fixture records a failure and returns an
// empty image.
constexpr DecodeLimits FIXTURE_LIMITS{.max_side = 1024, .max_bytes = 64 * 1024 * 1024};

RgbaImage decode_fixture(const std::string& name) {
    const auto image = decode_image(test::read_file(std::string(VELMORA_IMAGE_TEST_DATA) + "/" + name), FIXTURE_LIMITS);
    // A failed decode is a non-fatal failure tagged with the file name, and the empty image
    // returned makes the caller's size assertions stop that case.
    EXPECT_TRUE(image) << name;
    return image ? *image : RgbaImage{};
}

RgbaImage solid(std::uint32_t width, std::uint32_t height, std::initializer_list<std::uint8_t> colour) {
    RgbaImage image{width, height, {}};
    // The pixel count is taken in size_t so width * height cannot wrap in 32 bits; each pixel
    // appends the whole colour list, four bytes for every caller here.
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) image.pixels.insert(image.pixels.end(), colour);
    return image;
}

// Pillow's Image.resize(..., LANCZOS) made the references (data/make_lanczos_reference.py).
TEST(LanczosResize, MatchesPillowOnOpaquePixels) {
    struct Case {
        const char* source;
        std::uint32_t size;
        const char* reference;
    };
    const Case cases[] = {
        {"avatar-184.png", 64, "avatar-184-lanczos-64.png"},
        {"avatar-184.png", 16, "avatar-184-lanczos-16.png"},
        {"photo-1024.png", 256, "photo-1024-lanczos-256.png"},
        {"badge-48.png", 256, "badge-48-lanczos-256.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        const auto resized = resize_lanczos3(decode_fixture(c.source), c.size, c.size);
        ASSERT_TRUE(resized);
        const RgbaImage expected = decode_fixture(c.reference);
        ASSERT_EQ(resized->width, expected.width);
        ASSERT_EQ(resized->height, expected.height);

        // The worst absolute differences seen so far, and the number of fully opaque reference
        // pixels.
        int worst_colour = 0;
        int worst_alpha = 0;
        std::size_t opaque = 0;
        for (std::size_t at = 0; at < expected.pixels.size(); at += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                // Colour is compared only where the reference alpha is 255, while alpha is
                // compared at every pixel.
                if (expected.pixels[at + 3] != 255) continue;
                // The uint8_t operands promote to int, so a difference such as 250 - 253 is -3
                // before abs turns it into 3.
                worst_colour = std::max(worst_colour, std::abs(resized->pixels[at + c] - expected.pixels[at + c]));
            }
            opaque += expected.pixels[at + 3] == 255;
            worst_alpha = std::max(worst_alpha, std::abs(resized->pixels[at + 3] - expected.pixels[at + 3]));
        }
        EXPECT_GT(opaque, expected.pixels.size() / 4 / 4);  // a quarter of the pixels at least
        // Up to 2 per channel is accepted against the reference.
        EXPECT_LE(worst_colour, 2);
        EXPECT_LE(worst_alpha, 2);
    }
}

TEST(LanczosResize, SolidColourStaysExact) {
    const RgbaImage source = solid(37, 23, {200, 100, 50, 255});
    // The targets cover enlarging, shrinking, 1x1, the source's own 37x23, and unequal scale per
    // axis: 100x7 widens and shortens.
    for (const auto& [width, height] : {std::pair{256u, 256u}, {5u, 3u}, {1u, 1u}, {37u, 23u}, {100u, 7u}}) {
        const auto resized = resize_lanczos3(source, width, height);
        ASSERT_TRUE(resized);
        // Exact equality means every output byte must come back as 200, 100, 50 or 255, so
        // weights, negative lobes included, must add up with no rounding drift.
        EXPECT_EQ(resized->pixels, solid(width, height, {200, 100, 50, 255}).pixels) << width << "x" << height;
    }
}

// The left half is transparent red, the right half opaque blue: no red may reach any visible pixel.
TEST(LanczosResize, TransparentPixelsLendNoColour) {
    // Start all opaque blue, then overwrite columns 0 to 31 of every row.
    RgbaImage source = solid(64, 8, {0, 0, 255, 255});
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 32; ++x) {
            std::uint8_t* p = &source.pixels[(y * 64 + x) * 4];
            // Full red with alpha 0: the colour is in the bytes but never visible.
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 0;
        }
    // 16 shrinks by a factor of 4, 64 keeps the width, and 200 enlarges by 200 / 64 = 3.125.
    for (const std::uint32_t width : {16u, 64u, 200u}) {
        const auto resized = resize_lanczos3(source, width, 8);
        ASSERT_TRUE(resized);
        bool edge_is_soft = false;
        for (std::size_t at = 0; at < resized->pixels.size(); at += 4) {
            const std::uint8_t* p = &resized->pixels[at];
            // Fully transparent output pixels may hold any colour; only visible ones are checked.
            if (p[3] == 0) continue;
            EXPECT_EQ(p[0], 0) << "width " << width << " pixel " << at / 4;
            EXPECT_EQ(p[2], 255) << "width " << width << " pixel " << at / 4;
            // A partly transparent pixel shows that the alpha edge was filtered rather than cut.
            edge_is_soft = edge_is_soft || p[3] < 255;
        }
        // At the source width of 64 a hard edge is accepted.
        EXPECT_TRUE(edge_is_soft || width == 64);
    }
}

TEST(LanczosResize, StretchesToAnySize) {
    // 3x5 to 7x2 enlarges one axis and shrinks the other; only the shape is checked, 7 * 2 * 4 =
    // 56 bytes.
    const auto resized = resize_lanczos3(solid(3, 5, {1, 2, 3, 4}), 7, 2);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->width, 7u);
    EXPECT_EQ(resized->height, 2u);
    EXPECT_EQ(resized->pixels.size(), 7u * 2 * 4);
}

TEST(LanczosResize, RefusesEmptySizesAndMismatchedPixels) {
    RgbaImage short_of_pixels = solid(4, 4, {0, 0, 0, 255});
    // One byte short of 4 * 4 * 4 = 64, so the buffer no longer matches width * height * 4.
    short_of_pixels.pixels.pop_back();
    struct Case {
        const char* name;
        RgbaImage source;
        std::uint32_t width;
        std::uint32_t height;
    };
    // 0x10000 * 0x10000 = 4294967296 pixels, one more than a uint32_t holds, claimed with an empty
    // buffer.
    const Case cases[] = {
        {"no width", solid(4, 4, {0, 0, 0, 255}), 0, 4},
        {"no height", solid(4, 4, {0, 0, 0, 255}), 4, 0},
        {"empty source", RgbaImage{}, 4, 4},
        {"pixels missing", short_of_pixels, 4, 4},
        {"pixels claimed beyond 32 bits", RgbaImage{0x10000, 0x10000, {}}, 4, 4},
    };
    for (const Case& c : cases) {
        const auto resized = resize_lanczos3(c.source, c.width, c.height);
        ASSERT_FALSE(resized) << c.name;
        // Every case must give the same error text, whether the target size or the source is at
        // fault.
        EXPECT_EQ(to_text(resized.error()), IMAGE_SIZE_INVALID) << c.name;
    }
}

}  // namespace
}  // namespace velmora
