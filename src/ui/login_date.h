#pragma once

#include <optional>
#include <string>

#include "domain/account.h"
#include "ui/local_calendar.h"

namespace velmora::ui {

// The local date of the account's last login; none when its Timestamp is not a signed 64-bit decimal
// number, or the moment lies outside the calendar or past the year 9999.
[[nodiscard]] std::optional<CalendarDate> login_date(const Account& account, const LocalCalendar& calendar);

// "2023年3月5日", or an empty text when the account has no login date.
[[nodiscard]] std::string format_login_date(const Account& account);

// The card's short date: "3月5日" within the current local year, "2023/3/5" otherwise; empty without a
// login date.
[[nodiscard]] std::string format_card_date(const Account& account);

[[nodiscard]] std::string format_long_date(const CalendarDate& date);
[[nodiscard]] std::string format_short_date(const CalendarDate& date, int current_year);

}  // namespace velmora::ui
