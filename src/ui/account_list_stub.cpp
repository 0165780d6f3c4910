/*
 * Draws a minimal account list: inside an enabled scope, each account gets a 58-point row with its
 * account name, described as a list option, and a click selects it.
 */
#include "ui/account_list.h"

namespace velmora::ui {

// Stands in until the account list lands.
void draw_account_list(gui::Ui& ui, App& app, const Palette& /*palette*/, bool interactive) {
    ui.enabled_scope(interactive, [&](gui::Ui& list) {
        for (std::size_t i = 0; i < app.accounts.size(); ++i) {
            const Account& account = app.accounts[i];
            const gui::Response card = list.allocate_exact_size({list.available_size().x, 58.0f}, gui::Sense::clicks());
            list.painter().text(card.rect.min, list.layout_single_line(account.account_name, 14.0f, list.text_color(), 300.0f));
            const bool selected = app.selected == i;
            list.describe(card, {gui::AccessRole::ListBoxOption, account.account_name, interactive, selected});
            // The selection is set while drawing, with no busy check and no offline-mode update.
            if (card.clicked) app.selected = i;
        }
    });
}

}  // namespace velmora::ui

#include "ui/masking.h"

namespace velmora::ui {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx) and returns that many
// asterisks, capped at 16, so "张三" (6 bytes) gives "**".
std::string mask_text(std::string_view text) {
    std::size_t characters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    return std::string(std::min<std::size_t>(characters, 16), '*');
}

}  // namespace velmora::ui
