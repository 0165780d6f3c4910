#include "ui/central_view.h"

#include "ui/account_list.h"

namespace velmora::ui {

void draw_central(gui::Ui& ui, App& app, const Palette& palette) {
    const bool list_enabled = app.busy.idle() && !app.needs_reload;
    if (app.busy.loading()) {
        draw_loading_view(ui, palette);
        return;
    }
    ui.scroll_area(ui.make_id("accounts"), {},
                   [&](gui::Ui& list) { draw_account_list(list, app, palette, list_enabled); });
}

void draw_loading_view(gui::Ui& ui, const Palette& palette) {
    // One row in the middle of the whole central area, its items centred on each other.
    const gui::Layout row{gui::Direction::LeftToRight, gui::Align::Center, false, true};
    ui.with_layout(row, [&](gui::Ui& centred) { draw_loading_label(centred, palette); });
}

void draw_loading_label(gui::Ui& ui, const Palette& palette) {
    ui.spinner();
    ui.label("正在读取账户…", {.color = palette.text_muted});
}

}  // namespace velmora::ui
