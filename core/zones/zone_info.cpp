#include "zone_info.h"

#include "config_xml.h"

namespace core {

int32_t ZoneTypeNumber(std::string_view type, std::string_view zoneID) {
    if (type == "zst") return 1;
    if (type == "lzbk") return 2;
    if (type == "hgted") return 3;
    if (type == "xgrl") {
        if (zoneID == "hs_sj_xgrl") return 4;
        if (zoneID == "gg_sj_xgrl") return 5;
    }
    return 0;
}

void ZoneDictionary::LoadScxxDict() {
    m_zones.clear();
    ConfigXmlDocument doc;
    if (!doc.LoadPackFile("home/config/hqzoneinfo.xml", "no zones")) return;
    for (const XmlElement& e : doc.Select("/ProfileOfSystem/Zone")) {
        auto zone = std::make_shared<Zone>();
        zone->type = e.GetAttributeStringValue("type");
        zone->showtype = e.GetAttributeStringValue("showtype");
        zone->name = e.GetAttributeStringValue("name");
        zone->coltype = e.GetAttributeStringValue("ColType");
        zone->noToolBar = LeadingInt32(e.GetAttributeStringValue("NoToolBar"));
        zone->nheadershowflag = zone->noToolBar == 1 ? 0 : 1;
        zone->nblocktype = e.GetAttrbuteIntValue("blocktype");
        zone->zoneID = e.GetAttributeStringValue("ID");
        zone->ndomainid = e.GetAttrbuteIntValue("Domain");
        zone->nhosttype = e.GetAttrbuteIntValue("HostType");
        zone->nshownum = e.GetAttrbuteIntValue("shownum");
        zone->nsortcolid = e.GetAttrbuteIntValue("SortColID");
        zone->nsorttype = e.GetAttrbuteIntValue("SortType");
        zone->noMoreBtn = e.GetAttrbuteIntValue("NoMoreBtn");
        for (const XmlElement& n : e.Select("StkInfo/Node")) {
            StkInfo stk;
            stk.code = n.GetAttributeStringValue("Code");
            stk.name = n.GetAttributeStringValue("Name");
            stk.nsetcode = n.GetAttrbuteIntValue("SetCode");
            zone->StkInfoList.push_back(std::move(stk));
        }
        for (const XmlElement& n : e.Select("ShowCont/Node")) {
            ShowCont col;
            col.name = n.GetAttributeStringValue("Name");
            col.nwidth = n.GetAttrbuteIntValue("Width");
            col.ncolid = n.GetAttrbuteIntValue("ColID");
            zone->ShowContList.push_back(std::move(col));
        }
        zone->ntype = ZoneTypeNumber(zone->type, zone->zoneID);
        std::string id = zone->zoneID;
        m_zones[id] = std::move(zone);
    }
}

std::shared_ptr<const Zone> ZoneDictionary::GetZoneInfo(std::string_view zoneID) const {
    if (zoneID.empty()) return nullptr;
    auto it = m_zones.find(zoneID);
    return it != m_zones.end() ? it->second : nullptr;
}

}  // namespace core
