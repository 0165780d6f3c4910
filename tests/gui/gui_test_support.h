#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/shell.h"

namespace velmora::gui::testing {

// An application made of the test's functions; the test keeps its own state in them.
struct Script {
    std::function<void(Context&)> advance;
    std::function<void(Ui&)> draw;
    std::function<void()> exit;
};

// Steps run in order, one per frame until it says it is done; frames keep coming until the last step
// is done, then the window closes.
class Steps {
public:
    Steps& then(std::function<bool(Context&)> step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // A step that gives up after `frames` frames, failing the test.
    Steps& within(int frames, std::function<bool(Context&)> step);
    void advance(Context& ctx);
    [[nodiscard]] bool finished() const { return index_ == steps_.size(); }
    [[nodiscard]] std::size_t reached() const { return index_; }

private:
    std::vector<std::function<bool(Context&)>> steps_;
    std::size_t index_ = 0;
};

[[nodiscard]] WindowOptions test_window_options(Vec2 inner_size = {420.0f, 640.0f});

// Runs the window; a watchdog closes it after `limit`, so that a stuck test fails instead of hanging.
[[nodiscard]] Status run_script(const WindowOptions& options, Script script,
                                std::chrono::milliseconds limit = std::chrono::seconds(30));

// The real pointer rests in a screen corner, away from every test window, so that it sends them nothing.
void park_cursor();

[[nodiscard]] HWND window_of(const Context& ctx);
// Input posted to the window as the system delivers it, positions in points of the client area.
void post_click(const Context& ctx, Vec2 point);
void post_double_click(const Context& ctx, Vec2 point);
void post_key(const Context& ctx, UINT virtual_key);

[[nodiscard]] const AccessNode* find_node(const Context& ctx, std::string_view label);

// Script steps on the recorded accessibility nodes.
[[nodiscard]] std::function<bool(Context&)> node_shown(std::string label);
[[nodiscard]] std::function<bool(Context&)> node_gone(std::string label);
// Clicks the centre of the node with that label once it is there.
[[nodiscard]] std::function<bool(Context&)> click_node(std::string label);

}  // namespace velmora::gui::testing
