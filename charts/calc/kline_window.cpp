#include <algorithm>
#include <cmath>

#include "kline_calc.h"

namespace charts {

namespace {

constexpr float kMaxPitch = 54.0f;
constexpr float kCappedBody = 29.7f;  // 0.55 of the largest pitch

}  // namespace

void KLineCalc::BodyWidth(bool dynamicException) {
    const size_t bars = m_AnalyseData.size();
    if (dPer > kMaxPitch) {
        if (dynamicException && m_bdynaMode && bars >= 6) {
            m_dWidth = float(0.55 * double(dPer));
        } else {
            dPer = kMaxPitch;
            m_dWidth = kCappedBody;
        }
    } else {
        float body = float(0.55 * double(dPer));
        m_dWidth = body < 1.0f ? dPer - 1.0f : body;
    }
    if (m_DrawNum > 200) {
        m_dWidth = 0.1f;
        crossDPer = 0.05f;
    } else {
        crossDPer = m_dWidth * 0.5f;
    }
}

void KLineCalc::calData() {
    const int64_t last = int64_t(m_LeftNum) + m_DrawNum - 1;
    cursor = last >= m_ReadNum ? m_ReadNum - 1 : int32_t(std::max<int64_t>(last, INT32_MIN));
    const size_t bars = m_AnalyseData.size();
    // Fewer than 20 slots (none at all in a dynamic chart, which would
    // divide by zero) take the pitch of 20.
    if (m_DrawNum < 1 || (m_DrawNum < 20 && !m_bdynaMode)) {
        dPer = drawWidth / 20.0f;
    } else {
        dPer = (drawWidth - 4.0f) / float(m_DrawNum);
        // A short history fills the width.
        if (bars < size_t(m_DrawNum) && bars >= 2) dPer = (drawWidth - 4.0f) / float(bars);
    }
    BodyWidth(true);
}

void KLineCalc::calDataEx() {
    if (m_DrawNum < 20) {
        dPer = drawWidth / 20.0f;
    } else {
        dPer = (drawWidth - 3.0f) / float(m_DrawNum);
    }
    BodyWidth(false);
}

void KLineCalc::prepareData() {
    if (drawIndex >= 0 && size_t(drawIndex) < drawNumArray.size()) calData();
}

void KLineCalc::calIt() {
    int32_t p1 = 0, p2 = 0, p3 = 0;
    if (getZbmxfromZbType) {
        if (auto def = getZbmxfromZbType(kPriceAverageType)) {
            p1 = def->nParam1;
            p2 = def->nParam2;
            p3 = def->nParam3;
        }
    }
    const int64_t bars = int64_t(m_AnalyseData.size());
    float highest = 0, lowest = 0, largestVol = 0;
    const bool anyBar = m_LeftNum >= 0 && m_LeftNum < bars;
    if (anyBar) {
        const Analyse_Unit& first = m_AnalyseData[size_t(m_LeftNum)];
        highest = first.highp;
        lowest = first.lowp;
        largestVol = float(first.volumn);
        float markHigh = first.highp, markLow = first.lowp;
        m_MaxIndex = m_MinIndex = m_LeftNum;
        const int64_t end = std::min<int64_t>(int64_t(m_LeftNum) + std::max(m_DrawNum, 0), bars);
        for (int64_t i = m_LeftNum; i < end; ++i) {
            const Analyse_Unit& bar = m_AnalyseData[size_t(i)];
            if (bar.highp > markHigh) {
                markHigh = bar.highp;
                m_MaxIndex = int32_t(i);
            }
            if (bar.lowp < markLow) {
                markLow = bar.lowp;
                m_MinIndex = int32_t(i);
            }
            highest = std::max(highest, bar.highp);
            lowest = std::min(lowest, bar.lowp);
            // The averages of the first bars hold a placeholder: kept out.
            for (auto [p, ma] :
                 {std::pair{p1, bar.maFive}, std::pair{p2, bar.maTen}, std::pair{p3, bar.maTwn}}) {
                if (i >= p) {
                    highest = std::max(highest, ma);
                    lowest = std::min(lowest, ma);
                }
            }
            largestVol = std::max(largestVol, float(bar.volumn));
        }
    }
    float ratio = lowest <= 0.01f ? 0.01f : (highest - lowest) / lowest;
    float margin;
    if (ratio >= 0.1f) {
        margin = 0.01f;
    } else if (ratio >= 0.01f) {
        margin = 0.0015f;
    } else if (ratio >= 0.0001f) {
        margin = 0.00015f;
    } else {
        margin = ratio;
    }
    m_MaxPrice = highest * (1.0f + margin);
    m_MinPrice = lowest * (1.0f - margin);
    // A flat window would leave an empty price range and an infinite scale:
    // widen it around its price by 1% (at least 0.01). Without a visible bar
    // the range stays 0 and so does the scale.
    if (anyBar && (!(m_MaxPrice - m_MinPrice > 0.0f) || !std::isfinite(m_MaxPrice - m_MinPrice))) {
        float half = std::max(std::fabs(highest) * 0.01f, 0.01f);
        m_MaxPrice = highest + half;
        m_MinPrice = lowest - half;
    }
    m_MaxVol = VolumeFromFloat(largestVol * 1.01f);
    const float units = (m_bzavvertmode || m_btwomode) ? 8.0f : 6.0f;
    m_PricePerUnit = m_fPerUnitHeight * units / (m_MaxPrice - m_MinPrice);
    if (!std::isfinite(m_PricePerUnit)) m_PricePerUnit = 0;
}

void KLineCalc::calMA() {
    const int32_t n = int32_t(std::min<int64_t>(m_ReadNum, int64_t(m_AnalyseData.size())));
    int32_t p[3] = {0, 0, 0};
    if (getZbmxfromZbType) {
        if (auto def = getZbmxfromZbType(kPriceAverageType)) {
            p[0] = def->nParam1;
            p[1] = def->nParam2;
            p[2] = def->nParam3;
        }
    }
    for (int32_t& period : p) period = std::min(period, n - 1);
    if (m_ReadNum < 1) return;
    float Analyse_Unit::*fields[3] = {&Analyse_Unit::maFive, &Analyse_Unit::maTen,
                                      &Analyse_Unit::maTwn};
    for (int k = 0; k < 3; ++k) {
        const int32_t period = p[k];
        for (int32_t i = 0; i < n; ++i) {
            Analyse_Unit& bar = m_AnalyseData[size_t(i)];
            // A period of 0 or less (one bar, or no definition) has no
            // average: the placeholder, not 0/0.
            if (period < 1 || i < period - 1) {
                bar.*fields[k] = kAverageUndefined;
                continue;
            }
            float sum = 0;
            for (int32_t j = i - period + 1; j <= i; ++j) sum += m_AnalyseData[size_t(j)].closep;
            bar.*fields[k] = sum / float(period);
        }
    }
}

void KLineCalc::calVol() {
    if (m_ZbData.size() < size_t(std::max(m_ReadNum, 0))) {
        m_ZbData.clear();
        if (m_ReadNum >= 1) m_ZbData.resize(size_t(m_ReadNum));
    }
    if (m_ReadNum < 1) return;
    const size_t count =
        std::min({size_t(m_ReadNum), m_ZbData.size(), m_AnalyseData.size()});
    // The volumes as floats, their 5-bar averages (each sum taken oldest
    // first), then both averages of a record stored together: one pass over
    // the records, which are too many to stay in the cache between passes.
    std::vector<float>& volumes = scratchLines[0];
    std::vector<float>& five = scratchLines[1];
    volumes.resize(count);
    five.resize(count);
    for (size_t i = 0; i < count; ++i) volumes[i] = float(m_AnalyseData[i].volumn);
    const float* v = volumes.data();
    for (size_t i = 0; i < std::min<size_t>(count, 4); ++i) five[i] = v[i];
    for (size_t i = 4; i < count; ++i)
        five[i] = ((((v[i - 4] + v[i - 3]) + v[i - 2]) + v[i - 1]) + v[i]) / 5.0f;
    zb_Unit* records = m_ZbData.data();
    for (size_t i = 0; i < count; ++i) {
        records[i].vol_Five = five[i];
        records[i].vol_Ten = i < 9 ? v[i] : (five[i] + five[i - 5]) * 0.5f;
    }
    // The redraw's indicator calculation follows: the bar fields it reads
    // are brought up to date once here.
    const int16_t n = SeriesCount();
    if (n >= 1) {
        RefreshBarFields(n);
        fieldCache.refreshedByPass = true;
    }
}

IndicatorParams KLineCalc::ClampedParams(int16_t type, int16_t n) const {
    IndicatorParams p;
    if (getZbmxfromZbType) {
        if (auto def = getZbmxfromZbType(type)) {
            p = {def->nParam1, def->nParam2, def->nParam3, def->nParam4};
        }
    }
    // Held to one less than the bars and never below 0, so a period can
    // neither pass the series' end nor run backwards.
    auto clamp = [n](int16_t v) { return int16_t(std::clamp<int>(v, 0, std::max(n - 1, 0))); };
    return {clamp(p.p1), clamp(p.p2), clamp(p.p3), clamp(p.p4)};
}

}  // namespace charts
