/*
 * Derives the local calendar date of an account's last login and renders it as text. login_date
 * parses the stored timestamp, maps it through a LocalCalendar and keeps only years 1 to 9999, so
 * its dates always give a four-digit year; format_card_date reads the current year from the same
 * calendar it converts with.
 */
#include "ui/login_date.h"

#include <cstdio>

#include "domain/account_selection.h"

namespace velmora::ui {

namespace {

constexpr int LAST_YEAR = 9999;

// "%Y": the year in four digits, with leading zeros when needed.
std::string four_digit_year(int year) {
    // Sixteen bytes hold any int in decimal with its sign and terminator, so snprintf never
    // truncates and length is the count written.
    char text[16];
    // For example, year 5 gives "0005" and 2023 gives "2023"; a year above 9999 prints in full.
    const int length = std::snprintf(text, sizeof text, "%04d", year);
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::optional<CalendarDate> login_date(const Account& account, const LocalCalendar& calendar) {
    const std::optional<std::int64_t> seconds = read_timestamp(account.timestamp);
    if (!seconds) return std::nullopt;
    const std::optional<CalendarDate> date = calendar.date_of(*seconds);
    // A calendar that cannot place the moment returns none, which is passed on like an unreadable
    // timestamp.
    if (!date || date->year < 1 || date->year > LAST_YEAR) return std::nullopt;
    return date;
}

std::string format_long_date(const CalendarDate& date) {
    return four_digit_year(date.year) + "年" + std::to_string(date.month) + "月" + std::to_string(date.day) + "日";
}

std::string format_short_date(const CalendarDate& date, int current_year) {
    if (date.year == current_year) return std::to_string(date.month) + "月" + std::to_string(date.day) + "日";
    return four_digit_year(date.year) + "/" + std::to_string(date.month) + "/" + std::to_string(date.day);
}

std::string format_login_date(const Account& account) {
    const std::optional<CalendarDate> date = login_date(account, LocalCalendar());
    return date ? format_long_date(*date) : std::string();
}

std::string format_card_date(const Account& account) {
    const LocalCalendar calendar;
    const std::optional<CalendarDate> date = login_date(account, calendar);
    return date ? format_short_date(*date, calendar.today().year) : std::string();
}

}  // namespace velmora::ui
