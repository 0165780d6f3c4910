#include "vdf/utf8.h"

#include <cstdint>
#include <cstring>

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

}  // namespace

std::size_t valid_utf8_prefix_length(std::string_view text) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t pos = 0;
    while (pos < size) {
        // ASCII, the common case, sixteen bytes at a time.
        while (size - pos >= 16) {
            std::uint64_t words[2];
            std::memcpy(words, bytes + pos, 16);
            if (((words[0] | words[1]) & 0x8080808080808080ull) != 0) break;
            pos += 16;
        }
        if (pos == size) break;
        const std::size_t length = character_length(bytes, pos, size);
        if (length == 0) return pos;
        pos += length;
    }
    return size;
}

}  // namespace velmora
