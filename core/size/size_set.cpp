#include "size_set.h"

#include <cstdlib>

#include "config_xml.h"
#include "device/main_screen.h"

namespace core {
namespace {

double SizeSetNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// 0 for phones below 568 points, 1 at 568, 2 at 667, 3 for every other.
int DeviceColumn() {
    platform::MainScreen screen = platform::GetMainScreen();
    double l = screen.LongSide();
    if (!screen.IsPhoneClass()) return 3;
    if (l < 568) return 0;
    if (l == 568) return 1;
    if (l == 667) return 2;
    return 3;
}

}  // namespace

ZavSizeSet& ZavSizeSet::sharedInstance() {
    static ZavSizeSet* const pInstance = new ZavSizeSet();
    return *pInstance;
}

void ZavSizeSet::initXML() {
    m_IValueDict.clear();
    ConfigXmlDocument doc;
    if (!doc.LoadPackFile("home/syscfg/size_set.xml", "every size is 0")) return;
    std::vector<XmlElement> nodes = doc.Select("/Root/Nodes");
    if (!nodes.empty()) {
        for (const XmlElement& group : nodes.front().Children()) {
            std::string groupName = group.Name();
            if (groupName.empty()) continue;
            Group elements;
            for (const XmlElement& node : group.Children()) {
                std::string name = node.GetAttributeStringValue("name");
                if (name.empty()) continue;
                Node attrs;
                for (const char* attr : {"Ivalue", "Ivalue0", "Ivalue1", "Ivalue2", "Ivalue3"}) {
                    std::string text = node.GetAttributeStringValue(attr);
                    if (!text.empty()) attrs[attr] = text;
                }
                elements[name] = std::move(attrs);
            }
            m_IValueDict[groupName] = std::move(elements);
        }
    }
    struct {
        const char* path;
        double* pRates[4];
    } rates[] = {
        {"/Root/Rate/IOS/Font", {&font_em0, &font_em1, &font_em2, &font_em3}},
        {"/Root/Rate/IOS/Size", {&size_em0, &size_em1, &size_em2, &size_em3}},
        {"/Root/Rate/IOS/ImgSize", {&imgsize_em0, &imgsize_em1, &imgsize_em2, &imgsize_em3}}};
    for (auto& rate : rates) {
        std::vector<XmlElement> found = doc.Select(rate.path);
        if (found.empty()) continue;
        static const char* const kAttrs[4] = {"em0", "em1", "em2", "em3"};
        for (int i = 0; i < 4; ++i)
            *rate.pRates[i] = SizeSetNumber(found[0].GetAttributeStringValue(kAttrs[i]));
    }
}

double ZavSizeSet::GetFValue(std::string_view group, std::string_view attr, double em0, double em1,
                             double em2, double em3) const {
    auto g = m_IValueDict.find(group);
    if (g == m_IValueDict.end()) return 0;
    const Node* pNode = nullptr;
    if (auto n = g->second.find(attr); n != g->second.end()) {
        pNode = &n->second;
    } else if (auto d = m_IValueDict.find("Default"); d != m_IValueDict.end()) {
        if (auto n2 = d->second.find(attr); n2 != d->second.end()) pNode = &n2->second;
    }
    if (pNode == nullptr) return 0;
    int column = DeviceColumn();
    if (auto v = pNode->find("Ivalue"); v != pNode->end()) {
        double rates[4] = {em0, em1, em2, em3};
        return double(float(SizeSetNumber(v->second))) * rates[column];
    }
    static const char* const kPerDevice[4] = {"Ivalue0", "Ivalue1", "Ivalue2", "Ivalue3"};
    auto v = pNode->find(kPerDevice[column]);
    return v != pNode->end() ? SizeSetNumber(v->second) : 0;
}

}  // namespace core
