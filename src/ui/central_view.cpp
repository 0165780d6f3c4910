/*
 * Fills the window's central area with either the loading view or the scrolling account list. The
 * loading check comes first, so the list is never drawn while accounts load.
 */
#include "ui/central_view.h"

#include "ui/account_list.h"

namespace velmora::ui {

void draw_central(gui::Ui& ui, App& app, const Palette& palette) {
    // The list takes input only when nothing is busy and no reload is pending. Otherwise it is
    // drawn but disabled.
    const bool list_enabled = app.busy.idle() && !app.needs_reload;
    if (app.busy.loading()) {
        draw_loading_view(ui, palette);
        return;
    }
    ui.scroll_area(ui.make_id("accounts"), {},
                   [&](gui::Ui& list) { draw_account_list(list, app, palette, list_enabled); });
}

void draw_loading_view(gui::Ui& ui, const Palette& palette) {
    ui.centered_row([&](gui::Ui& row) { draw_loading_label(row, palette); });
}

void draw_loading_label(gui::Ui& ui, const Palette& palette) {
    ui.spinner();
    ui.label("正在读取账户…", {.color = palette.text_muted});
}

}  // namespace velmora::ui
