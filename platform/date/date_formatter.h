// Dates to text and back by a pattern, in a calendar's time zone. Pattern
// letters: yyyy (year, four digits), yy (two), YYYY (the week-based year:
// weeks run Sunday to Saturday and the week holding 1 January is the first
// of its year, so the last days of December may belong to the next year),
// MM/M (month), dd/d (day), HH/H (hour 0-23), mm/m (minute), ss/s (second),
// SSS (milliseconds), EEEE (weekday name, "星期日".."星期六"). Text in single
// quotes is literal ('' is a quote); any other character stands for itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "date/calendar.h"

namespace platform {

class DateFormatter {
public:
    explicit DateFormatter(std::string pattern, Calendar calendar = Calendar::Current());

    const std::string& pattern() const { return m_pattern; }
    std::string StringFromDate(double date) const;
    // The date the text shows; the whole text must match the pattern.
    // Fields the pattern lacks are those of 1970-01-01 00:00:00. Nothing
    // when the text does not match or names no real date (2月30日).
    std::optional<double> DateFromString(std::string_view text) const;

    // The weekday name of a weekday number (1 Sunday .. 7 Saturday), else "".
    static std::string WeekdayName(int weekday);

private:
    std::string m_pattern;
    Calendar m_calendar;
};

}  // namespace platform
