/*
 * Lays out container areas for `Ui`: framed groups, fixed-width columns, scroll areas and top,
 * bottom and central panels. Framed groups and scroll areas paint or size themselves from the size
 * their content took in the previous frame and store this frame's size afterwards, so a change
 * shows one frame later. Auto-shrinking scroll areas set `layout_changed` so that the next frame
 * can follow. Top and bottom panels cut strips from `max_rect_`, and `central_panel` takes what
 * remains, so the central panel has to come last.
 */
#include <cmath>

#include "gui/imgui_bridge.h"
#include "gui/shell_core.h"
#include "gui/ui.h"

namespace velmora::gui {

void Ui::frame(const FrameStyle& style, const std::function<void(Ui&)>& content) { framed(style, std::nullopt, content); }

void Ui::framed(const FrameStyle& style, std::optional<float> content_width, const std::function<void(Ui&)>& content) {
    const Id id = next_auto_id();
    const std::optional<Vec2> measured = measured_size(id);
    const Margin& m = style.inner_margin;
    const Rect avail = available_rect();
    // The background goes under the content, so it is painted first with the size the content had last frame.
    Vec2 last = measured.value_or(Vec2{});
    if (content_width) last.x = *content_width;
    Rect inner_max{{avail.min.x + m.left, avail.min.y + m.top}, {avail.max.x - m.right, avail.max.y - m.bottom}};
    if (content_width) inner_max.max.x = inner_max.min.x + *content_width;
    // With an 8-point margin on every side, `avail.min` at (10,20) and a measured size of 100×40,
    // the content starts at (18,28) and the background spans (10,20) to (126,76).
    const Rect background{{inner_max.min.x - m.left, inner_max.min.y - m.top},
                          {inner_max.min.x + last.x + m.right, inner_max.min.y + last.y + m.bottom}};
    const Painter paint = painter();
    paint.rect_filled(background, style.rounding, style.fill);
    paint.rect_stroke(background, style.rounding, style.stroke, StrokeKind::Inside);
    Ui ui = child(inner_max, Layout::top_down());
    if (content_width) {
        ui.set_min_width(*content_width);
        // A fixed content width also clips across to that width. Vertically, the clip stays at the
        // full available height.
        ui.clip_rect_ = ui.clip_rect_.intersect({{inner_max.min.x, avail.min.y}, {inner_max.max.x, avail.max.y}});
    }
    content(ui);
    Vec2 used = ui.placed_any_ ? ui.min_rect_.size() : Vec2{};
    if (content_width) used.x = *content_width;
    // Gets last frame's size, or nothing when there was none, together with the size used now.
    keep_measured_size(id, measured ? std::optional<Vec2>(last) : std::nullopt, used);
    // The parent advances past the frame as it is now, with margins and the content's new size.
    advance_after({background.min, {inner_max.min.x + used.x + m.right, inner_max.min.y + used.y + m.bottom}});
}

void Ui::exactly_wide(float width, const std::function<void(Ui&)>& content) {
    const Rect avail = available_rect();
    // The child gets exactly `width` and the full available height, and uses this area's layout.
    Ui ui = child({avail.min, {avail.min.x + width, avail.max.y}}, layout_);
    ui.set_min_width(width);
    ui.clip_rect_ = ui.clip_rect_.intersect(ui.max_rect_);
    content(ui);
    // The parent advances by exactly `width`, however wide the content became, and by the
    // content's height.
    advance_after({ui.min_rect_.min, {ui.min_rect_.min.x + width, ui.min_rect_.max.y}});
}

void Ui::scroll_area(Id id, const ScrollAreaOptions& options, const std::function<void(Ui&)>& content) {
    const float ppp = pixels_per_point();
    const Rect avail = available_rect();
    // The height is capped by the available height and is never negative.
    float max_height = std::min(options.max_height.value_or(avail.height()), avail.height());
    max_height = std::max(max_height, 0.0f);
    const auto measured = core_->measured.find(id.value());
    // Until the content has been measured, the area takes its full maximum height.
    const float content_height = measured != core_->measured.end() ? measured->second.y : max_height;
    // With auto-shrink, avail 300, max_height 200 and measured content 120 give an area 120 tall.
    const float height = options.auto_shrink ? std::min(max_height, content_height) : max_height;
    const Rect area = place({avail.width(), height});

    ImGui::SetCursorScreenPos(detail::to_pixels(area.min, ppp));
    // Child windows read their padding when they begin, so the zero padding is popped right after
    // BeginChild.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // ImGui reads a zero child height as 'fill the rest', so the height is kept at one pixel or
    // more.
    ImGui::BeginChild(id.value(), ImVec2(area.width() * ppp, std::max(area.height() * ppp, 1.0f)), false,
                      ImGuiWindowFlags_NavFlattened | ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const Vec2 start = detail::to_points(window->DC.CursorStartPos, ppp);
    const float width = window->WorkRect.GetWidth() / ppp;
    // The inner area has no bottom edge; its content scrolls inside the child window.
    Ui ui(*core_, window, id, {start, {start.x + width, start.y + unbounded_extent}}, Layout::top_down());
    ui.clip_rect_ = detail::to_points(window->InnerClipRect, ppp);
    pass_on_to(ui);
    content(ui);
    const float used = ui.placed_any_ ? ui.min_rect_.max.y - start.y : 0.0f;
    // Small differences of up to half a point are ignored, so a stable height does not force
    // another layout.
    if (measured == core_->measured.end() || std::abs(measured->second.y - used) > 0.5f) {
        core_->measured[id.value()] = {width, used};
        // An auto-shrinking area's height comes from this measurement, so a change asks for
        // another layout pass.
        if (options.auto_shrink) core_->layout_changed = true;
    }
    ImGui::EndChild();
    advance_after(area);
}

namespace {

Color separator_color() { return detail::from_imgui(ImGui::GetStyleColorVec4(ImGuiCol_Separator)); }

}  // namespace

void Ui::fill_panel(Id id, const Rect& panel, const PanelOptions& options, std::optional<Rect> separator,
                    const std::function<void(Ui&)>& content) {
    const Painter paint = painter();
    paint.rect_filled(panel, options.frame.rounding, options.frame.fill);
    paint.rect_stroke(panel, options.frame.rounding, options.frame.stroke, StrokeKind::Inside);
    if (separator) paint.rect_filled(*separator, 0.0f, separator_color());
    const Margin& m = options.frame.inner_margin;
    // The content area is the panel less its inner margin.
    Ui ui(*core_, window_, id, {{panel.min.x + m.left, panel.min.y + m.top}, {panel.max.x - m.right, panel.max.y - m.bottom}},
          Layout::top_down());
    ui.clip_rect_ = panel.intersect(clip_rect_);
    // The panel's `Ui` inherits the enabled state, the enclosing container and the accessibility
    // parent, so closing and fading work inside it as they do outside.
    ui.enabled_ = enabled_;
    ui.container_ = container_;
    ui.container_id_ = container_id_;
    ui.access_parent_ = access_parent_;
    const ImRect clip = detail::to_pixels(ui.clip_rect_, pixels_per_point());
    // ImGui's own clip is narrowed too, so widgets drawn by ImGui stay inside the panel.
    ImGui::PushClipRect(clip.Min, clip.Max, true);
    content(ui);
    ImGui::PopClipRect();
}

void Ui::top_panel(Id id, const PanelOptions& options, const std::function<void(Ui&)>& content) {
    // The panel's height is capped at the space left: with `max_rect_` 0..600 and height 40, the
    // panel takes 0..40, and a separator, if any, takes 39..40.
    const Rect panel{max_rect_.min, {max_rect_.max.x, std::min(max_rect_.max.y, max_rect_.min.y + options.height)}};
    // Later items and panels start below the panel, and the cursor is reset to the new top.
    max_rect_.min.y = panel.max.y;
    reset_cursor();
    std::optional<Rect> separator;
    if (options.separator_line) separator = Rect{{panel.min.x, panel.max.y - 1.0f}, panel.max};
    fill_panel(id, panel, options, separator, content);
}

void Ui::bottom_panel(Id id, const PanelOptions& options, const std::function<void(Ui&)>& content) {
    // The panel is cut from the bottom and never reaches above the top of the remaining area.
    const Rect panel{{max_rect_.min.x, std::max(max_rect_.min.y, max_rect_.max.y - options.height)}, max_rect_.max};
    max_rect_.max.y = panel.min.y;
    reset_cursor();
    std::optional<Rect> separator;
    if (options.separator_line) separator = Rect{panel.min, {panel.max.x, panel.min.y + 1.0f}};
    fill_panel(id, panel, options, separator, content);
}

void Ui::central_panel(Id id, const PanelOptions& options, const std::function<void(Ui&)>& content) {
    fill_panel(id, max_rect_, options, std::nullopt, content);
    // After the central panel no space remains, so any panel added later gets zero height.
    max_rect_.min.y = max_rect_.max.y;
}

}  // namespace velmora::gui
