// The trading-time table: the sessions of every market other than Shanghai
// and Shenzhen by variety code pattern, built from the market list
// (home/config/bigMarket.xml), the daylight-saving dates
// (home/config/mgrule.xml) and the bundle's session table timecfg.ini.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "value.h"

namespace core {

struct BigMarketInfo {
    std::string theName;
    std::string theJC;
    int32_t theSetcode = 0;
    int32_t theID = 0;
};

class Timecfgmx {
public:
    int32_t theSetcode = 0;
    int32_t allMinNum = 0;
    int32_t secNum = 0;
    std::string pzdm = "????";
    // Session bounds in minutes since midnight as decimal texts.
    std::vector<std::string> timeArray;

    void setPzdms(std::string_view text) {
        if (pzdm != text) pzdm = std::string(text);
    }
    // How many leading characters of the pattern the code matches: 0 for a
    // pattern that starts with "?", -1 when it does not match.
    int32_t GetSameIndex(std::string_view code) const;
    std::shared_ptr<Timecfgmx> deepcopy() const { return std::make_shared<Timecfgmx>(*this); }

    // Keyed archive of the entry.
    platform::Dictionary Encode() const;
    static Timecfgmx Decode(const platform::Dictionary& archive);
};

// What a chart takes of the table for one security.
struct TradingTimes {
    int32_t allMinNum = 0;
    int32_t secNum = 0;
    std::vector<std::string> timeArray;
};

class timecfgInfo {
public:
    // Rebuilds the table from the three files.
    void loadTimeCfgFromFile();
    void releasetiemcfgs() { timecfgs.clear(); }
    static int32_t transferFromNum(int32_t hhmm);
    static std::string stringTransferFromNum(int32_t hhmm);

    // The trading times of a security: fixed for markets 0 and 1, else the
    // entry of its market (71 also takes 31's) whose pattern matches longest.
    TradingTimes Lookup(int32_t setcode, std::string_view code) const;

    platform::Dictionary Encode() const;
    static timecfgInfo Decode(const platform::Dictionary& archive);

    std::vector<std::shared_ptr<Timecfgmx>> timecfgs;
};

// The index of the trading minute that starts at minute-of-day t (0 for the
// first minute of the first session); the close of the last session is the
// last minute; a time outside every session gives -1.
int32_t TradingMinuteIndex(const TradingTimes& times, int32_t minuteOfDay);

}  // namespace core
