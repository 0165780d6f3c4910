#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <thread>

#include "domain/result.h"
#include "gui/context.h"
#include "gui/geometry.h"
#include "gui/rgba_view.h"
#include "gui/texture.h"

namespace velmora {

// What the App needs of the window it runs in: this frame's reports, the commands it sends, textures,
// repaints and worker threads. The shell's context is the real one; tests give one that records.
class AppHost {
public:
    virtual ~AppHost() = default;

    // ---- reports of the current frame
    [[nodiscard]] virtual std::optional<gui::Rect> inner_rect() const = 0;
    [[nodiscard]] virtual std::optional<gui::Rect> outer_rect() const = 0;
    [[nodiscard]] virtual std::optional<gui::Vec2> monitor_size() const = 0;
    [[nodiscard]] virtual gui::Rect screen_rect() const = 0;
    [[nodiscard]] virtual bool close_requested() const = 0;
    [[nodiscard]] virtual float zoom_factor() const = 0;
    [[nodiscard]] virtual gui::SystemTheme system_theme() const = 0;

    // ---- commands to the window
    virtual void send_close() = 0;
    virtual void cancel_close() = 0;
    virtual void set_inner_size(gui::Vec2 points) = 0;
    virtual void set_outer_position(gui::Vec2 points) = 0;
    virtual void set_zoom_factor(float zoom) = 0;
    virtual void set_zoom_keys_enabled(bool enabled) = 0;
    virtual void set_theme(gui::Theme theme) = 0;

    // ---- resources
    [[nodiscard]] virtual gui::TextureHandle load_texture(std::string_view name, const gui::RgbaView& image) = 0;
    [[nodiscard]] virtual gui::RepaintHandle repaint_handle() const = 0;
    // A worker thread running `body`, or the system's refusal.
    [[nodiscard]] virtual Result<std::thread> start_thread(std::function<void()> body);
};

// The shell's context as the App's host.
class ContextHost final : public AppHost {
public:
    explicit ContextHost(gui::Context& ctx) : ctx_(ctx) {}

    [[nodiscard]] std::optional<gui::Rect> inner_rect() const override { return ctx_.inner_rect(); }
    [[nodiscard]] std::optional<gui::Rect> outer_rect() const override { return ctx_.outer_rect(); }
    [[nodiscard]] std::optional<gui::Vec2> monitor_size() const override { return ctx_.monitor_size(); }
    [[nodiscard]] gui::Rect screen_rect() const override { return ctx_.screen_rect(); }
    [[nodiscard]] bool close_requested() const override { return ctx_.close_requested(); }
    [[nodiscard]] float zoom_factor() const override { return ctx_.zoom_factor(); }
    [[nodiscard]] gui::SystemTheme system_theme() const override { return ctx_.system_theme(); }

    void send_close() override { ctx_.send_close(); }
    void cancel_close() override { ctx_.cancel_close(); }
    void set_inner_size(gui::Vec2 points) override { ctx_.set_inner_size(points); }
    void set_outer_position(gui::Vec2 points) override { ctx_.set_outer_position(points); }
    void set_zoom_factor(float zoom) override { ctx_.set_zoom_factor(zoom); }
    void set_zoom_keys_enabled(bool enabled) override { ctx_.set_zoom_keys_enabled(enabled); }
    void set_theme(gui::Theme theme) override { ctx_.set_theme(theme); }

    [[nodiscard]] gui::TextureHandle load_texture(std::string_view name, const gui::RgbaView& image) override {
        return ctx_.load_texture(name, image);
    }
    [[nodiscard]] gui::RepaintHandle repaint_handle() const override { return ctx_.repaint_handle(); }

private:
    gui::Context& ctx_;
};

}  // namespace velmora
