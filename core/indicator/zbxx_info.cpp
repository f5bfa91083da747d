#include "zbxx_info.h"

#include "config_xml.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "plist/property_list.h"

namespace core {
namespace {

constexpr const char kParamFile[] = "zbparam.dict";

int16_t Cut16(int64_t n) { return int16_t(uint16_t(uint64_t(n) & 0xFFFF)); }

std::string ParamKey(const std::string& name, int n) { return name + "_PARAM" + std::to_string(n); }

int16_t StoredParam(const platform::Dictionary& params, const std::string& key) {
    const platform::Value* p = params.Find(key);
    if (p == nullptr) return 0;
    if (!p->IsString() && !p->IsNumber()) {
        platform::SystemLogf("indicators: \"%s\" is neither a text nor a number; 0 used",
                             key.c_str());
        return 0;
    }
    return Cut16(p->IntegerValue());
}

}  // namespace

bool ZbxxInfo::loadZbxxFromFile() {
    ConfigXmlDocument doc;
    doc.LoadPackFile("home/config/zbparam.xml", "no indicator definitions");
    std::vector<XmlElement> items = doc.Select("//Classification/ITEM");
    if (items.empty()) return false;

    releaseZbxxs();
    paramdicts.reset();
    zbmxs.emplace();
    std::optional<platform::Value> stored =
        platform::ReadPropertyListFile(DocumentsPath(kParamFile));
    const platform::Value& list = stored ? (*stored)["zbinfo"] : platform::Value::Null();
    if (list.Count() > 0 && list[0].IsDictionary()) {
        paramdicts = list[0].Dict();
    } else {
        if (list.Count() > 0) platform::SystemLogf("indicators: stored parameters unreadable");
        paramdicts.emplace();
    }

    for (const XmlElement& item : items) {
        auto m = std::make_shared<Zbxxmx>();
        m->zbName = item.GetAttributeStringValue("name");
        m->nzbType = Cut16(item.GetAttrbuteIntValue("index"));
        int16_t* params[4] = {&m->nParam1, &m->nParam2, &m->nParam3, &m->nParam4};
        int16_t* defaults[4] = {&m->nDefault1, &m->nDefault2, &m->nDefault3, &m->nDefault4};
        int16_t* maxes[4] = {&m->nMax1, &m->nMax2, &m->nMax3, &m->nMax4};
        int16_t* mins[4] = {&m->nMin1, &m->nMin2, &m->nMin3, &m->nMin4};
        bool bStored = paramdicts->Contains(ParamKey(m->zbName, 1));
        for (int i = 0; i < 4; ++i) {
            std::string n = std::to_string(i + 1);
            *params[i] = bStored ? StoredParam(*paramdicts, ParamKey(m->zbName, i + 1))
                                 : Cut16(item.GetAttrbuteIntValue("param" + n));
            *defaults[i] = *params[i];
            *maxes[i] = Cut16(item.GetAttrbuteIntValue("max" + n));
            *mins[i] = Cut16(item.GetAttrbuteIntValue("min" + n));
        }
        zbmxs->push_back(std::move(m));
    }
    return true;
}

std::shared_ptr<Zbxxmx> ZbxxInfo::getZbmxfromZbType(int16_t nType) const {
    if (!zbmxs) return nullptr;
    for (const auto& m : *zbmxs)
        if (m->nzbType == nType) return m;
    return nullptr;
}

bool ZbxxInfo::SetZbmx(const Zbxxmx& d) {
    if (auto m = getZbmxfromZbType(d.nzbType)) {
        m->nParam1 = d.nParam1;
        m->nParam2 = d.nParam2;
        m->nParam3 = d.nParam3;
        m->nParam4 = d.nParam4;
    }
    // Before a load there is no parameter dictionary yet: start one, so the
    // change is kept for the next start.
    if (!paramdicts) paramdicts.emplace();
    const int16_t values[4] = {d.nParam1, d.nParam2, d.nParam3, d.nParam4};
    for (int i = 0; i < 4; ++i)
        paramdicts->Set(ParamKey(d.zbName, i + 1), std::to_string(int(values[i])));
    platform::Dictionary root;
    root.Set("zbinfo", platform::Value(platform::Array{platform::Value(*paramdicts)}));
    bool bWritten = platform::WritePropertyListFile(DocumentsPath(kParamFile),
                                                    platform::Value(std::move(root)));
    if (!bWritten) platform::SystemLogf("indicators: cannot write %s", kParamFile);
    return bWritten;
}

platform::Dictionary ZbxxInfo::Encode() const {
    platform::Array list;
    if (zbmxs)
        for (const auto& m : *zbmxs) {
            list.emplace_back(platform::Dictionary{{"zbName", platform::Value(m->zbName)},
                                                   {"nzbType", platform::Value(int(m->nzbType))},
                                                   {"nParam1", platform::Value(int(m->nParam1))},
                                                   {"nParam2", platform::Value(int(m->nParam2))},
                                                   {"nParam3", platform::Value(int(m->nParam3))},
                                                   {"nParam4", platform::Value(int(m->nParam4))}});
        }
    return {{"ZbxxInfomxs", platform::Value(std::move(list))}};
}

}  // namespace core
