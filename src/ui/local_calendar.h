#pragma once

#include <cstdint>
#include <optional>

namespace velmora::ui {

// A day of the proleptic Gregorian calendar.
struct CalendarDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The local date, in the system's time zone, of a moment given in seconds since 1970-01-01 00:00:00
// UTC; none for a moment outside the years 1601 to 30827 that the system's calendar covers.
[[nodiscard]] std::optional<CalendarDate> local_date_of(std::int64_t unix_seconds);

// Today in the system's time zone.
[[nodiscard]] CalendarDate current_local_date();

}  // namespace velmora::ui
