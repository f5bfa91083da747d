// The quote side's user settings: refresh intervals, trade lock time,
// keyboard market switches, the index strip and a few flags, kept in
// home/user/customsetting.plist under the caches folder and written whole by
// flush.
#pragma once

#include <cstdint>
#include <string>

namespace core {

class CustomSetting {
public:
    // The defaults, then the file's values.
    CustomSetting();
    // Writes all 24 settings to the file, atomically; false (the file as it
    // was) when the write failed.
    bool flush() const;

    uint64_t nHQReflushTime = 5;
    uint64_t nJYLockTime = 5;
    uint64_t nGGReflushTime = 5;
    std::string title = "Zav";
    std::string productName = "ZavIPhone客户端";
    uint64_t nStyle = 0;
    std::string zavbkstr = "0,1,2,3,4,5";
    std::string L2zjzh;
    bool bL2zjzh = false;
    int32_t m_nggqsflag = 0;
    bool m_bhavehqbk = true;
    std::string zxgzslist = "1,999999,0,0,399001,0,0,399006,0";
    uint64_t bshowab = 2;
    uint64_t bshowgg = 1;
    uint64_t bshowqh = 1;
    uint64_t bshowus = 1;
    uint64_t bshownum = 1;
    int32_t ntoday = 0;
    int32_t nxgnum = -1;
    bool bfirstload = true;
    bool bfirstloadzst = true;
    bool bfirstloadfxt = true;
    bool bbaseextraflag = false;
    int32_t nfqflag = 0;
};

}  // namespace core
