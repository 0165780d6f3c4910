#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui/accessibility.h"
#include "gui/geometry.h"
#include "gui/id.h"
#include "gui/painter.h"
#include "gui/rgba_view.h"
#include "gui/texture.h"

struct IRawElementProviderFragmentRoot;

namespace velmora::gui {

class Ui;

namespace detail {
struct ShellCore;
struct RepaintTarget;
}  // namespace detail

enum class SystemTheme { None, Light, Dark };
enum class Theme { Light, Dark };

// The primary pointer in this frame, positions in points relative to the client area.
struct PointerState {
    std::optional<Vec2> position;
    bool primary_down = false;
    bool primary_pressed = false;
    bool primary_released = false;
    // Press and release without a drag in between, completed in this frame.
    bool primary_clicked = false;
};

// Asks the window for a frame; safe from any thread, wakes the frame loop at once, and does nothing
// once the window has closed.
class RepaintHandle {
public:
    RepaintHandle() = default;
    explicit RepaintHandle(std::shared_ptr<detail::RepaintTarget> target) : target_(std::move(target)) {}
    void request_repaint() const;

private:
    std::shared_ptr<detail::RepaintTarget> target_;
};

// Layers of floating content, bottom to top.
enum class Layer { Middle, Foreground, Tooltip };

struct Margin {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    [[nodiscard]] static constexpr Margin all(float m) { return {m, m, m, m}; }
    [[nodiscard]] static constexpr Margin symmetric(float x, float y) { return {x, x, y, y}; }
};

// A filled, stroked and rounded box around content, with an inner margin.
struct FrameStyle {
    Color fill;
    Stroke stroke;
    float rounding = 0.0f;
    Margin inner_margin;
};

struct ModalResponse {
    // The backdrop was clicked, Escape was pressed while it was the topmost modal with no popup open,
    // or its content asked to close it.
    bool should_close = false;
};

struct FixedWindowOptions {
    std::string title;
    Vec2 position;
    Vec2 size;
    // The title bar's close control writes false here; no close control when null.
    bool* open = nullptr;
};

struct AreaOptions {
    Layer layer = Layer::Foreground;
    // The area's bottom centre sits on the window's bottom centre, moved by this offset.
    Vec2 offset;
    std::optional<FrameStyle> frame;
    // The content is exactly this wide (inside the frame's margins): wrapping text wraps within it, elided
    // text is cut at it, and nothing widens the area.
    std::optional<float> content_width;
};

// What the shell reports for the current frame and the commands the program sends to the window.
// Valid on the UI thread during the application's steps.
class Context {
public:
    explicit Context(detail::ShellCore& core) : core_(&core) {}

    // ---- reports
    // The client area and the whole window on the screen.
    [[nodiscard]] std::optional<Rect> inner_rect() const;
    [[nodiscard]] std::optional<Rect> outer_rect() const;
    [[nodiscard]] std::optional<Vec2> monitor_size() const;
    // The UI's own rectangle: the client area from (0, 0).
    [[nodiscard]] Rect screen_rect() const;
    [[nodiscard]] bool close_requested() const;
    [[nodiscard]] float zoom_factor() const;
    [[nodiscard]] float pixels_per_point() const;
    [[nodiscard]] SystemTheme system_theme() const;
    [[nodiscard]] bool dark_mode() const;
    [[nodiscard]] Color error_text_color() const;
    // Seconds since the shell started, the same for the whole frame.
    [[nodiscard]] double input_time() const;
    [[nodiscard]] PointerState pointer() const;
    [[nodiscard]] std::uint64_t frame_number() const;
    // How many frames have reached the screen so far.
    [[nodiscard]] std::uint64_t presented_frame_count() const;
    // Seconds the last frame took to run the application's steps and build its draw lists on this thread;
    // for benchmarks.
    [[nodiscard]] double last_frame_build_seconds() const;

    // ---- commands, applied after the frame
    void send_close();
    void cancel_close();
    void set_inner_size(Vec2 points);
    void set_outer_position(Vec2 points);
    void start_window_drag();

    // ---- settings
    // Takes effect from the next frame.
    void set_zoom_factor(float zoom);
    void set_zoom_keys_enabled(bool enabled);
    void set_theme(Theme theme);

    void request_repaint();
    [[nodiscard]] RepaintHandle repaint_handle() const;

    // ---- resources
    [[nodiscard]] TextureHandle load_texture(std::string_view name, const RgbaView& image);
    // Adds the characters of a text to the glyph set before it is first drawn: at one size, or at every
    // size in use so far.
    void prepare_glyphs(std::string_view text, std::optional<float> size = std::nullopt);

    // ---- floating containers
    // Modals and fixed windows are containers for screen readers (a window named by `access_label` or the
    // title), and so are popups (a pane); the nodes of their content lie under them.
    ModalResponse modal(Id id, const std::function<void(Ui&)>& content);
    ModalResponse modal(Id id, std::string_view access_label, const std::function<void(Ui&)>& content);
    void fixed_window(const FixedWindowOptions& options, const std::function<void(Ui&)>& content);
    // Gives the rectangle the area took.
    Rect area(Id id, const AreaOptions& options, const std::function<void(Ui&)>& content);
    // Foreground and tooltip painting lies above every window, middle painting below them.
    [[nodiscard]] Painter layer_painter(Layer layer, Rect clip);

    // ---- accessibility: what the last completed frame described
    [[nodiscard]] const AccessFrame& accessibility() const;

    // ---- for tests and tools
    [[nodiscard]] std::uintptr_t native_window() const;
    // The window's UI Automation root element as a client in this process receives it (not add-referenced).
    [[nodiscard]] IRawElementProviderFragmentRoot* accessibility_root() const;
    // The pixels of the next presented frame, handed over before it is shown.
    void request_screenshot(std::function<void(const RgbaView&)> receiver);

private:
    detail::ShellCore* core_;
};

}  // namespace velmora::gui
