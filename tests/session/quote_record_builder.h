// Builds the binary quote records the maintained quote store reads, field by
// field from their documented layouts, independently of the store's own
// offset table: 4650 answers, push items, minute, tick, K-line and
// combined-quote answers, and the requests of 4650-4655; and a store owner
// for runs without a session.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "maintaindata.h"

namespace qrec {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}
inline void PutF(Bytes& b, size_t at, float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    Put32(b, at, u);
}
inline uint16_t Get16(const Bytes& b, size_t at) { return (uint16_t)(b[at] | (b[at + 1] << 8)); }
inline uint32_t Get32(const Bytes& b, size_t at) {
    return (uint32_t)b[at] | ((uint32_t)b[at + 1] << 8) | ((uint32_t)b[at + 2] << 16) |
           ((uint32_t)b[at + 3] << 24);
}
inline float GetF(const Bytes& b, size_t at) {
    const uint32_t u = Get32(b, at);
    float f;
    memcpy(&f, &u, 4);
    return f;
}
inline void PutText(Bytes& b, size_t at, const std::string& s) {
    memcpy(b.data() + at, s.data(), s.size());
}

// Market i16 at 2, code at 4, the rest of the request's size zero; a 4654
// request asks for period 4 (u16 at 26).
inline Bytes Request(uint16_t func, int market, const std::string& code) {
    size_t size = func == 4650   ? 42
                  : func == 4653 ? 40
                  : func == 4654 ? 48
                  : func == 4655 ? 46
                                 : 37;
    Bytes b(size, 0);
    Put16(b, 0, func);
    Put16(b, 2, (uint16_t)market);
    PutText(b, 4, code);
    if (func == 4654) Put16(b, 26, 4);
    return b;
}
// A one-security 4651 request: count 1 at 22, market at 24, code at 26.
inline Bytes CombRequest(int market, const std::string& code) {
    Bytes b(60, 0);
    Put16(b, 0, 4651);
    Put16(b, 22, 1);
    Put16(b, 24, (uint16_t)market);
    PutText(b, 26, code);
    return b;
}

struct Quote {
    int market = 1;  // answered market (base block u16 at 0)
    uint32_t date = 20260303;
    uint32_t time = 100000;
    float prevClose = 10.0f, open = 10.1f, high = 10.5f, low = 9.9f, price = 10.2f;
    uint32_t volume = 1000;
    float amount = 1.0e6f;
    uint32_t inside = 400, outside = 600;
    uint8_t direction = 1;
    uint32_t hundredths = 0;
    uint32_t tradeCount = 77, volumeRatio = 0x11111111, turnover = 0x22222222;
    float average = 10.15f;
    bool amountVolume = false;
    bool unitFlag = false;
    float volumeUnit = 100.0f;
    bool extra = false;
    uint32_t industryChange = 0x33333333;
    int levels = 0;  // byte 5; one level also asks for "HQINFOUpdate"
};

// A 4650 answer: flags, base block at 8, quote block at 96, extra block at 216
// when asked, then the levels (20 bytes each, filled with 0x40 + level).
inline Bytes QuoteAnswer(const Quote& q) {
    Bytes b(216 + (q.extra ? 80 : 0) + q.levels * 20, 0);
    b[0] = 1;
    b[1] = q.extra ? 1 : 0;
    b[5] = (uint8_t)q.levels;
    Put16(b, 8, (uint16_t)q.market);
    PutF(b, 8 + 69, q.volumeUnit);
    b[8 + 77] = q.unitFlag ? 1 : 0;
    b[8 + 78] = q.amountVolume ? 1 : 0;
    const size_t Q = 96;
    Put32(b, Q + 0, q.date);
    Put32(b, Q + 4, q.time);
    PutF(b, Q + 12, q.prevClose);
    PutF(b, Q + 16, q.open);
    PutF(b, Q + 20, q.high);
    PutF(b, Q + 24, q.low);
    PutF(b, Q + 28, q.price);
    Put32(b, Q + 36, q.volume);
    PutF(b, Q + 40, q.amount);
    Put32(b, Q + 44, q.inside);
    Put32(b, Q + 48, q.outside);
    b[Q + 52] = q.direction;
    Put32(b, Q + 54, q.hundredths);
    Put32(b, Q + 82, q.tradeCount);
    Put32(b, Q + 86, q.volumeRatio);
    Put32(b, Q + 90, q.turnover);
    PutF(b, Q + 94, q.average);
    if (q.extra) Put32(b, 216 + 42, q.industryChange);
    for (int i = 0; i < q.levels; ++i)
        memset(b.data() + b.size() - (q.levels - i) * 20, 0x40 + i, 20);
    return b;
}

struct Push {
    int market = 1;
    std::string code = "600000";
    uint32_t itemNum = 1;
    float prevClose = 10.0f, open = 10.1f, high = 10.6f, low = 9.9f, price = 10.3f;
    uint32_t volume = 1100;
    float amount = 1.1e6f;
    uint8_t direction = 2;
    int levels = 0;  // levels carried from 99 (filled with 0x60 + level)
};

inline Bytes PushItem(const Push& p) {
    Bytes b(99 + p.levels * 20, 0);
    Put16(b, 0, (uint16_t)p.market);
    PutText(b, 2, p.code);
    b[24] = p.levels != 0 ? 1 : 0;
    Put32(b, 39, p.itemNum);
    PutF(b, 43, p.prevClose);
    PutF(b, 47, p.open);
    PutF(b, 51, p.high);
    PutF(b, 55, p.low);
    PutF(b, 59, p.price);
    Put32(b, 67, p.volume);
    PutF(b, 75, p.amount);
    b[87] = p.direction;
    for (int i = 0; i < p.levels; ++i) memset(b.data() + 99 + i * 20, 0x60 + i, 20);
    return b;
}
// A type-111 push body: the item's 16-bit length, then the item.
inline std::string PushBody(const Bytes& item) {
    std::string s(2, '\0');
    s[0] = (char)(item.size() & 0xff);
    s[1] = (char)(item.size() >> 8);
    s.append(item.begin(), item.end());
    return s;
}

struct Point {
    int16_t minute;
    float price, average;
    uint32_t volume;
};
// A minute answer: tail flag at 28, count at 33, 18-byte points from 35, then
// the 120-byte tail (0x7A) when flagged.
inline Bytes MinuteAnswer(const std::vector<Point>& points, bool tail = false) {
    Bytes b(35 + points.size() * 18 + (tail ? 120 : 0), 0);
    b[28] = tail ? 1 : 0;
    Put16(b, 33, (uint16_t)points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const size_t at = 35 + i * 18;
        Put16(b, at, (uint16_t)points[i].minute);
        PutF(b, at + 2, points[i].price);
        PutF(b, at + 6, points[i].average);
        Put32(b, at + 10, points[i].volume);
        Put32(b, at + 14, 0xC0C0C0C0u);
    }
    if (tail) memset(b.data() + 35 + points.size() * 18, 0x7A, 120);
    return b;
}

// A tick answer: tail flag at 28, count at 29, 18-byte ticks from 39, then the
// tail (0x5B) when flagged.
inline Bytes TickAnswer(int count, bool tail = false) {
    Bytes b(39 + count * 18 + (tail ? 120 : 0), 0);
    b[28] = tail ? 1 : 0;
    Put16(b, 29, (uint16_t)count);
    for (int i = 0; i < count; ++i) {
        const size_t at = 39 + i * 18;
        Put32(b, at, (uint32_t)(34200 + i * 60));
        PutF(b, at + 4, 10.0f);
        Put32(b, at + 8, 100);
    }
    if (tail) memset(b.data() + 39 + count * 18, 0x5B, 120);
    return b;
}

struct Bar {
    float open, high, low, close;
    uint32_t volume;
};
// A K-line answer: count at 27, 36-byte bars from 33.
inline Bytes KLineAnswer(const std::vector<Bar>& bars) {
    Bytes b(33 + bars.size() * 36, 0);
    Put16(b, 27, (uint16_t)bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        const size_t at = 33 + i * 36;
        Put32(b, at, 20260300 + (uint32_t)i);
        PutF(b, at + 8, bars[i].open);
        PutF(b, at + 12, bars[i].high);
        PutF(b, at + 16, bars[i].low);
        PutF(b, at + 20, bars[i].close);
        Put32(b, at + 28, bars[i].volume);
    }
    return b;
}

// A combined-quote answer: the mask, then one 4-byte value per set bit from
// 94, each 0xEE000000 + its bit number.
inline Bytes CombAnswer(uint32_t mask) {
    Bytes b(94, 0);
    Put32(b, 0, mask);
    for (int bit = 0; bit < 32; ++bit) {
        if ((mask & (1u << bit)) == 0) continue;
        b.resize(b.size() + 4);
        Put32(b, b.size() - 4, 0xEE000000u + (uint32_t)bit);
    }
    return b;
}
// The value of a set bit's slot in a combined-quote answer.
inline uint32_t CombValue(const Bytes& b, int bit) {
    const uint32_t mask = Get32(b, 0);
    size_t at = 94;
    for (int i = 0; i < bit; ++i)
        if (mask & (1u << i)) at += 4;
    return Get32(b, at);
}

// A store owner with no session, no clock offset and no one to tell.
class NoOwner : public zav::mobile::IMaintainOwner {
public:
    zav::mobile::ISession* MaintainSession() override { return nullptr; }
    int ServerOffset() override { return 0; }
    void PostNotice(HJSONVARIANT, const char*) override {}
};

}  // namespace qrec
