/*
 * Drives the GUI shell through scripted frames to check zoom scaling, disabled scopes, popups,
 * click, double-click and drag reporting, and Id derivation. Each test chains conditions into a
 * Steps object with then and within, and the script's advance callback calls steps.advance every
 * frame. The draw callback lays out widgets and stores their rectangles and responses in locals
 * that later steps read. After the window closes, run_script's status and steps.finished() are
 * checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "gui_test_support.h"

namespace velmora::gui {
namespace {

using testing::click_node;
using testing::find_node;
using testing::node_gone;
using testing::node_shown;
using testing::post_click;
using testing::run_script;
using testing::Steps;

// Lets a few frames pass, so that input that should change nothing has had its chance.
auto frames_pass(int count) {
    // The count lives in a shared_ptr so that every copy of the returned lambda shares one
    // countdown. Each call takes one off, so frames_pass(3) first returns true on its third call.
    auto left = std::make_shared<int>(count);
    return [left](Context&) { return --*left <= 0; };
}

TEST(Zoom, AHundredPointWidgetIsOneHundredFiftyPixelsAtZoomOneAndAHalf) {
    std::optional<Rect> widget;
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    float ppp = 0.0f;
    Steps steps;
    steps.then([](Context& ctx) {
             // Zoom is only requested here; the next step waits up to ten frames for it to take
             // effect.
             ctx.set_zoom_factor(1.5f);
             return true;
         })
        .within(10, [](Context& ctx) { return ctx.zoom_factor() == 1.5f; })
        .then([&](Context& ctx) {
            ppp = ctx.pixels_per_point();
            // The screenshot arrives later through the callback, so the following step waits until
            // pixels has been filled.
            ctx.request_screenshot([&](const RgbaView& image) {
                width = image.width;
                pixels.assign(image.pixels.begin(), image.pixels.end());
            });
            return true;
        })
        .within(10, [&](Context&) { return !pixels.empty(); });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& ui) {
            // The square is 100 points in layout whatever the zoom, so its width is checked in
            // points.
            const Response square = ui.allocate_exact_size({100, 100}, Sense::hover());
            ui.painter().rect_filled(square.rect, 0.0f, Color::rgb(255, 0, 0));
            widget = square.rect;
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    ASSERT_TRUE(steps.finished());
    ASSERT_TRUE(widget);
    EXPECT_FLOAT_EQ(widget->width(), 100.0f);
    // Dividing pixels_per_point by the 1.5 zoom leaves the display's own scale. At a scale of 1
    // the row should hold 150 red pixels; at 1.5 (ppp 2.25) it should hold 225.
    const float dpi_scale = ppp / 1.5f;
    // A pixel row 50 points down, which the test expects to cross the square.
    const auto row = static_cast<std::size_t>(50.0f * ppp);
    int red = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
        // Each pixel takes four bytes in RGBA order, so red is 255, 0, 0 in the first three.
        const std::uint8_t* p = &pixels[(row * width + x) * 4];
        if (p[0] == 255 && p[1] == 0 && p[2] == 0) ++red;
    }
    EXPECT_EQ(red, static_cast<int>(std::lround(150.0f * dpi_scale)));
}

TEST(DisabledScope, TakesNoClicksAndIsDescribedAsDisabled) {
    int enabled_clicks = 0;
    int disabled_clicks = 0;
    bool disabled_hovered = false;
    Steps steps;
    steps.within(20, node_shown("乙"))
        .then([](Context& ctx) {
            const AccessNode* node = find_node(ctx, "乙");
            EXPECT_FALSE(node->description.enabled);
            EXPECT_TRUE(find_node(ctx, "甲")->description.enabled);
            return true;
        })
        .then(click_node("乙"))
        .then(click_node("甲"))
        .within(20, [&](Context&) { return enabled_clicks == 1; })
        .then(frames_pass(3));
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& ui) {
            if (ui.button("甲").clicked) ++enabled_clicks;
            ui.enabled_scope(false, [&](Ui& scope) {
                EXPECT_FALSE(scope.is_enabled());
                const Response r = scope.button("乙");
                if (r.clicked) ++disabled_clicks;
                // Hovering over a disabled widget must not be reported either.
                if (r.hovered) disabled_hovered = true;
            });
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    EXPECT_EQ(enabled_clicks, 1);
    EXPECT_EQ(disabled_clicks, 0);
    EXPECT_FALSE(disabled_hovered);
}

TEST(Popup, AClickOnTheAnchorTogglesItAClickOutsideClosesItAClickInsideDoesNot) {
    Rect inside{};
    Steps steps;
    // The anchor click opens the popup and a second anchor click closes it, which must hold over
    // four frames. It is then reopened, a click inside must leave it open over eight frames, and a
    // click elsewhere must close it.
    steps.within(20, node_shown("设置"))
        .then(click_node("设置"))
        .within(20, node_shown("项目"))
        .then(click_node("设置"))
        .within(20, node_gone("项目"))
        .then(frames_pass(4))
        .then([](Context& ctx) {
            EXPECT_EQ(find_node(ctx, "项目"), nullptr);  // the second click closed it for good
            return true;
        })
        .then(click_node("设置"))
        .within(20, node_shown("项目"))
        .then([&](Context& ctx) {
            // inside is the label's rectangle, refreshed by draw every frame, so the click lands
            // inside the popup without activating its button.
            post_click(ctx, inside.center());
            return true;
        })
        .then(frames_pass(8))
        .then(node_shown("项目"))
        .then([](Context& ctx) {
            post_click(ctx, {400, 600});
            return true;
        })
        .within(20, node_gone("项目"));
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& ui) {
            const Response anchor = ui.button("设置");
            ui.popup_below(anchor, {.min_width = 110}, [&](Ui& popup) {
                inside = popup.label("主题").rect;
                popup.button("项目");
            });
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
}

TEST(Response, ClicksDoubleClicksAndDragStartAreReported) {
    int clicks = 0;
    int double_clicks = 0;
    int drag_starts = 0;
    Rect card{};
    Rect handle{};
    Steps steps;
    steps.within(20, node_shown("卡片"))
        .then([&](Context& ctx) {
            // A double click must count as two clicks plus one double_clicked, which the final
            // checks expect.
            testing::post_double_click(ctx, card.center());
            return true;
        })
        .within(20, [&](Context&) { return clicks == 2; })
        .then([&](Context& ctx) {
            // The drag is posted as raw Win32 messages in pixel coordinates, hence the scaling by
            // pixels_per_point; MAKELPARAM puts x in the low word and y in the high word.
            const HWND hwnd = testing::window_of(ctx);
            const float ppp = ctx.pixels_per_point();
            const auto at = [&](float dx) {
                return MAKELPARAM(static_cast<int>((handle.center().x + dx) * ppp), static_cast<int>(handle.center().y * ppp));
            };
            ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at(0));
            ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(0));
            ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(20));
            ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(40));
            ::PostMessageW(hwnd, WM_LBUTTONUP, 0, at(40));
            return true;
        })
        .within(20, [&](Context&) { return drag_starts == 1; })
        .then(frames_pass(4));
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& ui) {
            const Response r = ui.allocate_exact_size({200, 58}, Sense::clicks());
            // Describing the area gives it the access node that node_shown("卡片") waits for.
            ui.describe(r, {AccessRole::ListBoxOption, "卡片", true, false});
            card = r.rect;
            // The response flags are added as 0 or 1 each frame, so repeated frames keep a running
            // count.
            clicks += r.clicked;
            double_clicks += r.double_clicked;
            const Response drag = ui.allocate_exact_size({200, 40}, Sense::clicks_and_drags());
            handle = drag.rect;
            drag_starts += drag.drag_started;
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(double_clicks, 1);
    EXPECT_EQ(drag_starts, 1);
}

TEST(Ids, DerivedFromTheAreaAndAKey) {
    const Id area = Id::from("footer");
    // The same chain of keys from the same area must always give the same id, while a different
    // last key or area gives a different one.
    EXPECT_EQ(area.with("segment").with(0), area.with("segment").with(0));
    EXPECT_NE(area.with("segment").with(0), area.with("segment").with(1));
    EXPECT_NE(area.with("segment").with(0), Id::from("header").with("segment").with(0));
    // Large 64-bit keys that differ only in their last digit must still give different ids.
    EXPECT_NE(area.with("shortcut").with(76561198000000001ull), area.with("shortcut").with(76561198000000002ull));
}

}  // namespace
}  // namespace velmora::gui
