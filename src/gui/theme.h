#pragma once

#include "gui/geometry.h"

struct ImGuiStyle;

namespace velmora::gui::detail {

// The light and the dark look of the toolkit's own parts (windows, buttons, check boxes, scroll bars),
// sized for the given pixels per point.
void apply_theme(ImGuiStyle& style, bool dark, float pixels_per_point);

// What the renderer clears to before drawing.
[[nodiscard]] Color window_fill(bool dark);
// Error text is pure red in both looks.
inline constexpr Color error_text_color = Color::rgb(255, 0, 0);
// Body text size in points.
inline constexpr float body_text_size = 14.0f;

}  // namespace velmora::gui::detail
