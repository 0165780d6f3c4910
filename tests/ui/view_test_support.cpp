/*
 * Support for UI tests that run the real view in a test window. demo_account and make_app build
 * App fixtures. run_view drives a frame loop in which a Steps script advances first and draw_frame
 * then draws the App. Each step factory returns a predicate that is polled once per frame until it
 * reports done. Widgets are found through the frame's accessibility nodes by exact label and role.
 * Picture holds the pixels of one screenshot; it can sample a pixel or save itself as a PNG.
 */
#include "view_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "image/png_encode.h"
#include "ui/draw_frame.h"

namespace velmora::ui::testing {

namespace {

// A plain orange square stands in for the application icon.
constexpr std::array<std::uint8_t, 16> ICON_PIXELS{255, 128, 0, 255, 255, 128, 0, 255, 255, 128, 0, 255, 255, 128, 0, 255};

// Scans this frame's accessibility nodes in order and returns the first whose label matches
// exactly and whose role is interactive or not, as asked, or nullptr if none does. The role check
// separates a button from a text that carry the same label.
const gui::AccessNode* find_role(const gui::Context& ctx, std::string_view label, bool interactive) {
    for (const gui::AccessNode& node : ctx.accessibility().nodes)
        if (node.description.label == label && gui::is_interactive(node.description.role) == interactive) return &node;
    return nullptr;
}

}  // namespace

Account demo_account(std::size_t number) {
    // Number n gives the id "7656119800000000" + n, so numbers of two or more digits lengthen the
    // id. Every demo account shares the same timestamp.
    const std::string n = std::to_string(number);
    return {.steam_id64 = "7656119800000000" + n, .account_name = "user" + n, .persona_name = "玩家" + n,
            .timestamp = "1700000000"};
}

std::unique_ptr<App> make_app(std::size_t count) {
    auto app = std::make_unique<App>();
    // Accounts are numbered from 1, so accounts[0] is "user1".
    for (std::size_t i = 1; i <= count; ++i) app->accounts.push_back(demo_account(i));
    // A fresh flag, false, so a worker started during a test sees no cancel request.
    app->cancel_flag = std::make_shared<CancelFlag>(false);
    return app;
}

Status run_view(App& app, Steps& steps, const ViewRun& run) {
    // Setup runs on the first advance only, because the theme and the texture load need the live
    // context.
    bool started = false;
    const Status status = gui::testing::run_script(gui::testing::test_window_options(run.size), {
        .advance = [&](gui::Context& ctx) {
            if (!started) {
                started = true;
                ctx.set_theme(run.theme);
                ctx.set_zoom_keys_enabled(false);
                // A 2×2 RGBA texture; the 16 bytes of ICON_PIXELS are four pixels of four bytes
                // each.
                app.icon_texture = ctx.load_texture("steam-icon", {2, 2, ICON_PIXELS});
            }
            // Steps run before the frame is drawn, so a click or key they post is seen by the draw
            // in the same frame.
            steps.advance(ctx);
        },
        .draw = [&](gui::Ui& root) {
            draw_frame(root, app);
            if (run.after_draw) run.after_draw(root);
        },
        .exit = [&] {
            // The worker is joined before any texture is released, so no task still running can
            // touch the App after teardown.
            join_worker(app);
            // Textures go while the renderer that made them still exists, as they do with the program's App.
            app.icon_texture = {};
            app.default_avatar = {};
            app.avatar_textures.clear();
        },
    });
    // EXPECT rather than ASSERT, so the status is still returned; the message names the step the
    // script stopped at.
    EXPECT_TRUE(steps.finished()) << "stopped before step " << steps.reached();
    return status;
}

const gui::AccessNode* widget(const gui::Context& ctx, std::string_view label) { return find_role(ctx, label, true); }
const gui::AccessNode* text(const gui::Context& ctx, std::string_view label) { return find_role(ctx, label, false); }

// Floors both coordinates, returns a default Color outside the picture, and ignores alpha. For
// example, a width of 420 and (10.7, 2.2) give column 10 and row 2, so i = (2 × 420 + 10) × 4 =
// 3400.
gui::Color Picture::at(float x, float y) const {
    const auto column = static_cast<std::size_t>(std::floor(x));
    const auto row = static_cast<std::size_t>(std::floor(y));
    if (column >= width || row >= height) return {};
    const std::size_t i = (row * width + column) * 4;
    return gui::Color::rgb(pixels[i], pixels[i + 1], pixels[i + 2]);
}

// Does nothing unless the variable is set and a picture was taken. A failed encode is skipped
// without a message, and the file <folder>/<name>.png is overwritten.
void Picture::keep(std::string_view name) const {
    const char* folder = std::getenv("VELMORA_UI_PICTURES");
    if (folder == nullptr || !taken()) return;
    const auto png = encode_png(RgbaImage{width, height, pixels});
    if (!png) return;
    std::ofstream file(std::string(folder) + "/" + std::string(name) + ".png", std::ios::binary);
    file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

std::function<bool(gui::Context&)> take_picture(Picture& picture) {
    // The flag is shared by the predicate's copies and survives between polls, so the screenshot
    // is requested only once while the step waits.
    auto asked = std::make_shared<bool>(false);
    return [asked, &picture](gui::Context& ctx) {
        if (!*asked) {
            *asked = true;
            // Clearing first keeps taken() false until the callback has filled in the new frame.
            // `picture` is held by reference, so it must outlive the run.
            picture = {};
            ctx.request_screenshot([&picture](const gui::RgbaView& image) {
                picture.width = image.width;
                picture.height = image.height;
                picture.pixels.assign(image.pixels.begin(), image.pixels.end());
            });
        }
        return picture.taken();
    };
}

std::function<bool(gui::Context&)> press(unsigned virtual_key) {
    // Posts the key and is done in the same frame.
    return [virtual_key](gui::Context& ctx) {
        gui::testing::post_key(ctx, virtual_key);
        return true;
    };
}

std::function<bool(gui::Context&)> frames_pass(int count) {
    // The counter is shared and drops by one on each poll: a count of 3 finishes on the third
    // frame, and 0 or less on the first.
    auto left = std::make_shared<int>(count);
    return [left](gui::Context&) { return --*left <= 0; };
}

std::function<bool(gui::Context&)> check(std::function<void(gui::Context&)> body) {
    return [body = std::move(body)](gui::Context& ctx) {
        body(ctx);
        return true;
    };
}

std::function<bool(gui::Context&)> click_widget(std::string label) {
    // Returns false while no interactive widget carries the label, so the script waits frame by
    // frame until one appears.
    return [label = std::move(label)](gui::Context& ctx) {
        const gui::AccessNode* node = widget(ctx, label);
        if (node == nullptr) return false;
        gui::testing::post_click(ctx, node->rect.center());
        return true;
    };
}

std::function<bool(gui::Context&)> shown(std::string label) {
    // Done as soon as an interactive widget with the label exists; a plain text with the same
    // label does not count.
    return [label = std::move(label)](gui::Context& ctx) { return widget(ctx, label) != nullptr; };
}

}  // namespace velmora::ui::testing
