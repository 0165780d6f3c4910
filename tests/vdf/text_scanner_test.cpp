#include "vdf/text_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmora {
namespace {

bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool is_string_stop(char c) { return c == '"' || c == '\\' || c == '\0'; }

// What the scanner must find, one byte at a time.
template <class Predicate>
std::size_t first_from(std::string_view text, std::size_t pos, Predicate found) {
    while (pos < text.size() && !found(text[pos])) ++pos;
    return pos;
}

// Every start position in texts whose runs end before, on and after the 64-byte block edges and the
// end of the text, the text's bytes sitting mid-way in a larger buffer that must not be read.
TEST(TextScanner, FindsWhatAByteByByteSearchFinds) {
    const std::string fillers[] = {std::string(1, ' '), "\t\n\f\r ", "a", "ab\\c\"", std::string(1, '\0'), "\x0B"};
    for (std::size_t size : {0u, 1u, 15u, 63u, 64u, 65u, 127u, 128u, 129u, 200u}) {
        for (const std::string& filler : fillers) {
            for (std::size_t stop_at : {0u, 1u, 62u, 63u, 64u, 65u, 130u, 199u}) {
                std::string text;
                while (text.size() < size) text += filler;
                text.resize(size);
                if (stop_at < size) text[stop_at] = '"';
                const std::string buffer = "\"\"\"" + text + "\"\t\0\\";
                const std::string_view view(buffer.data() + 3, size);
                TextScanner scanner(view.data(), view.size());
                for (std::size_t pos = 0; pos <= size; ++pos) {
                    ASSERT_EQ(scanner.skip_blanks(pos), first_from(view, pos, [](char c) { return !is_blank(c); }))
                        << "size " << size << " pos " << pos;
                    ASSERT_EQ(scanner.find_string_stop(pos), first_from(view, pos, is_string_stop))
                        << "size " << size << " pos " << pos;
                }
            }
        }
    }
}

}  // namespace
}  // namespace velmora
