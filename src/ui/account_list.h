#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "app/app.h"
#include "gui/ui.h"
#include "ui/palette.h"

namespace velmora::ui {

// The account cards, the empty-state text and, outside edit mode, the add card; what the user does on
// them becomes the selection, the offline switch, the delete marks, a switch, a launch or a shortcut.
// `list_enabled`: nothing runs and no reload is required.
void draw_account_list(gui::Ui& ui, App& app, const Palette& palette, bool list_enabled);

// The account that shows the "最近" badge: the most recent one, as long as Steam marked it so or its
// Timestamp is after 1970.
[[nodiscard]] std::optional<std::size_t> find_recent_row(std::span<const Account> accounts);

void draw_empty_state(gui::Ui& ui, const Palette& palette);
gui::Response draw_add_account_card(gui::Ui& ui, const Palette& palette, bool enabled);

}  // namespace velmora::ui
