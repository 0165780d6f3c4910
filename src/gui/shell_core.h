#pragma once

#include <windows.h>

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "gui/accessibility.h"
#include "gui/context.h"
#include "gui/d3d11_renderer.h"
#include "gui/font_set.h"
#include "gui/imgui_bridge.h"
#include "gui/native_window.h"
#include "gui/shell.h"

struct ImGuiContext;

namespace velmora::gui::detail {

class UiaHost;

struct TextureSlot {
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Kept to make the texture again when the graphics device is lost.
    std::vector<std::uint8_t> pixels;
    win::ComPtr<ID3D11ShaderResourceView> view;
};

// The window a repaint request wakes; cleared under the lock when the window closes, so that a worker
// never posts to a window handle that may have been reused.
struct RepaintTarget {
    std::mutex mutex;
    HWND window = nullptr;
    // Requests that arrive before the loop took the last one are merged into it.
    std::atomic<bool> pending{false};
};

inline constexpr UINT repaint_message = WM_APP + 1;

struct FrameCommands {
    bool close = false;
    bool cancel_close = false;
    bool start_drag = false;
    std::optional<Vec2> inner_size;
    std::optional<Vec2> outer_position;
};

// Everything the shell owns and knows, shared by the frame loop, the context and the areas.
struct ShellCore {
    ShellCore();
    ~ShellCore();

    [[nodiscard]] float pixels_per_point() const { return dpi_scale * zoom; }
    [[nodiscard]] LRESULT handle_message(HWND, UINT, WPARAM, LPARAM);
    void want_frames(int count) { frames_wanted = std::max(frames_wanted, count); }

    // ---- parts
    ImGuiContext* imgui = nullptr;
    std::optional<NativeWindow> window;
    // Made on another thread while the window and the first layout are prepared.
    std::future<Result<D3D11Device>> device;
    std::unique_ptr<D3D11Renderer> renderer;
    std::optional<FontSet> fonts;
    std::shared_ptr<RepaintTarget> repaint = std::make_shared<RepaintTarget>();
    std::unique_ptr<UiaHost> uia;
    bool win32_backend_started = false;

    // ---- settings
    float dpi_scale = 1.0f;
    float zoom = 1.0f;
    float next_zoom = 1.0f;
    bool zoom_keys = true;
    bool dark = false;
    float styled_pixels_per_point = 0.0f;
    bool styled_dark = false;
    SystemTheme system_theme = SystemTheme::None;

    // ---- the loop
    int frames_wanted = 0;
    bool close_pending = false;
    bool closed = false;
    bool minimized = false;
    ImVec2 mouse_pixels{-FLT_MAX, -FLT_MAX};
    std::uint32_t client_width = 0;
    std::uint32_t client_height = 0;

    // ---- the frame in progress
    std::uint64_t frame_number = 0;
    std::uint64_t presented_frames = 0;
    // The last frame's logic and view steps and Dear ImGui's draw lists, without the GPU's part.
    double last_build_seconds = 0.0;
    bool close_requested = false;
    FrameCommands commands;
    std::vector<ImGuiID> popups_at_start;
    bool escape_pressed = false;
    bool escape_used = false;
    int press_click_count = 0;
    ImGuiID backdrop_press = 0;
    std::set<ImGuiID> popups_begun;
    // Modals whose content asked to close them.
    std::set<ImGuiID> close_requests;
    // A measured size changed: the frame is drawn again before it is shown.
    bool layout_changed = false;
    AccessFrame access;
    AccessFrame last_access;
    ImGuiID injected_click = 0;
    // An activation of a widget outside its scroll area's view: scrolled into view, clicked in the next frame.
    ImGuiID deferred_click = 0;
    bool click_was_deferred = false;
    // The widget last reported as focused: a focus that moves after the widgets were drawn (Tab) is
    // reported in the next frame, one that a widget takes itself (a click) in the same frame, once.
    ImGuiID reported_focus = 0;
    std::vector<std::shared_ptr<TextureSlot>> textures_drawn;
    std::vector<std::weak_ptr<TextureSlot>> textures;
    std::function<void(const RgbaView&)> screenshot;
    // Sizes measured in the previous frame, for areas that centre or shrink to their content.
    std::unordered_map<ImGuiID, Vec2> measured;
    std::unordered_map<ImGuiID, bool> dragging;
    // The widgets that can take the keyboard focus, in drawing order, for Tab and Shift+Tab.
    // Only described widgets are keyboard stops: areas that only sense the pointer (a title bar's drag
    // area) have nothing to show or name.
    struct Focusable {
        ImGuiID id = 0;
        ImGuiWindow* window = nullptr;
        ImRect rect;
        bool described = false;
    };
    std::vector<Focusable> focusables;
    int tab = 0;  // +1 for Tab, -1 for Shift+Tab, 0 for neither
};

// Records a container's node (modal, fixed window, popup) before its content; its rectangle is filled in
// through the index once the container's size is known.
std::size_t record_container_node(ShellCore& core, Id id, AccessRole role, std::string_view label);

// The window procedure's way into the core.
LRESULT dispatch_to_core(void* context, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace velmora::gui::detail
