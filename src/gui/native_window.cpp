/*
 * Creates and manages the single top-level Win32 window behind the GUI. `create` registers the
 * window class once per process, creates the window hidden with a `Dispatch` record passed as its
 * creation parameter, and `window_proc` routes every message through that record to the caller's
 * handler. Sizes arrive in points and become pixels at the monitor's DPI times the zoom. For
 * undecorated resizable windows, the handler is expected to answer non-client hit tests with
 * `hit_test`, so the window's edges resize it.
 */
#include "gui/native_window.h"

#include <shellscalingapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/windows/text_conversion.h"
#include "platform/windows/win32_error.h"

namespace velmora::gui::detail {

namespace {

using UniqueBitmap = win::UniqueHandle<HBITMAP, ::DeleteObject, std::intptr_t{0}>;

// Windows' reference DPI: a monitor at 96 DPI has a scale of 1.
constexpr float base_dpi = 96.0f;

// A 32-bit icon from straight-alpha RGBA pixels; the mask is unused for 32-bit colour but required.
Result<UniqueIcon> make_icon(const RgbaView& image) {
    // An invalid image fails before any GDI object is created.
    if (!image.valid()) return fail(platform_error("窗口图标的像素数据无效"));
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = static_cast<LONG>(image.width);
    // A negative height makes the DIB's first row the top row, so rows are copied in the image's
    // own order.
    header.bV5Height = -static_cast<LONG>(image.height);  // top-down rows
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    // The screen DC is needed only to create the section; the DIB does not depend on it
    // afterwards, so it is released right away.
    UniqueBitmap color(::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                          nullptr, 0));
    ::ReleaseDC(nullptr, screen);
    if (!color) return fail(win::wrap_last_error("创建窗口图标失败"));
    // Each pixel goes from RGBA to BGRA, as the masks above lay it out, with its straight alpha
    // kept as it is.
    auto* out = static_cast<std::uint8_t*>(bits);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        out[i + 0] = image.pixels[i + 2];
        out[i + 1] = image.pixels[i + 1];
        out[i + 2] = image.pixels[i + 0];
        out[i + 3] = image.pixels[i + 3];
    }
    // Rows of a monochrome bitmap are padded to 16 bits. A 20-pixel-wide icon needs 2 words, so 4
    // bytes per row; an all-zero mask leaves the colour bitmap's alpha in charge.
    const std::vector<std::uint8_t> mask_bits(((image.width + 15) / 16) * 2 * image.height, 0);
    UniqueBitmap mask(::CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1,
                                     mask_bits.data()));
    if (!mask) return fail(win::wrap_last_error("创建窗口图标失败"));
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color.get();
    info.hbmMask = mask.get();
    // CreateIconIndirect copies both bitmaps, so `color` and `mask` can be freed when this
    // function returns.
    UniqueIcon icon(::CreateIconIndirect(&info));
    if (!icon) return fail(win::wrap_last_error("创建窗口图标失败"));
    return icon;
}

// Lets `create` register the class only on its first call in a process; later windows reuse it.
bool class_registered(HINSTANCE instance) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    return ::GetClassInfoExW(instance, window_class_name, &existing) != FALSE;
}

UINT dpi_of_primary_monitor() {
    HMONITOR primary = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT x = 96, y = 96;
    // If the query fails, 96 DPI is assumed, which is a scale of 1. Only the horizontal DPI is
    // used.
    if (FAILED(::GetDpiForMonitor(primary, MDT_EFFECTIVE_DPI, &x, &y))) return 96;
    return x;
}

// Rounds to the nearest pixel: 100.4 points at a scale of 1.5 gives 151 pixels.
int to_pixels(float points, float scale) { return static_cast<int>(std::lround(points * scale)); }

}  // namespace

LRESULT CALLBACK NativeWindow::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // WM_NCCREATE carries the `Dispatch` pointer given to CreateWindowExW; storing it here lets
    // every later message find the handler. Messages that arrive before it find no pointer and go
    // to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const auto* dispatch = reinterpret_cast<const Dispatch*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (dispatch == nullptr || dispatch->handler == nullptr) return ::DefWindowProcW(hwnd, message, wparam, lparam);
    return dispatch->handler(dispatch->context, hwnd, message, wparam, lparam);
}

// A decorated window that cannot be resized keeps its caption and minimise box but loses the
// sizing frame and the maximise box.
DWORD NativeWindow::style_for(const WindowOptions& options) {
    if (options.decorated) {
        DWORD style = WS_OVERLAPPEDWINDOW;
        if (!options.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
        return style;
    }
    // WS_MINIMIZEBOX lets the task-bar button minimise the window; WS_SYSMENU gives Alt+Space and the
    // task bar's menu. Neither draws anything without WS_CAPTION.
    DWORD style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    // WS_THICKFRAME lets the system treat the window as sizable; the visible edges come from
    // `hit_test`.
    if (options.resizable) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    return style;
}

Result<NativeWindow> NativeWindow::create(const WindowOptions& options, float zoom, Handler handler, void* context) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!class_registered(instance)) {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = window_proc;
        window_class.hInstance = instance;
        window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        window_class.lpszClassName = window_class_name;
        // No background brush: every pixel is drawn by the renderer, so nothing flashes before it.
        if (::RegisterClassExW(&window_class) == 0) return fail(win::wrap_last_error("注册窗口类失败"));
    }

    // The window starts hidden; `show` makes it visible.
    NativeWindow window;
    window.decorated_ = options.decorated;
    window.resizable_ = options.resizable;
    // The `Dispatch` lives on the heap, so the pointer stored in the window stays valid when this
    // `NativeWindow` is moved out as the result.
    window.dispatch_ = std::make_unique<Dispatch>(Dispatch{handler, context});

    const DWORD style = style_for(options);
    const std::wstring title = win::to_wide(options.title);
    window.window_.reset(::CreateWindowExW(ex_style, window_class_name, title.c_str(), style, CW_USEDEFAULT,
                                           CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance,
                                           window.dispatch_.get()));
    // If creation fails here, `window` is destroyed on return and its `Dispatch` goes with it.
    if (!window.window_) return fail(win::wrap_last_error("创建窗口失败"));

    if (options.icon) {
        VELMORA_TRY_ASSIGN(window.icon_, make_icon(*options.icon));
        ::SendMessageW(window.handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(window.icon_.get()));
        ::SendMessageW(window.handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window.icon_.get()));
    }

    // Size in pixels at the scale of the monitor the window opens on.
    const UINT dpi = options.centered ? dpi_of_primary_monitor() : ::GetDpiForWindow(window.handle());
    // A centred window is sized for the primary monitor, because that is where it is moved.
    // Otherwise the window's current monitor is used. At 144 DPI and zoom 1.25 the scale is 1.875,
    // so 800×600 points become 1500×1125 pixels.
    const float scale = static_cast<float>(dpi) / base_dpi * zoom;
    RECT outer{0, 0, to_pixels(options.inner_size.x, scale), to_pixels(options.inner_size.y, scale)};
    // Only a decorated window gets its frame and caption added; an undecorated window is all
    // client area.
    if (options.decorated) ::AdjustWindowRectExForDpi(&outer, style, FALSE, ex_style, dpi);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;

    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    int x = 0, y = 0;
    if (options.centered) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& work = monitor.rcWork;
        // The window is centred in the work area, which excludes the task bar: in a 0..1920 work
        // area, a 1500-pixel-wide window gets x = 210.
        x = work.left + (work.right - work.left - width) / 2;
        y = work.top + (work.bottom - work.top - height) / 2;
    } else {
        // Without centring, the position CW_USEDEFAULT chose is kept and only the size changes.
        flags |= SWP_NOMOVE;
    }
    if (!::SetWindowPos(window.handle(), nullptr, x, y, width, height, flags))
        return fail(win::wrap_last_error("设置窗口位置失败"));
    return window;
}

NativeWindow::~NativeWindow() { destroy(); }

// The window is destroyed before its icon, because the window still refers to the icon through
// WM_SETICON.
void NativeWindow::destroy() {
    window_.reset();
    icon_.reset();
}

void NativeWindow::show() const {
    ::ShowWindow(handle(), SW_SHOWNORMAL);
    ::SetForegroundWindow(handle());
}

float NativeWindow::dpi_scale() const {
    const UINT dpi = ::GetDpiForWindow(handle());
    // GetDpiForWindow returns 0 for an invalid handle; a scale of 1 is used then.
    return dpi == 0 ? 1.0f : static_cast<float>(dpi) / base_dpi;
}

RECT NativeWindow::client_rect_on_screen() const {
    RECT rect{};
    ::GetClientRect(handle(), &rect);
    ::MapWindowPoints(handle(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT NativeWindow::window_rect() const {
    RECT rect{};
    ::GetWindowRect(handle(), &rect);
    return rect;
}

RECT NativeWindow::monitor_rect() const {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcMonitor;
}

void NativeWindow::set_inner_size_pixels(int width, int height) const {
    // Sizes are raised to at least one pixel.
    RECT outer{0, 0, std::max(width, 1), std::max(height, 1)};
    if (decorated_) {
        // The current style is read back from the window, so the frame added matches the style it
        // actually has.
        const auto style = static_cast<DWORD>(::GetWindowLongPtrW(handle(), GWL_STYLE));
        ::AdjustWindowRectExForDpi(&outer, style, FALSE, ex_style, ::GetDpiForWindow(handle()));
    }
    ::SetWindowPos(handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeWindow::set_outer_position_pixels(int x, int y) const {
    ::SetWindowPos(handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sending WM_NCLBUTTONDOWN with HTCAPTION starts the same move loop as a press on a title bar.
void NativeWindow::start_drag() const {
    // The press that started the drag holds the capture; the system's move loop needs it back.
    ::ReleaseCapture();
    ::SendMessageW(handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

LRESULT NativeWindow::hit_test(LPARAM screen_point) const {
    const POINT p{GET_X_LPARAM(screen_point), GET_Y_LPARAM(screen_point)};
    const RECT r = window_rect();
    // The resize band is the sizing frame plus the padded border at the window's DPI, measured
    // inward from the window's outer edges.
    const int border = ::GetSystemMetricsForDpi(SM_CXSIZEFRAME, ::GetDpiForWindow(handle())) +
                       ::GetSystemMetricsForDpi(SM_CXPADDEDBORDER, ::GetDpiForWindow(handle()));
    const bool left = p.x < r.left + border;
    const bool right = p.x >= r.right - border;
    const bool top = p.y < r.top + border;
    const bool bottom = p.y >= r.bottom - border;
    // Corners are tested before single edges, so a point near both the top and left edges resizes
    // diagonally.
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return HTCLIENT;
}

}  // namespace velmora::gui::detail
