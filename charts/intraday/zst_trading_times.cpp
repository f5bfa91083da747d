#include "zst_trading_times.h"

#include <cstdlib>

#include "timecfg_info.h"

namespace charts {
namespace {

const core::Timecfgmx* ChosenEntry(const core::timecfgInfo* table, uint8_t marketId,
                                   const std::string& code) {
    if (table == nullptr) return nullptr;
    const core::Timecfgmx* best = nullptr;
    int32_t bestIndex = -1;
    for (const auto& entry : table->timecfgs) {
        if (!entry) continue;
        const bool candidate =
            entry->theSetcode == marketId || (marketId == 71 && entry->theSetcode == 31);
        if (!candidate) continue;
        const int32_t same = entry->GetSameIndex(code);
        if (same > bestIndex) {
            bestIndex = same;
            best = entry.get();
        }
    }
    return best;
}

}  // namespace

ZstTradingTimes::ZstTradingTimes(std::shared_ptr<const core::timecfgInfo> table)
    : m_table(std::move(table)) {}

int16_t ZstTradingTimes::getValidTimeWithMarketID(uint8_t marketId, std::vector<std::string>& times,
                                                  const std::string& code) const {
    times.clear();
    if (marketId < 2) {
        times = {"570", "690", "780", "900", "900", "900", "900", "900"};
        return 2;
    }
    const core::Timecfgmx* entry = ChosenEntry(m_table.get(), marketId, code);
    if (entry == nullptr) return 0;
    times = entry->timeArray;
    return static_cast<int16_t>(entry->secNum);
}

int16_t ZstTradingTimes::getTimeDistanceWithMarketID(uint8_t marketId,
                                                     const std::string& code) const {
    if (marketId < 2) return 240;
    const core::Timecfgmx* entry = ChosenEntry(m_table.get(), marketId, code);
    return entry == nullptr ? 0 : static_cast<int16_t>(entry->allMinNum);
}

int16_t ZstTradingTimes::Bounds(uint8_t marketId, const std::string& code,
                                std::vector<int32_t>& out) const {
    std::vector<std::string> texts;
    const int16_t sessions = getValidTimeWithMarketID(marketId, texts, code);
    out.clear();
    for (const std::string& t : texts) out.push_back(std::atoi(t.c_str()));
    return sessions;
}

int32_t ZstTradingTimes::getMinuteFromFZ(int32_t index, int32_t length, int32_t setcode,
                                         const std::string& code) const {
    std::vector<int32_t> b;
    Bounds(static_cast<uint8_t>(setcode), code, b);
    if (b.empty()) return 0;
    int32_t t = b[0] + (index + 1) * length;
    // Each break the bar's end has reached pushes it on by the break.
    if (b.size() >= 3 && t >= b[1]) t += b[2] - b[1];
    if (b.size() >= 5 && t >= b[3]) t += b[4] - b[3];
    if (b.size() >= 7 && t >= b[5]) t += b[6] - b[5];
    if (b.size() >= 8 && t >= b[7]) t = b[7];
    return t;
}

int32_t ZstTradingTimes::getZavMinute(int32_t hour, int32_t minute, int32_t setcode,
                                      const std::string& code) const {
    std::vector<int32_t> b;
    const int16_t sessions = Bounds(static_cast<uint8_t>(setcode), code, b);
    if (b.empty()) return 0;
    const int32_t t = hour * 60 + minute;
    if (t <= b[0]) return 1;
    int32_t before = 0;  // trading minutes of the sessions already passed
    const size_t pairs = std::min<size_t>(b.size() / 2, 4);
    for (size_t k = 0; k < pairs && k < static_cast<size_t>(sessions > 0 ? sessions : 0); ++k) {
        const int32_t open = b[2 * k], close = b[2 * k + 1];
        if (t < open) return before;  // inside the break before this session
        if (t < close) return t + 1 - open + before;
        before += close - open;
    }
    // After the last close only a market of four sessions counts the day.
    if (sessions == 4 && b.size() >= 8) return before;
    return 0;
}

}  // namespace charts
