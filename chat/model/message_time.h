// The times of chat messages as texts: a message's time in seconds (as the
// server and the store carry it) written as its "strTime" text, such a
// text read back, the display text of the time, and whether a row shows
// its time. Plain text work, without the toolkit.
#pragma once

#include <optional>
#include <string>

namespace chat {

// The "strTime" text, "yyyy-MM-dd HH:mm:ss+0000", of a time in whole
// seconds since 1970 (UTC), as decimal text; empty for a time outside the
// years 1 to 9999.
std::string TimeFormat(const std::string& seconds);
// The moment of a "yyyy-MM-dd HH:mm:ss" text (its first 19 characters) in
// UTC; nothing when it does not read or names no time of the years 1 to
// 9999.
std::optional<double> ReadUtc(const std::string& text);
// The display text of such a text in the device's time zone: the day
// (今天, 昨天, 明天, "MM.dd" this year, else "yyyy-MM-dd"), the part of the
// day and the hour and minute, e.g. "今天上午 09:05"; empty when it does
// not read.
std::string MessageDateText(const std::string& time);
// Whether a row of that time shows it: always after no label yet, else
// when it lies more than 300 s from the last label shown.
bool ShowsDateLabel(const std::string& lastShown, const std::string& time);

}  // namespace chat
