#include "vdf/utf8.h"

#include <cstdint>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_UTF8_SSE2 1
#else
#define VELMORA_UTF8_SSE2 0
#endif

namespace velmora {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed character at `pos`, or 0 if none begins there (Unicode's table of
// well-formed byte sequences: the second byte's range depends on the first).
std::size_t character_length(const unsigned char* bytes, std::size_t pos, std::size_t size) {
    const unsigned char lead = bytes[pos];
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char second_min = 0x80;
    unsigned char second_max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_min = 0xA0;  // overlong
        if (lead == 0xED) second_max = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_min = 0x90;  // overlong
        if (lead == 0xF4) second_max = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (size - pos < length) return 0;
    if (bytes[pos + 1] < second_min || bytes[pos + 1] > second_max) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!is_continuation(bytes[pos + i])) return 0;
    }
    return length;
}

// The length of the run of ASCII bytes at `pos`, up to where fewer than a chunk's bytes are left.
std::size_t ascii_run_length(const unsigned char* bytes, std::size_t pos, std::size_t size) {
    const std::size_t start = pos;
#if VELMORA_UTF8_SSE2
    // Thirty-two bytes at a time; the high bits of a chunk say where its first non-ASCII byte is.
    for (; size - pos >= 32; pos += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos + 16));
        const auto lead_bits = static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
                               static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16;
        if (lead_bits != 0) return pos + static_cast<std::size_t>(std::countr_zero(lead_bits)) - start;
    }
#else
    for (; size - pos >= 16; pos += 16) {
        std::uint64_t words[2];
        std::memcpy(words, bytes + pos, 16);
        if (((words[0] | words[1]) & 0x8080808080808080ull) != 0) break;
    }
#endif
    return pos - start;
}

}  // namespace

std::size_t valid_utf8_prefix_length(std::string_view text) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t pos = 0;
    while (pos < size) {
        pos += ascii_run_length(bytes, pos, size);  // ASCII, the common case, a chunk at a time
        if (pos == size) break;
        const std::size_t length = character_length(bytes, pos, size);
        if (length == 0) return pos;
        pos += length;
    }
    return size;
}

}  // namespace velmora
