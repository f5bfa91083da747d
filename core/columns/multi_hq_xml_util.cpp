#include "multi_hq_xml_util.h"

#include <cstdlib>

#include "config_xml.h"
#include "log/system_log.h"
#include "device/main_screen.h"

namespace core {

bool MultiHqXmlUtil::loadMutihqInfoXml() {
    multiHqXmlArray.clear();
    ConfigXmlDocument doc;
    if (!doc.LoadPackFile("home/config/domaincol.xml", "no column sets")) return false;
    for (const XmlElement& set : doc.Select("//NodesCol")) {
        auto info = std::make_shared<multiHqInfo>();
        info->nodeName = set.GetAttributeStringValue("ID");
        info->sortColID = set.GetAttrbuteIntValue("SortColID");
        info->scrollflag = set.GetAttrbuteBoolValue("Scrollflag");
        std::string mask = set.GetAttributeStringValue("Mask");
        info->ulMask = uint32_t(uint64_t(std::strtoll(mask.c_str(), nullptr, 10)));
        platform::SystemLogf("columns: set %s mask %u", info->nodeName.c_str(), info->ulMask);
        for (const XmlElement& node : set.Select("./Node")) {
            auto column = std::make_shared<multiHqmx>();
            column->name = node.GetAttributeStringValue("Name");
            column->width = node.GetAttrbuteIntValue("Width");
            column->colID = node.GetAttrbuteIntValue("ColID");
            info->hqmxArray.push_back(std::move(column));
        }
        multiHqXmlArray.push_back(std::move(info));
    }
    return false;
}

std::shared_ptr<multiHqInfo> MultiHqXmlUtil::getMultiHQInfoWithID(std::string_view id) const {
    for (const auto& info : multiHqXmlArray)
        if (info->nodeName == id) return info;
    return nullptr;
}

std::vector<std::string> MultiHqXmlUtil::getColArrayWithID(std::string_view id) const {
    std::vector<std::string> titles;
    if (auto info = getMultiHQInfoWithID(id))
        for (const auto& c : info->hqmxArray) titles.push_back(c->name);
    return titles;
}

std::vector<int32_t> MultiHqXmlUtil::getColSortIDArrayWithID(std::string_view id) const {
    std::vector<int32_t> ids;
    if (auto info = getMultiHQInfoWithID(id))
        for (const auto& c : info->hqmxArray) ids.push_back(int32_t(c->colID));
    return ids;
}

std::vector<int32_t> MultiHqXmlUtil::getColWidthArrayWithID(std::string_view id) const {
    std::vector<int32_t> widths;
    auto info = getMultiHQInfoWithID(id);
    if (info == nullptr || info->hqmxArray.empty()) return widths;
    const auto& cols = info->hqmxArray;
    double screen = platform::GetMainScreen().width - 32;
    uint32_t a = screen > 0 ? uint32_t(screen) : 0;
    int64_t w1 = cols[0]->width;
    if (w1 < 0 || w1 > int64_t(a)) {
        // The first column does not fit: the shares of the others would be
        // meaningless, so every column keeps its declared width.
        platform::SystemLogf(
            "columns: set %s: first width %lld exceeds the screen; declared "
            "widths used",
            info->nodeName.c_str(), static_cast<long long>(w1));
        for (const auto& c : cols) widths.push_back(int32_t(c->width));
        return widths;
    }
    uint32_t r = a - uint32_t(w1);
    uint32_t h = r / 2;
    bool bThree = cols.size() == 3 || (cols.size() == 4 && cols[3]->width == 0);
    if (bThree) {
        widths = {int32_t(w1 + 16), int32_t(h - 5), int32_t(r + 5 - h)};
        if (cols.size() == 4) widths.push_back(0);
        return widths;
    }
    int64_t s = 0;
    for (size_t i = 1; i < cols.size(); ++i) s += cols[i]->width;
    for (size_t i = 0; i < cols.size(); ++i) {
        int64_t w = cols[i]->width;
        if (info->scrollflag)
            widths.push_back(int32_t(w));
        else if (i == 0)
            widths.push_back(int32_t(w1 + 16));
        else
            widths.push_back(s == 0 ? int32_t(w) : int32_t(w * int64_t(r) / s));
    }
    return widths;
}

}  // namespace core
