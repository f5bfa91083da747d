// Calendar answers from tables: issues as (market, stock code, name, dates
// A, B and C, prices) written into the 76-byte records of the new-share
// calendar answer, with the server's today in the head.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "text/text_encoding.h"
#include "value/value.h"

struct CalendarIssue {
    int16_t market = 1;
    std::string code = "688001";
    std::string name = "样本新股01";
    int32_t dateA = 0, dateB = 0, dateC = 0;
    float price = 10.5f, pe = 22.4f, limit = 1.5f, upper = 0;
    int32_t subscription = 787001;
};

inline void PutCalendar32(platform::Data& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
}

inline void PutCalendarF32(platform::Data& d, size_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutCalendar32(d, at, v);
}

// count: the head's record count when it is not -1 (the number of issues).
inline platform::Data CalendarAnswer(int32_t today, const std::vector<CalendarIssue>& issues,
                                     int count = -1) {
    platform::Data d(10 + 76 * issues.size(), 0);
    const int n = count == -1 ? int(issues.size()) : count;
    d[0] = uint8_t(n & 0xff);
    d[1] = uint8_t(uint16_t(n) >> 8);
    PutCalendar32(d, 2, uint32_t(today));
    size_t at = 10;
    for (const CalendarIssue& i : issues) {
        d[at] = uint8_t(i.market);
        d[at + 1] = uint8_t(uint16_t(i.market) >> 8);
        std::memcpy(d.data() + at + 2, i.code.data(), std::min<size_t>(i.code.size(), 11));
        const std::string gb = platform::Utf8ToGb18030(i.name).text;
        std::memcpy(d.data() + at + 13, gb.data(), std::min<size_t>(gb.size(), 11));
        PutCalendar32(d, at + 24, uint32_t(i.dateA));
        PutCalendarF32(d, at + 28, i.price);
        PutCalendarF32(d, at + 32, i.pe);
        PutCalendar32(d, at + 36, uint32_t(i.dateB));
        PutCalendar32(d, at + 44, uint32_t(i.subscription));
        PutCalendarF32(d, at + 48, i.limit);
        PutCalendar32(d, at + 52, uint32_t(i.dateC));
        PutCalendarF32(d, at + 64, i.upper);
        at += 76;
    }
    return d;
}
