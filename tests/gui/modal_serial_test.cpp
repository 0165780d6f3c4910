/*
 * Drives a real window through scripted steps to check how modals respond to Escape, to clicks on
 * their dimmed backdrop or inside them, and to clicks on an area drawn above them. Each test
 * builds a Steps chain of waits (within) and actions (then). run_script calls advance each frame
 * to move the chain along and calls draw to rebuild the UI. The draw side and the steps share
 * plain locals such as open, closes and the recorded rects. Draw honours a modal's should_close by
 * counting it and then no longer drawing the modal, and a step reopens it by setting the flag
 * again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui_test_support.h"

// Keys go to the window with the focus: these tests need the display to themselves, without other test
// windows that open and take it.

namespace velmora::gui {
namespace {

using testing::click_node;
using testing::find_node;
using testing::node_gone;
using testing::node_shown;
using testing::post_click;
using testing::post_key;
using testing::run_script;
using testing::Steps;

// Posts the key and returns true at once, so the chain moves on without waiting for the key's
// effect; a following within step does that waiting.
auto press(UINT key) {
    return [key](Context& ctx) {
        post_key(ctx, key);
        return true;
    };
}
// Lets a few frames pass, so that input that should change nothing has had its chance.
auto frames_pass(int count) {
    // The count sits in a shared_ptr because a lambda that is not mutable cannot change a value
    // captured by copy, and this way every copy of the step shares one countdown. With a count of
    // 8 the step passes on its eighth call, and with a count of zero or less it passes on the
    // first call.
    auto left = std::make_shared<int>(count);
    return [left](Context&) { return --*left <= 0; };
}

TEST(Modal, EscapeAndABackdropClickCloseItAClickInsideDoesNot) {
    bool open = true;
    int closes = 0;
    // Draw fills this each frame with the label's rect, so the inside click lands on the modal's
    // text and not on one of its buttons.
    Rect text{};
    Steps steps;
    // Only open is restored, and closes keeps counting across the reopenings.
    auto reopen = [&](Context&) {
        open = true;
        return true;
    };
    // Waits until the modal has closed exactly n times in all. closes is captured by reference, so
    // the step sees the increments that draw makes later.
    auto closed_times = [&](int n) { return [&closes, n](Context&) { return closes == n; }; };
    steps.within(20, node_shown("确定"))
        .then(press(VK_ESCAPE))
        .within(10, closed_times(1))
        .then(reopen)
        .within(20, node_shown("确定"))
        .then([](Context& ctx) {
            post_click(ctx, {5, 5});  // the dimmed backdrop
            return true;
        })
        .within(10, closed_times(2))
        .then(reopen)
        .within(20, node_shown("确定"))
        .then([&](Context& ctx) {
            // The rect is read when this step runs, which is after the reopened modal has been
            // drawn and has placed its label.
            post_click(ctx, text.center());
            return true;
        })
        .then(frames_pass(8))
        .then([&](Context& ctx) {
            // After eight quiet frames, the inside click must not have counted as a close, and the
            // modal must still be on screen.
            EXPECT_EQ(closes, 2);
            EXPECT_NE(find_node(ctx, "确定"), nullptr);
            return true;
        })
        // A popup over the modal takes the first Escape; the modal the second.
        .then(click_node("菜单"))
        .within(20, node_shown("菜单项"))
        .then(press(VK_ESCAPE))
        .within(10, node_gone("菜单项"))
        .then([&](Context& ctx) {
            EXPECT_EQ(closes, 2);
            EXPECT_NE(find_node(ctx, "确定"), nullptr);
            return true;
        })
        .then(press(VK_ESCAPE))
        .within(10, closed_times(3));
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& root) {
            root.label("窗口内容");
            // A closed modal is simply not drawn, and that is how should_close takes effect.
            if (!open) return;
            const auto response = root.ctx().modal(Id::from("confirm"), [&](Ui& ui) {
                ui.set_width(240);
                text = ui.label("删除这条登录记录？").rect;
                ui.button("确定");
                const Response menu = ui.button("菜单");
                ui.popup_below(menu, {}, [](Ui& popup) { popup.button("菜单项"); });
            });
            // Clearing open here means the modal is not drawn in the next frame, so one close is
            // counted only once.
            if (response.should_close) {
                ++closes;
                open = false;
            }
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    // When the chain stops short, reached() tells which step it stopped on.
    EXPECT_TRUE(steps.finished()) << steps.reached();
    // The three closes are the first Escape, the backdrop click and the Escape that follows the
    // popup.
    EXPECT_EQ(closes, 3);
}

TEST(Modal, AClickOnAnAreaAboveTheBackdropIsTheAreasAlone) {
    bool open = true;
    bool area_shown = true;
    int closes = 0;
    Rect area{};
    Steps steps;
    // Also waits for the area's first layout, because the click target is the rect that draw
    // stores for it.
    steps.within(20, [&](Context& ctx) { return find_node(ctx, "确定") != nullptr && area.width() > 0; })
        .then([&](Context& ctx) {
            post_click(ctx, area.center());
            return true;
        })
        .within(10, [&](Context&) { return !area_shown; })
        .then(frames_pass(6))
        .then([&](Context& ctx) {
            EXPECT_EQ(closes, 0) << "the click was the area's";
            EXPECT_NE(find_node(ctx, "确定"), nullptr);
            post_click(ctx, {5, 5});  // the dimmed backdrop
            return true;
        })
        .within(10, [&](Context&) { return closes == 1; });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& root) {
            Context& ctx = root.ctx();
            // The modal is drawn before the area, so the area lies above the backdrop. Once the
            // modal is closed, the short-circuit skips the modal call entirely.
            if (open && ctx.modal(Id::from("confirm"), [](Ui& ui) { ui.button("确定"); }).should_close) {
                ++closes;
                open = false;
            }
            // A floating area drawn after the modal, above its backdrop, that a click dismisses.
            if (!area_shown) return;
            area = ctx.area(Id::from("note"), {.offset = {0, -80}, .content_width = 300.0f},
                            [](Ui& ui) { ui.label("已在桌面创建快捷方式"); });
            const PointerState pointer = ctx.pointer();
            // The area dismisses itself on a primary click inside its rect, using this frame's
            // pointer. The position is optional, so a click with no known position leaves it
            // shown.
            if (pointer.primary_clicked && pointer.position && area.contains(*pointer.position)) area_shown = false;
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
}

TEST(Modal, EscapeClosesOnlyTheTopmostOfTwo) {
    bool outer_open = true;
    bool inner_open = true;
    Steps steps;
    steps.within(20, node_shown("里层"))
        .then(press(VK_ESCAPE))
        .within(10, [&](Context&) { return !inner_open; })
        .then(frames_pass(4))
        .then([&](Context&) {
            EXPECT_TRUE(outer_open);
            return true;
        })
        .then(press(VK_ESCAPE))
        .within(10, [&](Context&) { return !outer_open; });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& root) {
            if (!outer_open) return;
            Context& ctx = root.ctx();
            // The inner modal is opened from inside the outer modal's content, which makes it the
            // topmost one, so the first Escape must reach it.
            const auto outer = ctx.modal(Id::from("outer"), [&](Ui& ui) {
                ui.button("外层");
                if (!inner_open) return;
                if (ctx.modal(Id::from("inner"), [](Ui& inner) { inner.button("里层"); }).should_close)
                    inner_open = false;
            });
            if (outer.should_close) outer_open = false;
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
}

}  // namespace
}  // namespace velmora::gui
