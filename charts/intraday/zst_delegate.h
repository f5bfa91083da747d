// The host protocol of the intraday chart view: the trading-time questions
// the view asks about the shown security, and the taps, swipes and chart
// switches it reports. The view holds its host weakly, so a host that goes
// first simply stops being asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/image.h"

namespace charts {

class ZstDelegate {
public:
    virtual ~ZstDelegate() = default;

    // Trading minutes of one full day of the security; 0 when unknown.
    virtual int16_t getTimeDistanceWithMarketID(uint8_t marketId, const std::string& code) = 0;
    // Clock minute after midnight at the end of bar `index` of `length`
    // minutes.
    virtual int32_t getMinuteFromFZ(int32_t index, int32_t length, int32_t setcode,
                                    const std::string& code) = 0;
    // 1-based number of the trading minute that holds hour:minute.
    virtual int32_t getZavMinute(int32_t hour, int32_t minute, int32_t setcode,
                                 const std::string& code) = 0;
    // Fills the list with the session bounds (minute-of-day texts, open and
    // close in turn) after emptying it; answers the number of sessions.
    virtual int16_t getValidTimeWithMarketID(uint8_t marketId, std::vector<std::string>& times,
                                             const std::string& code) = 0;
    // The user has real-time (level-2) quotes.
    virtual bool IsRealGgHq() = 0;
    virtual bool IsGpDetail() = 0;
    virtual void showZavMineInfo() = 0;
    // Day-step swipe over a past day: true when the finger moved right. Sent
    // only to hosts that answer RespondsToDealTheDirection.
    virtual bool RespondsToDealTheDirection() const { return false; }
    virtual void dealTheDirection(bool direction) = 0;
    virtual void OnDoubleTap() = 0;
    virtual void switchToFxt() = 0;
    virtual void OnZstDoubleClick() = 0;
    virtual void OnZstSingleClick() = 0;
    // While the application is in the background the chart draws nothing.
    virtual bool IsAppInBackGround() = 0;
    // The K-line chart at a period index; the chart's mode of the minute
    // data changed. Hosts without a full-screen chart ignore both.
    virtual void switchToFxt2(int32_t /*periodIndex*/) {}
    virtual void Refresh() {}
};

// The image source of the chart's K-line button: asked only for the
// button's highlighted image.
class ZstImageDelegate {
public:
    virtual ~ZstImageDelegate() = default;
    virtual std::shared_ptr<const ui::Image> ZavimageNamed(const std::string& name) = 0;
};

}  // namespace charts
