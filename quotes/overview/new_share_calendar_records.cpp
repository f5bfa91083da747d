#include "new_share_calendar_records.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bytereader.h"
#include "ranking_records.h"

namespace quotes {
namespace {

int32_t CalendarI32(const platform::Data& d, size_t at) {
    return int32_t(CByteReader::LoadU32(d.data() + at));
}

int16_t CalendarI16(const platform::Data& d, size_t at) {
    return int16_t(CByteReader::LoadU16(d.data() + at));
}

double CalendarF32(const platform::Data& d, size_t at) {
    const uint32_t raw = uint32_t(CalendarI32(d, at));
    float f;
    std::memcpy(&f, &raw, sizeof f);
    return double(f);
}

// One record's fields as the answer lays them out.
struct CalendarRecord {
    int16_t setcode = 0;
    std::string code, name;
    int32_t dateA = 0, dateB = 0, dateC = 0, subscription = 0;
    double f28 = 0, f32 = 0, f48 = 0, upper = 0;
};

CalendarRecord ReadRecord(const platform::Data& d, size_t at) {
    CalendarRecord r;
    r.setcode = CalendarI16(d, at);
    r.code = DecodeGbField(d, at + 2, 11);
    r.name = DecodeGbField(d, at + 13, 11);
    r.dateA = CalendarI32(d, at + 24);
    r.f28 = CalendarF32(d, at + 28);
    r.f32 = CalendarF32(d, at + 32);
    r.dateB = CalendarI32(d, at + 36);
    r.subscription = CalendarI32(d, at + 44);
    r.f48 = CalendarF32(d, at + 48);
    r.dateC = CalendarI32(d, at + 52);
    const double f64 = CalendarF32(d, at + 64);
    // Not a number, zero or below: no upper end, the issue price stands in.
    r.upper = f64 > 0 ? f64 : r.f28;
    return r;
}

std::string SubscriptionCode(int32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "%06i", code);
    return text;
}

void Sort(const CalendarRecord& r, bool hk, NewShareCalendar& out) {
    const int32_t today = out.today;
    const int32_t A = r.dateA, B = r.dateB, C = r.dateC;
    if ((!hk && A == today) || (hk && 1 <= A && A <= today && C >= 1 && today <= C)) {
        PURCHASEOFTODAY p;
        p.stockName = r.name;
        p.nsetcode = r.setcode;
        p.stockCode = SubscriptionCode(r.subscription);
        p.issuePrice = r.f28;
        p.earningsRelease = r.f32;
        p.purchaseLimt = r.f48;
        p.marketdate = B;
        p.issuePriceMaybe = r.upper;
        out.purchaseToday.push_back(std::move(p));
        return;
    }
    auto coming = [&](int32_t date, double earnings) {
        FORTHCOMMING f;
        f.stockName = r.name;
        f.nsetcode = r.setcode;
        f.stockCode = r.code;
        f.issuePrice = r.f28;
        f.earningsRelease = earnings;
        f.purchaseDate = intToDate(date);
        f.issuePriceMaybe = r.upper;
        return f;
    };
    if (B == today) {
        out.forthComming.push_back(coming(A, hk ? r.f48 : r.f32));
        return;
    }
    if (C == today) {
        BALLOT b;
        b.stockCode = SubscriptionCode(r.subscription);
        b.nsetcode = r.setcode;
        b.stockName = r.name;
        b.issuePrice = r.f28;
        b.earningsRelease = hk ? r.f48 : r.f32;
        b.marketDate = intToDate(B);
        b.issuePriceMaybe = r.upper;
        out.ballot.push_back(std::move(b));
        return;
    }
    if (hk && B >= 1 && B > today) {
        out.jjfxarr.push_back(coming(B, r.f48));
        return;
    }
    if (!hk && A >= 1 && A > today) out.jjfxarr.push_back(coming(A, r.f32));
}

}  // namespace

platform::Data NewShareCalendarRequest(bool hongKong) {
    platform::Data d(kNewShareCalendarRequestSize, 0);
    d[0] = uint8_t(kNewShareCalendarJob & 0xff);
    d[1] = uint8_t(kNewShareCalendarJob >> 8);
    d[2] = hongKong ? 1 : 0;
    return d;
}

std::string intToDate(int32_t date) {
    const int32_t year = date / 10000, month = (date % 10000) / 100, day = date % 100;
    if (year == 0 || month == 0 || day == 0) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%04i%02i%02i", year, month, day);
    return text;
}

NewShareCalendar ReadNewShareCalendar(const platform::Data& data, bool hongKong) {
    NewShareCalendar out;
    if (data.size() < kNewShareCalendarHead) {
        out.complete = false;
        return out;
    }
    const int16_t count = CalendarI16(data, 0);
    out.today = CalendarI32(data, 2);
    size_t at = kNewShareCalendarHead;
    for (int i = 0; i < count; ++i, at += kNewShareCalendarRecordSize) {
        // A record cut by the answer's end is not read: the count alone
        // never makes a read pass the bytes received.
        if (at > data.size() || data.size() - at < kNewShareCalendarRecordSize) {
            out.complete = false;
            break;
        }
        Sort(ReadRecord(data, at), hongKong, out);
    }
    return out;
}

}  // namespace quotes
