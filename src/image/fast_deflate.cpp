/*
 * Compresses bytes into a zlib stream: a two-byte header, deflate data, then the input's Adler-32.
 * put_fixed_block walks the input greedily, hashing the next four bytes into one of 32768 slots to
 * find the newest earlier position with that hash. It emits a length/distance pair or a literal
 * through BitWriter, which packs codes low bit first. If that block is larger than stored blocks
 * would be, or positions would not fit 32 bits, the output is cut back to the header and rewritten
 * as stored blocks.
 */
#include "image/fast_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace velmora {
namespace {

constexpr std::size_t MIN_MATCH = 4;  // shorter matches rarely pay for themselves with the fixed codes
constexpr std::size_t MAX_MATCH = 258;
// Deflate's largest distance; anything farther back cannot be coded.
constexpr std::size_t WINDOW = 32'768;
constexpr int HASH_BITS = 15;
// A stored block's length field has 16 bits.
constexpr std::size_t STORED_BLOCK_MAX = 65'535;
constexpr std::uint16_t END_OF_BLOCK = 256;

struct Code {
    std::uint16_t bits = 0;  // already reversed: deflate sends Huffman codes from their top bit
    std::uint8_t length = 0;
};

// Reverses the low length bits: reverse_bits(0b110, 3) is 0b011.
constexpr std::uint16_t reverse_bits(std::uint32_t code, int length) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    return static_cast<std::uint16_t>(reversed);
}

// The fixed literal/length code of RFC 1951, 3.2.6.
constexpr std::array<Code, 288> FIXED_CODES = [] {
    std::array<Code, 288> codes{};
    for (int symbol = 0; symbol < 288; ++symbol) {
        // Symbols 0–143 take 8 bits, 144–255 take 9, 256–279 take 7 and 280–287 take 8. Each range
        // counts up from its first code, reversed for BitWriter.
        if (symbol < 144) codes[symbol] = {reverse_bits(0x30 + symbol, 8), 8};
        else if (symbol < 256) codes[symbol] = {reverse_bits(0x190 + symbol - 144, 9), 9};
        else if (symbol < 280) codes[symbol] = {reverse_bits(symbol - 256, 7), 7};
        else codes[symbol] = {reverse_bits(0xC0 + symbol - 280, 8), 8};
    }
    return codes;
}();

struct LengthCode {
    std::uint16_t symbol = 0;
    std::uint8_t extra_bits = 0;
    std::uint16_t extra = 0;
};

// LENGTH_BASE[i] is the shortest length that symbol 257 + i codes; LENGTH_EXTRA[i] is how many
// extra bits add to it.
constexpr std::array<std::uint16_t, 29> LENGTH_BASE{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LENGTH_EXTRA{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// Maps each match length to its symbol and extra value by scanning down to the largest base not
// above the length. Example: length 20 stops at base 19 (i = 12), giving symbol 269 with 2 extra
// bits holding 1.
constexpr std::array<LengthCode, MAX_MATCH + 1> LENGTH_CODES = [] {
    std::array<LengthCode, MAX_MATCH + 1> codes{};
    for (std::size_t length = 3; length <= MAX_MATCH; ++length) {
        std::size_t i = LENGTH_BASE.size() - 1;
        while (LENGTH_BASE[i] > length) --i;
        codes[length] = {static_cast<std::uint16_t>(257 + i), LENGTH_EXTRA[i],
                         static_cast<std::uint16_t>(length - LENGTH_BASE[i])};
    }
    return codes;
}();

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // New bits go above the pending ones, and whole bytes leave from the bottom, which is
    // deflate's bit order. Fewer than 8 bits stay between calls.
    void put(std::uint32_t bits, int count) {
        buffer_ |= static_cast<std::uint64_t>(bits) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            used_ -= 8;
        }
    }
    void put(const Code& code) { put(code.bits, code.length); }
    void flush_to_byte() {
        // Pads with zero bits so the last partial byte is written.
        if (used_ > 0) put(0, 8 - used_);
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t buffer_ = 0;
    int used_ = 0;
};

// memcpy reads four unaligned bytes in machine order; the value is only hashed and compared, so
// the order does not matter.
std::uint32_t load_u32(const std::uint8_t* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Keeps the top HASH_BITS bits of the product, which depend on all four bytes.
std::uint32_t hash_of(std::uint32_t four_bytes) { return (four_bytes * 2654435761u) >> (32 - HASH_BITS); }

void put_match(BitWriter& bits, std::size_t length, std::size_t distance) {
    const LengthCode& code = LENGTH_CODES[length];
    bits.put(FIXED_CODES[code.symbol]);
    if (code.extra_bits > 0) bits.put(code.extra, code.extra_bits);
    // Distance codes 0-3 are the distances 1-4; above, two codes per power of two, with extra bits.
    const auto back = static_cast<std::uint32_t>(distance - 1);
    // Distances 1–4 have no extra bits: the 5-bit code is back itself.
    if (back < 4) {
        bits.put(reverse_bits(back, 5), 5);
        return;
    }
    // Example: distance 7 gives back 6 (110), top 2, symbol 2·2 + 1 = 5 and one extra bit holding
    // 0; code 5 covers distances 7–8.
    const int top = std::bit_width(back) - 1;
    const std::uint32_t symbol = 2 * static_cast<std::uint32_t>(top) + ((back >> (top - 1)) & 1u);
    const int extra_bits = top - 1;
    bits.put(reverse_bits(symbol, 5), 5);
    // Extra bits go low bit first, unlike Huffman codes, so they are not reversed.
    bits.put(back & ((1u << extra_bits) - 1), extra_bits);
}

void put_fixed_block(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data) {
    BitWriter bits(out);
    bits.put(1, 1);  // the last block
    bits.put(1, 2);  // fixed Huffman codes
    // -1 marks an unused slot.
    std::vector<std::int32_t> last_seen(std::size_t{1} << HASH_BITS, -1);
    const std::uint8_t* bytes = data.data();
    std::size_t at = 0;
    // A four-byte load needs four bytes left; the last up to three bytes go to the literal loop
    // below.
    while (at + MIN_MATCH <= data.size()) {
        const std::uint32_t head = load_u32(bytes + at);
        std::int32_t& slot = last_seen[hash_of(head)];
        const std::int32_t candidate = slot;
        // Each slot keeps only the newest position, so older positions with the same hash are
        // lost.
        slot = static_cast<std::int32_t>(at);
        // Slots collide, so the bytes are compared before a match is used; a distance of exactly
        // WINDOW is still allowed.
        if (candidate >= 0 && at - static_cast<std::size_t>(candidate) <= WINDOW &&
            load_u32(bytes + candidate) == head) {
            // candidate + length may pass at, which deflate allows, so runs of one repeated byte
            // still match.
            const std::size_t limit = std::min(MAX_MATCH, data.size() - at);
            std::size_t length = MIN_MATCH;
            while (length < limit && bytes[candidate + length] == bytes[at + length]) ++length;
            put_match(bits, length, at - static_cast<std::size_t>(candidate));
            // Positions inside a match are not hashed, trading ratio for speed.
            at += length;
        } else {
            bits.put(FIXED_CODES[bytes[at]]);
            ++at;
        }
    }
    for (; at < data.size(); ++at) bits.put(FIXED_CODES[bytes[at]]);
    bits.put(FIXED_CODES[END_OF_BLOCK]);
    bits.flush_to_byte();
}

// Each block is a header byte, then the length and its ones' complement, both little-endian, then
// the raw bytes. The do-while writes one empty final block for empty input.
void put_stored_blocks(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data) {
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(STORED_BLOCK_MAX, data.size() - at);
        out.push_back(at + length == data.size() ? 1 : 0);  // last block or not; stored
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
}

// a is 1 plus the byte sum and b the sum of every a, both modulo 65521.
std::uint32_t adler32(std::span<const std::uint8_t> data) {
    constexpr std::uint32_t MOD = 65'521;
    // The most bytes whose sums cannot overflow 32 bits before the next reduction.
    constexpr std::size_t RUN = 5'552;
    std::uint32_t a = 1, b = 0;
    for (std::size_t at = 0; at < data.size(); at += RUN) {
        const std::size_t end = std::min(data.size(), at + RUN);
        for (std::size_t i = at; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= MOD;
        b %= MOD;
    }
    return b << 16 | a;
}

}  // namespace

std::vector<std::uint8_t> zlib_compress_fast(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out;
    out.reserve(data.size() / 2 + 64);
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // fastest; header check bits make the pair a multiple of 31
    // Match positions are kept in 32 bits; anything longer is stored.
    const bool fits_positions = data.size() <= static_cast<std::size_t>(INT32_MAX);
    if (fits_positions) put_fixed_block(out, data);
    // Two header bytes, the data and 5 bytes per stored block; 140000 bytes need 140000 / 65535 +
    // 1 = 3 blocks.
    const std::size_t stored_size = 2 + data.size() + 5 * (data.size() / STORED_BLOCK_MAX + 1);
    if (!fits_positions || out.size() > stored_size) {
        // Keeps only the zlib header; the fixed block is discarded.
        out.resize(2);
        put_stored_blocks(out, data);
    }
    const std::uint32_t check = adler32(data);
    // Adler-32 goes most significant byte first, unlike the deflate bits.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(check >> shift));
    return out;
}

}  // namespace velmora
