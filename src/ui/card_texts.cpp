/*
 * Builds one card's strings from an account. Each name is masked on request, and the last-login
 * date is read through the shared LocalCalendar. The short date is formatted against the current
 * year. The card label joins the two shown names and the long date, and adds the SteamID64 only
 * when account names are shown.
 */
#include "ui/card_texts.h"

#include "ui/login_date.h"
#include "ui/masking.h"

namespace velmora::ui {

CardTexts card_texts(const Account& account, bool mask_account, bool mask_persona, const LocalCalendar& calendar) {
    CardTexts texts;
    texts.account_label = mask_account ? mask_text(account.account_name) : account.account_name;
    texts.persona_label = mask_persona ? mask_text(account.persona_name) : account.persona_name;
    const std::optional<CalendarDate> date = login_date(account, calendar);
    // With no login date, the date text stays empty and the card label's third line is empty too.
    if (date) texts.date = format_short_date(*date, calendar.today().year);
    texts.card_label = texts.account_label + "\n" + texts.persona_label + "\n" + (date ? format_long_date(*date) : "");
    // The SteamID64 names the account as surely as its login name does.
    if (!mask_account) texts.card_label += "\nSteamID64: " + account.steam_id64;
    // Uses the shown label, so a masked account name stays masked in this label as well.
    texts.shortcut_label = "在程序目录创建快捷方式（-user=" + texts.account_label + "）";
    return texts;
}

}  // namespace velmora::ui
