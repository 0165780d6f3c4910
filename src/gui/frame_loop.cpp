/*
 * Runs the window's event loop. While no frame is wanted it sleeps in the message wait, then
 * dispatches queued messages, stopping after each input message, and runs frames through run_frame
 * at no more than the display's refresh rate. The count of wanted frames in ShellCore drives the
 * loop: each pass spends one, and message handlers and frames add more. core.closed ends the loop;
 * it is set on WM_QUIT or by a frame.
 */
#include "gui/frame_loop.h"

#include <chrono>
#include <thread>

#include "gui/frame.h"
#include "gui/shell_core.h"

namespace velmora::gui::detail {

// Mouse buttons, wheel, keys and characters: each of these ends a pump, so it gets a frame of its
// own.
bool is_input_message(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
        case WM_XBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_CHAR:
            return true;
        default:
            return false;
    }
}

// Input, plus size, scale, capture loss, the end of a move or size loop, a display change and a
// close request.
bool wants_redraw(UINT message) {
    if (is_input_message(message)) return true;
    switch (message) {
        case WM_SIZE:
        case WM_DPICHANGED:
        case WM_CAPTURECHANGED:
        case WM_EXITSIZEMOVE:
        case WM_DISPLAYCHANGE:
        case WM_CLOSE:
            return true;
        default:
            return false;
    }
}

namespace {

using Clock = std::chrono::steady_clock;

// One refresh period of the current display mode. A reported frequency of 0 or 1 falls back to 60
// Hz. Integer division rounds down, so 144 Hz gives 6944 µs.
std::chrono::microseconds frame_interval() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    int hertz = 60;
    if (::EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        hertz = static_cast<int>(mode.dmDisplayFrequency);
    return std::chrono::microseconds(1'000'000 / hertz);
}

// Dispatches waiting messages until the queue is empty or one input message was handled.
void pump_messages(ShellCore& core) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            core.closed = true;
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        // Later messages stay queued for the next pass, after this one has had its frame.
        if (is_input_message(msg.message)) return;
    }
}

}  // namespace

Status run_frame_loop(ShellCore& core, Application& app) {
    const auto interval = frame_interval();
    Clock::time_point last_frame{};
    core.window->show();
    core.want_frames(settle_frames);
    while (!core.closed) {
        // MWMO_INPUTAVAILABLE wakes the wait for input that is already queued, so queued input is
        // not slept over.
        if (core.frames_wanted == 0) ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        pump_messages(core);
        if (core.closed) break;
        // Messages that asked for no frame lead straight back to the wait.
        if (core.frames_wanted == 0) continue;
        --core.frames_wanted;
        // A minimised window shows nothing, but its program still follows its workers.
        if (core.minimized) {
            VELMORA_TRY(run_frame(core, app, FrameMode::LayoutOnly));
            continue;
        }

        // Animations ask for frame after frame; never faster than the display refreshes.
        const auto due = last_frame + interval;
        // last_frame starts at the clock's epoch, so the first frame is never delayed.
        if (const auto now = Clock::now(); now < due) std::this_thread::sleep_for(due - now);
        last_frame = Clock::now();
        // A frame is laid out again at most twice; the third attempt is shown whatever it holds.
        for (int attempt = 0; attempt < 3 && !core.closed; ++attempt) {
            // Attempts 0 and 1 may be discarded when unsettled; attempt 2 is always shown.
            const FrameMode mode = attempt < 2 ? FrameMode::Present : FrameMode::PresentAnyway;
            VELMORA_TRY_ASSIGN(const auto outcome, run_frame(core, app, mode));
            // A discarded frame is laid out again at once, without sleeping and without spending
            // another wanted frame.
            if (outcome == FrameOutcome::Presented) break;
        }
    }
    return {};
}

}  // namespace velmora::gui::detail
