// The plain records that carry chart data between the stock page's answer
// readers, the indicator calculation and the two stock charts: one K-line
// bar, one intraday point, the computed values of one bar, and the readers
// that turn the K-line and minute answers into bars and points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "value.h"
#include "zbxx_info.h"

namespace charts {

// One K-line bar of any period, oldest first in its list.
struct Analyse_Unit {
    int32_t date = 0;  // YYYYMMDD
    int32_t time = 0;  // seconds from midnight, minute periods only
    float openp = 0;
    float highp = 0;
    float lowp = 0;
    float closep = 0;
    float amount = 0;  // turnover, market codes 0 and 1
    int64_t volumn = 0;
    float fSettle = 0;
    float fVolInStock = 0;  // open interest, market codes above 1
    float maFive = 0;       // the three price moving averages of the chart
    float maTen = 0;
    float maTwn = 0;
    float zaf = 0;
    float zad = 0;
};

// One point of the intraday chart.
struct Minute_Unit {
    int16_t minute = 0;  // minutes from 00:00; 1440 and above: the next day
    float now = 0;
    float average = 0;
    int32_t nowvol = 0;
    int32_t volinstock = 0;  // market codes above 1
    float lead = 0;          // market codes 0 and 1
    float zaf = 0;
    uint32_t activeCapital = 0;
};

// The volume averages and indicator lines computed for one bar.
struct zb_Unit {
    float vol_Five = 0, vol_Ten = 0;
    float macd_Short = 0, macd_Long = 0, macd_DIF = 0, macd_DEF = 0, macd_MACD = 0;
    float kdj_RSV = 0, kdj_K = 0, kdj_D = 0, kdj_J = 0;
    float rsi_max = 0, rsi_abs = 0, rsi_max6 = 0, rsi_abs6 = 0, rsi_max12 = 0, rsi_abs12 = 0,
          rsi_max24 = 0, rsi_abs24 = 0, rsi_RSI1 = 0, rsi_RSI2 = 0, rsi_RSI3 = 0;
    float bias_Six = 0, bias_Twe = 0, bias_Twf = 0, bias_BIAS1 = 0, bias_BIAS2 = 0, bias_BIAS3 = 0;
    float zb_1 = 0, zb_2 = 0, zb_3 = 0, zb_4 = 0, zb_5 = 0, zb_6 = 0;
};

// A float volume as the bars keep it: truncated toward zero, saturated to
// the 64-bit range, 0 for a value that is not a number.
int64_t VolumeFromFloat(float volume);

// The bars of a K-line answer: 36-byte little-endian records (date, time,
// open, high, low, close, turnover or open interest, volume, settlement).
// A bar whose low or high is below 0.0001, or with a price that is not a
// finite number, is not kept; a trailing partial record is ignored.
std::vector<Analyse_Unit> ReadKLineBars(std::span<const uint8_t> bytes, int32_t setcode);

// The points of a minute answer: 18-byte little-endian records (minute,
// price, average, volume, then open interest for market codes above 1 or
// the lead value otherwise).
std::vector<Minute_Unit> ReadMinutePoints(std::span<const uint8_t> bytes, int32_t setcode);

// The points of a five-day answer, same layout: minute, price, average and
// volume only.
std::vector<Minute_Unit> ReadFiveDayPoints(std::span<const uint8_t> bytes);

// The indicator definition's keyed-archive form, in which the indicator
// parameter model keeps its definitions. Integers are stored sign-extended
// and read back truncated to 16 bits; an absent key reads as 0 (no name).
platform::Dictionary EncodeZbxxmx(const core::Zbxxmx& definition);
core::Zbxxmx DecodeZbxxmx(const platform::Dictionary& archive);

}  // namespace charts
