// Helpers of the chart calculation tests: bars from price lists, and a
// K-line calculation whose parameter source answers from a table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "kline_calc.h"

namespace chartstest {

struct Bar {
    float open, high, low, close;
    int64_t volume;
};

inline std::vector<charts::Analyse_Unit> MakeBars(const std::vector<Bar>& bars) {
    std::vector<charts::Analyse_Unit> out;
    for (const Bar& b : bars) {
        charts::Analyse_Unit u;
        u.openp = b.open;
        u.highp = b.high;
        u.lowp = b.low;
        u.closep = b.close;
        u.volumn = b.volume;
        out.push_back(u);
    }
    return out;
}

// Bars whose four prices are the close.
inline std::vector<charts::Analyse_Unit> FlatBars(const std::vector<float>& closes,
                                                  int64_t volume = 1000) {
    std::vector<Bar> bars;
    for (float c : closes) bars.push_back({c, c, c, c, volume});
    return MakeBars(bars);
}

using ParamTable = std::map<int16_t, std::vector<int16_t>>;

// A calculation over the bars, all of them visible, with parameters by type.
inline charts::KLineCalc MakeCalc(std::vector<charts::Analyse_Unit> bars, ParamTable params) {
    charts::KLineCalc calc;
    calc.m_AnalyseData = std::move(bars);
    calc.m_ReadNum = int32_t(calc.m_AnalyseData.size());
    calc.m_LeftNum = 0;
    calc.m_DrawNum = int32_t(calc.m_AnalyseData.size());
    calc.getZbmxfromZbType = [params = std::move(params)](int16_t type) {
        auto it = params.find(type);
        if (it == params.end()) return std::shared_ptr<core::Zbxxmx>();
        auto def = std::make_shared<core::Zbxxmx>();
        def->nzbType = type;
        const std::vector<int16_t>& p = it->second;
        def->nParam1 = p.size() > 0 ? p[0] : 0;
        def->nParam2 = p.size() > 1 ? p[1] : 0;
        def->nParam3 = p.size() > 2 ? p[2] : 0;
        def->nParam4 = p.size() > 3 ? p[3] : 0;
        return def;
    };
    return calc;
}

inline float Line(const charts::zb_Unit& r, int line) {
    switch (line) {
        case 1:
            return r.zb_1;
        case 2:
            return r.zb_2;
        case 3:
            return r.zb_3;
        default:
            return r.zb_4;
    }
}

}  // namespace chartstest
