// Run once per time zone; CTest sets TZ, which the system's time zone under Wine follows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "ui/login_date.h"

namespace velmora::ui {
namespace {

// An empty expected string means the formatter returns an empty string for that timestamp in that
// zone.
struct Expected {
    const char* timestamp;
    const char* east;  // Asia/Shanghai, UTC+8
    const char* west;  // America/New_York, UTC−5 in winter
};

// Only the exact name "Asia/Shanghai" selects the east column; any other value, or an unset TZ,
// selects the west one.
bool east_of_utc() {
    const char* zone = std::getenv("TZ");
    if (zone == nullptr) return false;
    return std::string(zone) == "Asia/Shanghai";
}

bool zone_known() {
    const char* zone = std::getenv("TZ");
    return zone != nullptr && (std::string(zone) == "Asia/Shanghai" || std::string(zone) == "America/New_York");
}

// Only the timestamp is set in the argument; every other field keeps its default value.
std::string long_date(const char* timestamp) { return format_login_date({.timestamp = timestamp}); }
std::string card_date(const char* timestamp) { return format_card_date({.timestamp = timestamp}); }

TEST(LoginDate, ReadInTheLocalTimeZone) {
    if (!zone_known()) GTEST_SKIP() << "TZ is Asia/Shanghai or America/New_York when CTest runs this";
    const Expected cases[] = {
        {"0", "1970年1月1日", "1969年12月31日"},
        {"+5", "1970年1月1日", "1969年12月31日"},
        {"-1", "1970年1月1日", "1969年12月31日"},
        // 22:13:20 UTC.
        {"1700000000", "2023年11月15日", "2023年11月14日"},
        // 10000-01-01 00:00:00 UTC: past 9999 east of UTC only.
        {"253402300800", "", "9999年12月31日"},
        {"253402300799", "", "9999年12月31日"},
        // 0001-01-01 UTC lies before the system's calendar.
        {"-62135596800", "", ""},
        {"", "", ""},
        {"+", "", ""},
        {"-", "", ""},
        {" 5", "", ""},
        {"5 ", "", ""},
        {"1a2", "", ""},
        {"12345678901234567890", "", ""},
        {"-9223372036854775809", "", ""},
        {"9223372036854775807", "", ""},
    };
    // Malformed text, values beyond the 64-bit range, and dates outside the representable years
    // all yield an empty string in both zones.
    for (const Expected& c : cases) EXPECT_EQ(long_date(c.timestamp), east_of_utc() ? c.east : c.west) << c.timestamp;
}

TEST(LoginDate, CardShowsTheYearOutsideTheCurrentOne) {
    if (!zone_known()) GTEST_SKIP() << "TZ is Asia/Shanghai or America/New_York when CTest runs this";
    // These dates lie outside the current year, so the card form keeps the year and separates the
    // parts with slashes.
    EXPECT_EQ(card_date("0"), east_of_utc() ? "1970/1/1" : "1969/12/31");
    EXPECT_EQ(card_date("1700000000"), east_of_utc() ? "2023/11/15" : "2023/11/14");
    EXPECT_EQ(card_date("1a2"), "");
}

TEST(LoginDate, CardShowsMonthAndDayInTheCurrentYear) {
    // The current time always falls in the current local year, so the card drops the year and
    // shows only the month and day. This test needs no known TZ, because both sides read the same
    // local calendar.
    const std::string now = std::to_string(static_cast<long long>(std::time(nullptr)));
    const CalendarDate today = LocalCalendar().today();
    EXPECT_EQ(card_date(now.c_str()), std::to_string(today.month) + "月" + std::to_string(today.day) + "日");
}

TEST(LoginDate, ShortFormChangesAtTheTurnOfTheYear) {
    // The second argument is the current year. A matching year gives month and day only, while any
    // other year is written with four padded digits followed by unpadded month and day.
    EXPECT_EQ(format_short_date({2026, 12, 31}, 2026), "12月31日");
    EXPECT_EQ(format_short_date({2026, 12, 31}, 2027), "2026/12/31");
    EXPECT_EQ(format_short_date({5, 3, 5}, 2026), "0005/3/5");
    EXPECT_EQ(format_long_date({5, 3, 5}), "0005年3月5日");
}

}  // namespace
}  // namespace velmora::ui
