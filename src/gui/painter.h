#pragma once

#include <span>
#include <string>

#include "gui/geometry.h"
#include "gui/texture.h"

struct ImDrawList;

namespace velmora::gui {

namespace detail {
struct ShellCore;
}

// One laid-out row of text, unpainted: the text as shown ("…" ends it when it was cut) and its size.
struct TextLayout {
    std::string text;
    float font_size = 0.0f;
    Color color;
    Vec2 size;
    bool elided = false;
    // Wrapping width in points; 0 for a single row.
    float wrap_width = 0.0f;

    [[nodiscard]] bool empty() const { return text.empty(); }
};

enum class StrokeKind { Inside, Middle, Outside };

// Paints shapes on one layer, clipped, at the opacity of the area it belongs to (faded when disabled).
// Coordinates are points relative to the window's client area.
class Painter {
public:
    Painter(detail::ShellCore& core, ImDrawList* list, Rect clip, float opacity)
        : core_(&core), list_(list), clip_(clip), opacity_(opacity) {}

    [[nodiscard]] Rect clip_rect() const { return clip_; }
    [[nodiscard]] Painter with_clip(Rect clip) const { return {*core_, list_, clip_.intersect(clip), opacity_}; }
    [[nodiscard]] float opacity() const { return opacity_; }

    void rect_filled(Rect rect, float rounding, Color fill) const;
    void rect_stroke(Rect rect, float rounding, Stroke stroke, StrokeKind kind = StrokeKind::Middle) const;
    void line(Vec2 a, Vec2 b, Stroke stroke) const;
    // An open line strip through the points in order, the stroke centred on it.
    void polyline(std::span<const Vec2> points, Stroke stroke) const;
    void circle_filled(Vec2 center, float radius, Color fill) const;
    void circle_stroke(Vec2 center, float radius, Stroke stroke) const;
    // The layout's top-left corner at `top_left`, in the layout's colour.
    void text(Vec2 top_left, const TextLayout& layout) const;
    // The whole texture stretched into `rect`, multiplied by `tint` (premultiplied; white leaves it unchanged).
    void image(const TextureHandle& texture, Rect rect, Color tint = Color::white(), float rounding = 0.0f) const;

private:
    void with_clip_pushed(auto&& paint) const;

    detail::ShellCore* core_;
    ImDrawList* list_;
    Rect clip_;
    float opacity_;
};

}  // namespace velmora::gui
