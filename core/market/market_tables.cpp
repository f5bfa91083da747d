#include "market_tables.h"

#include "config_xml.h"

namespace core {
namespace {

constexpr const char kFixBlock[] = "home/config/fixblock.xml";
constexpr const char kBreedHq[] = "home/config/breedhq.xml";
constexpr const char kBreedConst[] = "home/config/breedconst.xml";

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + with.size()))
        text.replace(i, what.size(), with);
}

}  // namespace

EZavSegDict EZavSegDict::deepcopy() const {
    EZavSegDict copy = *this;
    copy.poemview.reset();
    return copy;
}

platform::Dictionary MakeSecurity(std::string code, std::string name, int64_t setcode,
                                  int64_t target) {
    platform::Dictionary d;
    d.Set(kZqCode, std::move(code));
    d.Set(kZqName, std::move(name));
    d.Set(kZqSetCode, platform::Value(static_cast<long long>(setcode)));
    d.Set(kTarget, platform::Value(static_cast<long long>(target)));
    return d;
}

std::optional<platform::Array> MarketTables::LoadFixBlockFromXML(std::string_view name) {
    ConfigXmlDocument doc;
    if (name.empty() || !doc.LoadPackFile(kFixBlock, "no fixed blocks")) return std::nullopt;
    std::optional<platform::Array> result;
    std::string path = "//";
    path += name;
    for (const XmlElement& block : doc.Select(path)) {
        platform::Array securities;
        for (const XmlElement& item : block.Select("./ITEM"))
            securities.emplace_back(MakeSecurity(item.GetAttributeStringValue("code"), "",
                                                 item.GetAttrbuteIntValue("setcode"), 1));
        result = std::move(securities);
    }
    return result;
}

void MarketTables::LoadPzxx() {
    m_pzxxDict.clear();
    ConfigXmlDocument doc;
    if (!doc.LoadPackFile(kBreedHq, "no quote fields")) return;
    for (const XmlElement& breed : doc.Select("/Nodes/NodesLx")) {
        std::vector<EZavGgPzxx> fields;
        fields.reserve(20);
        for (const XmlElement& item : breed.Select("./Item")) {
            EZavGgPzxx field;
            field.name = item.GetAttributeStringValue("Name");
            field.index = item.GetAttrbuteIntValue("ColID");
            field.width = item.GetAttrbuteIntValue("Width");
            field.pos = item.GetAttrbuteIntValue("Pos");
            fields.push_back(std::move(field));
        }
        m_pzxxDict[breed.GetAttributeStringValue("ID")] = std::move(fields);
    }
}

const std::vector<EZavGgPzxx>* MarketTables::GetGgPzxxDict(std::string_view breed) const {
    auto it = m_pzxxDict.find(breed);
    return it != m_pzxxDict.end() ? &it->second : nullptr;
}

void MarketTables::InitHyDict() {
    m_hyDict.clear();
    ConfigXmlDocument doc;
    if (!doc.LoadPackFile(kBreedConst, "no industries")) return;
    for (const XmlElement& node : doc.Select("/Nodes/ConstNodes/Node")) {
        std::string name = node.GetAttributeStringValue("Name");
        std::string id = node.GetAttributeStringValue("ID");
        if (name.empty() || id.empty()) continue;
        m_hyDict[id] = name;
        m_hyDict[id + "_code"] = node.GetAttributeStringValue("BKCode");
    }
}

std::shared_ptr<const BreedMenu> MarketTables::GetBreedsArr(const std::string& path) {
    auto it = m_breedsdict.find(path);
    if (it != m_breedsdict.end()) return it->second;

    auto menu = std::make_shared<BreedMenu>();
    ConfigXmlDocument doc;
    doc.LoadPackFile(path, "the tab menu is empty");
    static const char* const kGroups[4] = {"/Nodes/FxNodes", "/Nodes/Cw1Nodes", "/Nodes/Cw2Nodes",
                                           "/Nodes/Cw3Nodes"};
    for (int g = 0; g < 4; ++g) {
        std::vector<XmlElement> menus;
        for (const XmlElement& group : doc.Select(kGroups[g])) {
            menus = group.Select("./Menu");
            if (!menus.empty()) break;
        }
        std::vector<EZavSegDict>& list = (*menu)[g];
        list.reserve(10);
        for (const XmlElement& m : menus) {
            EZavSegDict seg;
            seg.name = m.GetAttributeStringValue("Name");
            if (g == 0) {
                seg.ntypeid = m.GetAttrbuteIntValue("ShowType");
                seg.html = m.GetAttributeStringValue("Action");
                if (seg.ntypeid == 1 || seg.ntypeid == 3) list.push_back(std::move(seg));
                continue;
            }
            if (m.IsAttriExit("OemAction")) {
                seg.ntypeid = -1;
                seg.stroemaction = m.GetAttributeStringValue("OemAction");
                seg.boemaction = !seg.stroemaction.empty();
            } else if (m.IsAttriExit("TypeID")) {
                seg.ntypeid = m.GetAttrbuteIntValue("TypeID");
                seg.html = m.GetAttributeStringValue("Webpage");
                if (g == 1 && !seg.html.empty() && m_pBridge != nullptr) {
                    const platform::Value addr = m_pBridge->GetCurentConnectAddr(0);
                    const std::string ip = addr["ip"].StringValue();
                    const std::string port = addr["port"].StringValue();
                    if (!ip.empty() && !port.empty()) {
                        ReplaceAll(seg.html, "#HQIP#", ip);
                        ReplaceAll(seg.html, "#HQPORT#", port);
                    }
                }
            } else if (m.IsAttriExit("Action")) {
                seg.bcfgflag = true;
                seg.html = m.GetAttributeStringValue("Action");
                seg.ntypeid = m.GetAttrbuteIntValue("ReqNum");
            } else {
                seg.ntypeid = -1;
                seg.html = m.GetAttributeStringValue("Webpage");
            }
            list.push_back(std::move(seg));
        }
    }
    std::shared_ptr<const BreedMenu> stored = std::move(menu);
    m_breedsdict.emplace(path, stored);
    return stored;
}

}  // namespace core
