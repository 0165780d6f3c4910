/*
 * Checks the native window that the shell creates from WindowOptions. Win32 queries on the handle
 * from window_of are compared with the Context's own view in points. The tests cover the
 * undecorated style, client size at the window's DPI, centring in the primary work area, and the
 * title and icon. They also cover a decorated resizable style, and resize, move and close
 * requests, where both the program's own close and WM_CLOSE arrive as a request that can be
 * cancelled. Last, a WM_DPICHANGED to 144 dpi must keep the size in points while pixels per point
 * becomes 1.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui_test_support.h"
#include "sample/sample_view.h"

namespace velmora::gui {
namespace {

using testing::find_node;
using testing::run_script;
using testing::Steps;
using testing::window_of;

// Converts points to pixels with 96 dpi as one pixel per point, so 420 points at 144 dpi gives
// 630.
int pixels(float points, UINT dpi) { return static_cast<int>(std::lround(points * static_cast<float>(dpi) / 96.0f)); }

// The work area leaves out the task bar; the point (0,0) always lies on the primary monitor.
RECT work_area_of_primary() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

TEST(Window, UndecoratedIsATopLevelWindowWithSizeCentreTitleAndIcon) {
    const auto icon = sample::sample_icon_pixels();
    WindowOptions options = testing::test_window_options({420, 640});
    options.title = "Velmora V4.0";
    options.icon = RgbaView{48, 48, icon};
    bool checked = false;
    const auto status = run_script(options, {.advance = [&](Context& ctx) {
        // The first frame is laid out before the window is shown; look once it is on the screen.
        if (checked) return;
        if (ctx.presented_frame_count() == 0) {
            ctx.request_repaint();
            return;
        }
        checked = true;
        HWND hwnd = window_of(ctx);
        const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
        const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
        // No caption and no frame, yet minimisable, with a system menu and a task-bar button.
        EXPECT_EQ(style & WS_CAPTION, 0u);
        EXPECT_EQ(style & WS_THICKFRAME, 0u);
        EXPECT_NE(style & WS_MINIMIZEBOX, 0u);
        EXPECT_NE(style & WS_SYSMENU, 0u);
        EXPECT_NE(ex_style & WS_EX_APPWINDOW, 0u);
        EXPECT_EQ(ex_style & WS_EX_TOOLWINDOW, 0u);
        // No owner means a true top-level window, which the WS_EX_APPWINDOW check above pairs with
        // for a task-bar button.
        EXPECT_EQ(::GetWindow(hwnd, GW_OWNER), nullptr);
        EXPECT_TRUE(::IsWindowVisible(hwnd));

        // Sizes are compared in pixels at the window's own DPI, so the test holds on any display
        // scale.
        const UINT dpi = ::GetDpiForWindow(hwnd);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, pixels(420, dpi));
        EXPECT_EQ(client.bottom, pixels(640, dpi));
        RECT outer{};
        ::GetWindowRect(hwnd, &outer);
        const RECT work = work_area_of_primary();
        // Centred means the margins left and right, and top and bottom, inside the work area
        // differ by at most one pixel, which leaves room for an odd leftover.
        EXPECT_NEAR(outer.left - work.left, work.right - outer.right, 1);
        EXPECT_NEAR(outer.top - work.top, work.bottom - outer.bottom, 1);

        const auto inner = ctx.inner_rect();
        ASSERT_TRUE(inner);
        EXPECT_NEAR(inner->width(), 420.0f, 0.01f);
        EXPECT_NEAR(inner->height(), 640.0f, 0.01f);
        // screen_rect covers the whole client area in points, so it must match the inner size.
        EXPECT_EQ(ctx.screen_rect().size(), inner->size());
        ASSERT_TRUE(ctx.monitor_size());
        EXPECT_GT(ctx.monitor_size()->x, 420.0f);

        wchar_t title[64] = {};
        ::GetWindowTextW(hwnd, title, 64);
        EXPECT_EQ(std::wstring(title), L"Velmora V4.0");
        auto icon_handle = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
        ASSERT_NE(icon_handle, nullptr);
        ICONINFO info{};
        // GetIconInfo makes copies of the icon's bitmaps, which the caller deletes below.
        ASSERT_TRUE(::GetIconInfo(icon_handle, &info));
        BITMAP bitmap{};
        ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        // The big icon keeps the 48 by 48 pixels given in options.icon.
        EXPECT_EQ(bitmap.bmWidth, 48);
        EXPECT_EQ(bitmap.bmHeight, 48);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ctx.send_close();
    }});
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(checked);
}

TEST(Window, DecoratedResizableWindowKeepsItsClientSize) {
    WindowOptions options = testing::test_window_options({300, 200});
    options.decorated = true;
    options.resizable = true;
    // These checks run on every frame until the window closes; the guard keeps send_close from
    // being repeated.
    const auto status = run_script(options, {.advance = [&](Context& ctx) {
        HWND hwnd = window_of(ctx);
        const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
        EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
        EXPECT_NE(style & WS_THICKFRAME, 0u);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        const UINT dpi = ::GetDpiForWindow(hwnd);
        EXPECT_EQ(client.right, pixels(300, dpi));
        EXPECT_EQ(client.bottom, pixels(200, dpi));
        if (!ctx.close_requested()) ctx.send_close();
    }});
    ASSERT_TRUE(status) << to_debug_text(status.error());
}

TEST(Window, SizePositionAndCloseCommands) {
    Steps steps;
    bool cancelled_close_seen = false;
    bool system_close_seen = false;
    steps.then([](Context& ctx) {
            ctx.set_inner_size({300, 500});
            return true;
        })
        .within(30, [](Context& ctx) {
            const auto inner = ctx.inner_rect();
            return inner && std::abs(inner->width() - 300) < 0.01f && std::abs(inner->height() - 500) < 0.01f;
        })
        .then([](Context& ctx) {
            ctx.set_outer_position({100, 120});
            return true;
        })
        .within(30, [](Context& ctx) {
            const auto outer = ctx.outer_rect();
            return outer && std::abs(outer->min.x - 100) < 0.01f && std::abs(outer->min.y - 120) < 0.01f;
        })
        .then([](Context& ctx) {
            ctx.send_close();
            return true;
        })
        // The program's own close request comes back as a request it can cancel.
        .within(5, [&](Context& ctx) {
            if (!ctx.close_requested()) return false;
            // cancel_close clears the request, so the next step expects no request and a window
            // that still exists.
            ctx.cancel_close();
            cancelled_close_seen = true;
            return true;
        })
        .then([](Context& ctx) {
            EXPECT_FALSE(ctx.close_requested());
            EXPECT_TRUE(::IsWindow(window_of(ctx)));
            // The system's close (Alt+F4, the task bar) arrives the same way.
            ::PostMessageW(window_of(ctx), WM_CLOSE, 0, 0);
            return true;
        })
        .within(10, [&](Context& ctx) {
            system_close_seen = ctx.close_requested();
            return system_close_seen;
        });
    // The last step does not cancel the system's close, so the window closes.
    const auto status = run_script(testing::test_window_options(), {.advance = [&](Context& ctx) {
        // Once the steps finish, nothing calls cancel_close, so the system's close stands and
        // run_script returns.
        if (!steps.finished()) steps.advance(ctx);
    }});
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    EXPECT_TRUE(cancelled_close_seen);
    EXPECT_TRUE(system_close_seen);
}

TEST(Window, MovingToAMonitorWithAnotherScaleKeepsTheSizeInPoints) {
    Steps steps;
    steps.within(20, [](Context& ctx) { return ctx.presented_frame_count() > 0; })
        .then([](Context& ctx) {
            // What the system sends when the window reaches a monitor at 150 %.
            const UINT dpi = 144;
            RECT suggested{100, 50, 100 + 630, 50 + 960};
            ::SendMessageW(window_of(ctx), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
            return true;
        })
        .within(10, [](Context& ctx) {
            RECT client{};
            ::GetClientRect(window_of(ctx), &client);
            // This window has no frame, so its client area takes the suggested rectangle's full
            // 630 by 960.
            return client.right == 630 && client.bottom == 960;
        })
        .then([](Context& ctx) {
            EXPECT_FLOAT_EQ(ctx.pixels_per_point(), 1.5f);
            const auto inner = ctx.inner_rect();
            EXPECT_TRUE(inner && std::abs(inner->width() - 420) < 0.01f && std::abs(inner->height() - 640) < 0.01f);
            EXPECT_EQ(ctx.screen_rect().size(), (Vec2{420, 640}));
            return true;
        });
    const auto status = run_script(testing::test_window_options(), {.advance = [&](Context& ctx) { steps.advance(ctx); }});
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
}

}  // namespace
}  // namespace velmora::gui
