/*
 * Routes each message of the shell's native window. Dear ImGui's Win32 backend sees the message
 * first and may end it there. ShellCore then records mouse position, close, minimise and theme
 * state for the frame loop, and answers DPI, paint, accessibility and custom-frame messages
 * itself. Paint and repaint messages only request frames, so drawing happens in the loop.
 * dispatch_to_core turns an untyped context pointer back into the ShellCore.
 */
#include <imgui_impl_win32.h>
#include <windowsx.h>

#include "gui/frame_loop.h"
#include "gui/imgui_bridge.h"
#include "gui/shell_core.h"
#include "gui/system_theme.h"
#include "gui/uia_host.h"

extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND, UINT, WPARAM, LPARAM);

namespace velmora::gui::detail {

namespace {

// Keeps the client size in points across a DPI change. The old pixel size is divided by the old
// pixels-per-point, dpi_scale is set from the new DPI in wparam's low word, and the same points
// are multiplied by the new ratio. Example: an 800×600 client at 1.0 becomes 1200×900 when the
// ratio moves to 1.5.
void keep_size_in_points(ShellCore& core, HWND hwnd, WPARAM wparam, const RECT& suggested) {
    // Read before dpi_scale changes; read after, it would already be the new ratio.
    const float old_ppp = core.pixels_per_point();
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const Vec2 points{static_cast<float>(client.right) / old_ppp, static_cast<float>(client.bottom) / old_ppp};
    core.dpi_scale = static_cast<float>(LOWORD(wparam)) / 96.0f;
    const float ppp = core.pixels_per_point();
    RECT outer{0, 0, static_cast<LONG>(std::lround(points.x * ppp)), static_cast<LONG>(std::lround(points.y * ppp))};
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
    // Only a captioned window gets borders added for the new DPI; the suggested rectangle supplies
    // only the position.
    if ((style & WS_CAPTION) == WS_CAPTION) ::AdjustWindowRectExForDpi(&outer, style, FALSE, NativeWindow::ex_style, LOWORD(wparam));
    ::SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ctrl_down() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

LRESULT ShellCore::handle_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Requested before ImGui can consume the message, so a consumed message still wakes the loop.
    if (wants_redraw(message)) want_frames(settle_frames);

    if (imgui != nullptr && win32_backend_started) {
        ImGui::SetCurrentContext(imgui);
        // Ctrl+Tab would open Dear ImGui's list of its internal windows.
        const bool ctrl_tab = (message == WM_KEYDOWN || message == WM_KEYUP) && wparam == VK_TAB && ctrl_down();
        // When ImGui reports the message handled, it ends here with 1, skipping the cases below
        // and DefWindowProcW.
        if (!ctrl_tab && ImGui_ImplWin32_WndProcHandler(hwnd, message, wparam, lparam) != 0) return 1;
    }

    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
            // The position that came with the message, not the cursor's position when the frame starts:
            // the two differ for input that is posted, replayed or late.
            mouse_pixels = ImVec2(static_cast<float>(GET_X_LPARAM(lparam)), static_cast<float>(GET_Y_LPARAM(lparam)));
            break;
        case WM_MOUSELEAVE:
            // A point no window can contain, standing for no pointer.
            mouse_pixels = ImVec2(-FLT_MAX, -FLT_MAX);
            break;
        case WM_DESTROY:
            closed = true;
            break;
        case WM_CLOSE:
            // The program decides in its next frame whether the window really closes.
            close_pending = true;
            // Returning without DefWindowProcW keeps the default handler from destroying the
            // window.
            return 0;
        case WM_SIZE:
            minimized = wparam == SIZE_MINIMIZED;
            break;
        case WM_DPICHANGED:
            // lparam of WM_DPICHANGED points to the suggested new window rectangle.
            keep_size_in_points(*this, hwnd, wparam, *reinterpret_cast<const RECT*>(lparam));
            return 0;
        case WM_SETTINGCHANGE:
            if (is_theme_change(lparam)) {
                system_theme = read_system_theme();
                want_frames(1);
            }
            break;
        case WM_PAINT:
            ::ValidateRect(hwnd, nullptr);
            // Validating first stops Windows from resending WM_PAINT; drawing is left to one
            // requested frame.
            want_frames(1);
            return 0;
        case WM_ERASEBKGND:
            // Nonzero tells Windows the background is erased, so it is not cleared between frames.
            return 1;
        case WM_GETOBJECT:
            if (uia) {
                if (const LRESULT result = uia->on_get_object(wparam, lparam); result != 0) return result;
            }
            break;
        case WM_NCCALCSIZE:
            // With wparam TRUE, returning 0 makes the whole window client area, so no system
            // border or caption is drawn.
            if (window && window->handles_frame() && wparam == TRUE) return 0;
            break;
        case WM_NCHITTEST:
            if (window && window->handles_frame()) return window->hit_test(lparam);
            break;
        default:
            // repaint_message is a variable, so it cannot be a case label.
            if (message == repaint_message) {
                repaint->pending = false;
                want_frames(1);
                return 0;
            }
            break;
    }
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT dispatch_to_core(void* context, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // context must point to the ShellCore that owns this window.
    return static_cast<ShellCore*>(context)->handle_message(hwnd, message, wparam, lparam);
}

}  // namespace velmora::gui::detail
