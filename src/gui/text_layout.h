#pragma once

#include <string_view>

#include "gui/painter.h"

struct ImFont;

namespace velmora::gui::detail {

// Advances come from the font the text will be drawn with, at its size in pixels.
struct TextMetrics {
    ImFont* font = nullptr;
    float size_pixels = 0.0f;
    float pixels_per_point = 1.0f;

    [[nodiscard]] float advance(char32_t c) const;  // in points
    [[nodiscard]] float width(std::string_view text) const;
};

// One row: the whole text when it fits, else the longest prefix that fits with "…" after it. A line
// break ends the row like a cut does.
[[nodiscard]] TextLayout layout_one_row(const TextMetrics& metrics, std::string_view text, float size, Color color,
                                        float max_width);

// Rows no wider than `wrap_width`, broken at blanks and between Chinese characters, inside a word only
// when the word alone is too wide. The rows are joined by line feeds.
[[nodiscard]] TextLayout layout_rows(const TextMetrics& metrics, std::string_view text, float size, Color color,
                                     float wrap_width);

}  // namespace velmora::gui::detail
