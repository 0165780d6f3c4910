// The CPU time of one full frame under Wine: the logic step, the view step and Dear ImGui's draw lists,
// without the GPU's part, with 8 and with 100 accounts (each with an avatar texture). Then the window is
// left alone for two seconds: an idle window draws nothing. Goals: under 1 ms for 8, under 3 ms for 100.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "gui/shell.h"
#include "ui/draw_frame.h"

namespace {

using namespace velmora;

// Frames skipped before timing starts, then the number of frames timed.
constexpr int WARM_UP_FRAMES = 60;
constexpr int MEASURED_FRAMES = 600;
constexpr auto IDLE_TIME = std::chrono::seconds(2);

// One shade in every colour channel with alpha 255; the size is computed in size_t, so a side of
// 184 gives 135,424 bytes.
std::vector<std::uint8_t> avatar_pixels(std::uint32_t side, std::uint8_t shade) {
    std::vector<std::uint8_t> pixels(std::size_t{side} * side * 4, shade);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

// Alternates Latin and CJK account names by parity and uses the long persona name when i is a
// multiple of 3; timestamps grow by 86,400 per account, and only account 0 is most recent.
Account bench_account(int i) {
    const std::string n = std::to_string(i);
    Account account{.steam_id64 = std::to_string(76561198000000000ULL + static_cast<unsigned>(i)),
                    .account_name = i % 2 ? "player_account_" + n : "张三的小号" + n,
                    .persona_name = i % 3 ? "玩家 " + n : "A rather long persona name number " + n,
                    .timestamp = std::to_string(1700000000 + i * 86400)};
    account.most_recent = i == 0;
    return account;
}

struct Figures {
    double median_ms = 0;
    double p95_ms = 0;
    double fastest_ms = 0;
};

class FrameBench final : public gui::Application {
public:
    // Loads an icon, a fallback avatar and one texture per account keyed by its id; shades 40 + i
    // stay within a byte for up to 216 accounts.
    FrameBench(gui::Context& ctx, int accounts) : accounts_(accounts) {
        ctx.set_theme(gui::Theme::Light);
        ctx.set_zoom_keys_enabled(false);
        app_.cancel_flag = std::make_shared<CancelFlag>(false);
        const auto icon = avatar_pixels(48, 200);
        app_.icon_texture = ctx.load_texture("steam-icon", {48, 48, icon});
        const auto fallback = avatar_pixels(184, 128);
        app_.default_avatar = ctx.load_texture("default-avatar", {184, 184, fallback});
        for (int i = 0; i < accounts; ++i) {
            app_.accounts.push_back(bench_account(i));
            const auto pixels = avatar_pixels(184, static_cast<std::uint8_t>(40 + i));
            app_.avatar_textures.emplace(app_.accounts.back().steam_id64,
                                         ctx.load_texture(app_.accounts.back().steam_id64, {184, 184, pixels}));
        }
        app_.selected = 0;
    }

    void advance_frame(gui::Context& ctx) override {
        if (ctx.close_requested()) return;
        ++frames_;
        // Starts one frame later than view_times_, from frame 62, and stops at 600 entries.
        if (frames_ > WARM_UP_FRAMES + 1 && times_.size() < MEASURED_FRAMES)
            times_.push_back(ctx.last_frame_build_seconds() * 1000.0);
        // Until 600 build times exist, every frame asks for the next one.
        if (times_.size() < MEASURED_FRAMES) {
            ctx.request_repaint();
            return;
        }
        // First frame after the last sample: records when the idle time began and how many frames
        // were presented by then.
        if (!idle_since_) {
            idle_since_ = std::chrono::steady_clock::now();
            // This frame is still to be presented.
            presented_at_idle_ = ctx.presented_frame_count() + 1;
            // Nothing asks for frames from here on; a timer thread wakes the window to end the run.
            std::thread([handle = ctx.repaint_handle()] {
                std::this_thread::sleep_for(IDLE_TIME);
                handle.request_repaint();
            }).detach();
            return;
        }
        // Any wake-up before two seconds have passed returns without asking for more frames.
        if (std::chrono::steady_clock::now() - *idle_since_ < IDLE_TIME) return;
        // Frames presented beyond the one still pending when idling began; 0 means the idle window
        // drew nothing.
        idle_frames_ = ctx.presented_frame_count() - presented_at_idle_;
        ctx.send_close();
    }

    void draw_frame(gui::Ui& root) override {
        const auto start = std::chrono::steady_clock::now();
        ui::draw_frame(root, app_);
        if (frames_ > WARM_UP_FRAMES && view_times_.size() < MEASURED_FRAMES)
            view_times_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    void shut_down() override { report(); }

private:
    void report() const {
        std::vector<double> sorted = times_;
        // Prints nothing if no frame was timed.
        if (sorted.empty()) return;
        std::sort(sorted.begin(), sorted.end());
        // With 600 sorted times the median is index 300 and the 95th percentile index 570.
        const Figures f{sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100], sorted.front()};
        std::printf("%3d accounts: frame CPU time median %.3f ms, 95th percentile %.3f ms, fastest %.3f ms (%zu frames)\n",
                    accounts_, f.median_ms, f.p95_ms, f.fastest_ms, sorted.size());
        std::printf("%3d accounts: frames presented while idle for %lld s: %llu\n", accounts_,
                    static_cast<long long>(IDLE_TIME.count()), static_cast<unsigned long long>(idle_frames_));
        std::vector<double> views = view_times_;
        std::sort(views.begin(), views.end());
        if (!views.empty()) std::printf("%3d accounts: of which the view step median %.3f ms\n", accounts_, views[views.size() / 2]);
        std::fflush(stdout);
    }

    App app_;
    int accounts_;
    int frames_ = 0;
    std::vector<double> times_;
    std::vector<double> view_times_;
    std::optional<std::chrono::steady_clock::time_point> idle_since_;
    std::uint64_t presented_at_idle_ = 0;
    std::uint64_t idle_frames_ = 0;
};

}  // namespace

int main() {
    // Each count gets its own window and shell run, one after the other.
    for (const int accounts : {8, 100}) {
        gui::WindowOptions options;
        options.title = "Velmora frame benchmark";
        options.inner_size = {420.0f, 640.0f};
        options.resizable = false;
        options.decorated = false;
        options.centered = true;
        // The pointer rests away from the window, so that it sends nothing.
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
        const Status status = gui::run_shell(options, [accounts](gui::Context& ctx) {
            return std::make_unique<FrameBench>(ctx, accounts);
        });
        if (!status) {
            std::fprintf(stderr, "the window did not run: %s\n", to_debug_text(status.error()).c_str());
            return 1;
        }
    }
    return 0;
}
