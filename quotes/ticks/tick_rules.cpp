#include "tick_rules.h"

#include <cinttypes>
#include <cstdio>

#include "zav_core.h"
#include "zav_util.h"

namespace quotes {

namespace {

constexpr uint32_t kHigh = 99999999;

std::string Printf(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string Whole(int64_t value) { return std::to_string(value); }

// A unit character, converted for traditional display when asked.
std::string Unit(const char* unit, bool convert) {
    if (!convert) return unit;
    auto converted = core::ZavUtil::F(unit);
    return converted ? *converted : std::string(unit);
}

std::string TenThousands1(double value, bool convert) {
    return Printf("%.1f", value) + Unit("万", convert);
}
std::string TenThousands0(double value, bool convert) {
    return Printf("%.0f", value) + Unit("万", convert);
}
std::string TenThousandsDiv(uint64_t value, bool convert) {
    return Whole(int64_t(value / 10000)) + Unit("万", convert);
}
std::string HundredMillions(double value, bool convert) {
    return Printf("%.1f", value) + Unit("亿", convert);
}

// Stocks of type 100 that are indexes count their volume in hundreds: the
// bounds apply to 100 × v as a 32-bit product.
std::string StockIndexVolume(uint32_t v, TickStyle style, bool convert) {
    const uint32_t w = 100u * v;
    if (w > kHigh) return HundredMillions(double(100.0f * float(v) / 100000000.0f), convert);
    if (w >= 10000) {
        if (style == TickStyle::kFiveLevel) return TenThousands1(100.0 * v / 10000.0, convert);
        return TenThousandsDiv(w, convert);
    }
    return Whole(w);
}

}  // namespace

int16_t TickMarketType(int16_t setcode) { return core::ZavCore::getMarketTypeFromSetCode(setcode); }

std::string TimeFromSecond(int32_t seconds) {
    const int32_t h = seconds / 3600;
    const int32_t m = (seconds - 3600 * h) / 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02i:%02i", h, m);
    return buf;
}

std::string TimeFromMinute(int32_t minutes) {
    const int32_t h = minutes / 60;
    const int32_t r = minutes - 60 * h;
    const char* lead = minutes <= 599 ? "0" : "";
    char buf[48];
    if (r == 0)
        std::snprintf(buf, sizeof buf, "%s%i:00", lead, h);
    else if (r >= 1 && r <= 9)
        std::snprintf(buf, sizeof buf, "%s%i:0%i", lead, h, r);
    else
        std::snprintf(buf, sizeof buf, "%s%i:%i", lead, h, r);
    return buf;
}

TickColour TickPriceColour(float price, float close) {
    if (price > close) return TickColour::kUp;
    if (price < close) return TickColour::kDown;
    return TickColour::kLevel;
}

TickColour TickVolumeColour(int16_t marketType, bool index, uint32_t volume) {
    return marketType == kMarketTypeStock && !index && volume >= 500 ? TickColour::kLargeTrade
                                                                     : TickColour::kText;
}

int LevelPriceFlag(float price, float close) {
    if (price > close) return 0;
    if (price < close) return 1;
    return 2;
}

std::string TickVolumeText(uint32_t v, int16_t marketType, bool index, TickStyle style,
                           bool convert) {
    const bool stock = marketType == kMarketTypeStock;
    const bool futures = marketType == kMarketTypeFutures;
    if (stock && index) return StockIndexVolume(v, style, convert);
    if (stock && style == TickStyle::kFiveLevel) return Whole(v);
    if (stock && style == TickStyle::kTenLevel) return Whole(v);
    // Indexes of Hong Kong and the other markets show units from 100,000 on.
    const uint32_t low = index && !futures ? 100000 : 10000;
    if (futures && index) {
        if (v > kHigh) return HundredMillions(double(float(v) / 100000000.0f), convert);
        if (v >= low) return Printf("%.1f", double(float(v) / 10000.0f)) + Unit("万", convert);
        return Whole(v);
    }
    if (v > kHigh) return HundredMillions(v / 100000000.0, convert);
    if (v < low) return Whole(v);
    switch (style) {
        case TickStyle::kTickList:
            return TenThousands0(v / 10000.0, convert);
        case TickStyle::kFiveLevel:
            return TenThousands1(v / 10000.0, convert);
        case TickStyle::kTenLevel:
            return TenThousandsDiv(v, convert);
        case TickStyle::kFullList:
            return stock ? TenThousands0(v / 10000.0, convert) : TenThousandsDiv(v, convert);
    }
    return Whole(v);
}

std::string LevelVolumeText5(uint64_t v) {
    if (v > kHigh) return Printf("%.0f亿", double(v) / 100000000.0);
    if (v >= 1000000) return Printf("%.0f万", double(v) / 10000.0);
    if (v >= 10000) return Printf("%.1f万", double(v) / 10000.0);
    return std::to_string(v);
}

std::string LevelVolumeText10(uint64_t v, bool smallPhone) {
    if (smallPhone && v >= 10000) return Printf("%.1f万", double(v) / 10000.0);
    return std::to_string(v);
}

TickMark TickMarkOf(const TickInfo& tick, int16_t setcode, bool index, bool convertText) {
    TickMark mark;
    if (index) return mark;
    const int32_t f = tick.inOutFlag;
    if (setcode < 2) {
        if (f == 1) return {true, "S", TickColour::kDown};
        if (f == 0) return {true, "B", TickColour::kUp};
        return mark;
    }
    if (TickMarketType(setcode) != kMarketTypeFutures) return mark;
    mark.shown = true;
    mark.text = FuturesDealType(tick, setcode);
    if (convertText) mark.text = Unit(mark.text.c_str(), true);
    mark.colour = f >= 10000    ? TickColour::kDown
                  : f <= -10000 ? TickColour::kLevel
                                : TickColour::kUp;
    return mark;
}

int TickMarkWidth(int16_t marketType, bool hasMark) {
    if (marketType == kMarketTypeStock) return 20;
    if (marketType == kMarketTypeHongKong) return 5;
    return hasMark ? 35 : 5;
}

std::string FuturesDealType(const TickInfo& tick, int16_t setcode) {
    const int64_t f = tick.inOutFlag;
    const int64_t q = f / 10000;
    const int64_t r = f - 10000 * q;
    const uint16_t k = uint16_t(q);
    uint32_t vol = tick.nowVol;
    // This market counts each side of a trade: its volume is doubled.
    if (setcode == 47) vol = 2u * tick.nowVol;
    const int64_t v = vol;
    const int64_t y = v * r / 1000;
    const int64_t d = v - 2 * y;
    if (y == 0) return "双开";
    if (y == v) return "双平";
    if (d == 0) return k == 0 ? "多换" : k == 1 ? "空换" : "换手";
    if (d >= 1) return k == 0 ? "多开" : k == 1 ? "空开" : "开仓";
    return k == 0 ? "空平" : k == 1 ? "多平" : "平仓";
}

}  // namespace quotes
