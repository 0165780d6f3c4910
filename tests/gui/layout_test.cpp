/*
 * Checks where the layout puts panels, rows, centred content, floating areas, popups and fixed
 * windows, by drawing them in a 420 by 640 test window and recording the rectangles they receive.
 * Most tests draw through in_a_frame, which keeps the window repainting for a few frames and then
 * compares the recorded rectangles after the window has closed. The popup and fixed-window tests
 * instead drive clicks with Steps on the accessibility nodes and check during the run. The
 * expected numbers are worked out from that default window size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "gui_test_support.h"

namespace velmora::gui {
namespace {

using testing::find_node;
using testing::post_click;
using testing::run_script;
using testing::Steps;

// Runs `check` in the third frame, once the layout has settled.
void in_a_frame(const std::function<void(Ui&)>& draw, const std::function<void()>& check = [] {}) {
    // Advances 1 to 3 request a repaint and the fourth asks for a close, so draw runs at least
    // three times and the rectangles hold the values from the last frame.
    int frames = 0;
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) {
            // close_requested keeps the close from being sent again if further frames arrive
            // before the window goes.
            if (++frames > 3 && !ctx.close_requested()) ctx.send_close();
            else ctx.request_repaint();
        },
        .draw = draw,
    });
    // In a void function a failed ASSERT returns, so check never runs on rectangles that were not
    // drawn.
    ASSERT_TRUE(status) << to_debug_text(status.error());
    check();
}

TEST(Layout, RowsColumnsAndPanelsPlaceTheirItemsWhereTheySay) {
    Rect header{}, left{}, right_first{}, right_second{}, centred{}, body{}, footer_item{};
    in_a_frame([&](Ui& root) {
        // Margin's first two values act horizontally here: 16 on each side leaves 420 - 32 = 388,
        // so the header spans x 16 to 404.
        root.top_panel(Id::from("header"), {52, {Color::rgb(1, 2, 3), {}, 0, Margin{16, 16, 0, 0}}}, [&](Ui& ui) {
            header = ui.max_rect();
            ui.with_layout(Layout::left_to_right(Align::Center), [&](Ui& row) {
                // Centred in the 52-high header, a 20-high item starts at (52 - 20) / 2 = 16.
                left = row.allocate_exact_size({20, 20}, Sense::hover()).rect;
                // A right-to-left row fills from the header's right edge: the first button takes
                // 374 to 404 at y (52 - 30) / 2 = 11, and the second, after a spacing of 2, takes
                // 342 to 372.
                row.with_layout(Layout::right_to_left(Align::Center), [&](Ui& buttons) {
                    buttons.set_item_spacing({2, 0});
                    right_first = buttons.allocate_exact_size({30, 30}, Sense::clicks()).rect;
                    right_second = buttons.allocate_exact_size({30, 30}, Sense::clicks()).rect;
                });
            });
        });
        // The footer is 76 high, so it starts at 640 - 76 = 564.
        root.bottom_panel(Id::from("footer"), {76, {}}, [&](Ui& ui) { footer_item = ui.allocate_exact_size({10, 10}, Sense::hover()).rect; });
        root.central_panel(Id::from("central"), {}, [&](Ui& ui) {
            // The central panel gets what the header and footer leave: x 0 to 420 with no margin,
            // and y 52 to 564.
            body = ui.max_rect();
            // (420 - 100) / 2 = 160, so the column is centred across and starts at the top of the
            // body.
            ui.vertical_centered([&](Ui& column) { centred = column.allocate_exact_size({100, 10}, Sense::hover()).rect; });
        });
    }, [&] {
        EXPECT_EQ(header, (Rect{{16, 0}, {404, 52}}));
        // A row that fills the header centres its items vertically.
        EXPECT_EQ(left, (Rect{{16, 16}, {36, 36}}));
        EXPECT_EQ(right_first, (Rect{{374, 11}, {404, 41}}));
        EXPECT_EQ(right_second, (Rect{{342, 11}, {372, 41}}));
        EXPECT_EQ(footer_item.min, (Vec2{0, 640 - 76}));
        EXPECT_EQ(body, (Rect{{0, 52}, {420, 640 - 76}}));
        EXPECT_EQ(centred, (Rect{{160, 52}, {260, 62}}));
    });
}

// A row centred in the central area (a loading indicator): nested in a centred layout, as the parts of a
// view are usually written, or through the centred row of the vocabulary.
TEST(Layout, ARowCentredInTheRemainingAreaSitsInItsMiddle) {
    // The returned lambda refers to the caller's rectangles, which it fills in during draw.
    const auto row = [](Rect& mark, Rect& text) {
        return [&mark, &text](Ui& ui) {
            mark = ui.allocate_exact_size({24, 24}, Sense::hover()).rect;
            text = ui.label("正在读取账户…").rect;
        };
    };
    const std::function<void(Ui&, const std::function<void(Ui&)>&)> nestings[] = {
        [](Ui& ui, const auto& content) {
            ui.with_layout(Layout::centered_and_justified(Direction::TopDown),
                           [&](Ui& centred) { centred.with_layout(Layout::left_to_right(Align::Center), content); });
        },
        [](Ui& ui, const auto& content) {
            ui.with_layout(Layout::centered_and_justified(Direction::TopDown), [&](Ui& centred) { centred.horizontal(content); });
        },
        [](Ui& ui, const auto& content) { ui.centered_row(content); },
    };
    for (std::size_t i = 0; i < std::size(nestings); ++i) {
        Rect mark{}, text{};
        in_a_frame([&](Ui& root) {
            root.top_panel(Id::from("header"), {52, {}}, [](Ui&) {});
            root.bottom_panel(Id::from("footer"), {76, {}}, [](Ui&) {});
            root.central_panel(Id::from("central"), {}, [&](Ui& ui) { nestings[i](ui, row(mark, text)); });
        }, [&] {
            // The central area runs from 52 to 564.
            EXPECT_NEAR(mark.center().y, 308.0f, 0.5f) << "nesting " << i;
            EXPECT_NEAR(text.center().y, 308.0f, 0.5f) << "nesting " << i;
            // The text follows the mark after a gap of exactly 8.
            EXPECT_EQ(text.left(), mark.right() + 8.0f) << "nesting " << i;
        });
        // Only centred_row is checked across: 210 is half of 420.
        if (i == 2) {
            EXPECT_NEAR((mark.left() + text.right()) * 0.5f, 210.0f, 0.5f);  // across as well
        }
    }
}

TEST(FloatingArea, SitsOnTheWindowsBottomCentreAboveTheContent) {
    Rect taken{};
    in_a_frame([&](Ui& root) {
        root.label("窗口内容");
        // The offset {0, -84} lifts the area above the window's bottom edge, and its frame has 12
        // on the left and on the right.
        taken = root.ctx().area(Id::from("toast"), {Layer::Foreground, {0, -84}, FrameStyle{Color::rgb(9, 9, 9), {}, 4, Margin{12, 12, 10, 13}}},
                                [](Ui& ui) {
                                    ui.set_width(200);
                                    ui.label("已创建快捷方式");
                                });
    }, [&] {
        // 200 of content plus 12 + 12 of margin gives 224, centred on x 210 and ending at 640 - 84
        // = 556.
        EXPECT_NEAR(taken.width(), 224.0f, 0.5f);
        EXPECT_NEAR(taken.center().x, 210.0f, 0.5f);
        EXPECT_NEAR(taken.bottom(), 640.0f - 84.0f, 0.5f);
    });
}

// A toast is exactly W - 32 wide: 24 of margins around content of W - 56, whatever its text.
TEST(FloatingArea, AnExactContentWidthHoldsForShortLongAndUnbrokenTexts) {
    // 120 x's in a row, with no place to break, drawn with TextWrap::Extend.
    const std::string long_text(40, 'x');
    const std::function<void(Ui&)> contents[] = {
        [](Ui& ui) { ui.label("已创建快捷方式"); },
        [](Ui& ui) { ui.label("无法创建快捷方式：目标文件夹不存在，或者没有写入权限。请检查桌面文件夹的设置后再试一次。"); },
        [&](Ui& ui) { ui.label(long_text + long_text + long_text, {.wrap = TextWrap::Extend}); },
    };
    for (std::size_t i = 0; i < std::size(contents); ++i) {
        Rect taken{};
        Rect text{};
        in_a_frame([&](Ui& root) {
            // The last field is the exact content width, 364; with the margins the toast spans 16
            // to 404.
            const AreaOptions options{Layer::Foreground, {0, -84}, FrameStyle{Color::rgb(9, 9, 9), {}, 4, Margin{12, 12, 10, 13}},
                                      420.0f - 56.0f};
            taken = root.ctx().area(Id::from("toast"), options, [&](Ui& ui) {
                contents[i](ui);
                text = ui.min_rect();
            });
        }, [&] {
            EXPECT_NEAR(taken.width(), 420.0f - 32.0f, 0.5f) << "text " << i;
            EXPECT_NEAR(taken.center().x, 210.0f, 0.5f) << "text " << i;
            EXPECT_NEAR(taken.bottom(), 640.0f - 84.0f, 0.5f) << "text " << i;
        });
        if (i == 1) {
            // The long Chinese text fills the whole exact width of 364 and breaks into several
            // rows.
            EXPECT_NEAR(text.width(), 364.0f, 0.5f);
            EXPECT_GT(text.height(), 20.0f);  // wrapped into rows
        }
    }
}

// The gear at the title row's right end, a button in the bottom left corner: their popups open inside
// the window, the second above its anchor.
TEST(Popup, OpensInsideTheWindowNearItsEdges) {
    struct Case {
        Vec2 anchor;
        const char* label;
    };
    // The first anchor sits at the top right of the window; the second is so low that its 30-high
    // button reaches y 630 of 640.
    for (const Case& c : {Case{{374, 11}, "设置"}, Case{{8, 600}, "更多"}}) {
        Rect anchor{};
        Rect menu{};
        Rect wrapped{};
        Steps steps;
        // Clicks the anchor once it is described, then waits until the pane labelled 菜单 appears
        // and records its rectangle.
        steps.within(20, testing::click_node(c.label))
            .within(20, [&](Context& ctx) {
                const AccessNode* pane = ctx.accessibility().find("菜单", AccessRole::Pane);
                if (pane == nullptr) return false;
                menu = pane->rect;
                return true;
            })
            .then([](Context&) { return true; });
        const auto status = run_script(testing::test_window_options(), {
            .advance = [&](Context& ctx) { steps.advance(ctx); },
            .draw = [&](Ui& root) {
                // allocate_rect places the button at the given rectangle regardless of the current
                // layout.
                const Response button = root.allocate_rect(Rect::from_min_size(c.anchor, {30, 30}), Sense::clicks());
                root.describe(button, {AccessRole::Button, c.label});
                anchor = button.rect;
                root.popup_below(button, {.min_width = 110, .access_label = "菜单"}, [&](Ui& ui) {
                    ui.label("主题", {.size = 11.5f});
                    wrapped = ui.label("遮挡账户名和昵称后，截图和录屏里不再显示它们；鼠标停在卡片上时的提示也一样遮挡。").rect;
                    ui.button("关于");
                });
            },
        });
        ASSERT_TRUE(status) << to_debug_text(status.error());
        EXPECT_TRUE(steps.finished()) << c.label << " " << steps.reached();
        EXPECT_GE(menu.left(), 0.0f) << c.label;
        EXPECT_GE(menu.top(), 0.0f) << c.label;
        EXPECT_LE(menu.right(), 420.0f) << c.label;
        EXPECT_LE(menu.bottom(), 640.0f) << c.label;
        EXPECT_GT(wrapped.height(), 20.0f) << c.label;  // wraps inside the window's width
        // An anchor below half the window's height (320) must have its menu end above the anchor's
        // top.
        if (c.anchor.y > 320) {
            EXPECT_LE(menu.bottom(), anchor.top()) << c.label;
        } else {
            EXPECT_GE(menu.top(), anchor.bottom()) << c.label;
        }
    }
}

TEST(FixedWindow, StaysWhereItIsPutAndItsCloseControlClearsTheFlag) {
    bool open = true;
    Rect content{};
    Steps steps;
    // The button's node appears only after the window has been laid out, so the recorded content
    // rectangle is filled by then.
    steps.within(20, [](Context& ctx) { return find_node(ctx, "知道了") != nullptr; })
        .then([&](Context&) {
            // The content starts inside the window's frame, below its title bar.
            EXPECT_GT(content.min.x, 8.0f);
            // The window starts at y 8, and its title bar adds at least 14 before the content
            // starts.
            EXPECT_GT(content.min.y, 8.0f + 14.0f);
            return true;
        })
        .then([](Context& ctx) {
            // The window spans x 8 to 308, so 293 lies 15 inside its right edge, and y 19 falls in
            // the title bar.
            post_click(ctx, {8 + 300 - 15, 8 + 11});  // the close control at the title bar's right end
            return true;
        })
        .within(20, [&](Context&) { return !open; });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& root) {
            // Once the close control has cleared the flag, the window is no longer drawn.
            if (!open) return;
            // Passing &open lets the close control clear the flag that the last step waits on.
            root.ctx().fixed_window({"操作提示", {8, 8}, {300, 200}, &open}, [&](Ui& ui) {
                content = ui.label("切换失败").rect;
                ui.button("知道了");
            });
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_TRUE(steps.finished()) << steps.reached();
}

}  // namespace
}  // namespace velmora::gui
