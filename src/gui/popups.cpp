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
    Ui ui(*core_, window, Id::from_value(popup_id), {start, {std::max(start.x + options.min_width, display.x / ppp - 8.0f), start.y + unbounded_extent}},
          Layout::top_down());
    ui.container_ = Container::Popup;
    ui.container_id_ = Id::from_value(popup_id);
    ui.set_min_width(options.min_width);
    content(ui);
    ImGui::EndPopup();
}

}  // namespace velmora::gui
