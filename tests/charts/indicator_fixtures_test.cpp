// The 22 indicators over a fixed series of 300 bars against the values in
// tests/data/charts (made by make_fixtures.py there): the textbook ones as
// Tulip Indicators computes them, the others from a double-precision model
// of the chart's own formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kline_setup.h"

using namespace charts;
using chartstest::MakeCalc;

namespace {

std::vector<std::vector<std::string>> ReadCsv(const std::string& name) {
    std::ifstream in(std::string(CLIENT_TEST_DATA) + "/charts/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, ',')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

struct Fixture {
    std::vector<Analyse_Unit> bars;
    std::map<std::string, std::pair<int32_t, std::vector<int16_t>>> params;
    struct Expected {
        int bar, line;
        double value, tolerance;
        std::string source;
    };
    std::map<std::string, std::vector<Expected>> expected;

    Fixture() {
        for (const auto& r : ReadCsv("bars.csv")) {
            Analyse_Unit u;
            u.date = std::atoi(r[0].c_str());
            u.openp = std::strtof(r[1].c_str(), nullptr);
            u.highp = std::strtof(r[2].c_str(), nullptr);
            u.lowp = std::strtof(r[3].c_str(), nullptr);
            u.closep = std::strtof(r[4].c_str(), nullptr);
            u.volumn = std::atoll(r[5].c_str());
            bars.push_back(u);
        }
        for (const auto& r : ReadCsv("params.csv")) {
            params[r[0]] = {std::atoi(r[1].c_str()),
                            {int16_t(std::atoi(r[2].c_str())), int16_t(std::atoi(r[3].c_str())),
                             int16_t(std::atoi(r[4].c_str())), int16_t(std::atoi(r[5].c_str()))}};
        }
        for (const auto& r : ReadCsv("expected.csv")) {
            expected[r[0]].push_back({std::atoi(r[1].c_str()), std::atoi(r[2].c_str()),
                                      std::strtod(r[3].c_str(), nullptr),
                                      std::strtod(r[4].c_str(), nullptr), r[5]});
        }
    }
};

const Fixture& Data() {
    static const Fixture fixture;
    return fixture;
}

class IndicatorFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(IndicatorFixture, MatchesReference) {
    const Fixture& f = Data();
    ASSERT_EQ(f.bars.size(), 300u);
    const auto& [index, p] = f.params.at(GetParam());
    KLineCalc calc = MakeCalc(f.bars, {{int16_t(index - 1), p}});
    // The last 50 bars are shown: no visible bar is one of BOLL's first 19.
    calc.m_LeftNum = 250;
    calc.m_DrawNum = 50;
    calc.m_MaxPrice = 1000;
    calc.m_MinPrice = 0;
    calc.zbIndex = index;
    calc.calZB();
    const auto& rows = f.expected.at(GetParam());
    ASSERT_FALSE(rows.empty());
    int failures = 0;
    for (const auto& e : rows) {
        const float got = chartstest::Line(calc.m_ZbData[size_t(e.bar)], e.line);
        if (std::fabs(double(got) - e.value) > e.tolerance && ++failures <= 5) {
            ADD_FAILURE() << GetParam() << " line " << e.line << " bar " << e.bar << ": " << got
                          << " against " << e.value << " (" << e.source << ")";
        }
    }
    EXPECT_EQ(failures, 0);
}

// MACD uses 11, 24, 8: Tulip smooths 12/26 with fixed constants. MACD and
// TRIX are compared after bar 250, once the chart's simple-average seed
// (MACD) and first-close seed with its (N + 1) factor (TRIX) have decayed.
// KDJ (own range before the window is full, K seeded with the first RSV),
// RSI (the 0.01 split of changes, the seeded exponential average instead
// of Wilder's), DMI (smoothing by the seeded exponential average, ADXR as a
// second smoothing), CR (mid price of the bar before, shifted averages),
// EMV (volume ratio and mid-price change as the chart defines them), ASI
// (a running total, divided by the period) and SAR (the reversal rules)
// follow the chart's own formulas and are compared with the model.
INSTANTIATE_TEST_SUITE_P(AllIndicators, IndicatorFixture,
                         ::testing::Values("MACD", "KDJ", "RSI", "BIAS", "DMA", "OBV", "ROC", "MTM",
                                           "CR", "DMI", "BRAR", "VR", "TRIX", "EMV", "WR", "CCI",
                                           "PSY", "DPO", "BOLL", "ASI", "SAR"));

}  // namespace
