// Dates and the Gregorian calendar. A date is a moment: seconds since
// 1970-01-01 00:00:00 UTC, as a double (the property lists' dates read the
// same way). A calendar turns dates into year, month, day, hour, minute,
// second and weekday and back, in a time zone: the device's (the process's
// TZ, daylight saving included) or a fixed offset from GMT.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Now, from the clock seam.
double DateNow();

struct DateComponents {
    int64_t year = 1970;
    int64_t month = 1;  // 1..12
    int64_t day = 1;    // 1..31
    int64_t hour = 0;   // 0..23
    int64_t minute = 0;
    int64_t second = 0;
    // Read only: 1 Sunday, 2 Monday ... 7 Saturday.
    int weekday = 5;
};

class Calendar {
public:
    // The Gregorian calendar in the device's time zone.
    static Calendar Current();
    // The Gregorian calendar at a fixed offset from GMT (0 for GMT itself).
    static Calendar WithGmtOffset(int64_t seconds);

    // The fields of a date; a date before year 1 or after 9999 (GMT) counts
    // as the first or last second of that range, one that is no number as
    // 1970-01-01 00:00:00 GMT.
    DateComponents Components(double date) const;
    // The date of the fields; fields past their range carry over as the
    // calendar counts (month 13 is January of the next year, day 0 the last
    // day of the month before). Nothing for a year outside 1..9999 after
    // carrying.
    std::optional<double> DateFromComponents(const DateComponents& c) const;
    // 00:00:00 of the date's day.
    double StartOfDay(double date) const;
    // Whole days from one date to another: incomplete days are dropped, and
    // the count is negative when to lies before from.
    int64_t DaysBetween(double from, double to) const;
    // The days of a month of a year (28..31).
    static int DaysInMonth(int64_t year, int64_t month);
    bool IsDeviceZone() const { return m_device; }

private:
    Calendar(bool device, int64_t offset) : m_device(device), m_offset(offset) {}
    // Seconds east of GMT at a date.
    int64_t OffsetAt(double date) const;

    bool m_device;
    int64_t m_offset;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);
void CivilFromDays(int64_t days, int64_t* year, int64_t* month, int64_t* day);

}  // namespace platform
