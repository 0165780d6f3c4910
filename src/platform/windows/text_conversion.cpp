/*
 * Converts between the program's UTF-8 text and the system's UTF-16. to_wide splits code points at
 * or above U+10000 into surrogate pairs. Both UTF-8 directions share one walk over UTF-16 units
 * that joins valid pairs and hands each lone surrogate to a policy: the strict form refuses it,
 * the lossy form writes U+FFFD.
 */
#include "platform/windows/text_conversion.h"

#include <cstdint>

#include "platform/windows/utf8_codec.h"

namespace velmora::win {
namespace {

// Walks UTF-16 units; `on_unpaired` decides what an unpaired surrogate becomes (false stops).
template <class OnUnpaired>
bool convert(std::wstring_view in, std::string& out, OnUnpaired on_unpaired) {
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char32_t unit = static_cast<std::uint16_t>(in[i]);
        // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600, and the low unit is consumed.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < in.size()) {
            const char32_t next = static_cast<std::uint16_t>(in[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // Reached by a lone low surrogate, or by a high one that is last or not followed by a low
        // unit; that following unit is still read on its own.
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            if (!on_unpaired(out)) return false;
            continue;
        }
        append_utf8(out, unit);
    }
    return true;
}

}  // namespace

std::wstring to_wide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (char32_t c : decode_utf8(utf8)) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

std::optional<std::string> to_utf8_strict(std::wstring_view utf16) {
    std::string out;
    if (!convert(utf16, out, [](std::string&) { return false; })) return std::nullopt;
    return out;
}

std::string to_utf8_lossy(std::wstring_view utf16) {
    std::string out;
    convert(utf16, out, [](std::string& o) {
        append_utf8(o, 0xFFFD);
        return true;
    });
    return out;
}

}  // namespace velmora::win
