#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_host.h"
#include "gui/shell_core.h"

namespace velmora::test {

// The commands one or more frames sent to the window.
struct SentCommands {
    bool close = false;
    bool cancel_close = false;
    std::optional<gui::Vec2> inner_size;
    std::optional<gui::Vec2> outer_position;
    std::optional<gui::Theme> theme;
    std::optional<float> zoom;
    std::optional<bool> zoom_keys;
};

// A window as the App sees it: the test sets what it reports and reads what the App sent. Textures are
// real texture slots; repaint requests are real, posted to a message-only window of the test's thread.
class RecordingHost final : public AppHost {
public:
    enum class Threads { Run, Hold, Refuse };

    RecordingHost();
    ~RecordingHost() override;

    // ---- what the window reports; a settled 420 × 640 window on a large monitor by default
    std::optional<gui::Rect> inner = gui::Rect{{750, 220}, {1170, 860}};
    std::optional<gui::Rect> outer = gui::Rect{{750, 220}, {1170, 860}};
    gui::Rect screen{{0, 0}, {420, 640}};
    std::optional<gui::Vec2> monitor = gui::Vec2{1920, 1080};
    bool close = false;
    float zoom = 1.0f;
    gui::SystemTheme system = gui::SystemTheme::None;
    // Run starts real threads; Hold keeps each body unstarted (its task stays "running"); Refuse fails.
    Threads threads = Threads::Run;

    SentCommands sent;
    std::vector<std::string> textures_made;
    std::vector<std::function<void()>> held;

    [[nodiscard]] SentCommands take() { return std::exchange(sent, {}); }
    // Repaint requests that reached the window since the last call.
    [[nodiscard]] int take_repaints();

    // ---- AppHost
    [[nodiscard]] std::optional<gui::Rect> inner_rect() const override { return inner; }
    [[nodiscard]] std::optional<gui::Rect> outer_rect() const override { return outer; }
    [[nodiscard]] std::optional<gui::Vec2> monitor_size() const override { return monitor; }
    [[nodiscard]] gui::Rect screen_rect() const override { return screen; }
    [[nodiscard]] bool close_requested() const override { return close; }
    [[nodiscard]] float zoom_factor() const override { return zoom; }
    [[nodiscard]] gui::SystemTheme system_theme() const override { return system; }
    void send_close() override { sent.close = true; }
    void cancel_close() override { sent.cancel_close = true; }
    void set_inner_size(gui::Vec2 points) override { sent.inner_size = points; }
    void set_outer_position(gui::Vec2 points) override { sent.outer_position = points; }
    void set_zoom_factor(float value) override { sent.zoom = value; }
    void set_zoom_keys_enabled(bool enabled) override { sent.zoom_keys = enabled; }
    void set_theme(gui::Theme theme) override { sent.theme = theme; }
    [[nodiscard]] gui::TextureHandle load_texture(std::string_view name, const gui::RgbaView& image) override;
    [[nodiscard]] gui::RepaintHandle repaint_handle() const override;
    [[nodiscard]] Result<std::thread> start_thread(std::function<void()> body) override;

private:
    gui::detail::ShellCore core_;
    HWND window_ = nullptr;
};

// An App as `init_app` leaves it, without settings, textures or a load.
[[nodiscard]] std::unique_ptr<App> bare_app();

// Makes the App look as if a task of this kind runs; the test sends its messages.
[[nodiscard]] TaskSender pretend_task(App& app, BusyState busy);

[[nodiscard]] Account account(std::string_view name, std::string_view steam_id64, bool offline = false);
// A load result with these accounts and Steam paths that exist nowhere.
[[nodiscard]] LoadResult load_result(std::vector<Account> accounts, std::optional<std::size_t> selected = {});

// Runs frames until the predicate holds; false after a few seconds.
[[nodiscard]] bool run_frames_until(App& app, AppHost& host, const std::function<bool()>& done);

}  // namespace velmora::test
