#pragma once

#include "app/app.h"
#include "domain/account.h"
#include "gui/ui.h"
#include "ui/local_calendar.h"
#include "ui/palette.h"

namespace velmora::ui {

struct CardResponse {
    // The card's own interaction: hovered, clicked, double-clicked.
    gui::Response response;
    // The shortcut button was clicked; never outside edit mode.
    bool shortcut_clicked = false;
};

// One account as a row of the list: avatar, names, last-login date and the "最近" badge; in edit mode
// also its delete mark and its shortcut button. Reports what the user did and changes nothing. The
// calendar dates the last login; one serves every card of a frame.
CardResponse draw_account_card(const App& app, gui::Ui& ui, const Palette& palette, const Account& account,
                               bool selected, bool marked, bool recent, const LocalCalendar& calendar);

}  // namespace velmora::ui
