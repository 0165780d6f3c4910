#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/windows/settings.h"
#include "ui/draw_frame.h"
#include "view_test_support.h"

// Keys, the real pointer and frame counts: these tests need the display to themselves.

namespace velmora::ui {
namespace {

using gui::AccessNode;
using gui::AccessRole;
using gui::Context;
using gui::Rect;
using gui::Vec2;
using gui::testing::post_click;
using testing::check;
using testing::click_widget;
using testing::frames_pass;
using testing::make_app;
using testing::press;
using testing::run_view;
using testing::shown;
using testing::Steps;
using testing::text;
using testing::widget;

const AccessNode* focused_node(const Context& ctx) {
    const AccessNode* found = nullptr;
    for (const AccessNode& node : ctx.accessibility().nodes) {
        if (!node.focused) continue;
        EXPECT_EQ(found, nullptr) << "two focused nodes";
        found = &node;
    }
    return found;
}

TEST(Keyboard, TabReachesEveryOwnWidgetInOrderAndSpaceOrEnterActivates) {
    auto app = make_app(2);
    app->selected = 0;
    const std::vector<std::string> order{"关闭", "设置", "重新读取账户", "编辑登录记录", "在线", "离线", "启动 Steam"};
    std::vector<std::string> reached;
    Steps steps;
    // One Tab, then wait until the focus has moved onto `label`.
    const auto tab_to = [&](std::string label) {
        steps.then(press(VK_TAB)).within(10, [label](Context& ctx) {
            const AccessNode* node = focused_node(ctx);
            return node != nullptr && node->description.label == label;
        });
    };
    steps.within(20, shown("启动 Steam"));
    // The first Tab focuses the first widget, the close button, then the others follow in drawing order.
    for (const std::string& label : order) tab_to(label);
    // Every further stop, until the focus comes round to the close button, is a described widget too: one
    // Tab at a time, each once the last one has moved the focus.
    auto waiting = std::make_shared<bool>(false);
    steps.within(60, [&, waiting](Context& ctx) {
        const AccessNode* node = focused_node(ctx);
        if (node == nullptr) return false;
        if (*waiting && node->description.label == reached.back()) return false;
        if (*waiting) {
            EXPECT_TRUE(gui::is_interactive(node->description.role)) << node->description.label;
            if (node->description.label == "关闭") return true;
        }
        reached.push_back(node->description.label);
        *waiting = true;
        gui::testing::post_key(ctx, VK_TAB);
        return false;
    });
    for (std::size_t i = 1; i < 6; ++i) tab_to(order[i]);  // on to "离线"
    steps.then(press(VK_SPACE)).within(10, [&](Context&) { return app->offline_launch; });
    tab_to("离线启动 Steam");
    ASSERT_TRUE(run_view(*app, steps));
    // The account list's cards come after the tile.
    EXPECT_GT(reached.size(), 1u) << "the account list takes no keyboard stop";
    EXPECT_EQ(reached.front(), "启动 Steam");
}

TEST(Keyboard, EnterActivatesTheFocusedWidget) {
    auto app = make_app(2);
    Steps steps;
    steps.within(20, shown("编辑登录记录"));
    for (const char* label : {"关闭", "设置", "重新读取账户", "编辑登录记录"}) {
        steps.then(press(VK_TAB)).within(10, [label = std::string(label)](Context& ctx) {
            const AccessNode* node = focused_node(ctx);
            return node != nullptr && node->description.label == label;
        });
    }
    steps.then(press(VK_RETURN)).within(10, [&](Context&) { return app->edit_mode; });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(DeleteConfirmation, OpensUntickedDeletesOnlyWhenTickedAndClosesByEscapeOrBackdrop) {
    auto app = make_app(3);
    app->edit_mode = true;
    app->marked_ids = {app->accounts[0].steam_id64, app->accounts[2].steam_id64};
    const auto unticked = [&](Context& ctx) {
        const AccessNode* box = widget(ctx, "我已了解，确认删除");
        const AccessNode* remove = widget(ctx, "删除");
        if (box == nullptr || remove == nullptr) return false;
        EXPECT_EQ(box->description.role, AccessRole::CheckBox);
        EXPECT_EQ(box->description.selected, false);
        EXPECT_FALSE(remove->description.enabled);
        EXPECT_EQ(app->delete_dialog, DeleteDialog::Open);
        return true;
    };
    const auto closed = [&](Context& ctx) {
        return app->delete_dialog == DeleteDialog::Closed && widget(ctx, "我已了解，确认删除") == nullptr;
    };
    testing::Picture dialog_picture;
    Steps steps;
    steps.within(20, click_widget("删除登录记录"))
        .within(20, unticked)
        .within(20, testing::take_picture(dialog_picture))
        .then(check([&](Context& ctx) {
            // The title counts the marked accounts and the names are listed in the dialog's container.
            const AccessNode* title = text(ctx, "删除 2 条登录记录？");
            ASSERT_NE(title, nullptr);
            const AccessNode* first = text(ctx, "user1（玩家1）");
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->parent, title->parent);
            EXPECT_NE(text(ctx, "user3（玩家3）"), nullptr);
            EXPECT_EQ(text(ctx, "user2（玩家2）"), nullptr);
        }))
        // "删除" takes no click before the box is ticked.
        .then(click_widget("删除"))
        .then(frames_pass(4))
        .then(check([&](Context&) { EXPECT_EQ(app->delete_dialog, DeleteDialog::Open); }))
        .then(click_widget("我已了解，确认删除"))
        .within(10, [&](Context& ctx) {
            const AccessNode* remove = widget(ctx, "删除");
            return app->delete_dialog == DeleteDialog::Acknowledged && remove != nullptr && remove->description.enabled;
        })
        .then(press(VK_ESCAPE))
        .within(10, closed)
        // Opened again, the box is unticked again.
        .then(click_widget("删除登录记录"))
        .within(20, unticked)
        .then(click_widget("我已了解，确认删除"))
        .within(10, [&](Context&) { return app->delete_dialog == DeleteDialog::Acknowledged; })
        .then(check([](Context& ctx) { post_click(ctx, {5, 300}); }))  // the dimmed backdrop
        .within(10, closed)
        .then(click_widget("删除登录记录"))
        .within(20, unticked)
        .then(click_widget("取消"))
        .within(10, closed)
        // Ticked and confirmed: the dialog closes and the delete is handed to the App, which refuses it here
        // (no Steam was loaded), so nothing runs.
        .then(click_widget("删除登录记录"))
        .within(20, unticked)
        .then(click_widget("我已了解，确认删除"))
        .within(10, [&](Context&) { return app->delete_dialog == DeleteDialog::Acknowledged; })
        .then(click_widget("删除"))
        .within(10, closed)
        .then(check([&](Context&) {
            EXPECT_TRUE(app->busy.idle());
            EXPECT_TRUE(app->edit_mode);
            EXPECT_EQ(app->marked_ids.size(), 2u);
        }));
    ASSERT_TRUE(run_view(*app, steps));
    dialog_picture.keep("delete-dialog");
}

TEST(DeleteConfirmation, TabStaysInTheDialogAndEnterOrSpaceActivate) {
    auto app = make_app(2);
    app->edit_mode = true;
    app->marked_ids = {app->accounts[1].steam_id64};
    // Tab until the focus rests on `label`, one press at a time, each once the last one has landed.
    const auto focus_on = [](std::string label) {
        auto last = std::make_shared<std::optional<std::string>>();
        return [label, last](Context& ctx) {
            const AccessNode* node = focused_node(ctx);
            const std::string now = node != nullptr ? node->description.label : "";
            if (now == label) return true;
            if (*last == now) return false;
            *last = now;
            gui::testing::post_key(ctx, VK_TAB);
            return false;
        };
    };
    Steps steps;
    steps.within(20, click_widget("删除登录记录"))
        .within(20, shown("我已了解，确认删除"))
        .within(40, focus_on("取消"))
        .then(press(VK_SPACE))
        .within(10, [&](Context&) { return app->delete_dialog == DeleteDialog::Closed; })
        .within(20, click_widget("删除登录记录"))
        .within(20, click_widget("我已了解，确认删除"))
        .within(10, [&](Context&) { return app->delete_dialog == DeleteDialog::Acknowledged; })
        .within(40, focus_on("删除"))
        .then(press(VK_RETURN))
        .within(10, [&](Context& ctx) {
            return app->delete_dialog == DeleteDialog::Closed && widget(ctx, "我已了解，确认删除") == nullptr;
        });
    ASSERT_TRUE(run_view(*app, steps));
}

// The box is the dialog's first keyboard stop: it holds the focus as the dialog appears, and Space or
// Enter toggle it there, as they do on any focused box.
TEST(DeleteConfirmation, TheKeyboardAloneTicksTheBoxAndDeletes) {
    auto app = make_app(2);
    app->edit_mode = true;
    app->marked_ids = {app->accounts[0].steam_id64};
    const auto focused_on = [](std::string label) {
        return [label](Context& ctx) {
            const AccessNode* node = focused_node(ctx);
            return node != nullptr && node->description.label == label;
        };
    };
    const auto ticked = [&](bool wanted) {
        return [&app, wanted](Context& ctx) {
            const AccessNode* box = widget(ctx, "我已了解，确认删除");
            const AccessNode* remove = widget(ctx, "删除");
            const bool acknowledged = app->delete_dialog == DeleteDialog::Acknowledged;
            return box != nullptr && remove != nullptr && acknowledged == wanted &&
                   box->description.selected == wanted && remove->description.enabled == wanted;
        };
    };
    Steps steps;
    steps.within(20, click_widget("删除登录记录"))
        .within(20, focused_on("我已了解，确认删除"))
        .then(check([&](Context&) { EXPECT_EQ(app->delete_dialog, DeleteDialog::Open); }))
        .then(press(VK_SPACE))
        .within(10, ticked(true))
        .then(press(VK_RETURN))
        .within(10, ticked(false))
        .then(press(VK_RETURN))
        .within(10, ticked(true))
        // The box kept the focus: Tab goes on to "删除", now enabled.
        .then(press(VK_TAB))
        .within(10, focused_on("删除"))
        .then(press(VK_RETURN))
        .within(10, [&](Context& ctx) {
            return app->delete_dialog == DeleteDialog::Closed && widget(ctx, "我已了解，确认删除") == nullptr;
        });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(DeleteConfirmation, AClickOnTheToastAboveItDismissesOnlyTheToast) {
    auto app = make_app(2);
    app->edit_mode = true;
    app->marked_ids = {app->accounts[0].steam_id64};
    constexpr std::string_view toast = "已在桌面创建快捷方式";
    Steps steps;
    steps.within(20, click_widget("删除登录记录"))
        .within(20, click_widget("我已了解，确认删除"))
        .within(10, [&](Context&) { return app->delete_dialog == DeleteDialog::Acknowledged; })
        // A shortcut made just before: its toast floats above the dialog's dimmed backdrop.
        .then(check([&](Context&) { app->toast = {Toast::Phase::New, 0.0, std::string(toast), false}; }))
        .within(20, [&](Context& ctx) {
            const AccessNode* label = text(ctx, toast);
            if (label == nullptr) return false;
            post_click(ctx, label->rect.center());
            return true;
        })
        .within(20, [&](Context&) { return app->toast.phase == Toast::Phase::None; })
        .then(frames_pass(6))
        .then(check([&](Context& ctx) {
            EXPECT_EQ(app->delete_dialog, DeleteDialog::Acknowledged);
            const AccessNode* box = widget(ctx, "我已了解，确认删除");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->description.selected, true);
        }))
        // The backdrop beside where the toast was still closes the dialog.
        .then(check([](Context& ctx) { post_click(ctx, {5, 300}); }))
        .within(10, [&](Context&) { return app->delete_dialog == DeleteDialog::Closed; });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(SettingsMenu, ChangesSettingsStaysOpenAndASecondClickOnTheGearClosesIt) {
    auto app = make_app(2);
    testing::Picture menu_picture;
    const auto menu_open = [](Context& ctx) { return widget(ctx, "跟随系统") != nullptr; };
    const auto menu_closed = [](Context& ctx) { return widget(ctx, "跟随系统") == nullptr; };
    Steps steps;
    steps.within(20, click_widget("设置"))
        .within(20, menu_open)
        .then(check([&](Context& ctx) {
            for (const char* label : {"跟随系统", "浅色", "深色", "100%", "125%", "150%", "175%", "200%"}) {
                const AccessNode* node = widget(ctx, label);
                ASSERT_NE(node, nullptr) << label;
                EXPECT_EQ(node->description.role, AccessRole::RadioButton);
            }
            EXPECT_EQ(widget(ctx, "跟随系统")->description.selected, true);
            EXPECT_EQ(widget(ctx, "100%")->description.selected, true);
            for (const char* label : {"遮挡账户名", "遮挡昵称"})
                EXPECT_EQ(widget(ctx, label)->description.role, AccessRole::CheckBox);
            ASSERT_NE(widget(ctx, "关于"), nullptr);
            // The menu lies inside the window, in a pane named for the gear.
            const AccessNode* pane = text(ctx, "设置");
            ASSERT_NE(pane, nullptr);
            EXPECT_EQ(pane->description.role, AccessRole::Pane);
            EXPECT_GE(pane->rect.min.x, 0.0f);
            EXPECT_LE(pane->rect.max.x, 420.0f);
        }))
        .within(20, testing::take_picture(menu_picture))
        .then(click_widget("深色"))
        .within(10, [&](Context& ctx) { return app->theme == win::Theme::Dark && ctx.dark_mode(); })
        // The scale row: a new scale takes effect from the next frame, the menu stays open.
        .then(click_widget("125%"))
        .within(10, [&](Context& ctx) { return app->scale_percent == 125 && ctx.zoom_factor() == 1.25f; })
        .within(10, [](Context& ctx) {
            const AccessNode* node = widget(ctx, "125%");
            return node != nullptr && node->description.selected == true;
        })
        // The menu is laid out at the new scale before it is clicked again.
        .then(frames_pass(3))
        .then(click_widget("100%"))
        .within(10, [&](Context& ctx) { return app->scale_percent == 100 && ctx.zoom_factor() == 1.0f; })
        .then(frames_pass(3))
        .then(click_widget("遮挡账户名"))
        .within(10, [&](Context&) { return app->mask_account; })
        .then(check([&](Context& ctx) {
            EXPECT_FALSE(app->mask_persona);
            EXPECT_TRUE(menu_open(ctx));
        }))
        .then(click_widget("遮挡昵称"))
        .within(10, [&](Context&) { return app->mask_persona; })
        .then(check([&](Context&) { EXPECT_TRUE(app->mask_account); }))
        // A click on the menu's empty space, a heading, leaves it open.
        .then([](Context& ctx) {
            const AccessNode* heading = text(ctx, "隐私");
            if (heading == nullptr) return false;
            post_click(ctx, heading->rect.center());
            return true;
        })
        .then(frames_pass(4))
        .within(10, menu_open)
        .then(click_widget("设置"))
        .within(10, menu_closed)
        .then(frames_pass(4))
        .within(10, menu_closed)
        // Opened again, a click outside closes it.
        .then(click_widget("设置"))
        .within(20, menu_open)
        .then(check([](Context& ctx) { post_click(ctx, {30, 300}); }))
        .within(10, menu_closed)
        // Back to the defaults, so that the prefix's settings stay as they were.
        .then(check([&](Context& ctx) {
            change_theme(*app, ctx, win::Theme::System);
            change_masking(*app, false, false);
        }));
    ASSERT_TRUE(run_view(*app, steps));
    menu_picture.keep("settings-menu");
    EXPECT_EQ(app->scale_percent, 100u);
}

// ---- the toast

struct ToastRun {
    std::optional<double> first_shown;
    std::optional<double> gone_at;
    int frames_while_shown = 0;
    int frames_after = 0;
};

// Counts frames without asking for any: what repaints, repaints by itself.
ToastRun run_toast(App& app, std::function<void(Context&, ToastRun&)> poke = {}) {
    ToastRun run;
    std::atomic<bool> finish{false};
    gui::RepaintHandle wake;
    std::thread closer;
    const Status status = gui::testing::run_script(gui::testing::test_window_options(), {
        .advance = [&](Context& ctx) {
            if (finish) {
                if (!ctx.close_requested()) ctx.send_close();
                return;
            }
            if (run.gone_at) {
                ++run.frames_after;
            } else if (app.toast.phase == Toast::Phase::Showing) {
                ++run.frames_while_shown;
                if (poke) poke(ctx, run);
            }
        },
        .draw = [&](gui::Ui& root) {
            draw_frame(root, app);
            Context& ctx = root.ctx();
            if (!run.first_shown && app.toast.phase == Toast::Phase::Showing) run.first_shown = app.toast.started_at;
            if (run.first_shown && !run.gone_at && app.toast.phase == Toast::Phase::None) {
                run.gone_at = ctx.input_time();
                // Leave the window alone for a second, then close it.
                wake = ctx.repaint_handle();
                closer = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    finish = true;
                    wake.request_repaint();
                });
            }
        },
    }, std::chrono::seconds(20));
    if (closer.joinable()) closer.join();
    EXPECT_TRUE(status);
    return run;
}

TEST(Toast, LastsThreeSecondsFromItsFirstFrameAndRepaintsOnlyWhileShown) {
    auto app = make_app(1);
    app->toast = {Toast::Phase::New, 0.0, "已在桌面创建快捷方式", false};
    const ToastRun run = run_toast(*app);
    ASSERT_TRUE(run.first_shown && run.gone_at);
    EXPECT_GE(*run.gone_at - *run.first_shown, 3.0);
    EXPECT_LT(*run.gone_at - *run.first_shown, 3.3);
    // It drove its own frames while shown, and none came after it had gone but the closing one.
    EXPECT_GT(run.frames_while_shown, 20);
    // Frames may follow the last one for a moment (the shell lets hover settle), then nothing until the
    // closing one.
    EXPECT_LE(run.frames_after, 6);
}

TEST(Toast, AClickOnItsEdgeDismissesItAClickBesideItDoesNot) {
    auto app = make_app(1);
    app->toast = {Toast::Phase::New, 0.0, "无法创建快捷方式", true};
    bool clicked_beside = false;
    bool clicked_edge = false;
    const ToastRun run = run_toast(*app, [&](Context& ctx, ToastRun& shown) {
        const AccessNode* label = text(ctx, "无法创建快捷方式");
        if (label == nullptr || !shown.first_shown) return;
        // Paced by input time, not by frames, so that a slow machine still clicks well inside the 3 s:
        // one point left of the toast's left edge, then the edge itself.
        const double shown_for = ctx.input_time() - *shown.first_shown;
        if (!clicked_beside && shown_for >= 0.2) {
            post_click(ctx, {15.0f, label->rect.center().y});
            clicked_beside = true;
        } else if (clicked_beside && !clicked_edge && shown_for >= 0.8) {
            EXPECT_EQ(app->toast.phase, Toast::Phase::Showing);
            post_click(ctx, {16.0f, label->rect.center().y});
            clicked_edge = true;
        }
    });
    ASSERT_TRUE(run.first_shown && run.gone_at);
    EXPECT_TRUE(clicked_edge);
    // Gone before its three seconds ran out: the click on the edge dismissed it.
    EXPECT_LT(*run.gone_at - *run.first_shown, 3.0);
}

// ---- moving the window by its title bar

// A press and a drag of 20 points as the window receives them; once the program has handed the drag to the
// system's move loop (which blocks the UI thread), another thread moves the cursor on by `dx` and releases.
void drag_with_the_pointer(HWND hwnd, POINT client, int dx, std::atomic<bool>& done) {
    POINT screen = client;
    ::ClientToScreen(hwnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    const auto at = [&](int offset) { return MAKELPARAM(client.x + offset, client.y); };
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at(0));
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(0));
    ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(10));
    ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::SetCursorPos(screen.x + dx, screen.y);
    ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(dx));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, at(dx));
    done = true;
}

TEST(TitleBar, PressingOnTheTitleOrIconMovesTheWindowPressingOnAButtonDoesNot) {
    auto app = make_app(1);
    struct Drag {
        const char* what;
        std::function<Vec2(const Context&)> where;
        bool moves;
    };
    const Drag drags[] = {
        {"title", [](const Context& ctx) { return text(ctx, "Velmora V4.0")->rect.center(); }, true},
        {"icon", [](const Context&) { return Vec2{26, 26}; }, true},
        {"settings button", [](const Context& ctx) { return widget(ctx, "设置")->rect.center(); }, false},
    };
    std::thread input;
    std::atomic<bool> input_done{false};
    RECT before{};
    Steps steps;
    steps.within(20, shown("设置")).then(frames_pass(2));
    for (const Drag& drag : drags) {
        steps.then([&](Context& ctx) {
                 HWND hwnd = gui::testing::window_of(ctx);
                 ::GetWindowRect(hwnd, &before);
                 const Vec2 at = drag.where(ctx);
                 const POINT from{static_cast<LONG>(at.x), static_cast<LONG>(at.y)};
                 if (input.joinable()) input.join();
                 input_done = false;
                 input = std::thread(drag_with_the_pointer, hwnd, from, 60, std::ref(input_done));
                 return true;
             })
            .then([&](Context&) {
                // Done once the input thread has finished.
                return input_done.load();
            })
            .then(frames_pass(5))
            .then(check([&](Context& ctx) {
                SCOPED_TRACE(drag.what);
                RECT after{};
                ::GetWindowRect(gui::testing::window_of(ctx), &after);
                if (drag.moves) {
                    EXPECT_NEAR(after.left - before.left, 60, 6);
                } else {
                    EXPECT_EQ(after.left, before.left);
                }
                EXPECT_EQ(after.top, before.top);
                EXPECT_EQ(widget(ctx, "跟随系统"), nullptr) << "a press and drag off the gear opened the menu";
            }));
    }
    steps.then(check([](Context&) { gui::testing::park_cursor(); }));
    const bool ok = static_cast<bool>(run_view(*app, steps));
    if (input.joinable()) input.join();
    ASSERT_TRUE(ok);
}

}  // namespace
}  // namespace velmora::ui
