// The calculation phase of the K-line chart: the visible window and bar
// pitch, the price and volume scales, the three price moving averages, the
// two volume averages, and the lines of the 22 technical indicators with
// the indicator pane's range. Pure calculations over the chart's fields;
// nothing here draws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "calc_zb.h"
#include "chart_records.h"
#include "zbxx_info.h"

namespace charts {

// The indicators in the order of the chart's indicator list; the parameter
// record of indicator k >= 1 has type number k - 1.
enum ZbIndex : int32_t {
    kVOL,
    kMACD,
    kKDJ,
    kRSI,
    kBIAS,
    kDMA,
    kOBV,
    kROC,
    kMTM,
    kCR,
    kDMI,
    kBRAR,
    kVR,
    kTRIX,
    kEMV,
    kWR,
    kCCI,
    kPSY,
    kDPO,
    kBOLL,
    kASI,
    kSAR,
    kIndicatorCount
};

// Type number of the three price moving averages' periods.
inline constexpr int16_t kPriceAverageType = 22;
// A price moving average that is not yet defined for a bar.
inline constexpr float kAverageUndefined = 0.00001f;

struct IndicatorParams {
    int16_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
};

struct KLineCalc {
    // The chart's parameter source: the definition of an indicator type, or
    // null (every parameter then reads 0).
    std::function<std::shared_ptr<core::Zbxxmx>(int16_t)> getZbmxfromZbType;

    std::vector<Analyse_Unit> m_AnalyseData;
    std::vector<zb_Unit> m_ZbData;
    int32_t m_ReadNum = 0;
    int32_t m_LeftNum = 0;
    int32_t m_DrawNum = 0;
    float drawWidth = 0;
    bool m_bdynaMode = false;
    int32_t drawIndex = 0;
    std::vector<int32_t> drawNumArray;
    float m_fPerUnitHeight = 0;
    bool m_btwomode = false;
    bool m_bzavvertmode = false;
    int32_t zbIndex = 0;

    // Written by the window and scale calculation.
    int32_t cursor = 0;
    float dPer = 0;
    float m_dWidth = 0;
    float m_MaxPrice = 0, m_MinPrice = 0;
    int32_t m_MaxIndex = 0, m_MinIndex = 0;
    int64_t m_MaxVol = 0;
    float m_PricePerUnit = 0;
    // Half the body width, as handed to the cross-hair overlay.
    float crossDPer = 0;

    // Written by the indicator calculation.
    float m_MaxZb = 0, m_MinZb = 0;
    // SAR's trend per bar: 0 rising, 1 falling.
    std::vector<int32_t> positionArray;
    EZavCalcZb myCalcZb;

    // The bars' open, high, low, close and volume as the indicators read
    // them, as numbers and as six-decimal texts, kept between calculations
    // so that only the entries of bars that changed are worked out again.
    // calVol brings them up to date for the redraw's pass (it runs first in
    // every redraw); an indicator calculation after it reads them as they
    // are, unless the bar list was replaced, resized or its newest bar
    // changed since, and one without a calVol before it refreshes them.
    struct BarFields {
        std::array<std::vector<float>, 5> raw, text;
        size_t known = 0;  // entries below this one hold a bar's values
        bool refreshedByPass = false;
        const Analyse_Unit* list = nullptr;
    };
    BarFields fieldCache;
    // Working lines of the indicator formulas, reused from one calculation
    // to the next.
    std::array<std::vector<float>, 12> scratchLines;

    // Cursor at the last visible bar, pitch and body width of the window.
    void calData();
    // Pitch and body width only, for a live update of the last bar.
    void calDataEx();
    // calData when drawIndex is a valid index of drawNumArray.
    void prepareData();
    // Price and volume scales of the visible bars.
    void calIt();
    // The three price moving averages of every bar.
    void calMA();
    // The 5- and 10-bar volume averages of every bar.
    void calVol();
    // The lines of the indicator zbIndex for every bar, and the pane range.
    void calZB();

    // The four parameters of an indicator type, each held to 0 .. n - 1.
    IndicatorParams ClampedParams(int16_t type, int16_t n) const;

    // The number of bars the indicator series hold.
    int16_t SeriesCount() const;
    // Brings fieldCache up to date with the first n bars.
    void RefreshBarFields(int16_t n);

private:
    void BodyWidth(bool dynamicException);
    bool BarFieldsCurrent(int16_t n) const;
};

}  // namespace charts
