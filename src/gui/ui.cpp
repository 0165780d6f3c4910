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

float aligned(float start, float extent, float size, Align align) {
    // Nothing is centred in an area without an end.
    if (!std::isfinite(extent) || extent >= unbounded_extent * 0.5f) return start;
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
    reset_cursor();
    min_rect_ = {cursor_, cursor_};
}

void Ui::reset_cursor() {
    switch (layout_.main) {
        case Direction::LeftToRight:
        case Direction::TopDown:
            cursor_ = max_rect_.min;
            break;
        case Direction::RightToLeft:
            cursor_ = {max_rect_.max.x, max_rect_.min.y};
            break;
        case Direction::BottomUp:
            cursor_ = {max_rect_.min.x, max_rect_.max.y};
            break;
    }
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
    const Rect wanted = layout_.main == Direction::RightToLeft
                            ? Rect{{min_rect_.max.x - min_width_, min_rect_.min.y}, min_rect_.max}
                            : Rect{min_rect_.min, {min_rect_.min.x + min_width_, min_rect_.max.y}};
    // The area now takes room even before its first item.
    min_rect_ = min_rect_.union_with(wanted);
    placed_any_ = true;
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

Response Ui::allocate_exact_size(Vec2 size, Sense sense, Id id) {
    const Rect rect = place(size);
    advance_after(rect);
    return interact(rect, id, sense);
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
    const float ppp = pixels_per_point();
    const ImRect bb = detail::to_pixels(rect, ppp);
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
    // Widgets scrolled out of view stay keyboard stops: Tab scrolls them into view.
    if (enabled_ && sense.click) core_->focusables.push_back({imgui_id, window_, bb, false});
    // A client of UI Automation activated it; a widget disabled since then ignores that, and one outside
    // its scroll area's view is scrolled into it first, so that the user sees what the click did.
    bool injected = enabled_ && sense.click && core_->injected_click == imgui_id;
    if (injected && !core_->click_was_deferred && !detail::to_pixels(clip_rect_, ppp).Contains(bb)) {
        ImGui::ScrollToBringRectIntoView(window_, bb);
        core_->deferred_click = imgui_id;
        core_->want_frames(1);
        injected = false;
    }
    // Dear ImGui keeps an item pressed only while it is submitted under an id it has seen through
    // GetID; ours come from elsewhere, so without this a press held over more than one frame (any real
    // one, or one across a frame laid out again) loses the item and never ends in a click.
    ImGui::KeepAliveID(imgui_id);
    if (!ImGui::ItemAdd(bb, imgui_id)) return response;  // clipped away

    // Later widgets lie above earlier ones: an item under another one lets it take the hover.
    bool hovered = false, held = false;
    const bool pressed = ImGui::ButtonBehavior(bb, imgui_id, &hovered, &held, ImGuiButtonFlags_AllowItemOverlap);
    ImGui::SetItemAllowOverlap();
    response.hovered = hovered;
    if (sense.click) {
        response.clicked = pressed || injected;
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
    response.has_focus = g.NavId == imgui_id && g.NavWindow == window_;
    if (response.has_focus) {
        response.gained_focus = core_->reported_focus != imgui_id;
        core_->reported_focus = imgui_id;
    }
    ImGui::RenderNavHighlight(bb, imgui_id);
    return response;
}

void Ui::pass_on_to(Ui& nested) const {
    nested.clip_rect_ = nested.clip_rect_.intersect(clip_rect_);
    nested.spacing_ = spacing_;
    nested.enabled_ = enabled_;
    nested.container_ = container_;
    nested.container_id_ = container_id_;
    nested.access_parent_ = access_parent_;
}

Ui Ui::child(Rect max_rect, Layout layout) {
    Ui ui(*core_, window_, next_auto_id(), max_rect, layout);
    ui.clip_rect_ = clip_rect_;
    pass_on_to(ui);
    return ui;
}

void Ui::run_child(Ui& child, const std::function<void(Ui&)>& content) {
    content(child);
    if (child.placed_any_) advance_after(child.min_rect_);
}

void Ui::run_measured(Id id, Layout layout, Rect max_rect, const std::function<void(Ui&)>& content) {
    // Centring needs the group's size before its items are placed: take last frame's. Along the main
    // direction the group gets a band of that size, so that an area nested in it which fills its parent
    // (a row whose items are centred across it) stays inside the band; the first frame, with nothing
    // measured yet, is laid out again before it is shown.
    const std::optional<Vec2> last = measured_size(id);
    const Vec2 size = last.value_or(Vec2{});
    Rect inner = max_rect;
    if (layout.horizontal()) {
        const float left = max_rect.min.x + std::max(0.0f, (max_rect.width() - size.x) * 0.5f);
        inner.min.x = left;
        inner.max.x = std::min(max_rect.max.x, left + size.x + 0.5f);
        if (layout.main == Direction::RightToLeft) inner.max.x = max_rect.max.x - (left - max_rect.min.x);
    } else {
        const float top = max_rect.min.y + std::max(0.0f, (max_rect.height() - size.y) * 0.5f);
        inner.min.y = top;
        if (last) inner.max.y = std::min(max_rect.max.y, top + size.y + 0.5f);
    }
    Ui ui = child(inner, layout);
    ui.layout_.main_center = false;
    content(ui);
    keep_measured_size(id, last, ui.placed_any_ ? ui.min_rect_.size() : Vec2{});
    if (ui.placed_any_) advance_after(max_rect);
}

std::optional<Vec2> Ui::measured_size(Id id) const {
    const auto measured = core_->measured.find(id.value());
    if (measured == core_->measured.end()) return std::nullopt;
    return measured->second;
}

void Ui::keep_measured_size(Id id, std::optional<Vec2> last, Vec2 used) {
    if (last && std::abs(used.x - last->x) <= 0.5f && std::abs(used.y - last->y) <= 0.5f) return;
    core_->measured[id.value()] = used;
    core_->layout_changed = true;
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

void Ui::centered_row(const std::function<void(Ui&)>& content) {
    const Id id = next_auto_id();
    const std::optional<Vec2> last = measured_size(id);
    const Vec2 size = last.value_or(Vec2{});
    const Rect avail = available_rect();
    const Vec2 min{avail.min.x + std::max(0.0f, (avail.width() - size.x) * 0.5f),
                   avail.min.y + std::max(0.0f, (avail.height() - size.y) * 0.5f)};
    // The row may run on to the right edge, so that nothing in it is cut while its width is measured.
    Ui ui = child({min, {avail.max.x, std::min(avail.max.y, min.y + size.y)}}, Layout::left_to_right(Align::Center));
    content(ui);
    keep_measured_size(id, last, ui.placed_any_ ? ui.min_rect_.size() : Vec2{});
    if (ui.placed_any_) advance_after(avail);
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

Painter Ui::painter() const { return Painter(*core_, window_->DrawList, clip_rect_, ImGui::GetStyle().Alpha); }

void Ui::describe(const Response& response, AccessDescription description) {
    std::optional<AccessEventKind> kind;
    if (response.clicked) kind = AccessEventKind::Clicked;
    else if (response.double_clicked) kind = AccessEventKind::DoubleClicked;
    else if (response.triple_clicked) kind = AccessEventKind::TripleClicked;
    else if (response.gained_focus) kind = AccessEventKind::FocusGained;
    else if (response.changed) kind = AccessEventKind::ValueChanged;
    if (kind) core_->access.events.push_back({*kind, response.id, description});
    if (is_interactive(description.role)) {
        // The widget was registered as a keyboard stop when it was allocated, usually just before.
        auto& stops = core_->focusables;
        for (auto it = stops.rbegin(); it != stops.rend(); ++it) {
            if (it->id == response.id.value()) {
                it->described = true;
                break;
            }
        }
    }
    core_->access.nodes.push_back(
        {response.id, std::move(description), response.rect, response.has_focus, access_parent_, clip_rect_});
}

namespace detail {

std::size_t record_container_node(ShellCore& core, Id id, AccessRole role, std::string_view label) {
    core.access.nodes.push_back({id, {role, std::string(label), true, std::nullopt}, {}, false, std::nullopt, std::nullopt});
    return core.access.nodes.size() - 1;
}

}  // namespace detail

}  // namespace velmora::gui
