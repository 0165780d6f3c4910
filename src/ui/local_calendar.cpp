#include "ui/local_calendar.h"

#include <windows.h>

namespace velmora::ui {

namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01 UTC in a signed 64-bit number.
constexpr std::int64_t SECONDS_1601_TO_1970 = 11'644'473'600;
constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
constexpr std::int64_t FIRST_SECOND = -SECONDS_1601_TO_1970;
constexpr std::int64_t LAST_SECOND = INT64_MAX / TICKS_PER_SECOND - SECONDS_1601_TO_1970;

CalendarDate date_of(const SYSTEMTIME& time) { return {time.wYear, time.wMonth, time.wDay}; }

}  // namespace

std::optional<CalendarDate> local_date_of(std::int64_t unix_seconds) {
    if (unix_seconds < FIRST_SECOND || unix_seconds > LAST_SECOND) return std::nullopt;
    const auto ticks = static_cast<std::uint64_t>((unix_seconds + SECONDS_1601_TO_1970) * TICKS_PER_SECOND);
    const FILETIME file_time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&file_time, &utc)) return std::nullopt;
    // The C runtime's localtime refuses moments before 1970 and after 3000; the system's own
    // conversion, with the current time zone and its daylight rules, covers the whole FILETIME range.
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return std::nullopt;
    return date_of(local);
}

CalendarDate current_local_date() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return date_of(now);
}

}  // namespace velmora::ui
