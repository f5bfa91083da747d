// The chart records' answer readers on any bytes: the first byte is the
// market code, the rest the K-line or minute answer. The bars read then go
// through the window, scales, averages and every indicator with parameters
// from the input, whose lines must stay finite ("no value" included).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "chart_records.h"
#include "kline_calc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 1) return 0;
    const int32_t setcode = int32_t(pData[0] % 8) - 1;
    const std::span<const uint8_t> answer(pData + 1, nSize - 1);
    const size_t whole = answer.size() / 18;
    if (charts::ReadMinutePoints(answer, setcode).size() != whole) abort();
    if (charts::ReadFiveDayPoints(answer).size() != whole) abort();

    charts::KLineCalc calc;
    calc.m_AnalyseData = charts::ReadKLineBars(answer, setcode);
    if (calc.m_AnalyseData.size() > answer.size() / 36) abort();
    for (const charts::Analyse_Unit& bar : calc.m_AnalyseData)
        if (!(bar.lowp >= 0.0001f && bar.highp >= 0.0001f) || !std::isfinite(bar.openp) ||
            !std::isfinite(bar.closep))
            abort();
    const int16_t p = int16_t(pData[0] * 37 % 41) - 3;
    calc.getZbmxfromZbType = [p](int16_t type) {
        auto def = std::make_shared<core::Zbxxmx>();
        def->nzbType = type;
        def->nParam1 = p;
        def->nParam2 = int16_t(p * 2);
        def->nParam3 = int16_t(p / 2);
        def->nParam4 = int16_t(p * 5);
        return def;
    };
    calc.m_ReadNum = int32_t(calc.m_AnalyseData.size());
    calc.m_LeftNum = int32_t(pData[0] % 5) - 1;
    calc.m_DrawNum = 20;
    calc.drawWidth = 300;
    calc.m_fPerUnitHeight = 20;
    calc.drawNumArray = {20};
    calc.prepareData();
    calc.calMA();
    calc.calIt();
    calc.calVol();
    for (int32_t index = 1; index < charts::kIndicatorCount; ++index) {
        calc.zbIndex = index;
        calc.calZB();
        for (const charts::zb_Unit& r : calc.m_ZbData)
            for (float v : {r.zb_1, r.zb_2, r.zb_3, r.zb_4})
                if (!std::isfinite(v)) abort();
    }
    return 0;
}
