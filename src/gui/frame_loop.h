#pragma once

#include <windows.h>

#include "domain/result.h"
#include "gui/shell.h"

namespace velmora::gui::detail {

struct ShellCore;

// Frames drawn after an input event, so that hover states and freshly opened popups settle.
inline constexpr int settle_frames = 2;

// Input messages each get a frame of their own: Dear ImGui 1.86 samples button and key states once a
// frame, so a press and a release handled before the same frame would be lost.
[[nodiscard]] bool is_input_message(UINT message);

// Whether a message means that the window must be drawn again: input, a new size or scale, a close
// request. Wine posts WM_SYSTIMER (0x0118) about every 400 ms while the pointer rests on the window and
// sends WM_NCHITTEST for its mouse tracking; neither changes anything on the screen, nor does a change of
// activation.
[[nodiscard]] bool wants_redraw(UINT message);

// Shows the window and draws frames until it has closed: on input (a few frames each), on a repaint
// request, while the view asks for more; in between it sleeps in the message wait.
[[nodiscard]] Status run_frame_loop(ShellCore& core, Application& app);

}  // namespace velmora::gui::detail
