// The trading-time answers every host of the intraday chart gives alike,
// over the trading-time table: the session bounds of a security's market,
// the day's trading minutes, the clock minute at the end of a bar and the
// trading-minute number of a clock time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zst_delegate.h"

namespace core {
class timecfgInfo;
}

namespace charts {

class ZstTradingTimes {
public:
    explicit ZstTradingTimes(std::shared_ptr<const core::timecfgInfo> table);

    // Markets 0 and 1: 9:30-11:30 and 13:00-15:00 as eight texts, 2
    // sessions. Otherwise the entry of the market (71 also takes 31's) whose
    // code pattern matches the code longest, the first of equals; none
    // leaves the list empty and answers 0.
    int16_t getValidTimeWithMarketID(uint8_t marketId, std::vector<std::string>& times,
                                     const std::string& code) const;
    // 240 for markets 0 and 1, else the chosen entry's total, 0 for none.
    int16_t getTimeDistanceWithMarketID(uint8_t marketId, const std::string& code) const;
    int32_t getMinuteFromFZ(int32_t index, int32_t length, int32_t setcode,
                            const std::string& code) const;
    int32_t getZavMinute(int32_t hour, int32_t minute, int32_t setcode,
                         const std::string& code) const;

private:
    // The session bounds as numbers and the number of sessions.
    int16_t Bounds(uint8_t marketId, const std::string& code, std::vector<int32_t>& out) const;

    std::shared_ptr<const core::timecfgInfo> m_table;
};

// A host that answers the trading-time questions from the table and, like
// the hosts that show the chart small, ignores the chart's notices: no
// real-time quotes, never in the background, taps and swipes do nothing.
// Hosts derive from it and answer the rest as they need.
class ZstTradingTimesHost : public ZstDelegate {
public:
    explicit ZstTradingTimesHost(std::shared_ptr<const core::timecfgInfo> table)
        : m_times(std::move(table)) {}

    int16_t getTimeDistanceWithMarketID(uint8_t marketId, const std::string& code) override {
        return m_times.getTimeDistanceWithMarketID(marketId, code);
    }
    int32_t getMinuteFromFZ(int32_t index, int32_t length, int32_t setcode,
                            const std::string& code) override {
        return m_times.getMinuteFromFZ(index, length, setcode, code);
    }
    int32_t getZavMinute(int32_t hour, int32_t minute, int32_t setcode,
                         const std::string& code) override {
        return m_times.getZavMinute(hour, minute, setcode, code);
    }
    int16_t getValidTimeWithMarketID(uint8_t marketId, std::vector<std::string>& times,
                                     const std::string& code) override {
        return m_times.getValidTimeWithMarketID(marketId, times, code);
    }
    bool IsRealGgHq() override { return false; }
    bool IsGpDetail() override { return false; }
    void showZavMineInfo() override {}
    void dealTheDirection(bool) override {}
    void OnDoubleTap() override {}
    void switchToFxt() override {}
    void OnZstDoubleClick() override {}
    void OnZstSingleClick() override {}
    bool IsAppInBackGround() override { return false; }

private:
    ZstTradingTimes m_times;
};

}  // namespace charts
