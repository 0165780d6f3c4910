#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "gui_test_support.h"

namespace velmora::gui {
namespace {

using testing::find_node;
using testing::post_click;
using testing::run_script;
using testing::Steps;

// Runs `check` in the third frame, once the layout has settled.
void in_a_frame(const std::function<void(Ui&)>& draw, const std::function<void()>& check = [] {}) {
    int frames = 0;
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) {
            if (++frames > 3 && !ctx.close_requested()) ctx.send_close();
            else ctx.request_repaint();
        },
        .draw = draw,
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    check();
}

TEST(Layout, RowsColumnsAndPanelsPlaceTheirItemsWhereTheySay) {
    Rect header{}, left{}, right_first{}, right_second{}, centred{}, body{}, footer_item{};
    in_a_frame([&](Ui& root) {
        root.top_panel(Id::from("header"), {52, {Color::rgb(1, 2, 3), {}, 0, Margin{16, 16, 0, 0}}}, [&](Ui& ui) {
            header = ui.max_rect();
            ui.with_layout(Layout::left_to_right(Align::Center), [&](Ui& row) {
                left = row.allocate_exact_size({20, 20}, Sense::hover()).rect;
                row.with_layout(Layout::right_to_left(Align::Center), [&](Ui& buttons) {
                    buttons.set_item_spacing({2, 0});
                    right_first = buttons.allocate_exact_size({30, 30}, Sense::clicks()).rect;
                    right_second = buttons.allocate_exact_size({30, 30}, Sense::clicks()).rect;
                });
            });
        });
        root.bottom_panel(Id::from("footer"), {76, {}}, [&](Ui& ui) { footer_item = ui.allocate_exact_size({10, 10}, Sense::hover()).rect; });
        root.central_panel(Id::from("central"), {}, [&](Ui& ui) {
            body = ui.max_rect();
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

TEST(FloatingArea, SitsOnTheWindowsBottomCentreAboveTheContent) {
    Rect taken{};
    in_a_frame([&](Ui& root) {
        root.label("窗口内容");
        taken = root.ctx().area(Id::from("toast"), {Layer::Foreground, {0, -84}, FrameStyle{Color::rgb(9, 9, 9), {}, 4, Margin{12, 12, 10, 13}}},
                                [](Ui& ui) {
                                    ui.set_width(200);
                                    ui.label("已创建快捷方式");
                                });
    }, [&] {
        EXPECT_NEAR(taken.width(), 224.0f, 0.5f);
        EXPECT_NEAR(taken.center().x, 210.0f, 0.5f);
        EXPECT_NEAR(taken.bottom(), 640.0f - 84.0f, 0.5f);
    });
}

TEST(FixedWindow, StaysWhereItIsPutAndItsCloseControlClearsTheFlag) {
    bool open = true;
    Rect content{};
    Steps steps;
    steps.within(20, [](Context& ctx) { return find_node(ctx, "知道了") != nullptr; })
        .then([&](Context&) {
            // The content starts inside the window's frame, below its title bar.
            EXPECT_GT(content.min.x, 8.0f);
            EXPECT_GT(content.min.y, 8.0f + 14.0f);
            return true;
        })
        .then([](Context& ctx) {
            post_click(ctx, {8 + 300 - 15, 8 + 11});  // the close control at the title bar's right end
            return true;
        })
        .within(20, [&](Context&) { return !open; });
    const auto status = run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) { steps.advance(ctx); },
        .draw = [&](Ui& root) {
            if (!open) return;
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
