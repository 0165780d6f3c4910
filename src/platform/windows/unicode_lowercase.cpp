/*
 * Lower-cases UTF-8 text one code point at a time. U+0130 expands to i plus a combining dot, and
 * capital sigma picks its final or ordinary form from its neighbours. Every other code point goes
 * through the run table. The run table and the range tables are searched for the last row starting
 * at or before the code point, so each must be sorted by its first value.
 */
#include "platform/windows/unicode_lowercase.h"

#include <algorithm>
#include <span>

#include "platform/windows/unicode_case_tables.h"
#include "platform/windows/utf8_codec.h"

namespace velmora::win {
namespace {

using unicode_tables::LowerRun;
using unicode_tables::Range;

constexpr char32_t CAPITAL_SIGMA = 0x03A3;
constexpr char32_t SMALL_SIGMA = 0x03C3;
constexpr char32_t FINAL_SIGMA = 0x03C2;
constexpr char32_t CAPITAL_I_WITH_DOT = 0x0130;
constexpr char32_t COMBINING_DOT_ABOVE = 0x0307;

template <class Row>
const Row* last_starting_at_or_before(std::span<const Row> rows, char32_t c) {
    // upper_bound finds the first row that starts after c, so the row before it is the only one
    // that can hold c; there is none when c precedes every row.
    const auto after = std::upper_bound(rows.begin(), rows.end(), c,
                                        [](char32_t value, const Row& row) { return value < row.first; });
    return after == rows.begin() ? nullptr : &*(after - 1);
}

bool in(std::span<const Range> ranges, char32_t c) {
    const Range* range = last_starting_at_or_before(ranges, c);
    return range != nullptr && c <= range->last;
}

char32_t simple_lower(char32_t c) {
    const LowerRun* run = last_starting_at_or_before(std::span<const LowerRun>(unicode_tables::LOWER_RUNS), c);
    // A run maps only every stride-th code point counted from its first. With first 0x41, stride 1
    // and delta 32, 'C' becomes 'c'; a code point off the stride, or past last, keeps its case.
    if (run == nullptr || c > run->last || (c - run->first) % run->stride != 0) return c;
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta);
}

// After skipping case-ignorable code points, is the next one cased?
template <class Iterator>
bool cased_after_ignorables(Iterator it, Iterator end) {
    it = std::find_if(it, end, [](char32_t c) { return !in(unicode_tables::CASE_IGNORABLE, c); });
    return it != end && in(unicode_tables::CASED, *it);
}

// Σ is final when a cased letter precedes it and none follows, case-ignorable ones skipped both ways.
bool is_final_sigma(const std::u32string& text, std::size_t at) {
    const auto position = text.begin() + static_cast<std::ptrdiff_t>(at);
    // The backward walk starts just before the sigma and the forward one just after it, so the
    // sigma itself is never tested.
    return cased_after_ignorables(std::make_reverse_iterator(position), text.rend()) &&
           !cased_after_ignorables(position + 1, text.end());
}

}  // namespace

std::string to_lower_unicode(std::string_view utf8) {
    const std::u32string text = decode_utf8(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == CAPITAL_I_WITH_DOT) {
            // The one code point whose lower case is two.
            append_utf8(out, U'i');
            append_utf8(out, COMBINING_DOT_ABOVE);
        } else if (c == CAPITAL_SIGMA) {
            append_utf8(out, is_final_sigma(text, i) ? FINAL_SIGMA : SMALL_SIGMA);
        } else {
            append_utf8(out, simple_lower(c));
        }
    }
    return out;
}

}  // namespace velmora::win
