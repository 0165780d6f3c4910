#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace velmora::gui
