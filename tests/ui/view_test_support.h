#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "gui_test_support.h"

namespace velmora::ui::testing {

using gui::testing::Steps;

// "user1" … with persona names "玩家1" …, SteamID64s 7656119800000000{n}.
[[nodiscard]] Account demo_account(std::size_t number);
// An App as the views see it after a load: `count` accounts, none selected, nothing running.
[[nodiscard]] std::unique_ptr<App> make_app(std::size_t count);

struct ViewRun {
    gui::Vec2 size{420.0f, 640.0f};
    gui::Theme theme = gui::Theme::Light;
    // Runs after the view step, in the same frame.
    std::function<void(gui::Ui&)> after_draw;
};

// The App's view step in a real window; the steps run first in every frame. A worker that a click
// started is waited for when the window has closed, and the App's textures are released then.
[[nodiscard]] Status run_view(App& app, Steps& steps, const ViewRun& run = {});

// The node of an interactive widget (buttons, boxes, options) and of a text.
[[nodiscard]] const gui::AccessNode* widget(const gui::Context& ctx, std::string_view label);
[[nodiscard]] const gui::AccessNode* text(const gui::Context& ctx, std::string_view label);

// The pixels of one presented frame.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] bool taken() const { return width > 0; }
    // Opaque colour of the pixel at (x, y), in pixels from the client area's top left.
    [[nodiscard]] gui::Color at(float x, float y) const;
    // Written as a PNG file when VELMORA_UI_PICTURES names a folder, for a person to look at.
    void keep(std::string_view name) const;
};

// Steps.
// Asks for the next presented frame's pixels; done once they have arrived.
[[nodiscard]] std::function<bool(gui::Context&)> take_picture(Picture& picture);
[[nodiscard]] std::function<bool(gui::Context&)> press(unsigned virtual_key);
[[nodiscard]] std::function<bool(gui::Context&)> frames_pass(int count);
// Runs `body` and is done: checks and changes between frames.
[[nodiscard]] std::function<bool(gui::Context&)> check(std::function<void(gui::Context&)> body);
// Clicks the centre of the interactive widget with that label once it is there.
[[nodiscard]] std::function<bool(gui::Context&)> click_widget(std::string label);
[[nodiscard]] std::function<bool(gui::Context&)> shown(std::string label);

}  // namespace velmora::ui::testing
