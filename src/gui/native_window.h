#pragma once

#include <windows.h>

#include <memory>

#include "domain/result.h"
#include "gui/geometry.h"
#include "gui/window_options.h"
#include "platform/windows/unique_handle.h"

namespace velmora::gui::detail {

using UniqueIcon = win::UniqueHandle<HICON, ::DestroyIcon, std::intptr_t{0}>;
using UniqueWindow = win::UniqueHandle<HWND, ::DestroyWindow, std::intptr_t{0}>;

// The one top-level window: created hidden from the options, shown by `show`.
// Sizes given to it are in points; it turns them into pixels with the monitor's scale × zoom.
class NativeWindow {
public:
    // `handler` receives every message; `context` is handed back to it.
    using Handler = LRESULT (*)(void* context, HWND, UINT, WPARAM, LPARAM);

    [[nodiscard]] static Result<NativeWindow> create(const WindowOptions& options, float zoom, Handler handler,
                                                     void* context);

    NativeWindow(NativeWindow&&) noexcept = default;
    NativeWindow& operator=(NativeWindow&&) noexcept = default;
    ~NativeWindow();

    [[nodiscard]] HWND handle() const { return window_.get(); }
    void show() const;
    void destroy();

    [[nodiscard]] float dpi_scale() const;
    // The client area and the whole window, in pixels on the screen.
    [[nodiscard]] RECT client_rect_on_screen() const;
    [[nodiscard]] RECT window_rect() const;
    [[nodiscard]] RECT monitor_rect() const;

    void set_inner_size_pixels(int width, int height) const;
    void set_outer_position_pixels(int x, int y) const;
    // The system's own move loop, as if the user pressed on a caption.
    void start_drag() const;

    // Styles with system decorations or without them: no caption and no frame, but minimisable,
    // with a system menu and a task-bar button.
    [[nodiscard]] static DWORD style_for(const WindowOptions& options);
    static constexpr DWORD ex_style = WS_EX_APPWINDOW;

    // For an undecorated resizable window: the whole window is client area, its edges resize it.
    [[nodiscard]] bool handles_frame() const { return !decorated_ && resizable_; }
    [[nodiscard]] LRESULT hit_test(LPARAM screen_point) const;

private:
    struct Dispatch {
        Handler handler = nullptr;
        void* context = nullptr;
    };
    static LRESULT CALLBACK window_proc(HWND, UINT, WPARAM, LPARAM);

    NativeWindow() = default;

    std::unique_ptr<Dispatch> dispatch_;
    UniqueWindow window_;
    UniqueIcon icon_;
    bool decorated_ = true;
    bool resizable_ = true;
};

// The class name the window registers; one per process.
inline constexpr wchar_t window_class_name[] = L"VelmoraGuiWindow";

}  // namespace velmora::gui::detail
