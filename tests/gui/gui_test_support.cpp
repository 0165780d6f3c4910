/*
 * Runs a test window driven by the test's own functions, with a watchdog thread, and supplies
 * helpers that act on it: a step sequencer that moves on one step per frame, mouse and keyboard
 * messages posted to the window, and checks on the accessibility nodes recorded each frame.
 * run_script hands the shell a factory that stores the context's repaint handle and builds a
 * ScriptedApp; the watchdog shares a timed_out flag with that app. When the limit passes, the
 * watchdog sets the flag and wakes the loop through the stored handle, and the app then asks the
 * window to close.
 */
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmora::gui::testing {

namespace {

// Forwards each frame to the script's functions and treats an empty function as doing nothing.
class ScriptedApp final : public Application {
public:
    ScriptedApp(Script script, const std::atomic<bool>& timed_out) : script_(std::move(script)), timed_out_(timed_out) {}

    void advance_frame(Context& ctx) override {
        // Once the watchdog has fired, the test's advance is never called again, and a close is
        // sent only while none is pending.
        if (timed_out_) {
            if (!ctx.close_requested()) ctx.send_close();
            return;
        }
        if (script_.advance) script_.advance(ctx);
    }
    void draw_frame(Ui& root) override {
        if (script_.draw) script_.draw(root);
    }
    void shut_down() override {
        if (script_.exit) script_.exit();
    }

private:
    Script script_;
    // A reference to the flag owned by run_script, which the watchdog thread writes.
    const std::atomic<bool>& timed_out_;
};

// Turns points into client pixels, rounding each coordinate: at 1.5 pixels per point, {10, 7}
// gives 15 and 10.5, and lround makes that 11.
LPARAM pixel_position(const Context& ctx, Vec2 point) {
    const float ppp = ctx.pixels_per_point();
    return MAKELPARAM(static_cast<int>(std::lround(point.x * ppp)), static_cast<int>(std::lround(point.y * ppp)));
}

}  // namespace

// The counter sits behind a shared_ptr so that every copy of the lambda counts down the same
// value. number is the step's index, kept for the message. With frames = 3, a step that never
// succeeds returns false twice, then records a failure and returns true on the third frame, so the
// sequence moves on instead of stalling.
Steps& Steps::within(int frames, std::function<bool(Context&)> step) {
    auto left = std::make_shared<int>(frames);
    const std::size_t number = steps_.size();
    return then([left, number, frames, step = std::move(step)](Context& ctx) {
        if (step(ctx)) return true;
        if (--*left > 0) return false;
        ADD_FAILURE() << "step " << number << " did not finish within " << frames << " frames";
        return true;
    });
}

// After the last step it only asks for a close. Otherwise it runs the current step and requests a
// repaint every frame, because an idle window draws no frames and the next step needs one.
void Steps::advance(Context& ctx) {
    if (finished()) {
        if (!ctx.close_requested()) ctx.send_close();
        return;
    }
    if (steps_[index_](ctx)) ++index_;
    ctx.request_repaint();
}

WindowOptions test_window_options(Vec2 inner_size) {
    WindowOptions options;
    options.title = "Velmora 测试";
    options.inner_size = inner_size;
    options.resizable = false;
    options.decorated = false;
    options.centered = true;
    return options;
}

Status run_script(const WindowOptions& options, Script script, std::chrono::milliseconds limit) {
    std::atomic<bool> timed_out{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    RepaintHandle wake;
    // wait_for reacquires the lock before it returns, so on a timeout `wake` is read under the
    // same mutex that the factory writes it under.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (finished.wait_for(lock, limit, [&] { return done; })) return;
        timed_out = true;
        wake.request_repaint();
    });
    // The pointer is moved away before the window opens, so the real cursor sends it no hover.
    park_cursor();
    const Status status = run_shell(options, [&](Context& ctx) {
        {
            std::lock_guard lock(mutex);
            wake = ctx.repaint_handle();
        }
        return std::make_unique<ScriptedApp>(std::move(script), timed_out);
    });
    {
        // done is set under the lock before notify_all, so the watchdog's predicate sees it even
        // if the notification comes before it waits.
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    // The watchdog captures locals by reference, so it has to be joined before they go out of
    // scope.
    watchdog.join();
    EXPECT_FALSE(timed_out.load()) << "the window was closed by the watchdog";
    // The cause, for a test that only checks that the window ran.
    if (!status) ADD_FAILURE() << "the window could not run: " << to_debug_text(status.error());
    return status;
}

void park_cursor() {
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
}

HWND window_of(const Context& ctx) { return reinterpret_cast<HWND>(ctx.native_window()); }

// Move, press and release are posted together: each gets a frame of its own, and a leave message the
// system may add after the move comes behind them.
void post_click(const Context& ctx, Vec2 point) {
    HWND hwnd = window_of(ctx);
    const LPARAM at = pixel_position(ctx, point);
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
}

void post_double_click(const Context& ctx, Vec2 point) {
    HWND hwnd = window_of(ctx);
    const LPARAM at = pixel_position(ctx, point);
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
}

void post_key(const Context& ctx, UINT virtual_key) {
    HWND hwnd = window_of(ctx);
    // lParam holds a repeat count of 1 and the scan code in bits 16 to 23; the key-up also sets
    // bit 30 (previously down) and bit 31 (released), hence 3u << 30.
    const UINT scan = ::MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
    ::PostMessageW(hwnd, WM_KEYDOWN, virtual_key, static_cast<LPARAM>(1 | (scan << 16)));
    ::PostMessageW(hwnd, WM_KEYUP, virtual_key, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
}

const AccessNode* find_node(const Context& ctx, std::string_view label) { return ctx.accessibility().find(label); }

// The label is captured by value, so the predicate outlives the caller's string.
std::function<bool(Context&)> node_shown(std::string label) {
    return [label](Context& ctx) { return find_node(ctx, label) != nullptr; };
}
std::function<bool(Context&)> node_gone(std::string label) {
    return [label](Context& ctx) { return find_node(ctx, label) == nullptr; };
}
// Returns false until the node exists, so Steps retries it each frame; once the node is found it
// clicks once and reports done.
std::function<bool(Context&)> click_node(std::string label) {
    return [label](Context& ctx) {
        const AccessNode* node = find_node(ctx, label);
        if (node == nullptr) return false;
        post_click(ctx, node->rect.center());
        return true;
    };
}

}  // namespace velmora::gui::testing
