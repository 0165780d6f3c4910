#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace velmora::e2e {

// A point in the window's client area, in points (logical pixels).
struct Point {
    float x = 0;
    float y = 0;
};

// Input posted to the window as the system delivers it: what a user's keyboard and mouse send, without
// needing the window in the foreground.
void post_key(HWND window, UINT virtual_key);
void post_key_down(HWND window, UINT virtual_key);
void post_key_up(HWND window, UINT virtual_key);
void post_click(HWND window, Point point);
void post_double_click(HWND window, Point point);

// The window's client size in points.
[[nodiscard]] Point client_size(HWND window);

// The window as it shows on the screen, read back from the screen: 0xRRGGBB per pixel, row by row.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};
[[nodiscard]] Screenshot capture_window(HWND window);

}  // namespace velmora::e2e
