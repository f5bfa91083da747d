#include "trade_custom_setting.h"

#include "pack_paths.h"
#include "plist/property_list.h"

namespace trade {
namespace {

constexpr char kCustomSettingFile[] = "home/jycfg/customsetting.plist";

// The value as a 32-bit integer, sign-extended, as the file's numbers are.
int64_t Int32Of(const platform::Value& v) { return int64_t(v.IntValue()); }

}  // namespace

JYCustomSetting& JYCustomSetting::sharedInstance() {
    static JYCustomSetting* instance = [] {
        auto* s = new JYCustomSetting();
        s->initialize(core::CachesPath(kCustomSettingFile));
        return s;
    }();
    return *instance;
}

void JYCustomSetting::initialize(const std::string& path) {
    m_path = path;
    nZcmmflag = -1;
    nZrmmflag = -1;
    nYZMSecond = 180;
    nTSTSXXFS = 0;
    nIsNeedRiskAlert = 0;
    std::optional<platform::Value> list = platform::ReadPropertyListFile(path);
    if (!list || list->GetType() != platform::Value::Type::kDictionary) return;
    const platform::Dictionary& d = list->Dict();
    if (const auto* v = d.Find("zcmmflag")) nZcmmflag = Int32Of(*v);
    if (const auto* v = d.Find("zrmmflag")) nZrmmflag = Int32Of(*v);
    if (const auto* v = d.Find("yzmsecond")) nYZMSecond = Int32Of(*v);
    if (const auto* v = d.Find("TSTSXXFS")) nTSTSXXFS = Int32Of(*v);
    if (const auto* v = d.Find("IsNeedRiskAlert")) nIsNeedRiskAlert = Int32Of(*v);
    if (const auto* v = d.Find("logintipinfo")) {
        arrLoginTipInfo.clear();
        for (const platform::Value& e : v->Elements()) arrLoginTipInfo.push_back(e.StringValue());
    }
}

void JYCustomSetting::flush() const {
    if (m_path.empty()) return;
    platform::Dictionary d{
        {"zcmmflag", nZcmmflag}, {"zrmmflag", nZrmmflag}, {"yzmsecond", nYZMSecond}};
    if (!arrLoginTipInfo.empty()) {
        platform::Array tips;
        for (const std::string& t : arrLoginTipInfo) tips.push_back(platform::Value(t));
        d.Set("logintipinfo", platform::Value(std::move(tips)));
    }
    d.Set("TSTSXXFS", nTSTSXXFS);
    d.Set("IsNeedRiskAlert", nIsNeedRiskAlert);
    platform::WritePropertyListFile(m_path, platform::Value(std::move(d)));
}

ZavJyPlugin& ZavJyPlugin::sharedInstance() {
    static ZavJyPlugin plugin;
    return plugin;
}

}  // namespace trade
