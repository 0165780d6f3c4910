/*
 * Tests the main frame's layout, control states and colours by running the app's view against a
 * scripted list of `Steps` and reading back accessibility nodes and screenshots. Each test builds
 * an app with `make_app`, changes its fields between frames, lets frames pass, then checks the
 * nodes' rects, roles and enabled flags. The colour tests paint one run per theme, capture three
 * pictures (normal, edit, reload note with toast) and compare sampled pixels with the palette from
 * `make_palette`. All expected coordinates are in points, and the colour tests assume one pixel
 * per point.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "ui/palette.h"
#include "view_test_support.h"

// The frame's layout, states and colours as real frames under Wine draw them, at 100 % scale.

namespace velmora::ui {
namespace {

using gui::AccessNode;
using gui::AccessRole;
using gui::Context;
using gui::Rect;
using gui::Vec2;
using testing::check;
using testing::frames_pass;
using testing::make_app;
using testing::Picture;
using testing::run_view;
using testing::Steps;
using testing::take_picture;
using testing::text;
using testing::widget;

// Window size in points; the layout numbers below derive from it, e.g. the footer top is at 640 -
// 76 = 564.
constexpr float W = 420.0f;
constexpr float H = 640.0f;

// Records a failure but returns an empty `Rect` when the label is missing, so the caller's checks
// still run instead of dereferencing null.
Rect rect_of(const Context& ctx, std::string_view label) {
    const AccessNode* node = widget(ctx, label);
    EXPECT_NE(node, nullptr) << label;
    return node != nullptr ? node->rect : Rect{};
}

// Compares all four corners with a 0.01 tolerance, enough for float layout arithmetic but tighter
// than any real pixel shift.
void expect_rect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 0.01f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 0.01f);
    EXPECT_NEAR(actual.max.x, expected.max.x, 0.01f);
    EXPECT_NEAR(actual.max.y, expected.max.y, 0.01f);
}

// Checks only r, g and b; alpha is ignored. A tolerance of 0 demands the exact palette value.
void expect_color(gui::Color actual, gui::Color expected, int tolerance = 0) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST(Frame, HeaderFooterTileButtonsAndSegmentSizes) {
    auto app = make_app(3);
    app->selected = 0;
    Steps steps;
    steps.within(20, gui::testing::node_shown("启动 Steam"))
        .then(frames_pass(2))
        .then(check([](Context& ctx) {
            // Header of 52, its buttons 30 × 30 centred in it, right to left with gaps of 2 (and 4 after close).
            expect_rect(rect_of(ctx, "关闭"), {{374, 11}, {404, 41}});
            // Close is at 404 - 30 = 374, and settings ends 6 earlier at 368 (the gap of 2 plus
            // 4). Each later button steps left by 30 + 2 = 32.
            expect_rect(rect_of(ctx, "设置"), {{338, 11}, {368, 41}});
            expect_rect(rect_of(ctx, "重新读取账户"), {{306, 11}, {336, 41}});
            expect_rect(rect_of(ctx, "编辑登录记录"), {{274, 11}, {304, 41}});
            // Footer of 76: the tile 184 × 44 at its right end, the segment 124 × 32 at its left, both centred.
            expect_rect(rect_of(ctx, "启动 Steam"), {{W - 16 - 184, H - 76 + 16}, {W - 16, H - 16}});
            // The segment is 32 high: (76 - 32) / 2 = 22 from each footer edge gives y 586 to 618.
            // Its two halves are 62 wide, from 16 to 78 and 78 to 140.
            expect_rect(rect_of(ctx, "在线"), {{16, H - 76 + 22}, {78, H - 22}});
            expect_rect(rect_of(ctx, "离线"), {{78, H - 76 + 22}, {140, H - 22}});
            // The title, and the badge as a pill 18 high and at least 22 wide.
            const AccessNode* title = text(ctx, "Velmora V4.0");
            ASSERT_NE(title, nullptr);
            // The header is 52 high, so centred content has its middle at 26.
            EXPECT_NEAR(title->rect.center().y, 26.0f, 0.51f);
            const AccessNode* badge = text(ctx, "3");
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(badge->rect.height(), 18.0f);
            EXPECT_EQ(badge->rect.width(), 22.0f);
            EXPECT_EQ(badge->rect.center().y, 26.0f);
            EXPECT_GT(badge->rect.min.x, title->rect.max.x);
        }));
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(Frame, TileFooterAndWindowButtonsFollowTheState) {
    auto app = make_app(3);
    // One row of expectations: a setup lambda, the tile label with its enabled flag, the footer's
    // left control, the reload button's flag, and the edit toggle's label and flag.
    struct State {
        const char* why;
        std::function<void(App&)> set;
        const char* tile;
        bool tile_enabled;
        // The footer's left control: its label, whether it is enabled.
        const char* left;
        bool left_enabled;
        bool reload_enabled;
        const char* edit_label;
        bool edit_enabled;
    };
    // Builds a setup that sets edit mode and puts the app into the given progress stage.
    const auto at_stage = [](bool edit, ProgressStage s) {
        return [edit, s](App& a) {
            a.edit_mode = edit;
            a.busy = {s};
        };
    };
    // The setups are applied one after another to the same app and never undone, so each row
    // relies on the previous ones. For example, "empty name" keeps the selection of row 1 and the
    // offline launch of the row before it, and "edit, idle, none marked" inherits edit mode from
    // the delete rows.
    const State states[] = {
        {"idle, nothing selected", [](App& a) { a.selected.reset(); }, "启动 Steam", false, "在线", false, true, "编辑登录记录", true},
        {"idle, selected", [](App& a) { a.selected = 1; }, "启动 Steam", true, "在线", true, true, "编辑登录记录", true},
        {"offline", [](App& a) { a.offline_launch = true; }, "离线启动 Steam", true, "离线", true, true, "编辑登录记录", true},
        {"empty name", [](App& a) { a.accounts[1].account_name.clear(); }, "离线启动 Steam", false, "离线", true, true, "编辑登录记录", true},
        {"loading", [](App& a) { a.busy = {BusyState::Loading{}}; }, "正在读取账户…", false, "离线", false, false, "编辑登录记录", false},
        {"switch, stage 0", at_stage(false, ProgressStage::Checking), "正在检查账户与配置", false, "取消", true, false, "编辑登录记录", false},
        {"switch, stage 1", at_stage(false, ProgressStage::StoppingSteam), "正在结束 Steam", false, "取消", true, false, "编辑登录记录", false},
        {"switch, stage 2", at_stage(false, ProgressStage::SavingConfig), "正在保存登录配置", false, "离线", false, false, "编辑登录记录", false},
        {"switch, stage 3", at_stage(false, ProgressStage::StartingSteam), "正在启动 Steam", false, "离线", false, false, "编辑登录记录", false},
        {"switch, stage 4", at_stage(false, ProgressStage::Restoring), "正在恢复原始配置", false, "离线", false, false, "编辑登录记录", false},
        {"delete, stage 0", at_stage(true, ProgressStage::Checking), "正在检查账户与配置", false, "取消", true, false, "完成编辑", false},
        {"delete, stage 3", at_stage(true, ProgressStage::StartingSteam), "正在启动 Steam", false, "全选", false, false, "完成编辑", false},
        {"edit, idle, none marked", [](App& a) { a.busy = {}; }, "删除登录记录", false, "全选", true, false, "完成编辑", true},
        {"edit, one marked", [](App& a) { a.marked_ids = {a.accounts[0].steam_id64}; }, "删除登录记录", true, "全选", true, false, "完成编辑", true},
        {"edit, all marked", [](App& a) { for (const Account& x : a.accounts) a.marked_ids.insert(x.steam_id64); }, "删除登录记录", true, "全不选", true, false, "完成编辑", true},
        {"edit, reload required", [](App& a) { a.needs_reload = true; }, "删除登录记录", false, "全不选", false, false, "完成编辑", true},
        {"normal, reload required", [](App& a) { a.edit_mode = false; a.marked_ids.clear(); }, "离线启动 Steam", false, "离线", false, true, "编辑登录记录", true},
    };
    Steps steps;
    steps.within(20, gui::testing::node_shown("启动 Steam"));
    // The lambdas capture `s` and `app` by reference, so `states` and `app` must outlive the
    // `run_view` call below.
    for (const State& s : states) {
        steps.then(check([&](Context&) { s.set(*app); }))
            .then(frames_pass(2))
            .then(check([&](Context& ctx) {
                SCOPED_TRACE(s.why);
                const AccessNode* tile = widget(ctx, s.tile);
                ASSERT_NE(tile, nullptr) << s.tile;
                EXPECT_EQ(tile->description.role, AccessRole::Button);
                EXPECT_EQ(tile->description.enabled, s.tile_enabled);
                // The tile keeps 184 × 44 whatever its label, so label changes must not resize it.
                EXPECT_EQ(tile->rect.size(), (Vec2{184, 44}));
                const AccessNode* left = widget(ctx, s.left);
                ASSERT_NE(left, nullptr) << s.left;
                EXPECT_EQ(left->description.enabled, s.left_enabled);
                // Only the online/offline segment is a radio pair; other left controls such as
                // "取消" or "全选" are plain buttons and skip this check.
                if (left->description.role == AccessRole::RadioButton) {
                    EXPECT_EQ(left->description.selected, true);
                    // The label that is not selected must be present as the unselected partner.
                    const AccessNode* other = widget(ctx, std::string_view(s.left) == "在线" ? "离线" : "在线");
                    ASSERT_NE(other, nullptr);
                    EXPECT_EQ(other->description.selected, false);
                    EXPECT_EQ(other->description.role, AccessRole::RadioButton);
                }
                const AccessNode* reload = widget(ctx, "重新读取账户");
                ASSERT_NE(reload, nullptr);
                EXPECT_EQ(reload->description.enabled, s.reload_enabled);
                const AccessNode* edit = widget(ctx, s.edit_label);
                ASSERT_NE(edit, nullptr) << s.edit_label;
                EXPECT_EQ(edit->description.enabled, s.edit_enabled);
                const AccessNode* close = widget(ctx, "关闭");
                ASSERT_NE(close, nullptr);
                EXPECT_TRUE(close->description.enabled);
                ASSERT_NE(widget(ctx, "设置"), nullptr);
                EXPECT_TRUE(widget(ctx, "设置")->description.enabled);
                // The title and the badge follow edit mode; the badge is left out while loading.
                const bool loading = app->busy.loading();
                EXPECT_NE(text(ctx, app->edit_mode ? "编辑登录记录" : "Velmora V4.0"), nullptr);
                if (app->edit_mode)
                    EXPECT_NE(text(ctx, "已选 " + std::to_string(app->marked_ids.size())), nullptr);
                else
                    EXPECT_EQ(text(ctx, "3") != nullptr, !loading);
                // The note stands above the bar while a reload is required.
                EXPECT_EQ(text(ctx, "请先核对错误，再重新加载") != nullptr, app->needs_reload);
            }));
    }
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(Frame, LoadingRowSitsInTheMiddleOfTheCentralArea) {
    auto app = make_app(0);
    app->busy = {BusyState::Loading{}};
    Steps steps;
    steps.within(20, [](Context& ctx) { return text(ctx, "正在读取账户…") != nullptr; })
        .then(frames_pass(2))
        .then(check([](Context& ctx) {
            const AccessNode* label = text(ctx, "正在读取账户…");
            ASSERT_NE(label, nullptr);
            // The centre of the area between the 52 header and the 76 footer: (52 + 564) / 2 =
            // 308.
            const float middle = (52.0f + (H - 76.0f)) / 2.0f;
            EXPECT_NEAR(label->rect.center().y, middle, 1.0f);
            // The spinner and the label together are centred across the window.
            EXPECT_NEAR(W - label->rect.max.x, label->rect.min.x - 30.0f, 8.0f);
        }));
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(Frame, MessageWindowSizeTextAreaAndItsTwoControls) {
    auto app = make_app(1);
    std::string long_text;
    // 80 long lines overflow the window, so the body's visible height is clamped to H - 100 = 540
    // rather than the text's full height.
    for (int i = 0; i < 80; ++i) long_text += "第 " + std::to_string(i) + " 行：操作未完成，请核对恢复材料。\n";
    app->status_message = long_text;
    Steps steps;
    steps.within(20, [](Context& ctx) { return text(ctx, "操作提示") != nullptr; })
        .then(frames_pass(2))
        .then(check([&](Context& ctx) {
            const AccessNode* window = text(ctx, "操作提示");
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->description.role, AccessRole::Window);
            // Inset 8 from the top-left corner and W - 32 by H - 48 in size, giving 388 × 592.
            expect_rect(window->rect, {{8, 8}, {8 + W - 32, 8 + H - 48}});
            const AccessNode* body = text(ctx, long_text);
            ASSERT_NE(body, nullptr);
            // The body must be a child of the message window, not a free-floating text node.
            EXPECT_EQ(body->parent, window->id);
            EXPECT_NEAR(body->visible_rect().height(), H - 100, 0.01f);
            ASSERT_NE(widget(ctx, "知道了"), nullptr);
        }))
        .then(gui::testing::click_node("知道了"))
        .within(20, [&](Context&) { return !app->status_message; })
        .then(check([&](Context&) { app->status_message = ""; }))
        .within(20, [](Context& ctx) { return text(ctx, "操作提示") != nullptr; })
        .then(frames_pass(2))
        .then(check([&](Context& ctx) {
            // The title bar's close control lies in the message window.
            const AccessNode* window = text(ctx, "操作提示");
            ASSERT_NE(window, nullptr);
            bool found = false;
            // The header also has a "关闭" button, so only the node parented to the message window
            // is clicked.
            for (const AccessNode& node : ctx.accessibility().nodes) {
                if (node.description.label != "关闭" || node.parent != window->id) continue;
                found = true;
                gui::testing::post_click(ctx, node.rect.center());
            }
            EXPECT_TRUE(found);
        }))
        .within(20, [&](Context&) { return !app->status_message; });
    ASSERT_TRUE(run_view(*app, steps));
}

TEST(Frame, MessageWindowNeverSmallerThanItsMinimum) {
    auto app = make_app(0);
    app->status_message = "未找到指定的已记住密码账户";
    Steps steps;
    steps.within(20, [](Context& ctx) { return text(ctx, "操作提示") != nullptr; })
        .then(frames_pass(2))
        .then(check([](Context& ctx) {
            const AccessNode* window = text(ctx, "操作提示");
            ASSERT_NE(window, nullptr);
            // With a 150 × 110 window, the message window keeps its minimum of 160 × 80 even
            // though that is wider than the window.
            EXPECT_EQ(window->rect.size(), (Vec2{160, 80}));
        }));
    ASSERT_TRUE(run_view(*app, steps, {.size = {150, 110}}));
}

// ---- colours: exact palette values in both themes, at 100 % scale

struct ColourRun {
    // Pictures of the normal, edit and reload-note states, plus rects read from the same frames,
    // so pixel samples line up with the layout.
    Picture normal;
    Picture edit;
    Picture note;
    Rect tile;
    Rect edit_toggle;
    Rect note_text;
    Rect toast_text;
};

ColourRun paint_frames(gui::Theme theme) {
    ColourRun run;
    auto app = make_app(3);
    app->selected = 0;
    Steps steps;
    steps.within(20, gui::testing::node_shown("启动 Steam"))
        .then(frames_pass(2))
        .then([&](Context& ctx) {
            run.tile = rect_of(ctx, "启动 Steam");
            return true;
        })
        .within(20, take_picture(run.normal))
        .then(check([&](Context&) {
            app->edit_mode = true;
            app->marked_ids = {app->accounts[1].steam_id64};
        }))
        .then(frames_pass(3))
        .then([&](Context& ctx) {
            run.edit_toggle = rect_of(ctx, "完成编辑");
            return true;
        })
        .within(20, take_picture(run.edit))
        .then(check([&](Context&) {
            app->edit_mode = false;
            app->marked_ids.clear();
            app->needs_reload = true;
            // A new toast is shown together with the reload note, so one picture covers both.
            app->toast = {Toast::Phase::New, 0.0, "已在桌面创建快捷方式", false};
        }))
        .then(frames_pass(3))
        .then([&](Context& ctx) {
            const AccessNode* note = text(ctx, "请先核对错误，再重新加载");
            const AccessNode* toast = text(ctx, "已在桌面创建快捷方式");
            // Rects stay empty if a text is missing; the later colour checks then fail on the
            // sampled pixels.
            if (note) run.note_text = note->rect;
            if (toast) run.toast_text = toast->rect;
            return true;
        })
        .within(20, take_picture(run.note));
    // `EXPECT` rather than `ASSERT`, because gtest's `ASSERT` macros can only be used in functions
    // returning void.
    EXPECT_TRUE(run_view(*app, steps, {.theme = theme}));
    return run;
}

void expect_frame_colours(gui::Theme theme) {
    const bool dark = theme == gui::Theme::Dark;
    const Palette p = make_palette(dark);
    const ColourRun run = paint_frames(theme);
    const std::string name = dark ? "dark" : "light";
    run.normal.keep(name + "-normal");
    run.edit.keep(name + "-edit");
    run.note.keep(name + "-note");
    // The pixel checks below are meaningless unless all three pictures were taken at 100 % scale.
    ASSERT_TRUE(run.normal.taken() && run.edit.taken() && run.note.taken());
    ASSERT_EQ(run.normal.width, static_cast<std::uint32_t>(W));

    // Header and central panel, the 1-point separator at the header's bottom edge, the footer from 76 above
    // the bottom, and the window's outline.
    expect_color(run.normal.at(250, 5), p.panel_fill);
    expect_color(run.normal.at(250, 49), p.panel_fill);
    // The separator line sits at y 51, just above the central panel.
    EXPECT_NE(run.normal.at(250, 51), p.panel_fill);
    expect_color(run.normal.at(3, 500), p.panel_fill);
    // H - 78 = 562 is above the footer start at 564, and H - 74 = 566 is inside the footer.
    expect_color(run.normal.at(3, H - 78), p.panel_fill);
    expect_color(run.normal.at(3, H - 74), p.footer_fill);
    expect_color(run.normal.at(3, H - 3), p.footer_fill);
    // The outermost column and row are the window outline.
    expect_color(run.normal.at(0, 300), p.outline);
    expect_color(run.normal.at(W - 1, 300), p.outline);
    expect_color(run.normal.at(200, H - 1), p.outline);
    // The enabled tile in normal mode.
    expect_color(run.normal.at(run.tile.center().x + 60, run.tile.min.y + 2), p.launch_fill);

    // Edit mode: the tile in danger red, the selected edit toggle filled with the accent at 18 %.
    expect_color(run.edit.at(run.tile.center().x + 60, run.tile.min.y + 2), p.danger);
    const gui::Color tint = scaled(p.accent, 0.18f);
    // Source-over with a premultiplied source: the tint's channels are added as they stand, and
    // the panel keeps (255 - alpha) / 255 of itself. For alpha 46 and a panel channel of 240, the
    // panel contributes 240 × 209 / 255 ≈ 196.7, plus the tint channel, plus 0.5 to round.
    const auto over = [](std::uint8_t src, std::uint8_t alpha, std::uint8_t dst) {
        return static_cast<std::uint8_t>(src + dst * (255 - alpha) / 255.0f + 0.5f);
    };
    const gui::Color blended = gui::Color::rgb(over(tint.r, tint.a, p.panel_fill.r), over(tint.g, tint.a, p.panel_fill.g),
                                               over(tint.b, tint.a, p.panel_fill.b));
    // A tolerance of 1 allows for rounding differences between this blend and the renderer's.
    expect_color(run.edit.at(run.edit_toggle.min.x + 3, run.edit_toggle.center().y), blended, 1);

    // A required reload: the footer is 96 high and its note is drawn in the style's error colour.
    expect_color(run.note.at(3, H - 98), p.panel_fill);
    expect_color(run.note.at(3, H - 94), p.footer_fill);
    // The note's glyphs are pure red blended over the footer.
    gui::Color reddest = p.footer_fill;
    // Keeps the glyph pixel with the largest red-minus-green difference, the one where the note's
    // colour has the most coverage.
    for (float y = run.note_text.min.y; y < run.note_text.max.y; ++y)
        for (float x = run.note_text.min.x; x < run.note_text.max.x; ++x)
            if (const gui::Color c = run.note.at(x, y); c.r - c.g > reddest.r - reddest.g) reddest = c;
    // Pure red keeps green and blue in the same proportion to the background's.
    EXPECT_GE(reddest.r, 200);
    EXPECT_LE(reddest.g, p.footer_fill.g);
    EXPECT_LE(reddest.b, p.footer_fill.b);
    // Red over the footer gives g = (1 - a)·footer.g and b = (1 - a)·footer.b, so both ratios
    // equal 1 - a. For a = 0.6 both are 0.4.
    EXPECT_NEAR(static_cast<float>(reddest.g) / p.footer_fill.g, static_cast<float>(reddest.b) / p.footer_fill.b, 0.15f);
    // The toast: W - 32 wide, its frame's bottom edge 104 above the window's bottom, filled like the footer.
    const float toast_bottom = H - 104 - 1;
    // The toast spans 16 to 404 (W - 32 wide). Its outline columns are 16 and 403, and columns 15
    // and 404 are the panel outside it.
    expect_color(run.note.at(16, toast_bottom - 20), p.outline);
    expect_color(run.note.at(W - 17, toast_bottom - 20), p.outline);
    expect_color(run.note.at(15, toast_bottom - 20), p.panel_fill);
    expect_color(run.note.at(W - 16, toast_bottom - 20), p.panel_fill);
    expect_color(run.note.at(W / 2, toast_bottom), p.outline);
    expect_color(run.note.at(W / 2, toast_bottom + 1), p.panel_fill);
    expect_color(run.note.at(W - 30, toast_bottom - 8), p.footer_fill);
    // The toast text starts 12 inside the toast's left edge at 16.
    EXPECT_NEAR(run.toast_text.min.x, 16 + 12, 0.01f);
}

TEST(FrameColours, LightTheme) { expect_frame_colours(gui::Theme::Light); }
TEST(FrameColours, DarkTheme) { expect_frame_colours(gui::Theme::Dark); }

}  // namespace
}  // namespace velmora::ui
