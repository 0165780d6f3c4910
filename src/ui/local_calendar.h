#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace velmora::ui {

// A day of the proleptic Gregorian calendar.
struct CalendarDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The system's time zone and today's date, read once for a batch of dates: reading the zone costs far
// more than converting with it, and a frame converts one date per account.
class LocalCalendar {
public:
    LocalCalendar();
    ~LocalCalendar();
    LocalCalendar(const LocalCalendar&) = delete;
    LocalCalendar& operator=(const LocalCalendar&) = delete;

    // The local date of a moment given in seconds since 1970-01-01 00:00:00 UTC; none for a moment
    // outside the years 1601 to 30827 that the system's calendar covers.
    [[nodiscard]] std::optional<CalendarDate> date_of(std::int64_t unix_seconds) const;
    [[nodiscard]] CalendarDate today() const { return today_; }

    struct Zone;

private:
    std::unique_ptr<const Zone> zone_;
    CalendarDate today_;
};

}  // namespace velmora::ui
