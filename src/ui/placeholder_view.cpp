// A plain view of the App until the real views land: the accounts by name, the message and a reload.
#include "ui/draw_frame.h"

#include "app/window_setup.h"

namespace velmora::ui {

void draw_frame(gui::Ui& root, App& app) {
    root.central_panel(root.make_id("placeholder"), {}, [&app](gui::Ui& ui) {
        ui.label(WINDOW_TITLE);
        if (app.status_message) {
            ui.label(*app.status_message);
            if (ui.button("知道了").clicked) app.status_message.reset();
        }
        if (app.busy.loading()) ui.label("正在加载账户…");
        for (std::size_t i = 0; i < app.accounts.size(); ++i) {
            const Account& account = app.accounts[i];
            if (ui.selectable_button(app.selected == i, account.account_name).clicked) app.selected = i;
        }
        ui.enabled_scope(app.busy.idle(), [&app](gui::Ui& row) {
            if (row.button("重新加载").clicked) start_load(app, row.ctx());
        });
        if (ui.button("关闭").clicked) ui.ctx().send_close();
    });
}

}  // namespace velmora::ui
