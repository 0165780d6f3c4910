#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_test_support.h"

// Keys go to the window with the focus: this test needs the display to itself.

namespace velmora::gui {
namespace {

using testing::find_node;
using testing::post_key;
using testing::Steps;

auto press(UINT key) {
    return [key](Context& ctx) {
        post_key(ctx, key);
        return true;
    };
}
// The focus moved to the widget in the last frame.
auto gains_focus(std::string label) {
    return [label](Context& ctx) {
        for (const auto& event : ctx.accessibility().events)
            if (event.kind == AccessEventKind::FocusGained && event.description.label == label) {
                const AccessNode* node = find_node(ctx, label);
                EXPECT_TRUE(node != nullptr && node->focused);
                return true;
            }
        return false;
    };
}

TEST(Keyboard, TabMovesTheFocusPastDisabledWidgetsAndSpaceOrEnterActivates) {
    int first_clicks = 0;
    int third_clicks = 0;
    Steps steps;
    // The window opens with the focus on its first widget, as a dialog does.
    steps.within(20, [](Context& ctx) { return find_node(ctx, "丙") != nullptr; })
        .then(press(VK_TAB))
        .within(10, gains_focus("丙"))  // 乙 is disabled
        .then(press(VK_SPACE))
        .within(10, [&](Context&) { return third_clicks == 1; })
        // Past the last widget the focus wraps to the first.
        .then(press(VK_TAB))
        .within(10, gains_focus("甲"))
        .then(press(VK_RETURN))
        .within(10, [&](Context&) { return first_clicks == 1; })
        .then([](Context&) { return true; });
    const auto status = testing::run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& ui) {
            if (ui.button("甲").clicked) ++first_clicks;
            ui.enabled_scope(false, [](Ui& scope) { scope.button("乙"); });
            if (ui.button("丙").clicked) ++third_clicks;
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    EXPECT_EQ(first_clicks, 1);
    EXPECT_EQ(third_clicks, 1);
}

// A title bar's drag area senses clicks but is no keyboard stop; a described icon button is, and so is a
// card scrolled out of view, which Tab brings into it; the message window's close control is one too.
TEST(Keyboard, TabStopsOnlyAtDescribedWidgetsAndBringsThoseOutOfViewIntoIt) {
    bool message_open = true;
    std::vector<std::string> order;
    const auto focused = [](Context& ctx) -> const AccessNode* {
        for (const auto& node : ctx.accessibility().nodes)
            if (node.focused) return &node;
        return nullptr;
    };
    const auto next_stop = [&](Context& ctx) {
        const AccessNode* now = focused(ctx);
        if (now == nullptr || (!order.empty() && order.back() == now->description.label)) return false;
        order.push_back(now->description.label);
        // What has the focus is in view.
        EXPECT_EQ(now->visible_rect(), now->rect) << now->description.label;
        return true;
    };
    Steps steps;
    steps.within(20, testing::node_shown("乙 5"));
    for (int i = 0; i < 9; ++i) steps.then(press(VK_TAB)).within(10, next_stop);
    // Space on the focused close control closes the message window; the focus goes back to where it was
    // before, and from there Tab wraps to the start.
    steps.then(press(VK_SPACE))
        .within(10, [&](Context&) { return !message_open; })
        .within(10, next_stop)
        .then(press(VK_TAB))
        .within(10, next_stop);
    const auto status = testing::run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& root) {
            root.top_panel(Id::from("header"), {52, {}}, [&](Ui& header) {
                (void)header.interact(header.max_rect(), header.make_id("title-bar"), Sense::clicks_and_drags());
                header.horizontal([&](Ui& row) {
                    row.describe(row.allocate_exact_size({30, 30}, Sense::clicks()), {AccessRole::Button, "设置"});
                    (void)row.button("甲");
                });
            });
            root.central_panel(Id::from("central"), {}, [&](Ui& ui) {
                ui.scroll_area(ui.make_id("list"), {.max_height = 100}, [&](Ui& list) {
                    for (int i = 0; i < 6; ++i) {
                        const Response card = list.allocate_exact_size({200, 40}, Sense::clicks());
                        list.describe(card, {AccessRole::ListBoxOption, "乙 " + std::to_string(i), true, false});
                    }
                });
            });
            if (message_open)
                root.ctx().fixed_window({"操作提示", {100, 400}, {300, 200}, &message_open}, [](Ui& ui) { ui.label("切换失败"); });
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
    const std::vector<std::string> expected{"设置", "甲", "乙 0", "乙 1", "乙 2", "乙 3", "乙 4", "乙 5", "关闭", "乙 5", "设置"};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(message_open);
}

}  // namespace
}  // namespace velmora::gui
