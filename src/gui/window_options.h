#pragma once

#include <optional>
#include <string>

#include "gui/geometry.h"
#include "gui/rgba_view.h"

namespace velmora::gui {

struct WindowOptions {
    std::string title;
    // The client area, in points.
    Vec2 inner_size{800.0f, 600.0f};
    // Read while the window is created; the pixels must live until then.
    std::optional<RgbaView> icon;
    bool resizable = true;
    // Without decorations the program draws its own title bar; the window keeps its task-bar entry,
    // Alt+Tab and minimising.
    bool decorated = true;
    // Centred on the primary monitor's work area at start.
    bool centered = false;
};

}  // namespace velmora::gui
