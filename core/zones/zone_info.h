// The quote zones of the market overview (home/config/hqzoneinfo.xml): each
// zone's kind, title, ranking request, columns and fixed securities, found
// by zone ID.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct StkInfo {
    int32_t nsetcode = 0;
    int32_t ntarget = 0;
    std::string code;
    std::string name;
};

struct ShowCont {
    int32_t nwidth = 0;
    int32_t ncolid = 0;
    std::string name;
};

struct Zone {
    std::vector<std::shared_ptr<void>> viewarr;
    std::vector<StkInfo> StkInfoList;
    std::vector<ShowCont> ShowContList;
    std::string type;
    int32_t ntype = 0;
    std::string showtype;
    std::string name;
    int32_t ndomainid = 0;
    int32_t nhosttype = 0;
    int32_t nsortcolid = 0;
    int32_t nsorttype = 0;
    int32_t nshownum = 0;
    int32_t nheadershowflag = 1;
    std::string coltype;
    int32_t nblocktype = 0;
    std::string zoneID;
    int32_t noToolBar = 0;
    int32_t noMoreBtn = 0;
};

// A market tab holding zones (no loader fills it).
struct ScTab {
    int32_t nid = 0;
    int32_t nsetcode = 0;
    int32_t showflag = 1;
    std::vector<std::shared_ptr<Zone>> zonelist;
    std::string name;
};

// The kind of a zone by its type text and ID.
int32_t ZoneTypeNumber(std::string_view type, std::string_view zoneID);

class ZoneDictionary {
public:
    // Empties the dictionary and reads the file again.
    void LoadScxxDict();
    // The zone of an ID, or null (also for an empty ID).
    std::shared_ptr<const Zone> GetZoneInfo(std::string_view zoneID) const;
    size_t Size() const { return m_zones.size(); }

private:
    std::map<std::string, std::shared_ptr<const Zone>, std::less<>> m_zones;
};

}  // namespace core
