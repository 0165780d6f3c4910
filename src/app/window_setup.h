#pragma once

#include <string_view>

#include "gui/window_options.h"
#include "image/rgba_image.h"

namespace velmora {

inline constexpr std::string_view WINDOW_TITLE = "Velmora V4.0";

// The options of the one window: 420 × 640 points, centred, not resizable, without system decorations,
// with `icon` as its icon. The icon's pixels must live until the window exists.
[[nodiscard]] gui::WindowOptions build_window_options(const RgbaImage& icon);

}  // namespace velmora
