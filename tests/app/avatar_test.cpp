/*
 * Tests for avatars: how the avatar path is joined, how much of a file is read, and which PNG and
 * BMP contents decode to RGBA and which are refused. Outcomes are compared as one string, either
 * the error text or "WxH", so successes and refusals share a table. Large PNGs are built from zero
 * pixels so their compressed data stays small.
 */
#include "app/avatar.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "fixtures/temp_steam.h"
#include "resources/embedded_images.h"

namespace velmora {
namespace {

// The texts to_text gives for the two refusals the cases expect.
constexpr std::string_view TOO_LARGE = "头像超过 2 MiB 上限";
constexpr std::string_view UNDECODABLE = "头像格式损坏或尺寸超限";

std::string outcome(const Result<RgbaImage>& image) {
    if (!image) return to_text(image.error());
    return std::to_string(image->width) + "x" + std::to_string(image->height);
}

// A PNG of zero bytes, `bytes_per_pixel` of them a pixel, that stays small however large it is.
test::Bytes zero_png(std::uint32_t width, std::uint32_t height, std::uint8_t colour_type, std::uint8_t bit_depth) {
    // Colour types other than RGBA and RGB count as one channel. Each row holds its pixel bytes
    // plus one leading filter byte, zero here: for 1024 RGBA 8-bit that is 4096 + 1 bytes, times
    // 1024 rows.
    const std::uint32_t channels = colour_type == test::PNG_RGBA ? 4 : colour_type == test::PNG_RGB ? 3 : 1;
    const std::size_t row = std::size_t{width} * channels * bit_depth / 8;
    return test::make_png({.width = width,
                           .height = height,
                           .bit_depth = bit_depth,
                           .colour_type = colour_type,
                           .idat = test::zlib_of_zeros(height * (row + 1))});
}

test::Bytes padded_to(test::Bytes bytes, std::size_t size) {
    // Zeros go after the end of the PNG, so the file reaches the wanted size while the image
    // inside stays the same.
    bytes.resize(size, 0);
    return bytes;
}

TEST(AvatarPath, JoinsWithBackslashesOnly) {
    struct Case {
        const wchar_t* steam_dir;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"\\\\?\\C:\\Program Files (x86)\\Steam", L"\\\\?\\C:\\Program Files (x86)\\Steam\\config\\avatarcache\\76561198000000001.png"},
        {L"\\\\?\\C:\\Steam\\", L"\\\\?\\C:\\Steam\\config\\avatarcache\\76561198000000001.png"},
        {L"D:\\Games\\Steam", L"D:\\Games\\Steam\\config\\avatarcache\\76561198000000001.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(build_avatar_path(c.steam_dir, "76561198000000001").native(), c.expected);
    }
}

TEST(AvatarFile, ReadStopsOneBytePastTheLimit) {
    const test::TempSteam folder;
    const auto small = test::png_of(test::pattern_image(4, 4));
    struct Case {
        const char* why;
        std::size_t file_size;
        std::size_t bytes_read;
        std::string_view decoded;
    };
    const Case cases[] = {
        {"exactly 2 MiB decodes", MAX_AVATAR_BYTES, MAX_AVATAR_BYTES, "4x4"},
        {"one byte more is refused", MAX_AVATAR_BYTES + 1, AVATAR_READ_CAP, TOO_LARGE},
        {"a far larger file costs the cap alone", 3 * MAX_AVATAR_BYTES, AVATAR_READ_CAP, TOO_LARGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // One path serves all cases; write_file truncates, so each case reads only the bytes of
        // its own size.
        const auto path = folder.dir() / L"avatar.png";
        test::write_file(path, padded_to(small, c.file_size));
        const auto bytes = read_avatar_file(path);
        // Reading an oversized file still succeeds, returning at most the cap's bytes; the refusal
        // comes only from decode_avatar.
        ASSERT_TRUE(bytes) << to_text(bytes.error());
        EXPECT_EQ(bytes->size(), c.bytes_read);
        EXPECT_EQ(outcome(decode_avatar(*bytes)), c.decoded);
    }
    const auto missing = read_avatar_file(folder.dir() / L"missing.png");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().is<AppError::Io>()) << to_debug_text(missing.error());
}

TEST(AvatarDecode, LimitsAndFormats) {
    struct Case {
        const char* why;
        test::Bytes bytes;
        std::string_view expected;
    };
    // The first and fourth cases have the same 1024 x 1024 sides and only the 16-bit one is
    // refused, so the decoder checks more than the side length.
    const Case cases[] = {
        {"8-bit RGBA at the side limit", zero_png(1024, 1024, test::PNG_RGBA, 8), "1024x1024"},
        {"one pixel wider", zero_png(1025, 1, test::PNG_RGBA, 8), UNDECODABLE},
        {"one pixel higher", zero_png(1, 1025, test::PNG_GREY, 8), UNDECODABLE},
        {"16-bit RGBA at the side limit needs more than the memory limit", zero_png(1024, 1024, test::PNG_RGBA, 16),
         UNDECODABLE},
        {"BMP content", test::make_bmp({.width = 3, .height = 2, .bit_count = 24, .rows = test::Bytes(18, 7)}), "3x2"},
        {"no image", test::Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}, UNDECODABLE},
        {"empty", test::Bytes{}, UNDECODABLE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(decode_avatar(c.bytes)), c.expected) << c.why;
    }
}

TEST(AvatarDecode, OtherLayoutsBecomeStraightRgba) {
    // 16-bit RGB keeps the high byte of each channel and gains an opaque alpha.
    const auto rgb16 = decode_rgba_image(test::make_png(
        {.width = 1, .height = 1, .bit_depth = 16, .colour_type = test::PNG_RGB, .rows = {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF}}));
    ASSERT_TRUE(rgb16) << to_text(rgb16.error());
    // Traced: the channels 0x1234, 0xABCD and 0xFFFF give 0x12, 0xAB and 0xFF, followed by alpha
    // 0xFF.
    EXPECT_EQ(rgb16->pixels, (test::Bytes{0x12, 0xAB, 0xFF, 0xFF}));

    // Alpha stays unmultiplied: the shell premultiplies when it makes the texture.
    const auto grey_alpha = decode_rgba_image(
        test::make_png({.width = 1, .height = 1, .colour_type = test::PNG_GREY_ALPHA, .rows = {200, 100}}));
    ASSERT_TRUE(grey_alpha) << to_text(grey_alpha.error());
    // The grey value 200 is copied to red, green and blue, and 100 is kept as alpha.
    EXPECT_EQ(grey_alpha->pixels, (test::Bytes{200, 200, 200, 100}));
}

TEST(AvatarDecode, EmbeddedImagesDecodeWithinTheAvatarLimits) {
    // Each named image must be found and decode with a nonzero width.
    for (const char* name : {"default-avatar", "steam-icon"}) {
        const auto bytes = find_embedded_image(name);
        ASSERT_TRUE(bytes) << name;
        const auto image = decode_rgba_image(*bytes);
        ASSERT_TRUE(image) << name << ": " << to_text(image.error());
        EXPECT_GT(image->width, 0u);
    }
}

}  // namespace
}  // namespace velmora
