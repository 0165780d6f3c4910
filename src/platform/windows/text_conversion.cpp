#include "platform/windows/text_conversion.h"

#include <cstdint>

namespace velmora::win {
namespace {

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Walks UTF-16 units; `on_unpaired` decides what an unpaired surrogate becomes (false stops).
template <class OnUnpaired>
bool convert(std::wstring_view in, std::string& out, OnUnpaired on_unpaired) {
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char32_t unit = static_cast<std::uint16_t>(in[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < in.size()) {
            const char32_t next = static_cast<std::uint16_t>(in[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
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
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        char32_t c = *p;
        int extra = 0;
        if (c >= 0xF0) {
            c &= 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            extra = 1;
        }
        ++p;
        for (int k = 0; k < extra && p < end; ++k, ++p) c = (c << 6) | (*p & 0x3F);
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
