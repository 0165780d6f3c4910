/*
 * Drives a window the way the system would, by posting keyboard and mouse messages to its queue,
 * and reads it back by copying its area of the screen. Points in logical units become client
 * pixels through the window's DPI, with 96 DPI as one pixel per point, and client_size converts
 * back the same way. Posted messages are handled when the window's thread reads its queue, so
 * these calls return before any of them take effect.
 */
#include "e2e/window_input.h"

#include <cmath>

namespace velmora::e2e {
namespace {

// A failed DPI lookup returns 0 and falls back to a scale of 1; at 144 DPI a point is 1.5 pixels.
float pixels_per_point(HWND window) {
    const UINT dpi = ::GetDpiForWindow(window);
    return dpi == 0 ? 1.0f : static_cast<float>(dpi) / 96.0f;
}

LPARAM client_pixel(HWND window, Point point) {
    const float scale = pixels_per_point(window);
    // Rounds to the nearest pixel. At a scale of 1.5, the point (10.3, 20) becomes (15, 30), which
    // MAKELPARAM packs with x in the low word and y in the high word.
    const auto x = static_cast<int>(std::lround(point.x * scale));
    const auto y = static_cast<int>(std::lround(point.y * scale));
    return MAKELPARAM(x, y);
}

}  // namespace

void post_key_down(HWND window, UINT virtual_key) {
    // The scan code goes in bits 16 to 23 of lParam and a repeat count of 1 in the low word.
    const UINT scan = ::MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
    ::PostMessageW(window, WM_KEYDOWN, virtual_key, static_cast<LPARAM>(1 | (scan << 16)));
}

void post_key_up(HWND window, UINT virtual_key) {
    // Bits 30 and 31 mark the key as previously down and now being released.
    const UINT scan = ::MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
    ::PostMessageW(window, WM_KEYUP, virtual_key, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
}

// Both messages are queued in order, so the window sees the press before the release.
void post_key(HWND window, UINT virtual_key) {
    post_key_down(window, virtual_key);
    post_key_up(window, virtual_key);
}

// Move, press and release go together: each takes a frame of its own.
void post_click(HWND window, Point point) {
    const LPARAM at = client_pixel(window, point);
    ::PostMessageW(window, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// Posts two press and release pairs and no double-click message, so the window has to recognize
// the second press itself.
void post_double_click(HWND window, Point point) {
    const LPARAM at = client_pixel(window, point);
    ::PostMessageW(window, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(window, WM_LBUTTONUP, 0, at);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// Inverse of client_pixel: 1200 by 900 client pixels at a scale of 1.5 give 800 by 600 points.
Point client_size(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    const float scale = pixels_per_point(window);
    return {static_cast<float>(client.right) / scale, static_cast<float>(client.bottom) / scale};
}

// Copies the whole window rectangle, frame included, from the screen, so anything covering the
// window appears in the shot. On any failure the result stays 0 by 0 with no pixels.
Screenshot capture_window(HWND window) {
    Screenshot shot;
    RECT rect{};
    if (!::GetWindowRect(window, &rect)) return shot;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        // The previous object is selected back before the bitmap is deleted, because GDI does not
        // delete a bitmap still selected into a device context.
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        if (::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY)) {
            const auto* source = static_cast<const std::uint32_t*>(bits);
            shot.width = width;
            shot.height = height;
            shot.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            // The mask clears the top byte of each 32-bit pixel.
            for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i)
                shot.pixels.push_back(source[i] & 0xFFFFFFu);
        }
        ::SelectObject(memory, previous);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return shot;
}

}  // namespace velmora::e2e
