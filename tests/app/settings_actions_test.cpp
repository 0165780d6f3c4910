// The settings actions and the delete confirmation, on a settings key of the test's own.
#include <gtest/gtest.h>

#include "app/app.h"
#include "fixtures/test_registry_key.h"
#include "recording_host.h"

namespace velmora {
namespace {

using test::account;
using test::RecordingHost;

// A key path that no registry can hold: a name of more than 255 characters.
std::string unwritable_key() { return "Software\\VelmoraTests\\" + std::string(300, 'x'); }

TEST(SettingsActions, ChangesTakeEffectAndAreSaved) {
    // Saves go to this test's own key, which is then read back to see what was stored.
    const test::TestRegistryKey key("SettingsActions.Saved");
    RecordingHost host;
    // A dark system theme shows that an explicit Light setting still wins in the first theme case.
    host.system = gui::SystemTheme::Dark;
    auto app = test::bare_app();
    app->settings_key = key.path();

    // The arguments are the account mask and the persona mask. Both the App's fields and the
    // stored values are checked.
    change_masking(*app, true, false);
    EXPECT_TRUE(app->mask_account);
    EXPECT_FALSE(app->mask_persona);
    const win::MaskSettings masks = win::read_mask_settings(key.path());
    EXPECT_TRUE(masks.mask_account);
    EXPECT_FALSE(masks.mask_persona);

    // 175 percent reaches the window as zoom 1.75 and is stored as 175.
    change_scale(*app, host, 175);
    EXPECT_EQ(app->scale_percent, 175u);
    EXPECT_EQ(host.sent.zoom, 1.75f);
    EXPECT_EQ(win::read_scale_setting(key.path()), 175u);

    struct ThemeCase {
        win::Theme setting;
        gui::SystemTheme reported;
        gui::Theme used;
    };
    // Light and Dark override the reported system theme, while System follows it.
    for (const ThemeCase c : {ThemeCase{win::Theme::Light, gui::SystemTheme::Dark, gui::Theme::Light},
                              ThemeCase{win::Theme::Dark, gui::SystemTheme::Light, gui::Theme::Dark},
                              ThemeCase{win::Theme::System, gui::SystemTheme::Light, gui::Theme::Light},
                              ThemeCase{win::Theme::System, gui::SystemTheme::Dark, gui::Theme::Dark}}) {
        host.system = c.reported;
        // The reset before each case lets the check below show that change_theme leaves this field
        // alone.
        app->last_system_theme = gui::SystemTheme::None;
        change_theme(*app, host, c.setting);
        EXPECT_EQ(app->theme, c.setting);
        EXPECT_EQ(host.sent.theme, c.used);
        EXPECT_EQ(app->last_system_theme, gui::SystemTheme::None) << "not changed by the setting";
        EXPECT_EQ(win::read_theme_setting(key.path()), c.setting);
    }
    // Every save succeeded, so no status message was set.
    EXPECT_EQ(app->status_message, std::nullopt);
}

TEST(SettingsActions, ASaveThatFailsKeepsTheChangeAndSaysSo) {
    RecordingHost host;
    auto app = test::bare_app();
    app->settings_key = unwritable_key();
    // The message must go past the prefix, so the save error follows the fixed text.
    const auto starts_with = [&](std::string_view prefix) {
        return app->status_message && app->status_message->starts_with(prefix) &&
               app->status_message->size() > prefix.size();
    };

    // The change takes effect in the App even though the save fails.
    change_masking(*app, false, true);
    EXPECT_TRUE(app->mask_persona);
    EXPECT_TRUE(starts_with("遮挡设置已生效，但未能保存：")) << app->status_message.value_or("");

    change_scale(*app, host, 125);
    EXPECT_EQ(app->scale_percent, 125u);
    EXPECT_EQ(host.sent.zoom, 1.25f);
    EXPECT_TRUE(starts_with("缩放已调整，但未能保存设置：")) << app->status_message.value_or("");

    change_theme(*app, host, win::Theme::Dark);
    EXPECT_EQ(app->theme, win::Theme::Dark);
    EXPECT_EQ(host.sent.theme, gui::Theme::Dark);
    EXPECT_TRUE(starts_with("主题已切换，但未能保存设置：")) << app->status_message.value_or("");
}

TEST(DeleteConfirmation, MarkedAccountsAreTakenInListOrder) {
    auto app = test::bare_app();
    // Marks "3" and "1" select carol and alice, but list order gives alice then carol. Mark "999"
    // matches no account and is dropped.
    app->accounts = {account("alice", "1"), account("bob", "2"), account("carol", "3")};
    app->marked_ids = {"3", "1", "999"};
    std::vector<std::string> names;
    for (const Account& a : collect_marked_accounts(*app)) names.push_back(a.account_name);
    EXPECT_EQ(names, (std::vector<std::string>{"alice", "carol"})) << "list order; unknown marks ignored";
}

TEST(DeleteConfirmation, ConfirmingStartsTheDeleteOrOnlyClosesTheDialog) {
    RecordingHost host;
    // Hold keeps the delete task unstarted, so its first stage can be inspected.
    host.threads = RecordingHost::Threads::Hold;
    auto app = test::bare_app();
    app->steam_paths = test::load_result({}).paths;
    app->accounts = {account("alice", "1"), account("bob", "2")};
    app->edit_mode = true;

    // Only an unknown mark remains, so nothing is collected and confirming just closes the dialog.
    app->marked_ids = {"999"};
    app->delete_dialog = DeleteDialog::Acknowledged;
    confirm_delete(*app, host);
    EXPECT_EQ(app->delete_dialog, DeleteDialog::Closed);
    EXPECT_TRUE(app->busy.idle()) << "no account marked: nothing starts";

    app->marked_ids = {"2"};
    app->delete_dialog = DeleteDialog::Acknowledged;
    confirm_delete(*app, host);
    EXPECT_EQ(app->delete_dialog, DeleteDialog::Closed);
    // The task is still at its first stage, so edit mode and the marks stay untouched until an
    // outcome arrives.
    EXPECT_EQ(app->busy.stage(), ProgressStage::Checking);
    EXPECT_TRUE(app->delete_running);
    EXPECT_TRUE(app->edit_mode) << "the outcome decides about edit mode and the marks";
    EXPECT_EQ(app->marked_ids.size(), 1u);
}

}  // namespace
}  // namespace velmora
