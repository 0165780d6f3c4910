/*
 * Drives decode_image with hand-built files to pin down its contract. A table of layouts covers
 * PNG bit depths and colour types, BMP headers, bit counts and row orders, and ICO frames holding
 * PNG data or bitmaps with AND masks; each must come out as straight 8-bit RGBA. Icons must yield
 * their largest frame. A second table expects each foreign, oversized, memory-hungry or malformed
 * file to fail with a given error text, with side limits enforced from headers alone. Further
 * tests decode at exactly the limits and refuse every truncation of valid files.
 */
#include "image/image_decode.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "image/image_errors.h"
#include "image/png_encode.h"
#include "image_builders.h"

namespace velmora {
namespace {

using test::Bytes;

// 16 MiB is four times the 4 MiB that a 1,024-square RGBA result takes.
constexpr std::size_t MiB = 1024 * 1024;
// The avatar loader's limits.
constexpr DecodeLimits CALLER_LIMITS{.max_side = 1024, .max_bytes = 16 * MiB};

// Pixels written as 0xRRGGBBAA.
Bytes rgba(std::initializer_list<std::uint32_t> pixels) {
    Bytes out;
    // Splits each value high byte first, so 0x0A141EFF becomes 10, 20, 30, 255.
    for (const std::uint32_t p : pixels) out.insert(out.end(), {std::uint8_t(p >> 24), std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
    return out;
}

// Reduces a result to one string, so a single EXPECT_EQ compares success and each error kind; a
// success reads as decoded.
std::string error_text(const Result<RgbaImage>& result) { return result ? "decoded" : to_text(result.error()); }

// ---- every pixel layout comes out as 8-bit RGBA ------------------------------------------------------

struct LayoutCase {
    // name feeds SCOPED_TRACE; pixels holds the expected straight RGBA, row by row from the top.
    const char* name;
    Bytes file;
    std::uint32_t width;
    std::uint32_t height;
    Bytes pixels;
};

Bytes dib_frame_ico(test::DibSpec layout) {
    // Wraps one bitmap frame in an ICO whose entry repeats its size and bit count; the
    // std::uint8_t cast keeps only the low byte, so a side of 256 becomes 0.
    return test::make_ico({{.width = std::uint8_t(layout.width), .height = std::uint8_t(layout.height),
                            .bit_count = layout.bit_count, .data = test::make_icon_dib(layout)}});
}

// In icon bitmaps, a set AND-mask bit makes a pixel transparent while its colour stays. A 32-bit
// frame keeps its own alpha even against a set mask bit, but when all its alphas are 0 the mask
// decides. Nine 1-bit pixels span two bytes per row, so the ninth pixel reads the top bit of the
// second byte, and the row pads to four.
std::vector<LayoutCase> layout_cases() {
    using test::make_bmp, test::make_png;
    // Index 0 decodes to 0xFF0000FF and index 1 to 0x0000FFFF, which the expected pixels below
    // rely on.
    const Bytes two_colour_palette{0, 0, 255, 0, 255, 0, 0, 0};  // red, blue (blue first)
    // 1-bit grey 0b101 scales 1 to 255. 16-bit samples keep their high byte, so 0xABCD gives 0xAB.
    // The tRNS colour key 10, 20, 30 matches the first RGB pixel, giving it alpha 0. 4-bit palette
    // byte 0x10 gives index 1, then index 0. BMP pixels are blue first, so 1, 2, 3 read as
    // 0x030201. The 565 word 0xF800 expands to full red.
    return {
        {"png grey", make_png({.width = 2, .height = 1, .colour_type = test::PNG_GREY, .rows = {0x00, 0xFF}}), 2, 1,
         rgba({0x000000FF, 0xFFFFFFFF})},
        {"png grey 1 bit", make_png({.width = 3, .height = 1, .bit_depth = 1, .colour_type = test::PNG_GREY, .rows = {0b10100000}}),
         3, 1, rgba({0xFFFFFFFF, 0x000000FF, 0xFFFFFFFF})},
        {"png grey 16 bits", make_png({.width = 1, .height = 1, .bit_depth = 16, .colour_type = test::PNG_GREY, .rows = {0xAB, 0xCD}}),
         1, 1, rgba({0xABABABFF})},
        {"png grey with alpha", make_png({.width = 1, .height = 1, .colour_type = test::PNG_GREY_ALPHA, .rows = {0x40, 0x80}}), 1, 1,
         rgba({0x40404080})},
        {"png rgb", make_png({.width = 2, .height = 1, .colour_type = test::PNG_RGB, .rows = {10, 20, 30, 40, 50, 60}}), 2, 1,
         rgba({0x0A141EFF, 0x28323CFF})},
        {"png rgb with colour key", make_png({.width = 2, .height = 1, .colour_type = test::PNG_RGB, .rows = {10, 20, 30, 1, 2, 3},
                                              .transparency = {0, 10, 0, 20, 0, 30}}),
         2, 1, rgba({0x0A141E00, 0x010203FF})},
        {"png rgba", make_png({.width = 1, .height = 1, .colour_type = test::PNG_RGBA, .rows = {1, 2, 3, 4}}), 1, 1, rgba({0x01020304})},
        {"png rgba 16 bits", make_png({.width = 1, .height = 1, .bit_depth = 16, .colour_type = test::PNG_RGBA,
                                       .rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF}}),
         1, 1, rgba({0x12569AFF})},
        {"png palette with transparency", make_png({.width = 2, .height = 1, .colour_type = test::PNG_PALETTE, .rows = {0, 1},
                                                    .palette = {255, 0, 0, 0, 0, 255}, .transparency = {0x80}}),
         2, 1, rgba({0xFF000080, 0x0000FFFF})},
        {"png palette 4 bits", make_png({.width = 2, .height = 1, .bit_depth = 4, .colour_type = test::PNG_PALETTE, .rows = {0x10},
                                         .palette = {255, 0, 0, 0, 0, 255}}),
         2, 1, rgba({0x0000FFFF, 0xFF0000FF})},

        {"bmp 24 bits bottom-up", make_bmp({.width = 2, .height = 2, .bit_count = 24, .rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}),
         2, 2, rgba({0x030201FF, 0x060504FF, 0x090807FF, 0x0C0B0AFF})},
        {"bmp 24 bits top-down", make_bmp({.width = 2, .height = -2, .bit_count = 24, .rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}),
         2, 2, rgba({0x030201FF, 0x060504FF, 0x090807FF, 0x0C0B0AFF})},
        {"bmp 32 bits with alpha", make_bmp({.width = 1, .height = 1, .bit_count = 32, .header_size = 108, .compression = 3,
                                             .red_mask = 0x00FF0000, .green_mask = 0x0000FF00, .blue_mask = 0x000000FF,
                                             .alpha_mask = 0xFF000000, .rows = {1, 2, 3, 0x80}}),
         1, 1, rgba({0x03020180})},
        {"bmp 32 bits without alpha", make_bmp({.width = 1, .height = 1, .bit_count = 32, .rows = {1, 2, 3, 0}}), 1, 1, rgba({0x030201FF})},
        {"bmp 16 bits 565", make_bmp({.width = 2, .height = 1, .bit_count = 16, .compression = 3, .red_mask = 0xF800,
                                      .green_mask = 0x07E0, .blue_mask = 0x001F, .rows = {0x00, 0xF8, 0x1F, 0x00}}),
         2, 1, rgba({0xFF0000FF, 0x0000FFFF})},
        {"bmp 8 bits palette", make_bmp({.width = 2, .height = 1, .bit_count = 8, .palette = two_colour_palette, .rows = {1, 0}}), 2, 1,
         rgba({0x0000FFFF, 0xFF0000FF})},
        {"bmp 4 bits palette", make_bmp({.width = 3, .height = 1, .bit_count = 4, .palette = two_colour_palette, .rows = {0x10, 0x10}}),
         3, 1, rgba({0x0000FFFF, 0xFF0000FF, 0x0000FFFF})},
        {"bmp 1 bit palette", make_bmp({.width = 3, .height = 1, .bit_count = 1, .palette = two_colour_palette, .rows = {0b01000000}}),
         3, 1, rgba({0xFF0000FF, 0x0000FFFF, 0xFF0000FF})},
        {"bmp core header", make_bmp({.width = 1, .height = 1, .bit_count = 24, .header_size = 12, .rows = {1, 2, 3}}), 1, 1,
         rgba({0x030201FF})},

        {"ico png frame", test::make_ico({{.width = 2, .height = 1, .data = make_png({.width = 2, .height = 1, .colour_type = test::PNG_RGBA,
                                                                                       .rows = {1, 2, 3, 4, 5, 6, 7, 8}})}}),
         2, 1, rgba({0x01020304, 0x05060708})},
        {"ico 32 bits with alpha", dib_frame_ico({.width = 2, .height = 1, .bit_count = 32, .rows = {1, 2, 3, 0x80, 4, 5, 6, 0xFF},
                                                  .mask_rows = {0b11000000}}),
         2, 1, rgba({0x03020180, 0x060504FF})},
        {"ico 32 bits with alpha and no mask", dib_frame_ico({.width = 1, .height = 1, .bit_count = 32, .rows = {1, 2, 3, 0x80}}), 1, 1,
         rgba({0x03020180})},
        {"ico 32 bits with zero alpha uses the mask", dib_frame_ico({.width = 2, .height = 1, .bit_count = 32,
                                                                     .rows = {1, 2, 3, 0, 4, 5, 6, 0}, .mask_rows = {0b10000000}}),
         2, 1, rgba({0x03020100, 0x060504FF})},
        {"ico 24 bits with mask", dib_frame_ico({.width = 2, .height = 2, .bit_count = 24,
                                                 .rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, .mask_rows = {0b01000000, 0b10000000}}),
         2, 2, rgba({0x030201FF, 0x06050400, 0x09080700, 0x0C0B0AFF})},
        {"ico 8 bits palette", dib_frame_ico({.width = 2, .height = 1, .bit_count = 8, .palette = two_colour_palette, .rows = {1, 0},
                                              .mask_rows = {0b01000000}}),
         2, 1, rgba({0x0000FFFF, 0xFF000000})},
        {"ico 4 bits palette", dib_frame_ico({.width = 3, .height = 1, .bit_count = 4, .palette = two_colour_palette, .rows = {0x01, 0x10},
                                              .mask_rows = {0}}),
         3, 1, rgba({0xFF0000FF, 0x0000FFFF, 0x0000FFFF})},
        // Nine pixels: the second byte of each row and the row padding matter.
        {"ico 1 bit palette", dib_frame_ico({.width = 9, .height = 1, .bit_count = 1, .palette = two_colour_palette,
                                             .rows = {0b10000000, 0b10000000}, .mask_rows = {0b00000000, 0b10000000}}),
         9, 1, rgba({0x0000FFFF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0x0000FF00})},
    };
}

// Whatever the source layout, each decode must yield 4-byte RGBA with no padding, compared whole
// against the table.
TEST(ImageDecode, EveryLayoutBecomesStraightRgba) {
    for (const LayoutCase& c : layout_cases()) {
        SCOPED_TRACE(c.name);
        const auto image = decode_image(c.file, CALLER_LIMITS);
        // ASSERT leaves the whole test at the first failed decode, since the checks below read
        // through the result; the streamed error text names the refusal.
        ASSERT_TRUE(image) << error_text(image);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->pixels, c.pixels);
    }
}

TEST(ImageDecode, IconGivesItsLargestFrame) {
    // Every frame holds a 1×1 bitmap whose red byte tags it; only the directory entry claims the
    // side, so the choice must follow the directory.
    const auto solid_frame = [](std::uint8_t side, std::uint16_t bits, std::uint8_t red) {
        test::DibSpec layout{.width = 1, .height = 1, .bit_count = bits, .mask_rows = {0}};
        // Bitmap bytes are blue first, so red is the third byte.
        layout.rows = bits == 32 ? Bytes{0, 0, red, 0xFF} : Bytes{0, 0, red};
        return test::IcoFrame{.width = side, .height = side, .bit_count = bits, .data = test::make_icon_dib(layout)};
    };
    struct Case {
        const char* name;
        std::vector<test::IcoFrame> frames;
        std::uint8_t red;
    };
    // Ties on side go to more bits per pixel, then to the earlier frame; a stored side of 0 counts
    // as 256 and beats 255.
    const Case cases[] = {
        {"largest in the middle", {solid_frame(16, 32, 1), solid_frame(48, 32, 2), solid_frame(32, 32, 3)}, 2},
        {"a side of 0 means 256", {solid_frame(255, 32, 1), solid_frame(0, 32, 2)}, 2},
        {"same size: more bits win", {solid_frame(16, 24, 1), solid_frame(16, 32, 2), solid_frame(16, 24, 3)}, 2},
        {"same size and bits: first wins", {solid_frame(16, 32, 1), solid_frame(16, 32, 2)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decode_image(test::make_ico(c.frames), CALLER_LIMITS);
        ASSERT_TRUE(image) << error_text(image);
        // The picked frame's red, green and blue 0, alpha 255.
        EXPECT_EQ(image->pixels, rgba({std::uint32_t{c.red} << 24 | 0xFF}));
    }
}

// ---- refusals -----------------------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    Bytes file;
    std::string_view text;
    // Most refusals use the caller's limits; the memory cases lower max_bytes.
    DecodeLimits limits = CALLER_LIMITS;
};

Bytes png_header_only(std::uint32_t width, std::uint32_t height) {
    // An empty IDAT: the header is whole, so an oversized image must be refused from IHDR alone,
    // while one within limits fails as corrupt for lack of pixels.
    return test::make_png({.width = width, .height = height, .idat = Bytes{}});
}

Bytes png_cut_after_header(std::uint32_t width, std::uint32_t height) {
    Bytes png = png_header_only(width, height);
    // 8 signature bytes plus IHDR's 4 length, 4 type, 13 data and 4 check bytes; nothing follows,
    // not even IEND.
    png.resize(8 + 25);  // signature and IHDR
    return png;
}

// A single-frame icon whose entry claims side 0, that is 256, so a side refusal must come from the
// frame's own header.
Bytes ico_of(Bytes frame) { return test::make_ico({{.width = 0, .height = 0, .data = std::move(frame)}}); }

// The header claims the size; no pixel data follows, so only a check on the header can give its verdict.
Bytes dib_header_only(std::int32_t width, std::int32_t height) {
    // Starts from a valid 1×1 32-bit frame and overwrites the width at bytes 4–7 and the stored
    // height at 8–11, little-endian; its 4 pixel bytes cannot cover the claimed size.
    Bytes dib = test::make_icon_dib({.width = 1, .height = 1, .bit_count = 32, .rows = {0, 0, 0, 0}});
    for (int i = 0; i < 4; ++i) {
        dib[4 + i] = std::uint8_t(width >> (8 * i));
        // Doubled as icon bitmaps store it: a height of 1,025 goes in as 2,050.
        dib[8 + i] = std::uint8_t((height * 2) >> (8 * i));
    }
    return dib;
}

Bytes bmp_header_only(std::int32_t width, std::int32_t height) {
    Bytes bmp = test::make_bmp({.width = 1, .height = 1, .bit_count = 24, .rows = {0, 0, 0}});
    // 54 is the 14-byte file header plus the 40-byte info header, cutting off the pixels; width
    // sits at bytes 18–21 and height at 22–25.
    bmp.resize(54);
    for (int i = 0; i < 4; ++i) {
        bmp[18 + i] = std::uint8_t(width >> (8 * i));
        bmp[22 + i] = std::uint8_t(height >> (8 * i));
    }
    return bmp;
}

std::vector<RefusalCase> refusal_cases() {
    // The bytes of a C string without its terminator.
    const auto text = [](const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); };
    // One byte short of 4 MiB, the size of a 1,024 × 1,024 RGBA result, so that size fails while
    // every side passes.
    const DecodeLimits small_memory{.max_side = 1024, .max_bytes = 4 * MiB - 1};
    Bytes png_at_offset_one = test::make_png({.width = 1, .height = 1, .colour_type = test::PNG_GREY, .rows = {0}});
    // One leading byte moves the signature off offset 0, and that alone must make the format
    // unknown.
    png_at_offset_one.insert(png_at_offset_one.begin(), 0);
    // JPEG, GIF, TGA and a cursor directory count as unknown, not corrupt. A BMP height of
    // INT32_MIN has no positive counterpart in 32 bits, yet must hit the side limit. The zlib bomb
    // inflates to 32 MiB, twice the budget. A 16-bit icon bitmap is refused, though BMP accepts 16
    // bits, and an 8-bit one indexing past its one-entry palette is corrupt.
    return {
        {"nothing", {}, IMAGE_FORMAT_UNKNOWN},
        {"text", text("hello, world"), IMAGE_FORMAT_UNKNOWN},
        {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0}, IMAGE_FORMAT_UNKNOWN},
        {"gif", text("GIF89a\x01\x00\x01\x00\x00\x00\x00;"), IMAGE_FORMAT_UNKNOWN},
        {"tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3}, IMAGE_FORMAT_UNKNOWN},
        {"cursor", {0, 0, 2, 0, 1, 0}, IMAGE_FORMAT_UNKNOWN},
        {"png signature not at the start", png_at_offset_one, IMAGE_FORMAT_UNKNOWN},

        {"png 1,025 wide", png_header_only(1025, 1), IMAGE_SIDE_LIMIT},
        {"png 1,025 wide, cut after its header", png_cut_after_header(1025, 1), IMAGE_SIDE_LIMIT},
        {"png 1,025 high", png_header_only(1, 1025), IMAGE_SIDE_LIMIT},
        {"bmp 1,025 wide", bmp_header_only(1025, 1), IMAGE_SIDE_LIMIT},
        {"bmp 1,025 high, top-down", bmp_header_only(1, -1025), IMAGE_SIDE_LIMIT},
        {"bmp height of -2^31", bmp_header_only(1, INT32_MIN), IMAGE_SIDE_LIMIT},
        {"ico bitmap 1,025 wide", ico_of(dib_header_only(1025, 1)), IMAGE_SIDE_LIMIT},
        {"ico png 1,025 high", ico_of(png_header_only(1, 1025)), IMAGE_SIDE_LIMIT},

        {"png pixels beyond the memory", png_header_only(1024, 1024), IMAGE_MEMORY_LIMIT, small_memory},
        {"bmp pixels beyond the memory", bmp_header_only(1024, 1024), IMAGE_MEMORY_LIMIT, small_memory},
        {"ico pixels beyond the memory", ico_of(dib_header_only(1024, 1024)), IMAGE_MEMORY_LIMIT, small_memory},
        // One pixel whose compressed data inflates to 32 MiB: the inflater's buffer outgrows the budget.
        {"png zlib bomb", test::make_png({.width = 1, .height = 1, .idat = test::zlib_of_zeros(32 * MiB)}), IMAGE_MEMORY_LIMIT},

        {"png bad bit depth", test::make_png({.width = 1, .height = 1, .bit_depth = 3, .colour_type = test::PNG_RGB, .rows = {0, 0}}),
         IMAGE_CORRUPT},
        {"png without pixel data", png_header_only(2, 2), IMAGE_CORRUPT},
        {"png without IEND", png_cut_after_header(1, 1), IMAGE_CORRUPT},
        {"png broken zlib", test::make_png({.width = 2, .height = 2, .idat = Bytes{0x78, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}}), IMAGE_CORRUPT},
        {"bmp unknown bit count", test::make_bmp({.width = 1, .height = 1, .bit_count = 7, .rows = {0}}), IMAGE_CORRUPT},
        {"bmp run-length", test::make_bmp({.width = 1, .height = 1, .bit_count = 8, .compression = 1, .palette = {0, 0, 0, 0}, .rows = {0}}),
         IMAGE_CORRUPT},
        {"bmp no width", bmp_header_only(0, 1), IMAGE_CORRUPT},
        {"bmp no height", bmp_header_only(1, 0), IMAGE_CORRUPT},
        {"bmp negative width", bmp_header_only(-1, 1), IMAGE_CORRUPT},
        {"ico without frames", {0, 0, 1, 0, 0, 0}, IMAGE_CORRUPT},
        {"ico frame past the end", {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0, 40, 0, 0, 0, 22, 0, 0, 0}, IMAGE_CORRUPT},
        {"ico bitmap with an odd height", ico_of(test::make_icon_dib({.width = 1, .height = 1, .bit_count = 32, .rows = {0, 0, 0, 0},
                                                                      .stored_height = 3})),
         IMAGE_CORRUPT},
        {"ico bitmap colour beyond its palette", ico_of(test::make_icon_dib({.width = 1, .height = 1, .bit_count = 8,
                                                                            .palette = {0, 0, 0, 0}, .rows = {1}, .mask_rows = {0}})),
         IMAGE_CORRUPT},
        {"ico 8-bit bitmap without mask", ico_of(test::make_icon_dib({.width = 1, .height = 1, .bit_count = 8, .palette = {0, 0, 0, 0},
                                                                     .rows = {0}})),
         IMAGE_CORRUPT},
        {"ico bitmap of 16 bits", ico_of(test::make_icon_dib({.width = 1, .height = 1, .bit_count = 16, .rows = {0, 0}, .mask_rows = {0}})),
         IMAGE_CORRUPT},
    };
}

TEST(ImageDecode, RefusesOtherFormatsLimitsAndCorruptData) {
    for (const RefusalCase& c : refusal_cases()) {
        SCOPED_TRACE(c.name);
        // Comparing texts makes an unexpected success show as decoded against the expected
        // refusal.
        EXPECT_EQ(error_text(decode_image(c.file, c.limits)), c.text);
    }
}

TEST(ImageDecode, ImagesAtTheLimitsDecode) {
    // 4 MiB of RGBA for a 1,024 square, filled with i × 7 so that shifted or dropped bytes show.
    Bytes rows(1024 * 1024 * 4);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::uint8_t(i * 7);
    const auto png = decode_image(test::make_png({.width = 1024, .height = 1024, .colour_type = test::PNG_RGBA, .rows = rows}),
                                  CALLER_LIMITS);
    ASSERT_TRUE(png) << error_text(png);
    // RGBA input must come back byte for byte.
    EXPECT_EQ(png->pixels, rows);

    // 24-bit rows of 3,072 bytes need no padding, so the pixel data is exactly 3 MiB.
    const auto bmp = decode_image(test::make_bmp({.width = 1024, .height = 1024, .bit_count = 24, .rows = Bytes(1024 * 1024 * 3, 9)}),
                                  CALLER_LIMITS);
    ASSERT_TRUE(bmp) << error_text(bmp);
    EXPECT_EQ(bmp->width, 1024u);
    EXPECT_EQ(bmp->height, 1024u);

    // With memory for the pixels alone, an icon bitmap still decodes; a PNG does not, as stb_image
    // holds its own copy while the result is made.
    const DecodeLimits pixels_only{.max_side = 1024, .max_bytes = 4 * MiB};
    // Exactly 4 MiB: room for the 1,024-square result and nothing more.
    EXPECT_TRUE(decode_image(dib_frame_ico({.width = 1024, .height = 1024, .rows = Bytes(4 * MiB, 1)}), pixels_only));
    EXPECT_EQ(error_text(decode_image(test::make_png({.width = 1024, .height = 1024, .colour_type = test::PNG_RGBA, .rows = rows}),
                                      pixels_only)),
              IMAGE_MEMORY_LIMIT);
}

TEST(ImageDecode, TruncatedFilesAreRefused) {
    // 18 bytes are 3 pixels × 3 bytes × 2 rows.
    const Bytes png = test::make_png({.width = 3, .height = 2, .colour_type = test::PNG_RGB, .rows = Bytes(18, 0x55)});
    const std::pair<const char*, Bytes> cases[] = {
        // Every chunk up to IEND must be whole, even though IEND itself carries no pixels.
        {"png", png},
        {"bmp", test::make_bmp({.width = 3, .height = 2, .bit_count = 24, .rows = Bytes(18, 0x55)})},
        {"bmp with palette", test::make_bmp({.width = 3, .height = 2, .bit_count = 8, .palette = {1, 2, 3, 0}, .rows = Bytes(6, 0)})},
        {"ico bitmap", dib_frame_ico({.width = 3, .height = 2, .bit_count = 24, .rows = Bytes(18, 0x55), .mask_rows = {0, 0}})},
        {"ico png", ico_of(png)},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        // Each whole file must decode first, so any refusal below comes from the cut alone.
        ASSERT_TRUE(decode_image(file, CALLER_LIMITS));
        // Every prefix from 0 to size − 1 bytes is tried, so a cut in any header field, palette,
        // mask or chunk must be caught.
        for (std::size_t length = 0; length < file.size(); ++length) {
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(decode_image(cut, CALLER_LIMITS)) << "cut to " << length << " bytes";
        }
    }
}

}  // namespace
}  // namespace velmora
