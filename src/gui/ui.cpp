#include "gui/ui.h"

#include <cmath>
#include <limits>

#include "gui/imgui_bridge.h"
#include "gui/shell_core.h"
#include "gui/text_layout.h"
#include "gui/theme.h"

namespace velmora::gui {

namespace {

constexpr Vec2 default_spacing{8.0f, 4.0f};
// Areas without a bottom (scroll contents) still need finite numbers.
constexpr float unbounded = 1.0e6f;

float aligned(float start, float extent, float size, Align align) {
    // Nothing is centred in an area without an end.
    if (!std::isfinite(extent) || extent >= unbounded * 0.5f) return start;
    switch (align) {
        case Align::Min:
            return start;
        case Align::Center:
            return start + (extent - size) * 0.5f;
        case Align::Max:
            return start + extent - size;
    }
    return start;
}

Vec2 start_cursor(const Rect& r, Direction d) {
    switch (d) {
        case Direction::LeftToRight:
            return {r.min.x, r.min.y};
        case Direction::RightToLeft:
            return {r.max.x, r.min.y};
        case Direction::TopDown:
            return {r.min.x, r.min.y};
        case Direction::BottomUp:
            return {r.min.x, r.max.y};
    }
    return r.min;
}

// Whether the pointer is over the rectangle in this window, with nothing held and no modal above it.
bool hovering(ImGuiWindow* window, const ImRect& bb) {
    ImGuiContext& g = *GImGui;
    if (g.HoveredWindow != window) return false;
    if (ImGuiWindow* modal = ImGui::GetTopMostPopupModal(); modal && !ImGui::IsWindowChildOf(window, modal, true))
        return false;
    if (g.ActiveId != 0 && !g.ActiveIdAllowOverlap) return false;
    return ImGui::IsMouseHoveringRect(bb.Min, bb.Max);
}

}  // namespace

Ui::Ui(detail::ShellCore& core, ImGuiWindow* window, Id id, Rect max_rect, Layout layout)
    : core_(&core),
      context_(core),
      window_(window),
      id_(id),
      layout_(layout),
      max_rect_(max_rect),
      clip_rect_(max_rect),
      spacing_(default_spacing),
      enabled_((GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) == 0) {
    cursor_ = start_cursor(max_rect_, layout_.main);
    min_rect_ = {cursor_, cursor_};
}

Id Ui::next_auto_id() { return id_.with(++auto_id_); }

float Ui::pixels_per_point() const { return core_->pixels_per_point(); }
float Ui::default_text_size() const { return detail::body_text_size; }
float Ui::interact_height() const { return default_text_size() + 8.0f; }

Rect Ui::available_rect() const {
    Rect r = max_rect_;
    switch (layout_.main) {
        case Direction::LeftToRight:
            r.min.x = cursor_.x;
            break;
        case Direction::RightToLeft:
            r.max.x = cursor_.x;
            break;
        case Direction::TopDown:
            r.min.y = cursor_.y;
            break;
        case Direction::BottomUp:
            r.max.y = cursor_.y;
            break;
    }
    r.max.x = std::max(r.max.x, r.min.x);
    r.max.y = std::max(r.max.y, r.min.y);
    return r;
}

Rect Ui::place(Vec2 size) {
    const Rect avail = available_rect();
    Rect frame;
    switch (layout_.main) {
        case Direction::TopDown:
            frame = {avail.min, {avail.max.x, avail.min.y + size.y}};
            break;
        case Direction::BottomUp:
            frame = {{avail.min.x, avail.max.y - size.y}, avail.max};
            break;
        case Direction::LeftToRight:
            frame = {avail.min, {avail.min.x + size.x, avail.max.y}};
            break;
        case Direction::RightToLeft:
            frame = {{avail.max.x - size.x, avail.min.y}, avail.max};
            break;
    }
    Rect rect;
    if (layout_.horizontal()) {
        const float height = layout_.cross_justify ? frame.height() : size.y;
        const float top = aligned(frame.min.y, frame.height(), height, layout_.cross);
        rect = {{frame.min.x, top}, {frame.max.x, top + height}};
    } else {
        const float width = layout_.cross_justify ? frame.width() : size.x;
        const float left = aligned(frame.min.x, frame.width(), width, layout_.cross);
        rect = {{left, frame.min.y}, {left + width, frame.max.y}};
    }
    return rect;
}

void Ui::advance_after(Rect rect) {
    switch (layout_.main) {
        case Direction::TopDown:
            cursor_.y = rect.max.y + spacing_.y;
            break;
        case Direction::BottomUp:
            cursor_.y = rect.min.y - spacing_.y;
            break;
        case Direction::LeftToRight:
            cursor_.x = rect.max.x + spacing_.x;
            break;
        case Direction::RightToLeft:
            cursor_.x = rect.min.x - spacing_.x;
            break;
    }
    min_rect_ = placed_any_ ? min_rect_.union_with(rect) : rect;
    placed_any_ = true;
    extend_window_content(rect);
}

void Ui::extend_window_content(Rect rect) const {
    const ImVec2 max = detail::to_pixels(rect.max, pixels_per_point());
    window_->DC.CursorMaxPos = ImMax(window_->DC.CursorMaxPos, max);
    window_->DC.IdealMaxPos = ImMax(window_->DC.IdealMaxPos, max);
}

void Ui::set_min_width(float width) {
    min_width_ = std::max(min_width_, width);
    const Rect wanted{min_rect_.min, {min_rect_.min.x + min_width_, min_rect_.max.y}};
    min_rect_ = min_rect_.union_with(wanted);
    extend_window_content(min_rect_);
}

void Ui::set_max_width(float width) {
    if (layout_.main == Direction::RightToLeft)
        max_rect_.min.x = std::max(max_rect_.min.x, max_rect_.max.x - width);
    else
        max_rect_.max.x = std::min(max_rect_.max.x, max_rect_.min.x + width);
}

Response Ui::allocate_exact_size(Vec2 size, Sense sense) {
    const Rect rect = place(size);
    advance_after(rect);
    return interact(rect, next_auto_id(), sense);
}

Response Ui::allocate_rect(Rect rect, Sense sense) {
    advance_after(rect);
    return interact(rect, next_auto_id(), sense);
}

void Ui::add_space(float amount) {
    switch (layout_.main) {
        case Direction::TopDown:
            cursor_.y += amount;
            break;
        case Direction::BottomUp:
            cursor_.y -= amount;
            break;
        case Direction::LeftToRight:
            cursor_.x += amount;
            break;
        case Direction::RightToLeft:
            cursor_.x -= amount;
            break;
    }
}

Response Ui::interact(Rect rect, Id id, Sense sense) {
    ImGuiContext& g = *GImGui;
    const ImRect bb = detail::to_pixels(rect, pixels_per_point());
    Response response;
    response.id = id;
    response.rect = rect;
    response.enabled = enabled_;
    if (!sense.interactive()) {
        // Hover-only widgets take no hover id, so whatever lies beneath them still gets presses.
        response.hovered = enabled_ && hovering(window_, bb);
        return response;
    }
    const ImGuiID imgui_id = id.value();
    if (!ImGui::ItemAdd(bb, imgui_id)) return response;  // clipped away

    // Later widgets lie above earlier ones: an item under another one lets it take the hover.
    bool hovered = false, held = false;
    const bool pressed = ImGui::ButtonBehavior(bb, imgui_id, &hovered, &held, ImGuiButtonFlags_AllowItemOverlap);
    ImGui::SetItemAllowOverlap();
    response.hovered = hovered;
    if (sense.click) {
        response.clicked = pressed || core_->injected_click == imgui_id;
        // A pointer release completes the click; its press counted the clicks in a row.
        const bool by_pointer = pressed && g.IO.MouseReleased[0];
        response.double_clicked = by_pointer && core_->press_click_count == 2;
        response.triple_clicked = by_pointer && core_->press_click_count == 3;
    }
    if (sense.drag) {
        response.dragged = held && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
        bool& was_dragging = core_->dragging[imgui_id];
        response.drag_started = response.dragged && !was_dragging;
        was_dragging = response.dragged;
        if (!held) core_->dragging.erase(imgui_id);
    }
    if (enabled_ && sense.click) core_->focusables.push_back({imgui_id, window_, bb});
    response.has_focus = g.NavId == imgui_id && g.NavWindow == window_;
    if (response.has_focus) {
        response.gained_focus = core_->reported_focus != imgui_id;
        core_->reported_focus = imgui_id;
    }
    ImGui::RenderNavHighlight(bb, imgui_id);
    return response;
}

Ui Ui::child(Rect max_rect, Layout layout) {
    Ui ui(*core_, window_, next_auto_id(), max_rect, layout);
    ui.clip_rect_ = clip_rect_;
    ui.spacing_ = spacing_;
    ui.enabled_ = enabled_;
    ui.container_ = container_;
    ui.container_id_ = container_id_;
    return ui;
}

void Ui::run_child(Ui& child, const std::function<void(Ui&)>& content) {
    content(child);
    if (child.placed_any_ || child.min_width_ > 0.0f) advance_after(child.min_rect_);
}

void Ui::run_measured(Id id, Layout layout, Rect max_rect, const std::function<void(Ui&)>& content) {
    // Centring needs the group's size before its items are placed: take last frame's.
    const auto measured = core_->measured.find(id.value());
    const Vec2 size = measured != core_->measured.end() ? measured->second : Vec2{};
    Rect inner = max_rect;
    if (layout.horizontal()) {
        const float left = max_rect.min.x + std::max(0.0f, (max_rect.width() - size.x) * 0.5f);
        inner.min.x = left;
        inner.max.x = std::min(max_rect.max.x, left + size.x + 0.5f);
        if (layout.main == Direction::RightToLeft) inner.max.x = max_rect.max.x - (left - max_rect.min.x);
    } else {
        const float top = max_rect.min.y + std::max(0.0f, (max_rect.height() - size.y) * 0.5f);
        inner.min.y = top;
    }
    Ui ui = child(inner, layout);
    ui.layout_.main_center = false;
    content(ui);
    const Vec2 used = ui.placed_any_ ? ui.min_rect_.size() : Vec2{};
    if (measured == core_->measured.end() || std::abs(used.x - size.x) > 0.5f || std::abs(used.y - size.y) > 0.5f) {
        core_->measured[id.value()] = used;
        core_->layout_changed = true;
    }
    if (ui.placed_any_) advance_after(max_rect);
}

void Ui::with_layout(Layout layout, const std::function<void(Ui&)>& content) {
    if (layout.main_center) {
        run_measured(next_auto_id(), layout, available_rect(), content);
        return;
    }
    Ui ui = child(available_rect(), layout);
    run_child(ui, content);
}

void Ui::horizontal(const std::function<void(Ui&)>& content, Direction direction) {
    const Id id = next_auto_id();
    const auto measured = core_->measured.find(id.value());
    const float height = std::max(interact_height(), measured != core_->measured.end() ? measured->second.y : 0.0f);
    const Rect avail = available_rect();
    const Layout row = direction == Direction::RightToLeft ? Layout::right_to_left(Align::Center) : Layout::left_to_right(Align::Center);
    Ui ui = child({avail.min, {avail.max.x, avail.min.y + height}}, row);
    content(ui);
    const float used = ui.placed_any_ ? ui.min_rect_.height() : 0.0f;
    if (measured == core_->measured.end() || std::abs(measured->second.y - used) > 0.5f) {
        core_->measured[id.value()] = {0.0f, used};
        if (used > height) core_->layout_changed = true;
    }
    if (ui.placed_any_) advance_after({ui.min_rect_.min, {ui.min_rect_.max.x, ui.min_rect_.min.y + std::max(height, used)}});
}

void Ui::vertical_centered(const std::function<void(Ui&)>& content) { with_layout(Layout::top_down(Align::Center), content); }

void Ui::scope(const std::function<void(Ui&)>& content) {
    Ui ui = child(available_rect(), layout_);
    run_child(ui, content);
}

void Ui::enabled_scope(bool enabled, const std::function<void(Ui&)>& content) {
    const bool disable = !enabled && enabled_;
    if (disable) ImGui::BeginDisabled(true);
    Ui ui = child(available_rect(), layout_);
    ui.enabled_ = enabled_ && enabled;
    run_child(ui, content);
    if (disable) ImGui::EndDisabled();
}

void Ui::frame(const FrameStyle& style, const std::function<void(Ui&)>& content) {
    const Id id = next_auto_id();
    const auto measured = core_->measured.find(id.value());
    const Margin& m = style.inner_margin;
    const Rect avail = available_rect();
    // The background goes under the content, so it is painted first with the size the content had last frame.
    const Vec2 last = measured != core_->measured.end() ? measured->second : Vec2{};
    const Rect inner_max{{avail.min.x + m.left, avail.min.y + m.top}, {avail.max.x - m.right, avail.max.y - m.bottom}};
    Ui ui = child(inner_max, Layout::top_down());
    const Rect background{{inner_max.min.x - m.left, inner_max.min.y - m.top},
                          {inner_max.min.x + last.x + m.right, inner_max.min.y + last.y + m.bottom}};
    const Painter paint = painter();
    paint.rect_filled(background, style.rounding, style.fill);
    paint.rect_stroke(background, style.rounding, style.stroke, StrokeKind::Inside);
    content(ui);
    const Vec2 used = ui.placed_any_ || ui.min_width_ > 0.0f ? ui.min_rect_.size() : Vec2{};
    if (measured == core_->measured.end() || std::abs(used.x - last.x) > 0.5f || std::abs(used.y - last.y) > 0.5f) {
        core_->measured[id.value()] = used;
        core_->layout_changed = true;
    }
    advance_after({background.min, {inner_max.min.x + used.x + m.right, inner_max.min.y + used.y + m.bottom}});
}

void Ui::scroll_area(Id id, const ScrollAreaOptions& options, const std::function<void(Ui&)>& content) {
    const float ppp = pixels_per_point();
    const Rect avail = available_rect();
    float max_height = std::min(options.max_height.value_or(avail.height()), avail.height());
    max_height = std::max(max_height, 0.0f);
    const auto measured = core_->measured.find(id.value());
    const float content_height = measured != core_->measured.end() ? measured->second.y : max_height;
    const float height = options.auto_shrink ? std::min(max_height, content_height) : max_height;
    const Rect area = place({avail.width(), height});

    ImGui::SetCursorScreenPos(detail::to_pixels(area.min, ppp));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::BeginChild(id.value(), ImVec2(area.width() * ppp, std::max(area.height() * ppp, 1.0f)), false,
                      ImGuiWindowFlags_NavFlattened | ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const Vec2 start = detail::to_points(window->DC.CursorStartPos, ppp);
    const float width = window->WorkRect.GetWidth() / ppp;
    Ui ui(*core_, window, id, {start, {start.x + width, start.y + unbounded}}, Layout::top_down());
    ui.clip_rect_ = detail::to_points(window->InnerClipRect, ppp).intersect(clip_rect_);
    ui.spacing_ = spacing_;
    ui.enabled_ = enabled_;
    ui.container_ = container_;
    ui.container_id_ = container_id_;
    content(ui);
    const float used = ui.placed_any_ ? ui.min_rect_.max.y - start.y : 0.0f;
    if (measured == core_->measured.end() || std::abs(measured->second.y - used) > 0.5f) {
        core_->measured[id.value()] = {width, used};
        if (options.auto_shrink) core_->layout_changed = true;
    }
    ImGui::EndChild();
    advance_after(area);
}

namespace {

Color separator_color() { return detail::from_imgui(ImGui::GetStyleColorVec4(ImGuiCol_Separator)); }

}  // namespace

void Ui::top_panel(Id id, const PanelOptions& options, const std::function<void(Ui&)>& content) {
    const Rect panel{max_rect_.min, {max_rect_.max.x, std::min(max_rect_.max.y, max_rect_.min.y + options.height)}};
    max_rect_.min.y = panel.max.y;
    cursor_ = start_cursor(max_rect_, layout_.main);
    const Painter paint = painter();
    paint.rect_filled(panel, options.frame.rounding, options.frame.fill);
    paint.rect_stroke(panel, options.frame.rounding, options.frame.stroke, StrokeKind::Inside);
    if (options.separator_line) paint.rect_filled({{panel.min.x, panel.max.y - 1.0f}, panel.max}, 0.0f, separator_color());
    const Margin& m = options.frame.inner_margin;
    Ui ui(*core_, window_, id, {{panel.min.x + m.left, panel.min.y + m.top}, {panel.max.x - m.right, panel.max.y - m.bottom}},
          Layout::top_down());
    ui.clip_rect_ = panel.intersect(clip_rect_);
    ui.enabled_ = enabled_;
    const ImRect clip = detail::to_pixels(ui.clip_rect_, pixels_per_point());
    ImGui::PushClipRect(clip.Min, clip.Max, true);
    content(ui);
    ImGui::PopClipRect();
}

void Ui::bottom_panel(Id id, const PanelOptions& options, const std::function<void(Ui&)>& content) {
    const Rect panel{{max_rect_.min.x, std::max(max_rect_.min.y, max_rect_.max.y - options.height)}, max_rect_.max};
    max_rect_.max.y = panel.min.y;
    cursor_ = start_cursor(max_rect_, layout_.main);
    const Painter paint = painter();
    paint.rect_filled(panel, options.frame.rounding, options.frame.fill);
    paint.rect_stroke(panel, options.frame.rounding, options.frame.stroke, StrokeKind::Inside);
    if (options.separator_line) paint.rect_filled({panel.min, {panel.max.x, panel.min.y + 1.0f}}, 0.0f, separator_color());
    const Margin& m = options.frame.inner_margin;
    Ui ui(*core_, window_, id, {{panel.min.x + m.left, panel.min.y + m.top}, {panel.max.x - m.right, panel.max.y - m.bottom}},
          Layout::top_down());
    ui.clip_rect_ = panel.intersect(clip_rect_);
    ui.enabled_ = enabled_;
    const ImRect clip = detail::to_pixels(ui.clip_rect_, pixels_per_point());
    ImGui::PushClipRect(clip.Min, clip.Max, true);
    content(ui);
    ImGui::PopClipRect();
}

void Ui::central_panel(Id id, const PanelOptions& options, const std::function<void(Ui&)>& content) {
    const Rect panel = max_rect_;
    const Painter paint = painter();
    paint.rect_filled(panel, options.frame.rounding, options.frame.fill);
    paint.rect_stroke(panel, options.frame.rounding, options.frame.stroke, StrokeKind::Inside);
    const Margin& m = options.frame.inner_margin;
    Ui ui(*core_, window_, id, {{panel.min.x + m.left, panel.min.y + m.top}, {panel.max.x - m.right, panel.max.y - m.bottom}},
          Layout::top_down());
    ui.clip_rect_ = panel.intersect(clip_rect_);
    ui.enabled_ = enabled_;
    const ImRect clip = detail::to_pixels(ui.clip_rect_, pixels_per_point());
    ImGui::PushClipRect(clip.Min, clip.Max, true);
    content(ui);
    ImGui::PopClipRect();
    max_rect_.min.y = max_rect_.max.y;
}

Painter Ui::painter() const { return Painter(*core_, window_->DrawList, clip_rect_, ImGui::GetStyle().Alpha); }

void Ui::describe(const Response& response, AccessDescription description) {
    std::optional<AccessEventKind> kind;
    if (response.clicked) kind = AccessEventKind::Clicked;
    else if (response.double_clicked) kind = AccessEventKind::DoubleClicked;
    else if (response.triple_clicked) kind = AccessEventKind::TripleClicked;
    else if (response.gained_focus) kind = AccessEventKind::FocusGained;
    else if (response.changed) kind = AccessEventKind::ValueChanged;
    if (kind) core_->access.events.push_back({*kind, response.id, description});
    core_->access.nodes.push_back({response.id, std::move(description), response.rect, response.has_focus});
}

void Ui::close_container() {
    if (container_ == Container::Popup) ImGui::CloseCurrentPopup();
    if (container_ == Container::Modal) core_->close_requests.insert(container_id_.value());
}

void Ui::on_hover_text(const Response& response, std::string_view text) {
    if (!response.hovered || text.empty()) return;
    const float ppp = pixels_per_point();
    ImGui::BeginTooltip();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const Vec2 start = detail::to_points(window->DC.CursorStartPos, ppp);
    Ui ui(*core_, window, response.id.with("tooltip"), {start, {start.x + 360.0f, start.y + unbounded}}, Layout::top_down());
    ui.label(text, {.wrap = TextWrap::Wrap});
    ImGui::EndTooltip();
}

void Ui::popup_below(const Response& anchor, const PopupOptions& options, const std::function<void(Ui&)>& content) {
    const ImGuiID popup_id = anchor.id.with("popup").value();
    // While the popup is open the anchor lies under it and takes no press: the press outside the popup
    // closes it, and no click on the anchor follows. A click on the anchor therefore only ever opens it.
    if (anchor.clicked) {
        if (ImGui::IsPopupOpen(popup_id, ImGuiPopupFlags_None))
            ImGui::ClosePopupToLevel(GImGui->BeginPopupStack.Size, true);
        else
            ImGui::OpenPopupEx(popup_id);
    }
    if (!ImGui::IsPopupOpen(popup_id, ImGuiPopupFlags_None)) return;

    const float ppp = pixels_per_point();
    const float display_width = ImGui::GetIO().DisplaySize.x / ppp;
    const bool right_half = anchor.rect.center().x > display_width * 0.5f;
    const Vec2 at{right_half ? anchor.rect.max.x : anchor.rect.min.x, anchor.rect.max.y + 2.0f};
    ImGui::SetNextWindowPos(detail::to_pixels(at, ppp), ImGuiCond_Always, ImVec2(right_half ? 1.0f : 0.0f, 0.0f));
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    if (!ImGui::BeginPopupEx(popup_id, flags)) return;
    core_->popups_begun.insert(popup_id);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const Vec2 start = detail::to_points(window->DC.CursorStartPos, ppp);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    Ui ui(*core_, window, Id::from_value(popup_id), {start, {std::max(start.x + options.min_width, display.x / ppp - 8.0f), start.y + unbounded}},
          Layout::top_down());
    ui.container_ = Container::Popup;
    ui.container_id_ = Id::from_value(popup_id);
    ui.set_min_width(options.min_width);
    content(ui);
    ImGui::EndPopup();
}

}  // namespace velmora::gui
