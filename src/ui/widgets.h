#pragma once

#include <string_view>

#include "gui/ui.h"
#include "ui/palette.h"

namespace velmora::ui {

// One row at `size` points, cut inside words and ended with "…" when wider than `max_width` (at least 1);
// unpainted.
[[nodiscard]] gui::TextLayout layout_single_line(gui::Ui& ui, std::string_view text, float size, gui::Color color,
                                                 float max_width);

inline constexpr gui::Vec2 ICON_BUTTON_SIZE{30.0f, 30.0f};

// What the caller needs to finish an icon button: paint its icon at `center` with `stroke`, attach its
// tooltip and description, act on its click.
struct IconButton {
    gui::Response response;
    gui::Vec2 center;
    gui::Stroke stroke;
};

// A 30 × 30 square, filled with the accent at 18 % while selected or with the hover fill while hovered.
[[nodiscard]] IconButton draw_icon_button(gui::Ui& ui, const Palette& palette, bool selected);

inline constexpr gui::Vec2 MODE_SEGMENT_SIZE{124.0f, 32.0f};

// "在线" (false) / "离线" (true); a click on a half writes `offline`.
void draw_mode_segment(gui::Ui& ui, bool& offline, const Palette& palette);

// ---- accessibility descriptions of the window's own widgets
void describe_close_button(gui::Ui& ui, const gui::Response& response);
void describe_icon_button(gui::Ui& ui, const gui::Response& response, bool enabled, std::string_view label);
void describe_add_account_card(gui::Ui& ui, const gui::Response& response, bool enabled);

}  // namespace velmora::ui
