#include "gui/frame.h"

#include <imgui_impl_win32.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "gui/frame_loop.h"
#include "gui/imgui_bridge.h"
#include "gui/shell_core.h"
#include "gui/theme.h"
#include "gui/uia_host.h"

namespace velmora::gui::detail {

namespace {

void update_client_size(ShellCore& core) {
    RECT client{};
    ::GetClientRect(core.window->handle(), &client);
    core.client_width = static_cast<std::uint32_t>(std::max<LONG>(client.right, 1));
    core.client_height = static_cast<std::uint32_t>(std::max<LONG>(client.bottom, 1));
    if (core.renderer) core.renderer->resize(core.client_width, core.client_height);
}

}  // namespace

Status update_style_and_fonts(ShellCore& core) {
    const float ppp = core.pixels_per_point();
    if (core.styled_pixels_per_point != ppp || core.styled_dark != core.dark) {
        apply_theme(ImGui::GetStyle(), core.dark, ppp);
        core.styled_pixels_per_point = ppp;
        core.styled_dark = core.dark;
    }
    if (!core.fonts->needs_rebuild(ppp)) return {};
    ImGuiIO& io = ImGui::GetIO();
    core.fonts->rebuild(*io.Fonts, ppp);
    io.FontDefault = core.fonts->font_for(body_text_size);
    if (!core.renderer) return {};  // the atlas goes up with the backend's start
    VELMORA_TRY(core.renderer->reload_fonts());
    // The backend has its own copy now; the atlas's pixels would only take memory.
    io.Fonts->ClearTexData();
    return {};
}

namespace {

void begin_frame_state(ShellCore& core) {
    ImGuiContext& g = *GImGui;
    ImGuiIO& io = g.IO;
    ++core.frame_number;
    core.close_requested = core.close_pending;
    core.close_pending = false;
    core.commands = {};
    core.access = {};
    core.popups_begun.clear();
    core.layout_changed = false;
    core.escape_used = false;
    core.escape_pressed = ImGui::IsKeyPressed(VK_ESCAPE, false) && !io.KeyCtrl && !io.KeyShift && !io.KeyAlt;
    core.focusables.clear();
    core.tab = ImGui::IsKeyPressed(VK_TAB) && !io.KeyCtrl && !io.KeyAlt ? (io.KeyShift ? -1 : 1) : 0;
    if (io.MouseClicked[0]) core.press_click_count = ImGui::GetMouseClickedCount(ImGuiMouseButton_Left);
    if (core.zoom_keys && io.KeyCtrl) {
        if (ImGui::IsKeyPressed(VK_OEM_PLUS) || ImGui::IsKeyPressed(VK_ADD)) core.next_zoom = std::min(core.zoom * 1.1f, 5.0f);
        if (ImGui::IsKeyPressed(VK_OEM_MINUS) || ImGui::IsKeyPressed(VK_SUBTRACT)) core.next_zoom = std::max(core.zoom / 1.1f, 0.2f);
        if (ImGui::IsKeyPressed('0') || ImGui::IsKeyPressed(VK_NUMPAD0)) core.next_zoom = 1.0f;
    }
}

// Tab and Shift+Tab move the keyboard focus through the described widgets in drawing order, wrapping
// around, and stay inside the topmost popup or modal. (Dear ImGui 1.86 tabs only through text fields, and
// would activate what it lands on.) Its own keyboard navigation (the arrow keys) may land on an area that
// only senses the pointer (a title bar's drag area): the focus goes on to the next described widget, so
// that every keyboard stop is one a user can see and a screen reader can name.
void move_focus(ShellCore& core) {
    ImGuiContext& g = *GImGui;
    ImGuiWindow* top = nullptr;
    if (!g.OpenPopupStack.empty()) top = g.OpenPopupStack.back().Window;
    std::vector<const ShellCore::Focusable*> stops;
    bool any_described = false;
    for (const auto& item : core.focusables) {
        if (top != nullptr && !ImGui::IsWindowChildOf(item.window, top, true)) continue;
        stops.push_back(&item);
        any_described |= item.described;
    }
    if (!any_described) return;
    const auto current = std::find_if(stops.begin(), stops.end(), [&](const auto* item) { return item->id == g.NavId; });
    int step = core.tab;
    // A press of the pointer on such an area focuses it too, but shows no focus: that may stay.
    if (step == 0 && current != stops.end() && !(*current)->described && !g.NavDisableHighlight) step = 1;
    if (step == 0) return;
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t index = current != stops.end() ? current - stops.begin() : (step > 0 ? -1 : count);
    do {
        index = (index + step + count) % count;
    } while (!stops[static_cast<std::size_t>(index)]->described);
    const auto& next = *stops[static_cast<std::size_t>(index)];
    ImGui::SetFocusID(next.id, next.window);
    ImGui::ScrollToBringRectIntoView(next.window, next.rect);
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = true;
    core.want_frames(1);
}

// Popups that nobody drew this frame would otherwise stay open, and an open modal blocks all input.
void close_popups_not_drawn(ShellCore& core) {
    ImGuiContext& g = *GImGui;
    for (int i = 0; i < g.OpenPopupStack.Size; ++i) {
        if (!core.popups_begun.contains(g.OpenPopupStack[i].PopupId)) {
            ImGui::ClosePopupToLevel(i, false);
            break;
        }
    }
}

bool imgui_wants_another_frame() {
    for (ImGuiWindow* window : GImGui->Windows) {
        // A window that appears sizes itself in a hidden first frame.
        if (window->Active && (window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0))
            return true;
    }
    return false;
}

void draw_application(ShellCore& core, Application& app) {
    ImGuiIO& io = ImGui::GetIO();
    Context ctx(core);
    app.advance_frame(ctx);

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    constexpr ImGuiWindowFlags root_flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                            ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                            ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse |
                                            ImGuiWindowFlags_NoNavFocus;
    ImGui::Begin("##velmora-root", nullptr, root_flags);
    ImGui::PopStyleVar(3);
    const float ppp = core.pixels_per_point();
    Ui root(core, ImGui::GetCurrentWindow(), Id::from("root"),
            Rect{{0, 0}, {io.DisplaySize.x / ppp, io.DisplaySize.y / ppp}}, Layout::top_down());
    app.draw_frame(root);
    ImGui::End();
}

void deliver_screenshot(ShellCore& core) {
    if (!core.screenshot) return;
    std::uint32_t width = 0, height = 0;
    auto pixels = core.renderer->read_back(width, height);
    auto receiver = std::move(core.screenshot);
    core.screenshot = nullptr;
    if (pixels) receiver(RgbaView{width, height, *pixels});
}

}  // namespace

Status attach_renderer(ShellCore& core, D3D11Device device) {
    core.renderer.reset();
    VELMORA_TRY_ASSIGN(core.renderer, D3D11Renderer::create(std::move(device), core.window->handle()));
    VELMORA_TRY(core.renderer->start_backend());
    ImGui::GetIO().Fonts->ClearTexData();
    std::erase_if(core.textures, [](const auto& weak) { return weak.expired(); });
    for (auto& weak : core.textures) {
        if (auto slot = weak.lock()) {
            auto view = core.renderer->create_texture(RgbaView{slot->width, slot->height, slot->pixels});
            if (view) slot->view = std::move(*view);
        }
    }
    core.want_frames(1);
    return {};
}

namespace {

// A lost device (a driver update, a reset) takes every texture with it.
Status recreate_renderer(ShellCore& core) {
    core.renderer.reset();
    VELMORA_TRY_ASSIGN(auto device, D3D11Device::create());
    // The font atlas is made again for the new backend.
    core.fonts->rebuild(*ImGui::GetIO().Fonts, core.pixels_per_point());
    return attach_renderer(core, std::move(device));
}

void apply_commands(ShellCore& core) {
    const float ppp = core.pixels_per_point();
    const FrameCommands commands = std::move(core.commands);
    if (commands.inner_size)
        core.window->set_inner_size_pixels(static_cast<int>(std::lround(commands.inner_size->x * ppp)),
                                           static_cast<int>(std::lround(commands.inner_size->y * ppp)));
    if (commands.outer_position)
        core.window->set_outer_position_pixels(static_cast<int>(std::lround(commands.outer_position->x * ppp)),
                                               static_cast<int>(std::lround(commands.outer_position->y * ppp)));
    if (core.next_zoom != core.zoom) {
        core.zoom = core.next_zoom;
        core.want_frames(1);
    }
    if (core.close_requested && !commands.cancel_close) {
        core.closed = true;
        return;
    }
    if (commands.close) {
        core.close_pending = true;
        core.want_frames(1);
    }
    if (commands.start_drag) {
        core.window->start_drag();
        // The system's move loop took the button's release; the press must not end in a click.
        ImGui::GetIO().MouseDown[0] = false;
        ImGui::ClearActiveID();
        core.dragging.clear();
        core.want_frames(settle_frames);
    }
}

}  // namespace

Result<FrameOutcome> run_frame(ShellCore& core, Application& app, FrameMode mode) {
    const auto build_start = std::chrono::steady_clock::now();
    ImGuiIO& io = ImGui::GetIO();
    update_client_size(core);
    VELMORA_TRY(update_style_and_fonts(core));

    core.popups_at_start.clear();
    for (const auto& popup : GImGui->OpenPopupStack) core.popups_at_start.push_back(popup.PopupId);
    // Enter activates the focused widget like Space does.
    if (io.KeysDown[VK_RETURN]) io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
    // A client of UI Automation activated a widget: it reports a click in this frame, or in the next one
    // when it had to be scrolled into view first.
    core.click_was_deferred = core.deferred_click != 0;
    if (core.click_was_deferred)
        core.injected_click = std::exchange(core.deferred_click, 0);
    else if (core.uia)
        core.injected_click = core.uia->take_activation().value_or(0);
    ImGui_ImplWin32_NewFrame();
    if (io.DeltaTime <= 0.0f) io.DeltaTime = 1e-6f;
    io.MousePos = core.mouse_pixels;
    ImGui::NewFrame();
    // Dear ImGui draws the background list first.
    if (core.renderer) core.renderer->use_clamped_sampler(*ImGui::GetBackgroundDrawList());
    begin_frame_state(core);

    draw_application(core, app);
    move_focus(core);
    close_popups_not_drawn(core);
    ImGui::Render();
    core.last_build_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - build_start).count();
    core.injected_click = 0;

    // New characters or sizes appeared, or a measured area changed its size: lay the frame out again
    // rather than show gaps or a jump.
    const bool unsettled = core.fonts->needs_rebuild(core.pixels_per_point()) || core.layout_changed;
    if (mode == FrameMode::LayoutOnly || (mode == FrameMode::Present && unsettled)) {
        core.textures_drawn.clear();
        apply_commands(core);
        return FrameOutcome::Discarded;
    }

    core.renderer->render(ImGui::GetDrawData(), window_fill(core.dark));
    deliver_screenshot(core);
    const bool device_ok = core.renderer->present();
    ++core.presented_frames;
    core.textures_drawn.clear();
    if (GImGui->NavId == 0) core.reported_focus = 0;
    core.last_access = std::move(core.access);
    if (core.uia) core.uia->frame_finished(core.last_access, core.pixels_per_point());
    if (unsettled || imgui_wants_another_frame()) core.want_frames(1);
    apply_commands(core);
    if (!device_ok) VELMORA_TRY(recreate_renderer(core));
    return FrameOutcome::Presented;
}

}  // namespace velmora::gui::detail
