#include "app/shortcut_names.h"

#include <algorithm>

#include "platform/windows/utf8_codec.h"

namespace velmora {
namespace {

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool is_replaced_in_file_name(char32_t c) {
    return is_control(c) || std::u32string_view(U"\"*/:<>?\\|").find(c) != std::u32string_view::npos;
}

// The Unicode White_Space property; the control characters among it are already "_" here.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

char32_t upper_ascii(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

// Windows takes "COM¹" and "LPT³" for devices too.
bool is_device_digit(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'\u00B9' || c == U'\u00B2' || c == U'\u00B3'; }

// Whether Windows opens a device for a file of this stem, whatever extension follows: the name before the
// first dot, without the blanks that Windows drops before it ("nul .x" is NUL too).
bool names_device(std::u32string_view stem) {
    auto base = stem.substr(0, stem.find(U'.'));
    while (!base.empty() && base.back() == U' ') base.remove_suffix(1);
    std::u32string upper;
    for (const char32_t c : base) upper += upper_ascii(c);
    if (upper == U"CON" || upper == U"PRN" || upper == U"AUX" || upper == U"NUL") return true;
    return upper.size() == 4 && (upper.starts_with(U"COM") || upper.starts_with(U"LPT")) && is_device_digit(upper[3]);
}

std::string to_utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) win::append_utf8(out, c);
    return out;
}

}  // namespace

std::optional<std::string> make_shortcut_file_name(std::string_view account_name) {
    std::u32string stem = win::decode_utf8(account_name);
    for (auto& c : stem) {
        if (is_replaced_in_file_name(c)) c = U'_';
    }
    while (!stem.empty() && (stem.back() == U'.' || stem.back() == U' ')) stem.pop_back();
    if (std::all_of(stem.begin(), stem.end(), is_white_space)) return std::nullopt;
    if (names_device(stem)) stem += U'_';
    return to_utf8(stem) + ".lnk";
}

Result<std::string> build_shortcut_arguments(std::string_view account_name) {
    const std::u32string name = win::decode_utf8(account_name);
    if (name.empty() || std::any_of(name.begin(), name.end(), [](char32_t c) { return c == U'"' || is_control(c); }))
        return fail(invalid_error("账户名为空或包含引号、控制字符，无法生成快捷方式参数"));
    // Backslashes before the closing quote are doubled, or the last of them would escape it: the
    // command-line parser reads "-user=a\" as -user=a".
    const std::size_t last_other = account_name.find_last_not_of('\\');
    const std::size_t trailing = account_name.size() - (last_other == std::string_view::npos ? 0 : last_other + 1);
    return "\"-user=" + std::string(account_name) + std::string(trailing, '\\') + "\"";
}

}  // namespace velmora
