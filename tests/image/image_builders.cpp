/*
 * Builds PNG, BMP and ICO files byte by byte for the decoder tests. Small endian writers, a
 * CRC-32, an Adler-32 and a stored-block zlib writer feed make_png, which emits IHDR, optional
 * PLTE and tRNS, one IDAT and IEND. make_bmp and make_icon_dib pad and order their rows through
 * padded_rows. make_ico writes a directory whose offsets point at frames appended afterwards in
 * the same order. zlib_of_zeros uses the bit writer to emit a fixed-Huffman stream that inflates
 * far beyond its own size.
 */
#include "image_builders.h"

#include <fstream>
#include <iterator>
#include <string>

namespace velmora::test {

namespace {

void put_u16le(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32le(Bytes& out, std::uint32_t value) {
    // Low half first, so 0x12345678 goes out as 78 56 34 12.
    put_u16le(out, value & 0xFFFF);
    put_u16le(out, value >> 16);
}

void put_u32be(Bytes& out, std::uint32_t value) {
    // Big-endian, as PNG lengths, dimensions and checks need: shifts of 24, 16, 8 and 0 put the
    // high byte first.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Bitwise reflected CRC-32 from `from` to the end; put_chunk passes the type plus the data, which
// is what a PNG chunk check covers, not the length.
std::uint32_t crc32(const Bytes& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only then, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Adler-32 of the uncompressed data for the zlib trailer; reducing by 65521 after every byte keeps
// a and b far inside 32 bits.
std::uint32_t adler32(const Bytes& bytes) {
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void put_chunk(Bytes& out, std::string_view type, const Bytes& data) {
    put_u32be(out, static_cast<std::uint32_t>(data.size()));
    Bytes chunk(type.begin(), type.end());
    append(chunk, data);
    // The check is taken over type and data before the length is written to out, matching what a
    // PNG reader verifies.
    put_u32be(chunk, crc32(chunk, 0));
    append(out, chunk);
}

// zlib with stored (uncompressed) deflate blocks.
Bytes zlib_stored(const Bytes& data) {
    // A valid zlib header for deflate with a 32 KiB window; 0x7801 is a multiple of 31, as the
    // header check requires.
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    // do-while so that empty data still gets one final stored block of length 0; 70,000 bytes give
    // a block of 65,535 and a final one of 4,465.
    do {
        const std::size_t length = std::min<std::size_t>(data.size() - at, 65535);
        // Only the last block sets BFINAL; the BTYPE bits for stored and the padding to the byte
        // boundary share this byte and stay zero.
        out.push_back(at + length == data.size() ? 1 : 0);
        put_u16le(out, static_cast<std::uint32_t>(length));
        // NLEN, the ones' complement of LEN, which an inflater compares against LEN.
        put_u16le(out, static_cast<std::uint32_t>(~length & 0xFFFF));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    put_u32be(out, adler32(data));
    return out;
}

// Bytes per packed row, rounded up: 3 pixels at 1 bit give 1, 3 at 4 bits give 2, 2 at 24 bits
// give 6; the 64-bit width keeps width × bits from overflowing.
std::size_t packed_row_bytes(std::uint64_t width, std::uint32_t bits) { return (width * bits + 7) / 8; }

// Rows given top-down, padded to 32-bit words, in the order the file stores them.
Bytes padded_rows(const Bytes& rows, std::size_t row_bytes, std::size_t count, bool bottom_up) {
    // Rows pad to a multiple of 4 bytes: 6 becomes 8 and 1 becomes 4.
    const std::size_t padded = (row_bytes + 3) / 4 * 4;
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) {
        // bottom_up writes the last given row first, the order in which bottom-up BMPs and icon
        // bitmaps store their rows.
        const std::size_t row = bottom_up ? count - 1 - i : i;
        const auto first = rows.begin() + static_cast<std::ptrdiff_t>(row * row_bytes);
        out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(row_bytes));
        out.resize(out.size() + padded - row_bytes, 0);
    }
    return out;
}

// Packs bits least significant first within each byte, the order in which deflate reads them.
class BitWriter {
public:
    void put(std::uint32_t value, int bits) {
        // Plain fields such as BFINAL and BTYPE go least significant bit first.
        for (int i = 0; i < bits; ++i) put_bit(value >> i & 1);
    }
    // Huffman codes go most significant bit first.
    void put_code(std::uint32_t code, int bits) {
        for (int i = bits - 1; i >= 0; --i) put_bit(code >> i & 1);
    }
    Bytes take() { return std::move(bytes_); }

private:
    void put_bit(std::uint32_t bit) {
        // A new zero byte starts every eight bits, so the unused high bits of the last byte stay
        // zero as padding.
        if (used_ % 8 == 0) bytes_.push_back(0);
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | bit << (used_ % 8));
        ++used_;
    }
    Bytes bytes_;
    std::size_t used_ = 0;
};

}  // namespace

Bytes make_png(const PngLayout& layout) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put_u32be(header, layout.width);
    put_u32be(header, layout.height);
    // After the bit depth and colour type come the compression, filter and interlace methods, all
    // 0.
    header.insert(header.end(), {layout.bit_depth, layout.colour_type, 0, 0, 0});
    put_chunk(out, "IHDR", header);
    // PLTE and tRNS are written only when given, so a test can leave either out; tRNS follows
    // PLTE, as PNG requires.
    if (!layout.palette.empty()) put_chunk(out, "PLTE", layout.palette);
    if (!layout.transparency.empty()) put_chunk(out, "tRNS", layout.transparency);
    // A given stream replaces the generated one, which lets tests plant empty, broken or
    // inflating-bomb data.
    if (layout.idat) {
        put_chunk(out, "IDAT", *layout.idat);
    } else {
        // Channels indexed by PNG colour type: grey 1, RGB 3, palette 1, grey with alpha 2, RGBA
        // 4.
        const std::uint32_t channels[] = {1, 0, 3, 1, 2, 0, 4};
        const std::size_t row_bytes = packed_row_bytes(layout.width, channels[layout.colour_type] * layout.bit_depth);
        Bytes filtered;
        for (std::size_t y = 0; y < layout.height; ++y) {
            filtered.push_back(0);  // filter type None
            // rows must hold height × row_bytes bytes, packed top-down.
            const auto first = layout.rows.begin() + static_cast<std::ptrdiff_t>(y * row_bytes);
            filtered.insert(filtered.end(), first, first + static_cast<std::ptrdiff_t>(row_bytes));
        }
        // Stored blocks make the IDAT a plain copy of the filtered rows, with no compressor
        // involved.
        put_chunk(out, "IDAT", zlib_stored(filtered));
    }
    put_chunk(out, "IEND", {});
    return out;
}

Bytes zlib_of_zeros(std::size_t count) {
    BitWriter bits;
    bits.put(1, 1);         // final block
    bits.put(1, 2);         // fixed Huffman codes
    bits.put_code(0x30, 8);  // literal 0
    // After one literal zero, each length-258 match at distance 1 copies zeros; 32 MiB takes about
    // 130,000 matches of 13 bits each, roughly 211,000 bytes in all.
    std::size_t left = count - 1;
    for (; left >= 258; left -= 258) {
        bits.put_code(0xC5, 8);  // length 258 (symbol 285)
        bits.put_code(0, 5);     // distance 1
    }
    // The remaining 0 to 257 zeros go out as literals of 8 bits each.
    for (; left > 0; --left) bits.put_code(0x30, 8);
    bits.put_code(0, 7);  // end of block
    Bytes out = bits.take();
    // The header is put in front once the bit stream is done, since the writer only appends.
    out.insert(out.begin(), 0x01);  // zlib header: deflate, no dictionary
    out.insert(out.begin(), 0x78);
    // The Adler-32 of zeros: a stays 1, b grows by 1 a byte.
    put_u32be(out, static_cast<std::uint32_t>(count % 65521) << 16 | 1);
    return out;
}

Bytes make_bmp(const BmpSpec& layout) {
    // A 12-byte header is the core form, with 16-bit width and height and no compression field.
    const bool core = layout.header_size == 12;
    // A positive height means bottom-up rows and a negative one top-down; the row count is its
    // magnitude.
    const std::uint32_t rows_count = static_cast<std::uint32_t>(layout.height < 0 ? -layout.height : layout.height);
    const Bytes pixels = padded_rows(layout.rows, packed_row_bytes(static_cast<std::uint32_t>(layout.width), layout.bit_count),
                                     rows_count, layout.height > 0);
    // An info header with compression 3 (bitfields) is followed by three mask words; V4 headers
    // carry the masks inside themselves.
    const std::uint32_t masks_size = layout.header_size == 40 && layout.compression == 3 ? 12 : 0;
    // Pixel data offset: the 14-byte file header, then the info header, the masks and the palette.
    const std::uint32_t offset = 14 + layout.header_size + masks_size + static_cast<std::uint32_t>(layout.palette.size());

    Bytes out{'B', 'M'};
    // File size, then both reserved fields as one zero word, then the pixel offset.
    put_u32le(out, offset + static_cast<std::uint32_t>(pixels.size()));
    put_u32le(out, 0);
    put_u32le(out, offset);
    put_u32le(out, layout.header_size);
    if (core) {
        put_u16le(out, static_cast<std::uint32_t>(layout.width));
        put_u16le(out, static_cast<std::uint32_t>(layout.height));
        put_u16le(out, 1);
        put_u16le(out, layout.bit_count);
    } else {
        put_u32le(out, static_cast<std::uint32_t>(layout.width));
        put_u32le(out, static_cast<std::uint32_t>(layout.height));
        put_u16le(out, 1);
        put_u16le(out, layout.bit_count);
        put_u32le(out, layout.compression);
        put_u32le(out, static_cast<std::uint32_t>(pixels.size()));
        for (int i = 0; i < 4; ++i) put_u32le(out, 0);  // resolution and colour counts
        // V4 headers always carry the RGB masks; info headers carry them only with bitfields
        // compression.
        if (masks_size != 0 || layout.header_size >= 108) {
            put_u32le(out, layout.red_mask);
            put_u32le(out, layout.green_mask);
            put_u32le(out, layout.blue_mask);
        }
        if (layout.header_size >= 108) put_u32le(out, layout.alpha_mask);
        // Zero-fills up to header_size: a V4 header stops at byte 70 after the alpha mask and is
        // padded to 122, so the palette starts where offset says.
        out.resize(14 + layout.header_size + masks_size, 0);  // colour space fields
    }
    append(out, layout.palette);
    append(out, pixels);
    return out;
}

Bytes make_icon_dib(const DibSpec& layout) {
    // Colour rows and AND-mask rows are both stored bottom-up and padded to 4 bytes; the mask uses
    // 1 bit per pixel.
    const auto rows_count = static_cast<std::size_t>(layout.height);
    const Bytes colours = padded_rows(layout.rows, packed_row_bytes(static_cast<std::uint32_t>(layout.width), layout.bit_count),
                                      rows_count, true);
    // An empty mask_rows writes no mask at all, so the frame's data ends after the colour rows.
    const Bytes mask = layout.mask_rows.empty()
                           ? Bytes{}
                           : padded_rows(layout.mask_rows, packed_row_bytes(static_cast<std::uint32_t>(layout.width), 1),
                                         rows_count, true);
    Bytes out;
    put_u32le(out, 40);
    put_u32le(out, static_cast<std::uint32_t>(layout.width));
    // Icon bitmaps record twice the image height, covering colour and mask; stored_height lets a
    // test write any other value.
    put_u32le(out, static_cast<std::uint32_t>(layout.stored_height.value_or(layout.height * 2)));
    put_u16le(out, 1);
    put_u16le(out, layout.bit_count);
    put_u32le(out, 0);  // BI_RGB
    // The image size counts both the colour bytes and the mask bytes.
    put_u32le(out, static_cast<std::uint32_t>(colours.size() + mask.size()));
    put_u32le(out, 0);  // resolution
    put_u32le(out, 0);
    // Palette entries are 4 bytes, so the colours-used count is size / 4.
    put_u32le(out, static_cast<std::uint32_t>(layout.palette.size() / 4));  // colours used
    put_u32le(out, 0);
    append(out, layout.palette);
    append(out, colours);
    append(out, mask);
    return out;
}

Bytes make_ico(const std::vector<IcoFrame>& frames) {
    Bytes out;
    put_u16le(out, 0);
    put_u16le(out, 1);
    put_u16le(out, static_cast<std::uint32_t>(frames.size()));
    // Frame data starts after the 6-byte directory header and one 16-byte entry per frame; with
    // two frames the first one is at byte 38.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(frames.size());
    for (const IcoFrame& frame : frames) {
        // Width and height bytes, then the colour count and reserved bytes, both 0.
        out.insert(out.end(), {frame.width, frame.height, 0, 0});
        put_u16le(out, 1);
        put_u16le(out, frame.bit_count);
        put_u32le(out, static_cast<std::uint32_t>(frame.data.size()));
        put_u32le(out, offset);
        offset += static_cast<std::uint32_t>(frame.data.size());
    }
    // Frame data follows in directory order, matching the running offsets written above.
    for (const IcoFrame& frame : frames) append(out, frame.data);
    return out;
}

Bytes read_file(std::string_view path) {
    std::ifstream file{std::string(path), std::ios::binary};
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace velmora::test
