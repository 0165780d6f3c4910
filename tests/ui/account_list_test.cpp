// The account list and its cards in a real window: geometry from the rectangles the frames report,
// state through the accessibility nodes, interaction through posted mouse input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "ui/login_date.h"
#include "view_test_support.h"

namespace velmora::ui {
namespace {

using gui::AccessNode;
using gui::AccessRole;
using gui::Context;
using testing::make_app;
using testing::run_view;
using testing::Steps;

// The card of an account: the interactive node whose label starts with its shown login name.
const AccessNode* card(const Context& ctx, std::string_view shown_name) {
    // Cards are ListBoxOptions in normal mode and CheckBoxes in edit mode. Matching on the name
    // followed by "\n" keeps "user1" from matching "user10". The first such node is returned, or
    // nullptr while the frame has not drawn it yet.
    for (const AccessNode& node : ctx.accessibility().nodes) {
        const auto& d = node.description;
        if ((d.role == AccessRole::ListBoxOption || d.role == AccessRole::CheckBox) &&
            d.label.starts_with(std::string(shown_name) + "\n"))
            return &node;
    }
    return nullptr;
}

const AccessNode* shortcut_button(const Context& ctx, std::string_view shown_name) {
    // The button is found by its full accessible label, which embeds the shown, possibly masked,
    // login name.
    return testing::widget(ctx, "在程序目录创建快捷方式（-user=" + std::string(shown_name) + "）");
}

// Once the card is there, posts a click (or a double click) on it; `at` places the click in the card.
std::function<bool(Context&)> click_card(std::string name, bool twice = false, gui::Vec2 at = {120.0f, 29.0f}) {
    return [=](Context& ctx) {
        const AccessNode* node = card(ctx, name);
        // Returning false until the card exists makes within() keep polling, and the click is
        // posted only once, on the frame that finds it. The default offset of 29 is half the
        // 58-point card height, so it clicks the card's vertical middle.
        if (node == nullptr) return false;
        const gui::Vec2 point = node->rect.min + at;
        if (twice) gui::testing::post_double_click(ctx, point);
        else gui::testing::post_click(ctx, point);
        return true;
    };
}

// A Steam folder that does not exist: an operation starts, then fails before it changes anything.
void give_missing_steam(App& app) {
    app.steam_paths = win::SteamPaths{"C:\\velmora-missing-steam", "C:\\velmora-missing-steam\\steam.exe",
                                      "C:\\velmora-missing-steam\\config\\loginusers.vdf"};
}

std::filesystem::path executable_dir() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A null module handle gives the test executable's own path. The returned length excludes the
    // terminator. The shortcut test deletes the created .lnk from the parent directory.
    return std::filesystem::path(std::wstring(path, length)).parent_path();
}

// An operation in progress shows as the busy state reporting the Checking stage; idle() is checked
// separately where the tests need it.
bool switching(const App& app) { return app.busy.stage() == ProgressStage::Checking; }

TEST(AccountList, RowsOfSixtyPointsThenTheAddCard) {
    auto app = make_app(3);
    app->selected = 1;
    app->accounts[0].most_recent = true;
    Steps steps;
    steps.within(60, [&](Context& ctx) {
        const AccessNode* first = card(ctx, "user1");
        const AccessNode* second = card(ctx, "user2");
        const AccessNode* third = card(ctx, "user3");
        const AccessNode* add = testing::widget(ctx, "添加其他账户");
        if (!first || !second || !third || !add) return false;
        const float width = ctx.screen_rect().width();
        for (const AccessNode* node : {first, second, third}) {
            EXPECT_FLOAT_EQ(node->rect.height(), 58.0f);
            EXPECT_NEAR(node->rect.left(), 0.0f, 0.01f);
            // The scroll area keeps room for its bar only when it scrolls; three rows do not.
            EXPECT_NEAR(node->rect.width(), width, 0.01f);
            EXPECT_EQ(node->description.role, AccessRole::ListBoxOption);
            EXPECT_TRUE(node->description.enabled);
        }
        // The rows are 58 tall and start 60 apart, so consecutive cards leave a 2-point gap.
        EXPECT_FLOAT_EQ(second->rect.top() - first->rect.top(), 60.0f);
        EXPECT_FLOAT_EQ(third->rect.top() - second->rect.top(), 60.0f);
        // Below the header of 52 and its separator.
        EXPECT_NEAR(first->rect.top(), 52.0f, 1.0f);
        EXPECT_FLOAT_EQ(add->rect.height(), 52.0f);
        // The add card sits the same 2-point gap below the last row.
        EXPECT_FLOAT_EQ(add->rect.top() - third->rect.bottom(), 2.0f);
        EXPECT_EQ(add->description.role, AccessRole::Button);
        EXPECT_EQ(first->description.selected, false);
        EXPECT_EQ(second->description.selected, true);
        EXPECT_EQ(second->description.label,
                  "user2\n玩家2\n" + format_login_date(app->accounts[1]) + "\nSteamID64: 76561198000000002");
        // No shortcut buttons outside edit mode.
        EXPECT_EQ(shortcut_button(ctx, "user1"), nullptr);
        return true;
    });
    ASSERT_TRUE(run_view(*app, steps));
}

// A single click selects and copies the account's wants_offline_mode into offline_launch without
// starting an operation. Clicking the already selected card applies the copy again.
TEST(AccountList, ClickSelectsAndTakesTheAccountsOfflineWish) {
    auto app = make_app(3);
    app->selected = 0;
    app->accounts[2].wants_offline_mode = true;
    Steps steps;
    steps.within(60, click_card("user3"))
        .within(60, [&](Context& ctx) {
            const AccessNode* node = card(ctx, "user3");
            return app->selected == 2u && node && node->description.selected == true;
        })
        .then([&](Context&) {
            EXPECT_TRUE(app->offline_launch);
            EXPECT_TRUE(app->busy.idle());
            // The user turns the switch off; a click on the selected card turns it back.
            app->offline_launch = false;
            return true;
        })
        .within(60, click_card("user3"))
        .within(60, [&](Context&) { return app->offline_launch; })
        .then([&](Context&) {
            EXPECT_EQ(app->selected, 2u);
            EXPECT_TRUE(app->busy.idle());
            return true;
        });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(AccountList, DoubleClickSwitchesWithTheAccountsOwnOfflineWish) {
    auto app = make_app(3);
    app->selected = 0;
    app->offline_launch = false;
    app->accounts[1].wants_offline_mode = true;
    give_missing_steam(*app);
    Steps steps;
    // Dear ImGui counts two presses as a double click only within 0.3 s of input time; a machine under
    // load may stretch the frames between them, so the user tries again, as a user would.
    auto frames = std::make_shared<int>(0);
    // The counter lives in a shared_ptr captured by value, so it survives copies of the step. A
    // double click is posted on frames 0, 40, 80 and so on until the switch has started or 240
    // frames pass. The step's own return value is ignored here.
    steps.within(240, [&, frames](Context& ctx) {
        if (switching(*app)) return true;
        if ((*frames)++ % 40 == 0) click_card("user2", true)(ctx);
        return false;
    })
        .then([&](Context&) {
            EXPECT_EQ(app->selected, 1u);
            EXPECT_TRUE(app->offline_launch);
            return true;
        })
        // While the switch runs the rows are dimmed and take nothing.
        .within(60, [&](Context& ctx) {
            // During the switch both the cards and the add card report disabled, and the later
            // click on user1 must leave the selection on user2.
            const AccessNode* node = card(ctx, "user1");
            return node && !node->description.enabled && !testing::widget(ctx, "添加其他账户")->description.enabled;
        })
        .within(60, click_card("user1"))
        .then(testing::frames_pass(5))
        .then([&](Context&) {
            EXPECT_EQ(app->selected, 1u);
            return true;
        });
    ASSERT_TRUE(run_view(*app, steps));
}

// A user holds the button for a few frames between press and release.
TEST(AccountList, PressHeldOverSeveralFramesStillSelects) {
    auto app = make_app(2);
    gui::Vec2 point;
    Steps steps;
    // Raw window messages take physical pixels, so the card centre in points is multiplied by
    // pixels per point. The move comes first so that the press lands on a hovered card, and the
    // button stays down for six frames before the release.
    steps.within(60, [&](Context& ctx) {
        const AccessNode* node = card(ctx, "user2");
        if (node == nullptr) return false;
        point = node->rect.center();
        const HWND hwnd = gui::testing::window_of(ctx);
        const float ppp = ctx.pixels_per_point();
        const LPARAM at = MAKELPARAM(std::lround(point.x * ppp), std::lround(point.y * ppp));
        ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
        ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        return true;
    })
        .then(testing::frames_pass(6))
        .then([&](Context& ctx) {
            // The release goes to the same point, recomputed with the current pixels-per-point
            // value.
            const float ppp = ctx.pixels_per_point();
            ::PostMessageW(gui::testing::window_of(ctx), WM_LBUTTONUP, 0,
                           MAKELPARAM(std::lround(point.x * ppp), std::lround(point.y * ppp)));
            return true;
        })
        .within(60, [&](Context&) { return app->selected == 1u; });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(AccountList, AddCardStartsSteamForAnotherAccount) {
    auto app = make_app(2);
    give_missing_steam(*app);
    Steps steps;
    // The add card starts an operation with no account, and it clears the selection to nullopt.
    steps.within(60, gui::testing::click_node("添加其他账户"))
        .within(60, [&](Context&) { return switching(*app); })
        .then([&](Context&) {
            EXPECT_EQ(app->selected, std::nullopt);
            return true;
        });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(AccountList, EditModeMarksUnmarksAndAsksForShortcuts) {
    auto app = make_app(3);
    app->edit_mode = true;
    app->selected = 0;
    Steps steps;
    steps.within(60, [&](Context& ctx) {
        const AccessNode* first = card(ctx, "user1");
        const AccessNode* shortcut = shortcut_button(ctx, "user1");
        if (!first || !shortcut) return false;
        // In edit mode the CheckBox's selected state reports the mark, so the selected account 0
        // still reads as unselected.
        EXPECT_EQ(first->description.role, AccessRole::CheckBox);
        // The selection shows nothing in edit mode; the mark does.
        EXPECT_EQ(first->description.selected, false);
        EXPECT_EQ(shortcut->description.role, AccessRole::Button);
        EXPECT_EQ(shortcut->description.selected, std::nullopt);
        const gui::Rect& r = first->rect;
        // With its left at right − 46 and its width 30, the button ends 16 before the card's right
        // edge. Its top at centre − 15 centres it vertically.
        EXPECT_FLOAT_EQ(shortcut->rect.left(), r.right() - 46.0f);
        EXPECT_FLOAT_EQ(shortcut->rect.top(), r.center().y - 15.0f);
        EXPECT_FLOAT_EQ(shortcut->rect.width(), 30.0f);
        EXPECT_FLOAT_EQ(shortcut->rect.height(), 30.0f);
        EXPECT_EQ(testing::widget(ctx, "添加其他账户"), nullptr);
        return true;
    })
        .within(60, click_card("user2"))
        .within(60, [&](Context& ctx) {
            const AccessNode* node = card(ctx, "user2");
            return node && node->description.selected == true;
        })
        .then([&](Context&) {
            // A click in edit mode toggles the mark, keyed by SteamID64, instead of changing the
            // selection.
            EXPECT_TRUE(app->marked_ids.contains("76561198000000002"));
            EXPECT_EQ(app->marked_ids.size(), 1u);
            return true;
        })
        // The shortcut button asks for a shortcut and leaves the mark as it was.
        .within(60, [&](Context& ctx) {
            const AccessNode* shortcut = shortcut_button(ctx, "user2");
            if (shortcut == nullptr) return false;
            // Clicking the button writes a real shortcut. The wait below allows 120 frames for the
            // success toast.
            gui::testing::post_click(ctx, shortcut->rect.center());
            return true;
        })
        .within(120, [&](Context&) { return !app->toast.text.empty(); })
        .then([&](Context&) {
            EXPECT_EQ(app->toast.text, "已在程序目录创建快捷方式 user2.lnk");
            EXPECT_FALSE(app->toast.is_error);
            EXPECT_EQ(app->marked_ids.size(), 1u);
            // The created shortcut is removed so that later runs start without it.
            std::filesystem::remove(executable_dir() / "user2.lnk");
            return true;
        })
        .within(60, click_card("user2"))
        .within(60, [&](Context&) { return app->marked_ids.empty(); })
        .then([&](Context&) {
            // Clicking the card again removes the mark and leaves the selection and the busy state
            // untouched.
            EXPECT_EQ(app->selected, 0u);
            EXPECT_TRUE(app->busy.idle());
            return true;
        });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(AccountList, DisabledWhileAReloadIsRequired) {
    auto app = make_app(2);
    app->needs_reload = true;
    app->edit_mode = true;
    Steps steps;
    steps.within(60, [&](Context& ctx) {
        const AccessNode* node = card(ctx, "user1");
        const AccessNode* shortcut = shortcut_button(ctx, "user1");
        if (!node || !shortcut) return false;
        EXPECT_FALSE(node->description.enabled);
        EXPECT_FALSE(shortcut->description.enabled);
        // Clicks are posted on both disabled widgets. After eight frames no mark was added and no
        // Clicked accessibility event was raised.
        gui::testing::post_click(ctx, node->rect.center());
        gui::testing::post_click(ctx, shortcut->rect.center());
        return true;
    })
        .then(testing::frames_pass(8))
        .then([&](Context& ctx) {
            EXPECT_TRUE(app->marked_ids.empty());
            // No click and no tooltip came from the dimmed rows.
            for (const gui::AccessEvent& event : ctx.accessibility().events)
                EXPECT_NE(event.kind, gui::AccessEventKind::Clicked) << event.description.label;
            return true;
        });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(AccountList, MaskedNamesAndTheSteamIdLine) {
    auto app = make_app(2);
    app->accounts[0].account_name = "abcdefghijklmnopqrst";
    app->accounts[1].account_name = "张三丰";
    app->mask_account = true;
    Steps steps;
    steps.within(60, [&](Context& ctx) {
        // Masking the account gives sixteen stars for the twenty-character name and three for the
        // three-character Chinese name. Masked cards carry no SteamID64 line.
        const AccessNode* first = card(ctx, "****************");
        const AccessNode* second = card(ctx, "***");
        if (!first || !second) return false;
        EXPECT_EQ(first->description.label.find("SteamID64"), std::string::npos);
        EXPECT_TRUE(second->description.label.starts_with("***\n玩家2\n"));
        return true;
    })
        .then([&](Context&) {
            // Changing flags between frames must relabel the cards: the account name is shown
            // again, the persona becomes three stars, and the SteamID64 line returns.
            app->mask_account = false;
            app->mask_persona = true;
            return true;
        })
        .within(60, [&](Context& ctx) {
            const AccessNode* node = card(ctx, "张三丰");
            return node && node->description.label.starts_with("张三丰\n***\n") &&
                   node->description.label.ends_with("\nSteamID64: 76561198000000002");
        });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(AccountList, EmptyStateAboveTheAddCard) {
    auto app = make_app(0);
    Steps steps;
    steps.within(60, [&](Context& ctx) {
        const AccessNode* empty = testing::text(ctx, "没有已记住密码的账户");
        const AccessNode* add = testing::widget(ctx, "添加其他账户");
        if (!empty || !add) return false;
        const float list_top = 52.0f;
        // The empty-state text sits 24 below the 52-point list top and is centred across the
        // window.
        EXPECT_NEAR(empty->rect.top() - list_top, 24.0f, 1.0f);
        // 16 of space and 2 of spacing below the text.
        EXPECT_NEAR(add->rect.top() - empty->rect.bottom(), 18.0f, 1.0f);
        EXPECT_NEAR(empty->rect.center().x, ctx.screen_rect().center().x, 1.0f);
        return true;
    })
        .then([&](Context&) {
            // Edit mode hides the add card but keeps the empty-state text.
            app->edit_mode = true;
            return true;
        })
        .within(60, [&](Context& ctx) {
            return testing::widget(ctx, "添加其他账户") == nullptr && testing::text(ctx, "没有已记住密码的账户");
        });
    ASSERT_TRUE(run_view(*app, steps));
}

}  // namespace
}  // namespace velmora::ui
