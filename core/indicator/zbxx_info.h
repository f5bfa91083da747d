// The indicator parameter table: names, type numbers, default parameters
// and bounds of the chart indicators from home/config/zbparam.xml, with the
// parameters the user changed kept in zbparam.dict in the documents folder.
// Also the record of one item of the stock page's information list.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "value.h"

namespace core {

// The indicator definition record of the charts.
struct Zbxxmx {
    std::string zbName;
    int16_t nzbType = 0;
    int16_t nParam1 = 0, nParam2 = 0, nParam3 = 0, nParam4 = 0;
    int16_t nDefault1 = 0, nDefault2 = 0, nDefault3 = 0, nDefault4 = 0;
    int16_t nMax1 = 0, nMax2 = 0, nMax3 = 0, nMax4 = 0;
    int16_t nMin1 = 0, nMin2 = 0, nMin3 = 0, nMin4 = 0;
};

class ZbxxInfo {
public:
    // Builds the table; true when the file held at least one definition
    // (otherwise the table stays as it was).
    bool loadZbxxFromFile();
    // The first definition of a type number, or null.
    std::shared_ptr<Zbxxmx> getZbmxfromZbType(int16_t nType) const;
    // Stores an indicator's parameters and writes zbparam.dict; true when
    // the file was written.
    bool SetZbmx(const Zbxxmx& zbmx);
    void releaseZbxxs() { zbmxs.reset(); }

    // Keyed archive of the definitions.
    platform::Dictionary Encode() const;

    std::optional<std::vector<std::shared_ptr<Zbxxmx>>> zbmxs;
    std::optional<platform::Dictionary> paramdicts;
    double saveDate = 0;
    bool bqueryqhflag = false;
};

// One item of the stock page's information list.
struct XxdlInfo {
    int32_t rec_id = 0;
    int32_t time_ymd = 0;
    int32_t time_hms = 0;
    int32_t type_id = 0;
    int8_t show_id = 0;
    int8_t proc_id = 0;
    int8_t info_format = 0;
    std::string title;
    std::string info_src;
    std::string info_url;
};

}  // namespace core
