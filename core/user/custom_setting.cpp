#include "custom_setting.h"

#include <variant>

#include "log/system_log.h"
#include "pack_paths.h"
#include "plist/property_list.h"

namespace core {
namespace {

constexpr const char kSettingsFile[] = "home/user/customsetting.plist";

using Member = std::variant<uint64_t CustomSetting::*, int32_t CustomSetting::*,
                            bool CustomSetting::*, std::string CustomSetting::*>;

struct SettingKey {
    const char* key;
    Member member;
};

// The 24 settings in the order of the file.
const SettingKey kSettings[] = {
    {"HQReflushTime", &CustomSetting::nHQReflushTime},
    {"JYLockTime", &CustomSetting::nJYLockTime},
    {"GGReflushTime", &CustomSetting::nGGReflushTime},
    {"Title", &CustomSetting::title},
    {"ProductName", &CustomSetting::productName},
    {"Style", &CustomSetting::nStyle},
    {"zavbkstr", &CustomSetting::zavbkstr},
    {"L2zjzh", &CustomSetting::L2zjzh},
    {"bL2zjzh", &CustomSetting::bL2zjzh},
    {"GGQSFLAG", &CustomSetting::m_nggqsflag},
    {"HAVEHQBK", &CustomSetting::m_bhavehqbk},
    {"ZXGZSLIST", &CustomSetting::zxgzslist},
    {"showAB", &CustomSetting::bshowab},
    {"showHK", &CustomSetting::bshowgg},
    {"showQH", &CustomSetting::bshowqh},
    {"showUS", &CustomSetting::bshowus},
    {"showNUM", &CustomSetting::bshownum},
    {"TODAY", &CustomSetting::ntoday},
    {"XGNUM", &CustomSetting::nxgnum},
    {"bfirstload", &CustomSetting::bfirstload},
    {"bfirstloadzst", &CustomSetting::bfirstloadzst},
    {"bfirstloadfxt", &CustomSetting::bfirstloadfxt},
    {"bbaseextraflag", &CustomSetting::bbaseextraflag},
    {"nfqflag", &CustomSetting::nfqflag},
};

// A number, or a text holding a decimal integer.
bool ReadsAsInteger(const platform::Value& v) {
    if (v.IsNumber()) return true;
    if (!v.IsString()) return false;
    const std::string& s = v.String();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

}  // namespace

CustomSetting::CustomSetting() {
    std::string path = CachesPath(kSettingsFile);
    std::optional<platform::Value> root = platform::ReadPropertyListFile(path);
    if (!root || !root->IsDictionary()) {
        platform::SystemLogf("settings: %s is missing or not a dictionary; defaults apply",
                             path.c_str());
        return;
    }
    for (const SettingKey& s : kSettings) {
        const platform::Value* pValue = root->Dict().Find(s.key);
        if (pValue == nullptr) continue;
        const platform::Value& v = *pValue;
        bool bText = std::holds_alternative<std::string CustomSetting::*>(s.member);
        if (bText ? !v.IsString() : !ReadsAsInteger(v)) {
            platform::SystemLogf("settings: \"%s\" has a value of the wrong type; default kept",
                                 s.key);
            continue;
        }
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, std::string>)
                    this->*member = v.String();
                else if constexpr (std::is_same_v<T, bool>)
                    this->*member = v.IntValue() != 0;
                else if constexpr (std::is_same_v<T, int32_t>)
                    this->*member = v.IntValue();
                else
                    this->*member = uint64_t(int64_t(v.IntValue()));
            },
            s.member);
    }
}

bool CustomSetting::flush() const {
    platform::Dictionary d;
    for (const SettingKey& s : kSettings) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cv_t<std::remove_reference_t<decltype(this->*member)>>;
                if constexpr (std::is_same_v<T, std::string>)
                    d.Set(s.key, this->*member);
                else if constexpr (std::is_same_v<T, bool>)
                    d.Set(s.key, platform::Value(this->*member ? 1 : 0));
                else if constexpr (std::is_same_v<T, int32_t>)
                    d.Set(s.key, platform::Value(int(this->*member)));
                else
                    d.Set(s.key, platform::Value(static_cast<long long>(uint32_t(this->*member))));
            },
            s.member);
    }
    std::string path = CachesPath(kSettingsFile);
    if (platform::WritePropertyListFile(path, platform::Value(std::move(d)))) return true;
    platform::SystemLogf("settings: cannot write %s", path.c_str());
    return false;
}

}  // namespace core
