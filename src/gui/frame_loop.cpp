#include "gui/frame_loop.h"

namespace velmora::gui::detail {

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

}  // namespace velmora::gui::detail
