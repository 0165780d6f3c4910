/*
 * Lays out UTF-8 text in points. decode turns the text into glyphs carrying byte ranges and
 * advances from TextMetrics. layout_one_row keeps one row and replaces an overflowing tail with an
 * ellipsis. layout_rows wraps at the break points that may_break_before allows and joins the rows
 * with line feeds. Both return the kept text, its size, and the font size and colour they were
 * given.
 */
#include "gui/text_layout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gui/imgui_bridge.h"

namespace velmora::gui::detail {

namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6";  // U+2026

// A glyph holds its code point, its byte range [begin, end) in the source text and its advance in
// points; the byte range lets rows be cut from the text without encoding it again.
struct Glyph {
    char32_t c = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    float advance = 0.0f;
};

std::vector<Glyph> decode(const TextMetrics& metrics, std::string_view text) {
    std::vector<Glyph> glyphs;
    const char* start = text.data();
    const char* end = start + text.size();
    const char* s = start;
    while (s < end) {
        unsigned int c = 0;
        const int length = ImTextCharFromUtf8(&c, s, end);
        // Decoding stops at the first sequence reported with a length of zero or less, and any
        // later bytes are dropped.
        if (length <= 0) break;
        glyphs.push_back({static_cast<char32_t>(c), static_cast<std::size_t>(s - start),
                          static_cast<std::size_t>(s - start + length), c == '\n' ? 0.0f : metrics.advance(c)});
        s += length;
    }
    return glyphs;
}

// These ranges count as ideographic script: a row may break on either side of such a character.
bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Characters that must not begin a row.
bool is_closing(char32_t c) {
    constexpr std::u32string_view closing = U"、。，．：；！？）］｝〕〉》」』】〙〗〟’”ー…,.;:!?)]}%";
    return closing.find(c) != std::u32string_view::npos;
}

// Characters that must not end a row.
bool is_opening(char32_t c) {
    constexpr std::u32string_view opening = U"（［｛〔〈《「『【〘〖〝‘“([{";
    return opening.find(c) != std::u32string_view::npos;
}

bool is_blank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Whether a row may end between glyph i - 1 and glyph i.
bool may_break_before(const std::vector<Glyph>& glyphs, std::size_t i) {
    if (i == 0 || i >= glyphs.size()) return false;
    const char32_t before = glyphs[i - 1].c;
    const char32_t after = glyphs[i].c;
    // Punctuation rules come first: no break comes before a closing mark or after an opening one,
    // even between two CJK characters.
    if (is_closing(after) || is_opening(before)) return false;
    if (is_blank(before) && !is_blank(after)) return true;
    return is_cjk(before) || is_cjk(after);
}

}  // namespace

float TextMetrics::advance(char32_t c) const {
    if (font == nullptr || font->FontSize <= 0.0f) return 0.0f;
    // Example: a 14-pixel advance in a 28-pixel font, drawn at 21 pixels with 1.5 pixels per
    // point, gives 14 × 21/28 / 1.5 = 7 points; a null font or a non-positive FontSize gives 0.
    return font->GetCharAdvance(static_cast<ImWchar>(c)) * (size_pixels / font->FontSize) / pixels_per_point;
}

float TextMetrics::width(std::string_view text) const {
    float total = 0.0f;
    for (const auto& glyph : decode(*this, text)) total += glyph.advance;
    return total;
}

TextLayout layout_one_row(const TextMetrics& metrics, std::string_view text, float size, Color color,
                          float max_width) {
    max_width = std::max(max_width, 1.0f);
    TextLayout layout;
    layout.font_size = size;
    layout.color = color;
    layout.size.y = text.empty() ? size : size;
    const auto glyphs = decode(metrics, text);

    float width = 0.0f;
    std::size_t row_end = glyphs.size();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].c == '\n') {
            row_end = i;
            break;
        }
        width += glyphs[i].advance;
    }
    // The whole text is kept only when it has no line feed and its full width fits; any line feed
    // forces the cut and the ellipsis.
    if (row_end == glyphs.size() && width <= max_width) {
        layout.text = std::string(text);
        layout.size.x = width;
        return layout;
    }

    // Example: six 10-point glyphs, a 10-point ellipsis and max_width 35 give width 60 and room
    // 25; two glyphs fit (20), so the text becomes those two plus the ellipsis, 30 wide and
    // elided.
    const float room = max_width - metrics.width(ellipsis);
    float used = 0.0f;
    std::size_t kept = 0;
    while (kept < row_end && used + glyphs[kept].advance <= room) used += glyphs[kept++].advance;
    // The cut is a byte offset at a glyph's end, so no character is split; when no glyph fits,
    // only the ellipsis is left.
    const std::size_t cut = kept == 0 ? 0 : glyphs[kept - 1].end;
    layout.text = std::string(text.substr(0, cut));
    layout.text += ellipsis;
    layout.size.x = used + metrics.width(ellipsis);
    layout.elided = true;
    return layout;
}

TextLayout layout_rows(const TextMetrics& metrics, std::string_view text, float size, Color color,
                       float wrap_width) {
    wrap_width = std::max(wrap_width, 1.0f);
    TextLayout layout;
    layout.font_size = size;
    layout.color = color;
    const auto glyphs = decode(metrics, text);

    std::string out;
    float widest = 0.0f;
    // Empty text skips the loop and still measures one row: width 0 and height size.
    int rows = 1;
    std::size_t row_start = 0;
    while (row_start < glyphs.size()) {
        float width = 0.0f;
        std::size_t i = row_start;
        std::size_t last_break = row_start;
        bool forced = false;
        for (; i < glyphs.size(); ++i) {
            if (glyphs[i].c == '\n') {
                forced = true;
                break;
            }
            if (may_break_before(glyphs, i)) last_break = i;
            // The i > row_start test puts at least one glyph on every row, so a glyph wider than
            // wrap_width still moves the loop forward.
            if (width + glyphs[i].advance > wrap_width && i > row_start) break;
            width += glyphs[i].advance;
        }
        std::size_t row_end = i;
        // The row breaks at the last allowed point, which can be just before the overflowing
        // glyph; with 10-point glyphs and wrap_width 35, "ab cd" breaks before c. With no allowed
        // point, the row ends where it overflowed.
        if (!forced && i < glyphs.size() && last_break > row_start) row_end = last_break;
        // Blanks at the end of a row take no room.
        std::size_t visible_end = row_end;
        while (visible_end > row_start && is_blank(glyphs[visible_end - 1].c)) --visible_end;
        float row_width = 0.0f;
        for (std::size_t k = row_start; k < visible_end; ++k) row_width += glyphs[k].advance;
        widest = std::max(widest, row_width);
        if (visible_end > row_start) out.append(text.substr(glyphs[row_start].begin, glyphs[visible_end - 1].end - glyphs[row_start].begin));

        row_start = row_end;
        if (forced) ++row_start;
        // Blanks at the start of a wrapped row are dropped too.
        else
            while (row_start < glyphs.size() && is_blank(glyphs[row_start].c)) ++row_start;
        // A line feed joins rows when more glyphs follow or when one was consumed, so text ending
        // in a line feed gains an empty last row that counts toward the height.
        if (row_start < glyphs.size() || forced) {
            out += '\n';
            ++rows;
        }
    }
    layout.text = std::move(out);
    layout.size = {widest, static_cast<float>(rows) * size};
    return layout;
}

}  // namespace velmora::gui::detail
