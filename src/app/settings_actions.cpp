// The actions behind the settings menu and the delete confirmation.
#include "app/app.h"
#include "app/status_texts.h"
#include "app/theme_choice.h"

namespace velmora {

// The setting wins when it is Light or Dark. For System, the shell's reported theme is used, and
// when the shell reports neither, the system setting is read directly.
gui::Theme effective_theme(win::Theme setting, gui::SystemTheme reported) {
    switch (setting) {
        case win::Theme::Light: return gui::Theme::Light;
        case win::Theme::Dark: return gui::Theme::Dark;
        case win::Theme::System: break;
    }
    if (reported == gui::SystemTheme::Dark) return gui::Theme::Dark;
    if (reported == gui::SystemTheme::Light) return gui::Theme::Light;
    return win::read_system_dark_mode() ? gui::Theme::Dark : gui::Theme::Light;
}

namespace {

// The new value is in effect either way; a save that failed only says so.
void report_failed_save(App& app, const Status& saved, std::string (*text)(const AppError&)) {
    if (!saved) app.status_message = text(saved.error());
}

}  // namespace

void change_masking(App& app, bool mask_account, bool mask_persona) {
    app.mask_account = mask_account;
    app.mask_persona = mask_persona;
    // Both flags are written together in one save.
    report_failed_save(app, win::write_mask_settings({mask_account, mask_persona}, app.settings_key),
                       mask_save_failed_text);
}

void change_scale(App& app, gui::Context& ctx, std::uint32_t percent) {
    ContextHost host(ctx);
    change_scale(app, host, percent);
}

void change_scale(App& app, AppHost& host, std::uint32_t percent) {
    app.scale_percent = percent;
    // The zoom is the percentage as a factor: 125 becomes 1.25.
    host.set_zoom_factor(static_cast<float>(percent) / 100.0f);
    report_failed_save(app, win::write_scale_setting(percent, app.settings_key), scale_save_failed_text);
}

void change_theme(App& app, gui::Context& ctx, win::Theme theme) {
    ContextHost host(ctx);
    change_theme(app, host, theme);
}

void change_theme(App& app, AppHost& host, win::Theme theme) {
    app.theme = theme;
    // The shell's theme follows the new setting at once, resolved against what the shell reports
    // now.
    host.set_theme(effective_theme(theme, host.system_theme()));
    report_failed_save(app, win::write_theme_setting(theme, app.settings_key), theme_save_failed_text);
}

void confirm_delete(App& app, gui::Context& ctx) {
    ContextHost host(ctx);
    confirm_delete(app, host);
}

void confirm_delete(App& app, AppHost& host) {
    std::vector<std::string> ids;
    // Marked accounts are taken in list order, and marked ids with no account in the list are
    // dropped.
    for (const Account& account : collect_marked_accounts(app)) ids.push_back(account.steam_id64);
    // The dialog closes even when nothing is marked, and then no task starts.
    app.delete_dialog = DeleteDialog::Closed;
    if (!ids.empty()) start_operation(app, host, {Operation::Delete{std::move(ids)}});
}

std::vector<std::reference_wrapper<const Account>> collect_marked_accounts(const App& app) {
    std::vector<std::reference_wrapper<const Account>> marked;
    for (const Account& account : app.accounts)
        if (app.marked_ids.contains(account.steam_id64)) marked.emplace_back(account);
    return marked;
}

}  // namespace velmora
