// The scale step of the intraday chart: repairs missing prices in the
// points, chooses the price range around the previous close, the volume and
// open-interest maxima, and maps values to positions in the panes.
#include <algorithm>
#include <cmath>

#include "ezav_zst_view.h"
#include "value/saturated.h"

namespace charts {
namespace {

// One point inside a pane of the given height; a value that is not a
// number lands on the top row like one above the range.
float ClampIntoPane(float y, float height) {
    if (std::isnan(y)) y = 1.0f;
    y = std::max(y, 1.0f);
    return std::min(y, height - 1);
}

}  // namespace

float EZavZstView::PricePaneTop() const {
    if (!m_bzszqmode) return titleHeight;
    return m_bdynaMode ? titleHeight + 5 : 5.0f;
}

float EZavZstView::VolumePaneTop() const {
    if (!m_bzszqmode) return 2 * titleHeight + 4 * perSecHeight;
    return m_bdynaMode ? titleHeight + 10 + 4 * perSecHeight : 4 * perSecHeight + 10;
}

void EZavZstView::calIt() {
    m_nlastrightblank = static_cast<int32_t>(m_nrightblank);
    m_nlastleftblank = m_nleftblank;
    ComputeScales();
    PlaceValueLabels();
}

void EZavZstView::ComputeScales() {
    auto& pts = m_MinuteData;
    const EZavSinHqInfo& q = currInfo;
    const float close = q.closeP;
    const int16_t mt = getMarketTypeFromSetCode(static_cast<int16_t>(q.setcode));

    // A. Seeds.
    float hi = q.maxP > 0.001f ? q.maxP : close;
    float lo = q.minP > 0.001f ? q.minP : close;

    // B. Extremes; five-day points without a price take their day's close.
    int32_t V = 0;
    // Without points the scales follow the snapshot alone.
    uint32_t C1 = 0, C0 = pts.empty() ? 0 : pts.front().activeCapital;
    const int64_t perDay = m_5zstans.jyminlen < 1 ? 240 : m_5zstans.jyminlen;
    for (size_t i = 0; i < pts.size(); ++i) {
        Minute_Unit& p = pts[i];
        if (m_bduorzst && p.now < 0.0001f) {
            // A day past the fifth takes the last day's close.
            const int64_t day = std::min<int64_t>(static_cast<int64_t>(i) / perDay, 4);
            p.now = p.average = m_5zstans.fClose[static_cast<size_t>(day)];
        }
        hi = std::max(hi, p.now);
        lo = std::min(lo, p.now);
        V = std::max(V, p.nowvol);
        C1 = std::max(C1, p.activeCapital);
        if (i > 0 && p.activeCapital != 0 && p.activeCapital < C0) C0 = p.activeCapital;
    }

    // C. The band outside which an average is taken for a fault.
    float t = 0;
    if (mt == kMarketForeignIndex) {
        if (lo > 0.01f) {
            const float r = (hi - lo) / lo;
            t = r >= 0.1f ? 0.01f : r >= 0.01f ? 0.0015f : r >= 0.0001f ? 0.00015f : r;
        } else {
            t = 0.00015f;
        }
    } else {
        t = q.zsflag ? 0.01f : 0.002f;
    }
    const float dev = std::max({std::fabs(hi - close), std::fabs(lo - close), t * close});
    const float band = dev + 0.15f * close;

    // D. Repair pass and the range of the points.
    if (!pts.empty()) {
        Minute_Unit& first = pts.front();
        if (first.now < 0.001f) first.now = first.average = close;
        if (first.average < 0.001f || std::fabs(first.average - close) > band)
            first.average = close;
        hi = std::max(first.now, first.average);
        lo = std::min(first.now, first.average);
    }
    for (size_t i = 1; i < pts.size(); ++i) {
        float& a = pts[i].average;
        if (a < 0.001f || std::fabs(a - close) > band) a = pts[i - 1].average;
    }
    for (size_t i = 1; i < pts.size(); ++i) {
        Minute_Unit& p = pts[i];
        if (p.now < 0.0001f) p.now = pts[i - 1].now;
        hi = std::max(hi, std::max(p.now, p.average));
        const float c = std::min(p.now, p.average);
        if (lo > c || lo <= 0) lo = c;
    }

    // E. The one-day range takes in the close, the day's high and low, and
    // is made symmetric about the close.
    if (!m_bduorzst) {
        hi = std::max(hi, close);
        if (lo <= 0 || lo > close) lo = close;
        hi = std::max(hi, q.maxP);
        // A low of 0 means no trade yet: it does not pull the range down.
        if (q.minP > 0.001f) lo = std::min(lo, q.minP);
        const float mid = (hi + lo) * 0.5f;
        if (mid - close > 0.001f)
            lo = 2 * close - hi;
        else if (mid - close < -0.001f)
            hi = 2 * close - lo;
    }

    // F. Section step with its floor.
    float s = (hi - lo) * 0.25f;
    bool floored = false;
    if (q.zsflag && s < 1.0f) {
        s = 1.0f;
        floored = true;
    } else if (!q.zsflag && !(mt == kMarketAShare && q.dataPre == 3)) {
        if (s < 0.01f) {
            s = 0.01f;
            floored = true;
        }
    } else if (mt == kMarketAShare && q.dataPre == 3 && s < 0.001f) {
        s = 0.001f;
        floored = true;
    }
    m_dPriceStep = s;
    if (floored && mt != kMarketForeignIndex && !m_bduorzst) {
        hi = close + 2 * s;
        lo = close - 2 * s;
    }

    // G. Price range.
    m_dMaxPrice = hi;
    m_dMinPrice = lo;
    if (lo < 0.00001f) {
        if (q.xsflag == 2) m_dMinPrice = 0.01f;
        if (q.xsflag == 3) m_dMinPrice = 0.001f;
        if (q.xsflag == 4) m_dMinPrice = 0.0001f;
    }
    if (m_bduorzst) {
        m_dMaxPrice *= 1.005f;
        m_dMinPrice *= 0.995f;
    }

    // H. Volume and open interest. The answer's volumes may lie near the
    // ends of their types: the widened scales are held to an int's range.
    m_dMaxVol = platform::SaturatedWhole<int32_t>(static_cast<float>(V) * 1.1f);
    if (q.zsflag) m_dMaxVol /= 100;
    m_dMaxCCL = platform::SaturatedWhole<int32_t>(static_cast<float>(C1) * 1.01f);
    m_dMinCCL = platform::SaturatedWhole<int32_t>(static_cast<float>(C0) * 0.98f);
}

float EZavZstView::getYFromValue(float value, int pOrv) const {
    if (std::isnan(value)) return value;
    const float psh = perSecHeight;
    if (pOrv == 0) return getYFromValue1(value, 0, 0);
    const float u = m_dMaxPrice - currInfo.closeP;
    const float d = currInfo.closeP - m_dMinPrice;
    float y = 0;
    if (u <= d) return getYFromValue1(value, pOrv, 0);
    // The previous close stays on the middle line.
    if (value == currInfo.closeP)
        y = 2 * psh;
    else if (value > currInfo.closeP)
        y = 2 * psh * (m_dMaxPrice - value) / u;
    else
        y = 2 * psh + 2 * psh * (currInfo.closeP - value) / d;
    return ClampIntoPane(y, 4 * psh) + PricePaneTop();
}

float EZavZstView::getYFromValue1(float value, int pOrv, int) const {
    if (std::isnan(value)) return value;
    const float psh = perSecHeight;
    if (pOrv != 0) {
        const float range = m_dMaxPrice - m_dMinPrice;
        const float y = range == 0 ? 2 * psh : (m_dMaxPrice - value) / range * 4 * psh;
        return ClampIntoPane(y, 4 * psh) + PricePaneTop();
    }
    const float w = currInfo.zsflag ? value / 100 : value;
    // With no volume at all every bar stands on the pane's foot.
    const float y = m_dMaxVol == 0 ? 2 * psh
                                   : 2 * psh * (static_cast<float>(m_dMaxVol) - w) /
                                         static_cast<float>(m_dMaxVol);
    return ClampIntoPane(y, 2 * psh) + VolumePaneTop();
}

float EZavZstView::getCCLYFromValue(float value) const {
    if (std::isnan(value)) return value;
    const float psh = perSecHeight;
    const int64_t span = static_cast<int64_t>(m_dMaxCCL) - m_dMinCCL;
    // A flat open interest runs along the pane's foot.
    const float y =
        span == 0 ? 2 * psh
                  : 2 * psh * (static_cast<float>(m_dMaxCCL) - value) / static_cast<float>(span);
    return ClampIntoPane(y, 2 * psh) + VolumePaneTop();
}

}  // namespace charts
