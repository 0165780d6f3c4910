/*
 * Builds each frame's window. It takes a palette from the context's dark-mode flag, then draws the
 * header, footer and central panels. After them come the delete confirmation, toast and message
 * window when their App state asks for them, and last a one-point outline around the window.
 * Controls that change data are interactive only while nothing is loading and no reload is
 * required; a required reload also puts a red note in a taller footer.
 */
#include "ui/root_view.h"

#include <optional>
#include <string>
#include <vector>

#include "ui/central_view.h"
#include "ui/delete_dialog.h"
#include "ui/draw_frame.h"
#include "ui/footer.h"
#include "ui/frame_sizes.h"
#include "ui/message_window.h"
#include "ui/palette.h"
#include "ui/title_bar.h"
#include "ui/toast_view.h"

namespace velmora::ui {

namespace {

constexpr std::string_view RELOAD_NOTE = "请先核对错误，再重新加载";
// The 16-point side margins that the title bar's drag area reaches past; no vertical margin.
constexpr gui::Margin PANEL_MARGIN{16.0f, 16.0f, 0.0f, 0.0f};

gui::PanelOptions edge_panel(float height, gui::Color fill) {
    return {.height = height, .frame = {fill, {}, 0.0f, PANEL_MARGIN}, .separator_line = true};
}

void draw_delete_confirmation(gui::Ui& root, App& app, const Palette& palette) {
    // The acknowledged state lives in App between frames; the dialog reads it in and may set it
    // through flags.
    DeleteDialogFlags flags{.acknowledged = app.delete_dialog == DeleteDialog::Acknowledged};
    std::vector<std::string> labels;
    for (const Account& account : collect_marked_accounts(app))
        labels.push_back(format_account_label(account, app.mask_account, app.mask_persona));
    gui::Context& ctx = root.ctx();
    const gui::ModalResponse modal = ctx.modal(gui::Id::from("delete-confirmation"), "删除登录记录", [&](gui::Ui& ui) {
        draw_delete_dialog(ui, labels, palette, flags);
    });
    // Delete wins over cancel in the same frame. With neither pressed and the modal still open,
    // the state is written back so that an acknowledgment made this frame persists.
    if (flags.delete_pressed)
        confirm_delete(app, ctx);
    else if (flags.cancel_pressed || modal.should_close)
        app.delete_dialog = DeleteDialog::Closed;
    else
        app.delete_dialog = flags.acknowledged ? DeleteDialog::Acknowledged : DeleteDialog::Open;
}

void draw_outline(gui::Ui& root, const Palette& palette) {
    const gui::Rect window = root.ctx().screen_rect();
    root.ctx()
        .layer_painter(gui::Layer::Foreground, window)
        .rect_stroke(window, 0.0f, {1.0f, palette.outline}, gui::StrokeKind::Inside);
}

}  // namespace

void draw_root_ui(gui::Ui& root, App& app) {
    const Palette palette = make_palette(root.ctx().dark_mode());
    const bool interactive = app.busy.idle() && !app.needs_reload;
    std::optional<FooterNote> note;
    if (app.needs_reload) note = FooterNote{RELOAD_NOTE, root.ctx().error_text_color()};

    root.top_panel(gui::Id::from("header"), edge_panel(HEADER_HEIGHT, palette.panel_fill),
                   [&](gui::Ui& ui) { draw_title_bar(ui, app, palette, interactive); });
    root.bottom_panel(gui::Id::from("footer"), edge_panel(note ? FOOTER_NOTE_HEIGHT : FOOTER_HEIGHT, palette.footer_fill),
                      [&](gui::Ui& ui) { draw_footer(ui, note, app, interactive, palette); });
    root.central_panel(gui::Id::from("central"), {.frame = {palette.panel_fill, {}, 0.0f, {}}, .separator_line = false},
                       [&](gui::Ui& ui) { draw_central(ui, app, palette); });
    if (app.delete_dialog != DeleteDialog::Closed) draw_delete_confirmation(root, app, palette);
    if (app.toast.phase != Toast::Phase::None) draw_toast(root, app, palette);
    draw_message_window(root, app);
    draw_outline(root, palette);
}

void draw_frame(gui::Ui& root, App& app) { draw_root_ui(root, app); }

}  // namespace velmora::ui
