#pragma once

#include "domain/result.h"
#include "gui/d3d11_renderer.h"
#include "gui/shell.h"

namespace velmora::gui::detail {

struct ShellCore;

enum class FrameOutcome { Presented, Discarded };
enum class FrameMode {
    LayoutOnly,  // before the device exists, and while the window is minimised
    Present,     // unless the layout must be done again first
    PresentAnyway,
};

// One frame: the application's logic and view steps, then, unless the layout must be done again (new
// characters, a measured area that changed its size), the picture on the screen and the commands applied.
[[nodiscard]] Result<FrameOutcome> run_frame(ShellCore& core, Application& app, FrameMode mode);

// Brings the style and the font atlas up to the current scale, theme and glyph set.
[[nodiscard]] Status update_style_and_fonts(ShellCore& core);

// Starts the renderer on a device: the backend with the font atlas, and every texture made so far.
[[nodiscard]] Status attach_renderer(ShellCore& core, D3D11Device device);

}  // namespace velmora::gui::detail
