#pragma once

#include <string>

#include "domain/account.h"
#include "ui/local_calendar.h"

namespace velmora::ui {

// The texts of one account card, built anew every frame.
struct CardTexts {
    std::string account_label;
    std::string persona_label;
    std::string date;
    // The card's tooltip and accessibility label: the two names and the long date on three lines, then
    // the SteamID64 unless account names are masked.
    std::string card_label;
    std::string shortcut_label;
};

[[nodiscard]] CardTexts card_texts(const Account& account, bool mask_account, bool mask_persona,
                                   const LocalCalendar& calendar);

}  // namespace velmora::ui
