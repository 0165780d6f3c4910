#include <cfloat>
#include <string>

#include "gui/context.h"
#include "gui/imgui_bridge.h"
#include "gui/shell_core.h"
#include "gui/theme.h"
#include "gui/ui.h"

namespace velmora::gui {

namespace {

Ui content_ui(detail::ShellCore& core, Id id, float max_width) {
    const float ppp = core.pixels_per_point();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const Vec2 start = detail::to_points(window->DC.CursorStartPos, ppp);
    return Ui(core, window, id, {start, {start.x + max_width, start.y + unbounded_extent}}, Layout::top_down());
}

// Whether a window shown above the modal, such as a floating toast, lies under the pointer: a press there
// belongs to that window and is no click on the backdrop. Windows drawn later in this frame are known by
// their place in the last one.
bool over_window_above(const ImGuiWindow& modal, ImVec2 pointer) {
    const ImGuiContext& g = *GImGui;
    for (int i = g.Windows.Size - 1; i >= 0; --i) {
        const ImGuiWindow* window = g.Windows[i];
        if (window == &modal) return false;
        if (!(window->Active || window->WasActive) || window->Hidden) continue;
        if ((window->Flags & ImGuiWindowFlags_NoMouseInputs) != 0 || window->RootWindow == &modal) continue;
        if (window->OuterRectClipped.Contains(pointer)) return true;
    }
    return false;
}

}  // namespace

ModalResponse Context::modal(Id id, const std::function<void(Ui&)>& content) { return modal(id, {}, content); }

ModalResponse Context::modal(Id id, std::string_view access_label, const std::function<void(Ui&)>& content) {
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiID modal_id = id.value();
    if (!ImGui::IsPopupOpen(modal_id, ImGuiPopupFlags_None)) ImGui::OpenPopupEx(modal_id);
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_Modal | ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoMove;
    ModalResponse response;
    if (!ImGui::BeginPopupEx(modal_id, flags)) return response;
    core_->popups_begun.insert(modal_id);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float ppp = core_->pixels_per_point();
    const std::size_t node = detail::record_container_node(*core_, id, AccessRole::Window, access_label);
    Ui ui = content_ui(*core_, id, io.DisplaySize.x / ppp);
    ui.container_ = Ui::Container::Modal;
    ui.container_id_ = id;
    ui.access_parent_ = id;
    content(ui);
    core_->access.nodes[node].rect = detail::to_points(window->Rect(), ppp);

    // Only the modal on top reacts, and only if it was on top before this frame's input: Escape that
    // closed a popup above it, or a press that closed one, is used up by that popup.
    const bool topmost = !core_->popups_at_start.empty() && core_->popups_at_start.back() == modal_id;
    if (core_->close_requests.erase(modal_id) > 0) response.should_close = true;
    if (topmost && core_->escape_pressed && !core_->escape_used) {
        core_->escape_used = true;
        response.should_close = true;
    }
    const bool on_backdrop = !window->Rect().Contains(io.MousePos) && !over_window_above(*window, io.MousePos);
    if (topmost && io.MouseClicked[0] && on_backdrop) core_->backdrop_press = modal_id;
    if (io.MouseReleased[0] && core_->backdrop_press == modal_id) {
        if (on_backdrop) response.should_close = true;
        core_->backdrop_press = 0;
    }
    ImGui::EndPopup();
    return response;
}

namespace {

// The close control that Dear ImGui draws in the title bar, as it places it.
ImRect title_bar_close_rect(const ImGuiWindow& window) {
    const ImGuiContext& g = *GImGui;
    const ImGuiStyle& style = g.Style;
    const ImRect title_bar = window.TitleBarRect();
    const ImVec2 pos(title_bar.Max.x - 2.0f * style.FramePadding.x - g.FontSize, title_bar.Min.y);
    const ImVec2 size(g.FontSize + 2.0f * style.FramePadding.x, g.FontSize + 2.0f * style.FramePadding.y);
    return {pos, ImVec2(pos.x + size.x, pos.y + size.y)};
}


// Dear ImGui's close control gets a node, a keyboard stop with its focus outline, and UI Automation's
// activation, like the program's own buttons.
void describe_close_control(detail::ShellCore& core, ImGuiWindow& window, Id window_id, bool* open) {
    const float ppp = core.pixels_per_point();
    const ImGuiID close_id = window.GetID("#CLOSE");
    const ImRect bb = title_bar_close_rect(window);
    core.focusables.push_back({close_id, &window, bb, true});
    if (core.injected_click == close_id) *open = false;
    const bool focused = GImGui->NavId == close_id && GImGui->NavWindow == &window;
    if (focused) {
        window.DrawList->PushClipRect(window.OuterRectClipped.Min, window.OuterRectClipped.Max);
        ImGui::RenderNavHighlight(bb, close_id, ImGuiNavHighlightFlags_AlwaysDraw);
        window.DrawList->PopClipRect();
    }
    const AccessDescription description{AccessRole::Button, "关闭", true, std::nullopt};
    if (!*open) core.access.events.push_back({AccessEventKind::Clicked, Id::from_value(close_id), description});
    core.access.nodes.push_back(
        {Id::from_value(close_id), description, detail::to_points(bb, ppp), focused, window_id, std::nullopt});
}

// Whether a window that appears now would have to go behind a modal that appears in this frame too:
// Dear ImGui 1.86 then finds no modal to put it behind and dereferences null.
bool appears_with_a_new_modal(const char* name) {
    const ImGuiWindow* existing = ImGui::FindWindowByName(name);
    if (existing != nullptr && existing->WasActive) return false;
    const ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
    return modal != nullptr && !modal->WasActive;
}

}  // namespace

void Context::fixed_window(const FixedWindowOptions& options, const std::function<void(Ui&)>& content) {
    const float ppp = core_->pixels_per_point();
    core_->fonts->note_text(options.title, detail::body_text_size);
    ImGui::SetNextWindowPos(detail::to_pixels(options.position, ppp), ImGuiCond_Always);
    ImGui::SetNextWindowSize(detail::to_pixels(options.size, ppp), ImGuiCond_Always);
    constexpr ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    const std::string name = options.title + "##velmora-window";
    if (appears_with_a_new_modal(name.c_str())) {
        core_->want_frames(1);  // it appears in the next frame, behind the modal
        return;
    }
    const Id id = Id::from(name);
    const bool shown = ImGui::Begin(name.c_str(), options.open, flags);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const std::size_t node = detail::record_container_node(*core_, id, AccessRole::Window, options.title);
    core_->access.nodes[node].rect = detail::to_points(window->Rect(), ppp);
    if (options.open != nullptr) describe_close_control(*core_, *window, id, options.open);
    if (shown) {
        Ui ui = content_ui(*core_, id, window->WorkRect.GetWidth() / ppp);
        ui.clip_rect_ = detail::to_points(window->InnerClipRect, ppp);
        ui.access_parent_ = id;
        content(ui);
    }
    ImGui::End();
}


Rect Context::area(Id id, const AreaOptions& options, const std::function<void(Ui&)>& content) {
    ImGuiIO& io = ImGui::GetIO();
    const float ppp = core_->pixels_per_point();
    const ImVec2 anchor(io.DisplaySize.x * 0.5f + options.offset.x * ppp, io.DisplaySize.y + options.offset.y * ppp);
    ImGui::SetNextWindowPos(anchor, ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    float max_width = io.DisplaySize.x / ppp;
    if (options.content_width) {
        const Margin margin = options.frame ? options.frame->inner_margin : Margin{};
        max_width = *options.content_width + margin.left + margin.right;
        // The automatic size keeps to this width whatever the content asked for.
        ImGui::SetNextWindowSizeConstraints(ImVec2(max_width * ppp, 0.0f), ImVec2(max_width * ppp, FLT_MAX));
    }
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                             ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBackground;
    if (options.layer == Layer::Tooltip) flags |= ImGuiWindowFlags_Tooltip;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    char name[32];
    ImFormatString(name, sizeof name, "##velmora-area-%08X", id.value());
    ImGui::Begin(name, nullptr, flags);
    ImGui::PopStyleVar(2);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (options.layer != Layer::Middle) ImGui::BringWindowToDisplayFront(window);
    Ui ui = content_ui(*core_, id, max_width);
    if (options.frame)
        ui.framed(*options.frame, options.content_width, content);
    else if (options.content_width)
        ui.exactly_wide(*options.content_width, content);
    else
        content(ui);
    const Rect taken = detail::to_points(window->Rect(), ppp);
    ImGui::End();
    return taken;
}

Painter Context::layer_painter(Layer layer, Rect clip) {
    ImDrawList* list = layer == Layer::Middle ? ImGui::GetBackgroundDrawList() : ImGui::GetForegroundDrawList();
    return Painter(*core_, list, clip, 1.0f);
}

}  // namespace velmora::gui
