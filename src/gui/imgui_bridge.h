#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "gui/geometry.h"

namespace velmora::gui::detail {

// Dear ImGui works in pixels of the client area; the vocabulary works in points.
[[nodiscard]] inline ImVec2 to_pixels(Vec2 p, float ppp) { return {p.x * ppp, p.y * ppp}; }
[[nodiscard]] inline ImRect to_pixels(const Rect& r, float ppp) { return {to_pixels(r.min, ppp), to_pixels(r.max, ppp)}; }
[[nodiscard]] inline Vec2 to_points(ImVec2 p, float ppp) { return {p.x / ppp, p.y / ppp}; }
[[nodiscard]] inline Rect to_points(const ImRect& r, float ppp) { return {to_points(r.Min, ppp), to_points(r.Max, ppp)}; }

// Premultiplied colours become the straight alpha that ImGui's renderer blends with.
[[nodiscard]] inline ImU32 to_imgui(Color c, float opacity = 1.0f) {
    if (c.a == 0) return 0;
    const auto straight = [&](std::uint8_t v) { return std::min(255, (v * 255 + c.a / 2) / c.a); };
    const int alpha = static_cast<int>(std::lround(c.a * std::clamp(opacity, 0.0f, 1.0f)));
    return IM_COL32(straight(c.r), straight(c.g), straight(c.b), alpha);
}

[[nodiscard]] inline Color from_imgui(const ImVec4& c) {
    const auto channel = [&](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v * c.w, 0.0f, 1.0f) * 255.0f)); };
    return {channel(c.x), channel(c.y), channel(c.z), static_cast<std::uint8_t>(std::lround(std::clamp(c.w, 0.0f, 1.0f) * 255.0f))};
}

}  // namespace velmora::gui::detail
