#pragma once

#include <span>
#include <string>

#include "domain/account.h"
#include "gui/ui.h"
#include "ui/palette.h"

namespace velmora::ui {

// "name（persona）", each part masked on request; the name alone when the persona name is empty.
[[nodiscard]] std::string format_account_label(const Account& account, bool mask_account, bool mask_persona);

// The frame's copy of the dialog's state and what was pressed in it.
struct DeleteDialogFlags {
    bool acknowledged = false;
    bool delete_pressed = false;
    bool cancel_pressed = false;
};

void draw_delete_dialog(gui::Ui& ui, std::span<const std::string> labels, const Palette& palette, DeleteDialogFlags& flags);
void draw_delete_names(gui::Ui& ui, std::span<const std::string> labels, const Palette& palette);
void draw_delete_warning(gui::Ui& ui, const Palette& palette);
void draw_delete_buttons(gui::Ui& ui, const Palette& palette, DeleteDialogFlags& flags);

}  // namespace velmora::ui
