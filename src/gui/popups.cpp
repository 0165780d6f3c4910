#include <algorithm>

#include "gui/imgui_bridge.h"
#include "gui/shell_core.h"
#include "gui/ui.h"

namespace velmora::gui {

namespace {

constexpr float tooltip_width = 360.0f;

}  // namespace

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
    Ui ui(*core_, window, response.id.with("tooltip"), {start, {start.x + tooltip_width, start.y + unbounded_extent}}, Layout::top_down());
    // The widget's own node names it already.
    ui.label(text, {.wrap = TextWrap::Wrap, .accessible = false});
    ImGui::EndTooltip();
}

namespace {

// Room kept between a popup and the window's edges.
constexpr float popup_margin = 4.0f;

// Below the anchor, aligned with its edge on the side of the window it lies in; moved left, or above the
// anchor, so that it lies inside the window.
Vec2 popup_position(const Rect& anchor, Vec2 size, Vec2 display) {
    const bool right_half = anchor.center().x > display.x * 0.5f;
    float x = right_half ? anchor.max.x - size.x : anchor.min.x;
    x = std::max(popup_margin, std::min(x, display.x - popup_margin - size.x));
    float y = anchor.max.y + 2.0f;
    if (y + size.y > display.y - popup_margin) {
        const float above = anchor.min.y - 2.0f - size.y;
        y = above >= popup_margin ? above : std::max(popup_margin, display.y - popup_margin - size.y);
    }
    return {x, y};
}

// The size Dear ImGui gives an automatically sized popup in this frame, as it works it out in Begin: the
// content as last laid out with the padding around it, within the display.
Vec2 expected_popup_size(const ImGuiWindow& window, float ppp) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const auto fit = [&](float cursor_max, float ideal_max, float start, float padding, float room) {
        const float wanted = ImFloor(ImMax(cursor_max, ideal_max) - start) + 2.0f * padding;
        return ImClamp(wanted, 4.0f, ImMax(4.0f, room));
    };
    const ImVec2 size(fit(window.DC.CursorMaxPos.x, window.DC.IdealMaxPos.x, window.DC.CursorStartPos.x, window.WindowPadding.x,
                          display.x - 2.0f * style.DisplaySafeAreaPadding.x),
                      fit(window.DC.CursorMaxPos.y, window.DC.IdealMaxPos.y, window.DC.CursorStartPos.y, window.WindowPadding.y,
                          display.y - 2.0f * style.DisplaySafeAreaPadding.y));
    return detail::to_points(size, ppp);
}

}  // namespace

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

    // The popup is placed with the size its content asks for; a popup that appears sizes itself in a
    // hidden frame first, and one whose size was not foreseen is laid out again before it is shown.
    const float ppp = pixels_per_point();
    const Vec2 display = detail::to_points(ImGui::GetIO().DisplaySize, ppp);
    char name[20];
    ImFormatString(name, IM_ARRAYSIZE(name), "##Popup_%08x", popup_id);
    const ImGuiWindow* previous = ImGui::FindWindowByName(name);
    const Vec2 expected = previous != nullptr ? expected_popup_size(*previous, ppp) : Vec2{};
    const Vec2 at = popup_position(anchor.rect, expected, display);
    ImGui::SetNextWindowPos(detail::to_pixels(at, ppp), ImGuiCond_Always);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    if (!ImGui::BeginPopupEx(popup_id, flags)) return;
    core_->popups_begun.insert(popup_id);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const Id id = Id::from_value(popup_id);
    const std::size_t node = detail::record_container_node(*core_, id, AccessRole::Pane, options.access_label);
    const Vec2 start = detail::to_points(window->DC.CursorStartPos, ppp);
    // Never wider than the window, wherever the popup lies: wrapping text wraps inside it.
    const float padding = 2.0f * window->WindowPadding.x / ppp;
    const float width = std::max(options.min_width, display.x - 2.0f * popup_margin - padding);
    Ui ui(*core_, window, id, {start, {start.x + width, start.y + unbounded_extent}}, Layout::top_down());
    ui.container_ = Container::Popup;
    ui.container_id_ = id;
    ui.access_parent_ = id;
    ui.set_min_width(options.min_width);
    content(ui);
    const Rect taken = detail::to_points(window->Rect(), ppp);
    core_->access.nodes[node].rect = taken;
    if (previous == nullptr || popup_position(anchor.rect, detail::to_points(window->SizeFull, ppp), display) != at)
        core_->layout_changed = true;
    ImGui::EndPopup();
}

}  // namespace velmora::gui
