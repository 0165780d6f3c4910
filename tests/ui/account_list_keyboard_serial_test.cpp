// Keyboard focus and activation on the account list: Tab reaches every card and shortcut button,
// Enter and Space activate the focused one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "view_test_support.h"

namespace velmora::ui {
namespace {

using gui::AccessNode;
using gui::Context;
using testing::make_app;
using testing::run_view;
using testing::Steps;

const AccessNode* focused_node(const Context& ctx) {
    for (const AccessNode& node : ctx.accessibility().nodes)
        if (node.focused) return &node;
    return nullptr;
}

// Presses Tab until the focused widget's label starts with `label_start`; after each press it waits for
// the focus to move, so that no press is left over once it has arrived.
std::function<bool(Context&)> tab_to(std::string label_start) {
    struct State {
        std::string focused;
        int wait = 0;
    };
    auto state = std::make_shared<State>();
    return [=](Context& ctx) {
        const AccessNode* node = focused_node(ctx);
        const std::string label = node ? node->description.label : std::string();
        if (label.starts_with(label_start)) return true;
        if (state->wait > 0 && label == state->focused) {
            --state->wait;
            return false;
        }
        state->focused = label;
        state->wait = 10;
        gui::testing::post_key(ctx, VK_TAB);
        return false;
    };
}

TEST(AccountListKeyboard, EnterAndSpaceSelectTheFocusedCardWithoutSwitching) {
    auto app = make_app(3);
    app->accounts[1].wants_offline_mode = true;
    // An operation could start: keyboard activation must still not switch.
    app->steam_paths = win::SteamPaths{"C:\\velmora-missing-steam", "C:\\velmora-missing-steam\\steam.exe",
                                      "C:\\velmora-missing-steam\\config\\loginusers.vdf"};
    Steps steps;
    steps.within(150, tab_to("user2\n"))
        .then(testing::press(VK_RETURN))
        .within(30, [&](Context&) { return app->selected == 1u; })
        .then([&](Context&) {
            EXPECT_TRUE(app->offline_launch);
            return true;
        })
        .within(60, tab_to("user3\n"))
        .then(testing::press(VK_SPACE))
        .within(30, [&](Context&) { return app->selected == 2u; })
        .then(testing::frames_pass(5))
        .then([&](Context&) {
            EXPECT_TRUE(app->busy.idle());
            return true;
        });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(AccountListKeyboard, SpaceMarksAndUnmarksInEditModeAndTabReachesTheShortcutButton) {
    auto app = make_app(2);
    app->edit_mode = true;
    Steps steps;
    steps.within(150, tab_to("user1\n"))
        .then(testing::press(VK_SPACE))
        .within(30, [&](Context&) { return app->marked_ids.contains("76561198000000001"); })
        .then(testing::press(VK_SPACE))
        .within(30, [&](Context&) { return app->marked_ids.empty(); })
        .within(60, tab_to("在程序目录创建快捷方式（-user=user1）"))
        .then([&](Context& ctx) {
            EXPECT_EQ(focused_node(ctx)->description.role, gui::AccessRole::Button);
            return true;
        });
    ASSERT_TRUE(run_view(*app, steps));
}

}  // namespace
}  // namespace velmora::ui
