/*
 * Builds the sample window as an Application whose parts are all drawn by hand with the painter in
 * theme-dependent colours. It has a title bar with a settings popup, a scrolling list of account
 * cards, a footer with a two-way switch and a launch tile, and a confirmation modal. draw_frame
 * rebuilds the whole view each frame from a few member flags (selected_, offline_, mask_,
 * confirm_open_, acknowledged_) that click responses change, so a click shows in the next frame.
 * advance_frame counts frames to drive the screenshot and early-close modes. The free functions
 * supply the icon pixels, the window options and the factory that run_shell calls.
 */
#include "sample_view.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace velmora::gui::sample {

namespace {

// colors_for fills these fields in declaration order, so an initializer's position decides which
// field it sets.
struct Colors {
    Color panel, footer, hover, selected, accent, text, muted, faint, muted_fill, raised, launch, outline;
};

// draw_frame asks the context for dark mode every frame, so a theme picked in the settings popup
// takes effect in the next frame.
Colors colors_for(bool dark) {
    if (dark)
        return {Color::rgb(0x1B, 0x20, 0x28), Color::rgb(0x13, 0x17, 0x1D), Color::rgb(0x21, 0x28, 0x31),
                Color::rgb(0x22, 0x3A, 0x55), Color::rgb(0x1A, 0x9F, 0xFF), Color::rgb(0xE6, 0xE8, 0xEA),
                Color::rgb(0x8F, 0x98, 0xA0), Color::rgb(0x62, 0x6C, 0x77), Color::rgb(0x22, 0x29, 0x32),
                Color::rgb(0x3A, 0x45, 0x53), Color::rgb(0x4F, 0xA3, 0x2E), Color::rgb(0x30, 0x38, 0x44)};
    return {Color::rgb(0xF4, 0xF6, 0xF8), Color::rgb(0xE6, 0xEA, 0xEE), Color::rgb(0xE8, 0xEC, 0xF0),
            Color::rgb(0xDA, 0xEA, 0xFA), Color::rgb(0x10, 0x77, 0xD0), Color::rgb(0x1B, 0x20, 0x28),
            Color::rgb(0x55, 0x5F, 0x6B), Color::rgb(0x86, 0x8F, 0x99), Color::rgb(0xD8, 0xDE, 0xE4),
            Color::rgb(0xFF, 0xFF, 0xFF), Color::rgb(0x46, 0x93, 0x27), Color::rgb(0xC3, 0xCA, 0xD2)};
}

struct Account {
    const char* name;
    const char* persona;
    const char* date;
};

// The rows include a long persona and a name with an emoji, and the cards lay each of them out
// within a fixed width.
constexpr std::array<Account, 4> accounts{{
    {"zhangsan_gamer", "张三（主号）", "3月14日"},
    {"lisi2024", "李四", "2月2日"},
    {"wangwu.test", "王五的小号，名字很长很长很长很长很长很长", "2023/12/30"},
    {"emoji_🎮_user", "赵六 🎮", "1月1日"},
}};

// Scales each channel, alpha included, by f, rounds it and caps it at 255. For example, 0xC4 (196)
// at 0.12 gives 196*0.12+0.5 = 24.02, which becomes 24, and an alpha of 255 becomes 31, leaving a
// faint tint.
Color at_percent(Color c, float f) {
    auto scale = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255.0f, v * f + 0.5f)); };
    return {scale(c.r), scale(c.g), scale(c.b), scale(c.a)};
}

class Sample final : public Application {
public:
    // Theme and zoom are applied before the first frame, and the zoom keys are turned off so the
    // keyboard cannot change the zoom. The modal opens at once when dialog is set. The generated
    // icon is uploaded as one 48×48 texture that the header, the cards and the launch tile share.
    Sample(Context& ctx, SampleOptions options) : options_(std::move(options)) {
        ctx.set_theme(options_.theme);
        ctx.set_zoom_factor(options_.zoom);
        ctx.set_zoom_keys_enabled(false);
        confirm_open_ = options_.dialog;
        const auto icon = sample_icon_pixels();
        icon_ = ctx.load_texture("steam-icon", RgbaView{48, 48, icon});
    }

    // Once a close is requested, nothing more is counted. frames_ counts advances from 1. With
    // close_after_first_frame, a close is sent on the second advance. With a screenshot callback,
    // advances 1 to 3 request repaints so frames keep coming, and advance 4 requests the capture.
    void advance_frame(Context& ctx) override {
        if (ctx.close_requested()) return;  // closes
        ++frames_;
        if (options_.close_after_first_frame && frames_ == 2) ctx.send_close();
        if (options_.screenshot && frames_ < 4) ctx.request_repaint();
        if (options_.screenshot && frames_ == 4) {
            // The callback passes the pixels to the option and only then closes, so in screenshot
            // mode the run ends here unless the user closes it first.
            ctx.request_screenshot([this, ctx](const RgbaView& pixels) mutable {
                options_.screenshot(pixels);
                ctx.send_close();
            });
        }
    }

    // Panels are added top, bottom, then central, so the list gets the height left between the
    // 52-point header and the 76-point footer. The modal comes after the panels so it covers the
    // whole view.
    void draw_frame(Ui& root) override {
        const Colors c = colors_for(root.ctx().dark_mode());
        root.top_panel(Id::from("header"), {52.0f, {c.panel, {}, 0.0f, Margin{16, 16, 0, 0}}}, [&](Ui& ui) { header(ui, c); });
        root.bottom_panel(Id::from("footer"), {76.0f, {c.footer, {}, 0.0f, Margin{16, 16, 0, 0}}}, [&](Ui& ui) { footer(ui, c); });
        root.central_panel(Id::from("central"), {0.0f, {c.panel, {}, 0.0f, {}}}, [&](Ui& ui) {
            ui.scroll_area(ui.make_id("list"), {}, [&](Ui& list) { account_list(list, c); });
        });
        if (confirm_open_) {
            // Three things close the modal: Delete, Cancel and the modal's own should_close.
            // acknowledged_ keeps its value between openings.
            const auto response = root.ctx().modal(Id::from("confirm"), [&](Ui& ui) {
                ui.set_width(300);
                ui.set_item_spacing({8, 8});
                ui.label("删除 1 条登录记录？", {.size = 16.0f, .color = c.text});
                ui.frame({at_percent(Color::rgb(0xC4, 0x2B, 0x2B), 0.12f), {}, 4.0f, Margin::all(10)}, [&](Ui& box) {
                    box.label("仅从 Steam 账户列表中删除登录记录，不会删除这些账户在本机实际保存的登录授权信息。");
                });
                ui.checkbox(acknowledged_, "我已了解，确认删除");
                ui.horizontal([&](Ui& row) {
                    // Delete can only be clicked while the checkbox is ticked.
                    row.enabled_scope(acknowledged_, [&](Ui& scope) {
                        if (scope.button("删除", {.min_size = {72, 30}, .fill = Color::rgb(0xC4, 0x2B, 0x2B),
                                                  .text_color = Color::white()})
                                .clicked)
                            confirm_open_ = false;
                    });
                    if (row.button("取消", {.min_size = {72, 30}}).clicked) confirm_open_ = false;
                }, Direction::RightToLeft);
            });
            if (response.should_close) confirm_open_ = false;
        }
        // A one-point outline on the foreground layer, stroked inside the screen rect, borders the
        // undecorated window above everything else.
        const Rect r = root.ctx().screen_rect();
        root.ctx().layer_painter(Layer::Foreground, r).rect_stroke(r, 0.0f, {1.0f, c.outline}, StrokeKind::Inside);
    }

    void shut_down() override {}

private:
    void header(Ui& ui, const Colors& c) {
        // The whole header, widened by its 16-point side margins, starts a window drag when a drag
        // begins on it.
        const Rect drag = ui.max_rect().expand(16.0f, 0.0f);
        if (ui.interact(drag, ui.make_id("title-bar"), Sense::clicks_and_drags()).drag_started) ui.ctx().start_window_drag();
        ui.with_layout(Layout::left_to_right(Align::Center), [&](Ui& row) {
            row.image(icon_, {20, 20});
            row.add_space(2);
            row.label("Velmora V4.0", {.size = 16.0f, .color = c.text});
            // The badge text is laid out first so the pill can be sized from it. The pill is the
            // text width plus 14 and never less than 22, so an 8-point digit gives 22. The text is
            // then centred in the pill.
            const TextLayout badge = row.layout_single_line("4", 11.0f, c.muted, 120.0f);
            const Response pill = row.allocate_exact_size({std::max(badge.size.x + 14.0f, 22.0f), 18.0f}, Sense::hover());
            row.painter().rect_filled(pill.rect, 9.0f, c.muted_fill);
            row.painter().text(pill.rect.center() - badge.size * 0.5f, badge);
            // Right to left, so the close button is placed at the far right and the gear to its
            // left.
            row.with_layout(Layout::right_to_left(Align::Center), [&](Ui& buttons) {
                buttons.set_item_spacing({2, 4});
                const Response close = buttons.allocate_exact_size({30, 30}, Sense::clicks());
                if (close.hovered) buttons.painter().rect_filled(close.rect, 4.0f, Color::rgb(0xC4, 0x2B, 0x1C));
                const Vec2 m = close.rect.center();
                const Color x = close.hovered ? Color::white() : c.muted;
                buttons.painter().line({m.x - 5, m.y - 5}, {m.x + 5, m.y + 5}, {1.3f, x});
                buttons.painter().line({m.x - 5, m.y + 5}, {m.x + 5, m.y - 5}, {1.3f, x});
                // These hand-drawn controls get their accessibility description and tooltip here,
                // since no widget supplies them.
                buttons.describe(close, {AccessRole::Button, "关闭", true, std::nullopt});
                buttons.on_hover_text(close, "关闭");
                if (close.clicked) buttons.ctx().send_close();
                buttons.add_space(4);
                const Response gear = buttons.allocate_exact_size({30, 30}, Sense::clicks());
                if (gear.hovered) buttons.painter().rect_filled(gear.rect, 4.0f, c.hover);
                buttons.painter().circle_stroke(gear.rect.center(), 6.0f, {1.3f, c.muted});
                buttons.painter().circle_stroke(gear.rect.center(), 2.4f, {1.3f, c.muted});
                buttons.describe(gear, {AccessRole::Button, "设置", true, std::nullopt});
                buttons.on_hover_text(gear, "设置");
                // The theme choices act on the context, and draw_frame's next colors_for call
                // follows them.
                buttons.popup_below(gear, {.min_width = 110}, [&](Ui& menu) {
                    menu.label("主题", {.size = 11.5f, .color = c.faint});
                    if (menu.selectable_button(!menu.ctx().dark_mode(), "浅色", {.rounding = 3}).clicked)
                        menu.ctx().set_theme(Theme::Light);
                    if (menu.selectable_button(menu.ctx().dark_mode(), "深色", {.rounding = 3}).clicked)
                        menu.ctx().set_theme(Theme::Dark);
                    menu.separator();
                    menu.checkbox(mask_, "遮挡账户名");
                });
            });
        });
    }

    void account_list(Ui& ui, const Colors& c) {
        ui.set_item_spacing({8, 2});
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            const Account& account = accounts[i];
            // Each card is 58 points tall and spans the available width. With vertical spacing 2,
            // cards start 60 points apart, which is the pitch the screenshot test uses.
            const Response card = ui.allocate_exact_size({ui.available_size().x, 58}, Sense::clicks());
            // Selection takes precedence over hover for the fill.
            if (i == selected_) ui.painter().rect_filled(card.rect, 0, c.selected);
            else if (card.hovered) ui.painter().rect_filled(card.rect, 0, c.hover);
            const float left = card.rect.min.x + 16;
            const float mid = card.rect.center().y;
            ui.painter().rect_filled(Rect::from_min_size({left, mid - 20}, {40, 40}), 3, c.muted_fill);
            ui.painter().image(icon_, Rect::from_min_size({left + 8, mid - 12}, {24, 24}));
            const float text_x = left + 52;
            // The text width leaves 16 points of right padding and 68 for the date. For a card
            // from x 0 to 420, text_x is 68 and width is 420-16-68-68 = 268.
            const float width = card.rect.max.x - 16 - text_x - 68;
            // The masked name also goes into the accessible label and the tooltip.
            const std::string name = mask_ ? std::string("******") : account.name;
            ui.painter().text({text_x, card.rect.min.y + 10}, ui.layout_single_line(name, 14, c.text, width));
            ui.painter().text({text_x, card.rect.min.y + 31}, ui.layout_single_line(account.persona, 12, c.muted, width));
            const TextLayout date = ui.layout_single_line(account.date, 11, c.faint, 76);
            // The date is right-aligned using its own measured width.
            ui.painter().text({card.rect.max.x - 16 - date.size.x, card.rect.min.y + 12}, date);
            const std::string label = name + "\n" + account.persona;
            ui.describe(card, {AccessRole::ListBoxOption, label, true, i == selected_});
            ui.on_hover_text(card, label);
            // This card was painted before the click is checked, so the highlight and the footer
            // name follow in the next frame.
            if (card.clicked) selected_ = i;
        }
        // A 52-point add row after the cards, with a plus drawn in a 38-point box.
        const Response add = ui.allocate_exact_size({ui.available_size().x, 52}, Sense::clicks());
        if (add.hovered) ui.painter().rect_filled(add.rect, 0, c.hover);
        const Rect box = Rect::from_min_size({add.rect.min.x + 17, add.rect.center().y - 19}, {38, 38});
        ui.painter().rect_stroke(box, 3, {1.0f, c.faint}, StrokeKind::Inside);
        const Vec2 m = box.center();
        ui.painter().line({m.x - 6, m.y}, {m.x + 6, m.y}, {1.4f, c.muted});
        ui.painter().line({m.x, m.y - 6}, {m.x, m.y + 6}, {1.4f, c.muted});
        ui.painter().text({box.max.x + 13, add.rect.center().y - 9}, ui.layout_single_line("添加其他账户", 13, c.muted, 200));
        ui.describe(add, {AccessRole::Button, "添加其他账户", true, std::nullopt});
        ui.add_space(8);
    }

    void footer(Ui& ui, const Colors& c) {
        ui.with_layout(Layout::left_to_right(Align::Center), [&](Ui& bar) {
            const Response segment = bar.allocate_exact_size({124, 32}, Sense::hover());
            bar.painter().rect_filled(segment.rect, 4, c.muted_fill);
            for (int half = 0; half < 2; ++half) {
                // The 124-point segment splits into two 62-point halves. Each half is a separate
                // interact area whose id is built from "segment" and the half's index.
                const Rect rect = Rect::from_min_size({segment.rect.min.x + 62.0f * half, segment.rect.min.y}, {62, 32});
                const Response r = bar.interact(rect, bar.make_id("segment", half), Sense::clicks());
                // Half 0 is selected when offline_ is false and half 1 when it is true, so exactly
                // one half is selected.
                const bool selected = (half == 1) == offline_;
                if (selected) bar.painter().rect_filled(rect.shrink(3), 3, c.raised);
                else if (r.hovered) bar.painter().rect_filled(rect.shrink(3), 3, c.hover);
                const char* text = half == 0 ? "在线" : "离线";
                const TextLayout t = bar.layout_single_line(text, 12.5f, selected ? c.text : c.muted, 60);
                bar.painter().text(rect.center() - t.size * 0.5f, t);
                bar.describe(r, {AccessRole::RadioButton, text, true, selected});
                if (r.clicked) offline_ = half == 1;
            }
            bar.with_layout(Layout::right_to_left(Align::Center), [&](Ui& right) {
                // The tile is placed at the right, and its click opens the confirmation modal.
                const Response tile = right.allocate_exact_size({184, 44}, Sense::clicks());
                right.painter().rect_filled(tile.rect, 6, tile.hovered ? Color::rgb(0x52, 0xA6, 0x30) : c.launch);
                right.painter().image(icon_, Rect::from_center_size({tile.rect.min.x + 24, tile.rect.center().y}, {22, 22}));
                const char* primary = offline_ ? "离线启动 Steam" : "启动 Steam";
                right.painter().text({tile.rect.min.x + 46, tile.rect.min.y + 6},
                                     right.layout_single_line(primary, 14, Color::white(), 128));
                right.painter().text({tile.rect.min.x + 46, tile.rect.min.y + 25},
                                     right.layout_single_line(accounts[selected_].name, 11, Color::white(), 128));
                right.describe(tile, {AccessRole::Button, primary, true, std::nullopt});
                if (tile.clicked) confirm_open_ = true;
            });
        });
    }

    SampleOptions options_;
    TextureHandle icon_;
    // Counts advances for the screenshot and early-close timing.
    int frames_ = 0;
    std::size_t selected_ = 0;
    bool offline_ = false;
    bool mask_ = false;
    // Starts from options_.dialog and is set by the launch tile. Delete, Cancel or the modal's own
    // close clear it.
    bool confirm_open_ = false;
    bool acknowledged_ = false;
};

}  // namespace

// Fills a 48×48 RGBA image by each pixel's distance from the centre (23.5, 23.5). Pixels nearer
// than 23 are opaque and the rest are transparent, and those between 9 and 14 form a white ring
// over the fixed fill. For example, pixel (35, 23) is at about 11.5, so it is white, while the
// corner (0, 0) is at about 33.2, so it is transparent.
std::vector<std::uint8_t> sample_icon_pixels() {
    std::vector<std::uint8_t> pixels(48 * 48 * 4);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const float dx = x - 23.5f, dy = y - 23.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Pixels are stored row-major, four bytes each.
            std::uint8_t* p = &pixels[(y * 48 + x) * 4];
            const bool disc = d < 23.0f;
            const bool ring = d > 9.0f && d < 14.0f;
            p[0] = ring ? 255 : 0x17;
            p[1] = ring ? 255 : 0x1A;
            p[2] = ring ? 255 : 0x21;
            p[3] = disc ? 255 : 0;
        }
    }
    return pixels;
}

// A fixed 420×640, undecorated, unresizable and centred window. The screenshot test relies on this
// width and aspect.
WindowOptions sample_window_options(const std::vector<std::uint8_t>& icon_pixels) {
    WindowOptions options;
    options.title = "Velmora V4.0";
    options.inner_size = {420, 640};
    options.icon = RgbaView{48, 48, icon_pixels};
    options.resizable = false;
    options.decorated = false;
    options.centered = true;
    return options;
}

std::unique_ptr<Application> make_sample(Context& ctx, SampleOptions options) {
    return std::make_unique<Sample>(ctx, std::move(options));
}

}  // namespace velmora::gui::sample
