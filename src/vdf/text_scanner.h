#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_TEXT_SCANNER_SSE2 1
#else
#define VELMORA_TEXT_SCANNER_SSE2 0
#endif

namespace velmora {

// Finds the ends of blank runs and of plain string content in a text. It classifies the text 64 bytes
// at a time into bit masks and keeps the block it last looked at, so a search is a shift and a count
// of trailing zeros: the reader's next position no longer waits for a chain of loads and compares.
class TextScanner {
public:
    TextScanner(const char* text, std::size_t size) : text_(text), size_(size) {}

    // The first byte at or after `pos` (at most the size) that is not blank (TAB, LF, FF, CR, SPACE),
    // or the size.
    [[nodiscard]] std::size_t skip_blanks(std::size_t pos) {
        for (;;) {
            const std::size_t start = select_block(pos);
            const std::uint64_t others = ~blanks_ >> (pos - start);
            if (others != 0) return pos + static_cast<std::size_t>(std::countr_zero(others));
            pos = start + BLOCK;
        }
    }

    // The first double quote, backslash or NUL at or after `pos` (at most the size), or the size.
    [[nodiscard]] std::size_t find_string_stop(std::size_t pos) {
        for (;;) {
            const std::size_t start = select_block(pos);
            const std::uint64_t stops = stops_ >> (pos - start);
            if (stops != 0) return pos + static_cast<std::size_t>(std::countr_zero(stops));
            pos = start + BLOCK;
        }
    }

private:
    static constexpr std::size_t BLOCK = 64;

    // Bit i of each mask describes the byte at `start + i`.
    struct Masks {
        std::uint64_t blanks = 0;
        std::uint64_t stops = 0;
    };

    // The start of the block that holds `pos`, its masks loaded.
    std::size_t select_block(std::size_t pos) {
        const std::size_t start = pos & ~(BLOCK - 1);
        if (start != block_start_) load_block(start);
        return start;
    }

    void load_block(std::size_t start) {
        Masks masks;
        if (size_ - start >= BLOCK) {
            masks = classify(text_ + start);
        } else {
            // The last block: a copy padded with bytes past the end that are stops and not blanks,
            // so every search ends at the size.
            char tail[BLOCK] = {};
            std::memcpy(tail, text_ + start, size_ - start);
            masks = classify(tail);
            const std::uint64_t inside = (std::uint64_t{1} << (size_ - start)) - 1;
            masks.blanks &= inside;
            masks.stops |= ~inside;
        }
        block_start_ = start;
        blanks_ = masks.blanks;
        stops_ = masks.stops;
    }

#if VELMORA_TEXT_SCANNER_SSE2
    static Masks classify(const char* block) {
        Masks masks;
        for (std::size_t at = 0; at < BLOCK; at += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
            masks.blanks |= static_cast<std::uint64_t>(_mm_movemask_epi8(blank_bytes(chunk))) << at;
            masks.stops |= static_cast<std::uint64_t>(_mm_movemask_epi8(stop_bytes(chunk))) << at;
        }
        return masks;
    }

    static __m128i blank_bytes(__m128i chunk) {
        // TAB, LF, FF and CR are 9 to 13 without 11: moved down by 9 they are the bytes 0 to 4 without 2.
        const __m128i low = _mm_sub_epi8(chunk, _mm_set1_epi8(9));
        const __m128i in_range = _mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(4)), low);
        const __m128i controls = _mm_andnot_si128(_mm_cmpeq_epi8(low, _mm_set1_epi8(2)), in_range);
        return _mm_or_si128(controls, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')));
    }

    static __m128i stop_bytes(__m128i chunk) {
        const __m128i quotes = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('"'));
        const __m128i backslashes = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'));
        const __m128i nuls = _mm_cmpeq_epi8(chunk, _mm_setzero_si128());
        return _mm_or_si128(_mm_or_si128(quotes, backslashes), nuls);
    }
#else
    static Masks classify(const char* block) {
        Masks masks;
        for (std::size_t at = 0; at < BLOCK; ++at) {
            const char c = block[at];
            const bool blank = c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
            const bool stop = c == '"' || c == '\\' || c == '\0';
            masks.blanks |= static_cast<std::uint64_t>(blank) << at;
            masks.stops |= static_cast<std::uint64_t>(stop) << at;
        }
        return masks;
    }
#endif

    const char* text_;
    std::size_t size_;
    std::size_t block_start_ = SIZE_MAX;  // no block loaded yet
    std::uint64_t blanks_ = 0;
    std::uint64_t stops_ = 0;
};

}  // namespace velmora
