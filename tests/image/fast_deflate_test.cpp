#include "image/fast_deflate.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "image/image_decode.h"
#include "image_builders.h"

namespace velmora {
namespace {

// Grey rows of `width` bytes, each after its filter byte 0, made by `pixel(row, column)`.
template <class Pixel>
test::Bytes filtered_rows(std::uint32_t width, std::uint32_t height, Pixel pixel) {
    test::Bytes rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        rows.push_back(0);
        for (std::uint32_t x = 0; x < width; ++x) rows.push_back(pixel(y, x));
    }
    return rows;
}

// Inflates the stream as the PNG decoder does, and gives back the pixels without the filter bytes.
test::Bytes inflate_through_png(const test::Bytes& stream, std::uint32_t width, std::uint32_t height) {
    const auto decoded = decode_image(
        test::make_png({.width = width, .height = height, .colour_type = test::PNG_GREY, .idat = stream}),
        DecodeLimits{.max_side = 16'384, .max_bytes = 64 << 20});
    if (!decoded) return {};
    test::Bytes grey;
    for (std::size_t i = 0; i < decoded->pixels.size(); i += 4) grey.push_back(decoded->pixels[i]);
    return grey;
}

TEST(FastDeflate, RoundTripsThroughTheDecoder) {
    std::mt19937 random(7);
    test::Bytes period(32'768 / 256 * 255);
    for (auto& byte : period) byte = static_cast<std::uint8_t>(random());
    test::Bytes three_rows(3 * 10'922);
    for (auto& byte : three_rows) byte = static_cast<std::uint8_t>(random());

    struct Case {
        const char* why;
        std::uint32_t width, height;
        std::function<std::uint8_t(std::uint32_t, std::uint32_t)> pixel;
        bool shrinks;
    };
    const Case cases[] = {
        {"one pixel: shorter than any match", 1, 1, [](auto, auto) { return std::uint8_t{9}; }, false},
        {"zeros: matches of the longest length", 1000, 100, [](auto, auto) { return std::uint8_t{0}; }, true},
        {"noise: stored blocks, more than one", 300, 300, [&](auto, auto) { return static_cast<std::uint8_t>(random()); },
         false},
        // 128 rows of 256 filtered bytes repeat: every match lies exactly at the largest distance.
        {"repeats 32,768 bytes back", 255, 300, [&](auto y, auto x) { return period[(y % 128) * 255 + x]; }, true},
        // Three rows of 10,923 filtered bytes repeat: one byte too far back to be matched.
        {"repeats 32,769 bytes back", 10'922, 9, [&](auto y, auto x) { return three_rows[(y % 3) * 10'922 + x]; },
         false},
        {"runs of many lengths, rows repeating at many distances", 512, 64,
         [](auto y, auto x) { return static_cast<std::uint8_t>(x / (y % 13 + 1) * 7); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto rows = filtered_rows(c.width, c.height, c.pixel);
        const auto stream = zlib_compress_fast(rows);
        test::Bytes pixels;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i % (c.width + 1) != 0) pixels.push_back(rows[i]);
        }
        EXPECT_EQ(inflate_through_png(stream, c.width, c.height), pixels);
        if (c.shrinks) {
            EXPECT_LT(stream.size(), rows.size() / 2);
        }
        // Never more than the stored form: the zlib header, five bytes a block of 65,535 and the check.
        EXPECT_LE(stream.size(), 2 + rows.size() + 5 * (rows.size() / 65'535 + 1) + 4);
    }
}

}  // namespace
}  // namespace velmora
