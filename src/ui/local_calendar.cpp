#include "ui/local_calendar.h"

#include <windows.h>

namespace velmora::ui {

namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01 UTC in a signed 64-bit number.
constexpr std::int64_t SECONDS_1601_TO_1970 = 11'644'473'600;
constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
constexpr std::int64_t FIRST_SECOND = -SECONDS_1601_TO_1970;
constexpr std::int64_t LAST_SECOND = INT64_MAX / TICKS_PER_SECOND - SECONDS_1601_TO_1970;

CalendarDate date_of_time(const SYSTEMTIME& time) { return {time.wYear, time.wMonth, time.wDay}; }

}  // namespace

struct LocalCalendar::Zone {
    TIME_ZONE_INFORMATION information{};
};

namespace {

std::unique_ptr<const LocalCalendar::Zone> read_zone() {
    auto zone = std::make_unique<LocalCalendar::Zone>();
    // A failure leaves the zone at UTC: the dates stay dates, a few hours off at worst.
    ::GetTimeZoneInformation(&zone->information);
    return zone;
}

CalendarDate read_today() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return date_of_time(now);
}

}  // namespace

LocalCalendar::LocalCalendar() : zone_(read_zone()), today_(read_today()) {}

LocalCalendar::~LocalCalendar() = default;

std::optional<CalendarDate> LocalCalendar::date_of(std::int64_t unix_seconds) const {
    if (unix_seconds < FIRST_SECOND || unix_seconds > LAST_SECOND) return std::nullopt;
    const auto ticks = static_cast<std::uint64_t>((unix_seconds + SECONDS_1601_TO_1970) * TICKS_PER_SECOND);
    const FILETIME file_time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&file_time, &utc)) return std::nullopt;
    // The C runtime's localtime refuses moments before 1970 and after 3000; the system's own conversion,
    // with the zone's daylight rules, covers the whole FILETIME range.
    if (!::SystemTimeToTzSpecificLocalTime(&zone_->information, &utc, &local)) return std::nullopt;
    return date_of_time(local);
}

}  // namespace velmora::ui
