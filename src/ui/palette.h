#pragma once

#include "gui/geometry.h"

namespace velmora::ui {

// The window's colours, built anew every frame from the style's dark-mode flag.
struct Palette {
    gui::Color panel_fill;
    gui::Color footer_fill;
    gui::Color hover_fill;
    gui::Color selected_fill;
    gui::Color accent;
    gui::Color text_primary;
    gui::Color text_muted;
    gui::Color text_faint;
    gui::Color muted_fill;
    gui::Color raised_fill;
    gui::Color launch_fill;
    gui::Color launch_hover_fill;
    gui::Color danger;
    gui::Color danger_hover;
    gui::Color outline;
};

[[nodiscard]] Palette make_palette(bool dark_mode);

// A colour with every premultiplied channel scaled, rounded half up: accent at 18 % is scaled(accent, 0.18).
[[nodiscard]] gui::Color scaled(gui::Color color, float factor);

}  // namespace velmora::ui
