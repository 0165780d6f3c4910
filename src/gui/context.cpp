/*
 * Implements Context as a thin view over the shell core. Reports read the core's fields or Dear
 * ImGui's current state. Commands only set fields in the core's command block for the shell to
 * apply after the frame. Settings change the core and ask for one more frame. RepaintHandle shares
 * a repaint target with the core and wakes the window by posting it a message, so it works without
 * a Context.
 */
#include "gui/context.h"

#include "gui/imgui_bridge.h"
#include "gui/shell_core.h"
#include "gui/theme.h"
#include "gui/uia_host.h"

namespace velmora::gui {

namespace {

// Divides each physical-pixel edge by the pixels per point; at 1.5, a left edge of 300 pixels
// becomes 200 points.
Rect rect_in_points(const RECT& r, float ppp) {
    return {{static_cast<float>(r.left) / ppp, static_cast<float>(r.top) / ppp},
            {static_cast<float>(r.right) / ppp, static_cast<float>(r.bottom) / ppp}};
}

}  // namespace

void RepaintHandle::request_repaint() const {
    if (!target_) return;
    // exchange sets the flag and returns its old value, so only the first caller since the flag
    // was last cleared posts anything.
    if (target_->pending.exchange(true)) return;  // one waiting request is enough
    std::lock_guard lock(target_->mutex);
    // With no window, or when posting fails, the flag is cleared so a later request can try again;
    // after a successful post it stays set.
    if (target_->window == nullptr || !::PostMessageW(target_->window, detail::repaint_message, 0, 0))
        target_->pending = false;
}

std::optional<Rect> Context::inner_rect() const {
    if (!core_->window) return std::nullopt;
    return rect_in_points(core_->window->client_rect_on_screen(), core_->pixels_per_point());
}

std::optional<Rect> Context::outer_rect() const {
    if (!core_->window) return std::nullopt;
    return rect_in_points(core_->window->window_rect(), core_->pixels_per_point());
}

std::optional<Vec2> Context::monitor_size() const {
    if (!core_->window) return std::nullopt;
    return rect_in_points(core_->window->monitor_rect(), core_->pixels_per_point()).size();
}

// Needs no window, only the client size the core last stored: at 2 pixels per point, a 1600 by
// 1200 client gives 800 by 600 points.
Rect Context::screen_rect() const {
    const float ppp = core_->pixels_per_point();
    return {{0, 0}, {static_cast<float>(core_->client_width) / ppp, static_cast<float>(core_->client_height) / ppp}};
}

bool Context::close_requested() const { return core_->close_requested; }
float Context::zoom_factor() const { return core_->zoom; }
float Context::pixels_per_point() const { return core_->pixels_per_point(); }
SystemTheme Context::system_theme() const { return core_->system_theme; }
bool Context::dark_mode() const { return core_->dark; }
Color Context::error_text_color() const { return detail::error_text_color; }
std::uint64_t Context::frame_number() const { return core_->frame_number; }
std::uint64_t Context::presented_frame_count() const { return core_->presented_frames; }
double Context::last_frame_build_seconds() const { return core_->last_build_seconds; }

double Context::input_time() const { return core_->imgui != nullptr ? ImGui::GetTime() : 0.0; }

PointerState Context::pointer() const {
    PointerState state;
    // Without Dear ImGui the state keeps its defaults: no position and every flag false.
    if (core_->imgui == nullptr) return state;
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsMousePosValid(&io.MousePos)) state.position = detail::to_points(io.MousePos, core_->pixels_per_point());
    state.primary_down = io.MouseDown[0];
    state.primary_pressed = io.MouseClicked[0];
    state.primary_released = io.MouseReleased[0];
    // A release counts as a click when the pointer stayed near the press and was not held for long.
    const float threshold = io.MouseDragThreshold;
    // The stored distance is squared, so the threshold is squared too: a threshold of 6 allows
    // less than 36, and the button must have been down under 0.8 seconds.
    state.primary_clicked = io.MouseReleased[0] && io.MouseDragMaxDistanceSqr[0] < threshold * threshold &&
                            io.MouseDownDurationPrev[0] < 0.8f;
    return state;
}

// These only record the request; the window changes when the shell reads the command block after
// the frame.
void Context::send_close() { core_->commands.close = true; }
void Context::cancel_close() { core_->commands.cancel_close = true; }
void Context::set_inner_size(Vec2 points) { core_->commands.inner_size = points; }
void Context::set_outer_position(Vec2 points) { core_->commands.outer_position = points; }
void Context::start_window_drag() { core_->commands.start_drag = true; }

void Context::set_zoom_factor(float zoom) {
    // The negated comparison also rejects NaN, not only zero and negative values.
    if (!(zoom > 0.0f)) return;
    // Stored in next_zoom, so zoom_factor keeps the current value for the rest of this frame.
    core_->next_zoom = zoom;
    core_->want_frames(1);
}

void Context::set_zoom_keys_enabled(bool enabled) { core_->zoom_keys = enabled; }

void Context::set_theme(Theme theme) {
    core_->dark = theme == Theme::Dark;
    // The colours change at once, so the rest of this frame already draws with them.
    if (core_->imgui != nullptr && core_->styled_dark != core_->dark) {
        detail::apply_theme(ImGui::GetStyle(), core_->dark, core_->pixels_per_point());
        core_->styled_dark = core_->dark;
        core_->styled_pixels_per_point = core_->pixels_per_point();
    }
    core_->want_frames(1);
}

void Context::request_repaint() { core_->want_frames(1); }

RepaintHandle Context::repaint_handle() const { return RepaintHandle(core_->repaint); }

TextureHandle Context::load_texture(std::string_view name, const RgbaView& image) {
    if (!image.valid()) return {};
    auto slot = std::make_shared<detail::TextureSlot>();
    slot->name = std::string(name);
    slot->width = image.width;
    slot->height = image.height;
    slot->pixels.assign(image.pixels.begin(), image.pixels.end());
    // Before the device exists the texture is made when it arrives.
    if (core_->renderer) {
        // Made now when the renderer exists; a failure returns an empty handle and the slot is
        // never registered.
        auto view = core_->renderer->create_texture(image);
        if (!view) return {};
        slot->view = std::move(*view);
    }
    // Slots whose handles were all dropped are pruned on each load, so the list holds only live
    // textures plus the new one.
    std::erase_if(core_->textures, [](const auto& weak) { return weak.expired(); });
    core_->textures.push_back(slot);
    return TextureHandle(std::move(slot));
}

void Context::prepare_glyphs(std::string_view text, std::optional<float> size) {
    if (core_->fonts) core_->fonts->note_text(text, size);
}

const AccessFrame& Context::accessibility() const { return core_->last_access; }

std::uintptr_t Context::native_window() const {
    return core_->window ? reinterpret_cast<std::uintptr_t>(core_->window->handle()) : 0;
}

IRawElementProviderFragmentRoot* Context::accessibility_root() const {
    return core_->uia ? core_->uia->root_provider() : nullptr;
}

// A newer request replaces a receiver still waiting; the requested frame is the one whose pixels
// are handed over.
void Context::request_screenshot(std::function<void(const RgbaView&)> receiver) {
    core_->screenshot = std::move(receiver);
    core_->want_frames(1);
}

Vec2 TextureHandle::size() const {
    return slot_ ? Vec2{static_cast<float>(slot_->width), static_cast<float>(slot_->height)} : Vec2{};
}

const std::string& TextureHandle::name() const {
    static const std::string none;
    return slot_ ? slot_->name : none;
}

}  // namespace velmora::gui
