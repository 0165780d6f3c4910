/*
 * Draws shapes, text and images onto one ImGui draw list for a point-based UI. Each call converts
 * points to pixels with the core's pixels-per-point and converts premultiplied colours to ImGui
 * colours at the painter's opacity. Calls that would draw nothing return early, and every drawing
 * call runs inside `with_clip_pushed`, which applies the painter's clip rectangle. `with_clip`
 * makes a narrower painter on the same list.
 */
#include "gui/painter.h"

#include <vector>

#include "gui/imgui_bridge.h"
#include "gui/shell_core.h"

namespace velmora::gui {

namespace {

// Half a pixel of tolerance keeps float noise from counting as a different clip rectangle.
bool same_point(const ImVec2& a, const ImVec2& b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; }

}  // namespace

void Painter::with_clip_pushed(auto&& paint) const {
    // A painter without a draw list draws nothing.
    if (list_ == nullptr) return;
    const ImRect clip = detail::to_pixels(clip_, core_->pixels_per_point());
    // An empty or inverted clip rectangle hides everything, so nothing is sent to the list.
    if (clip.Min.x >= clip.Max.x || clip.Min.y >= clip.Max.y) return;
    // When the list already clips to this rectangle, drawing goes straight in without a push and
    // pop.
    if (same_point(clip.Min, list_->GetClipRectMin()) && same_point(clip.Max, list_->GetClipRectMax())) {
        paint();
        return;
    }
    // With the last argument true, the pushed rectangle is intersected with the list's current
    // clip, so a painter never draws outside its enclosing clip.
    list_->PushClipRect(clip.Min, clip.Max, true);
    paint();
    list_->PopClipRect();
}

void Painter::rect_filled(Rect rect, float rounding, Color fill) const {
    if (fill.is_transparent()) return;
    const float ppp = core_->pixels_per_point();
    with_clip_pushed([&] {
        list_->AddRectFilled(detail::to_pixels(rect.min, ppp), detail::to_pixels(rect.max, ppp),
                             detail::to_imgui(fill, opacity_), rounding * ppp);
    });
}

void Painter::rect_stroke(Rect rect, float rounding, Stroke stroke, StrokeKind kind) const {
    if (!stroke.visible()) return;
    const float ppp = core_->pixels_per_point();
    const float half = stroke.width * 0.5f;
    // `offset` moves the stroke's centre line so its edge lands on `rect`. With a width of 2,
    // Inside shrinks the path by 1, Outside grows it by 1, and Middle leaves it as is.
    const float offset = kind == StrokeKind::Inside ? half : kind == StrokeKind::Outside ? -half : 0.0f;
    const Rect path = rect.shrink(offset);
    // The corner radius follows the path: a rounding of 6 becomes 5 for an Inside stroke of width
    // 2. It never drops below 0.
    const float path_rounding = std::max(0.0f, rounding - offset);
    with_clip_pushed([&] {
        list_->PathRect(detail::to_pixels(path.min, ppp), detail::to_pixels(path.max, ppp), path_rounding * ppp);
        list_->PathStroke(detail::to_imgui(stroke.color, opacity_), ImDrawFlags_Closed, stroke.width * ppp);
    });
}

void Painter::line(Vec2 a, Vec2 b, Stroke stroke) const {
    const Vec2 points[] = {a, b};
    polyline(points, stroke);
}

void Painter::polyline(std::span<const Vec2> points, Stroke stroke) const {
    if (!stroke.visible() || points.size() < 2) return;
    const float ppp = core_->pixels_per_point();
    std::vector<ImVec2> pixels;
    pixels.reserve(points.size());
    // Points are converted once, outside the clipped call.
    for (const Vec2 p : points) pixels.push_back(detail::to_pixels(p, ppp));
    with_clip_pushed([&] {
        list_->AddPolyline(pixels.data(), static_cast<int>(pixels.size()), detail::to_imgui(stroke.color, opacity_),
                           ImDrawFlags_None, stroke.width * ppp);
    });
}

void Painter::circle_filled(Vec2 center, float radius, Color fill) const {
    if (fill.is_transparent() || radius <= 0.0f) return;
    const float ppp = core_->pixels_per_point();
    with_clip_pushed(
        [&] { list_->AddCircleFilled(detail::to_pixels(center, ppp), radius * ppp, detail::to_imgui(fill, opacity_)); });
}

void Painter::circle_stroke(Vec2 center, float radius, Stroke stroke) const {
    if (!stroke.visible() || radius <= 0.0f) return;
    const float ppp = core_->pixels_per_point();
    with_clip_pushed([&] {
        // A segment count of 0 lets ImGui choose one from the radius.
        list_->AddCircle(detail::to_pixels(center, ppp), radius * ppp, detail::to_imgui(stroke.color, opacity_), 0,
                         stroke.width * ppp);
    });
}

void Painter::text(Vec2 top_left, const TextLayout& layout) const {
    if (layout.text.empty() || layout.color.is_transparent()) return;
    const float ppp = core_->pixels_per_point();
    // The font is picked by size. The text and its size are also passed to the font store each
    // time text is drawn.
    ImFont* font = core_->fonts->font_for(layout.font_size);
    core_->fonts->note_text(layout.text, layout.font_size);
    with_clip_pushed([&] {
        // ImGui takes the wrap width in pixels; a width of 0 draws a single row.
        list_->AddText(font, layout.font_size * ppp, detail::to_pixels(top_left, ppp),
                       detail::to_imgui(layout.color, opacity_), layout.text.data(),
                       layout.text.data() + layout.text.size(), layout.wrap_width * ppp);
    });
}

void Painter::image(const TextureHandle& texture, Rect rect, Color tint, float rounding) const {
    const auto& slot = texture.slot();
    if (!slot || !slot->view || tint.is_transparent()) return;
    const float ppp = core_->pixels_per_point();
    // Kept alive until the frame is on the screen, even if the handle is released meanwhile.
    core_->textures_drawn.push_back(slot);
    with_clip_pushed([&] {
        // UVs from (0,0) to (1,1) map the whole texture onto `rect`.
        list_->AddImageRounded(static_cast<ImTextureID>(slot->view.get()), detail::to_pixels(rect.min, ppp),
                               detail::to_pixels(rect.max, ppp), ImVec2(0, 0), ImVec2(1, 1),
                               detail::to_imgui(tint, opacity_), rounding * ppp);
    });
}

}  // namespace velmora::gui
