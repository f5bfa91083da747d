// Trade settings of the configuration pack (home/jycfg/customsetting.plist
// under the caches folder: password-change flags, the verification code's
// lifetime, the login tip with its telephone number, risk-alert flags) and
// the trade plug-in that hands the service locator to trade code that is
// not given one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class JYCustomSetting {
public:
    // The process's settings, read from the pack's file on first use.
    static JYCustomSetting& sharedInstance();

    // No defaults and no file: every number 0, no tip list.
    JYCustomSetting() = default;
    // The defaults, then the keys the file holds.
    void initialize(const std::string& path);
    // Writes the settings to the file they were read from (atomically);
    // a failed write is not reported.
    void flush() const;

    int64_t nZcmmflag = 0;
    int64_t nZrmmflag = 0;
    int64_t nYZMSecond = 0;
    // Element 0 the tip text, element 1 a telephone number.
    std::vector<std::string> arrLoginTipInfo;
    int64_t nTSTSXXFS = 0;
    int64_t nIsNeedRiskAlert = 0;

private:
    std::string m_path;
};

class ZavJyPlugin {
public:
    static ZavJyPlugin& sharedInstance();
    core::ZAVCoreSDKDelegate* sdkdelegate = nullptr;  // not owned
};

}  // namespace trade
