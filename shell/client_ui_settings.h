// The shell's own settings: skin, the switches that hide or limit the
// one-account user's features, the session type and cluster of the
// one-account calls, the feedback telephone number, the self-selected
// list's sync state, guide pages, the notice switch, large text, the SMS
// wait, the one-account user id and the bound telephone number.
//
// Read from home/controllercustomsetting.plist under the caches folder and
// controllercustomsetting_userdata.plist in the documents folder when the
// object is made; flush writes both files whole. Changing a property only
// changes memory. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// The firm's customer-service number offered by the feedback page.
inline constexpr const char kDefaultFeedbackPhone[] = "400-000-0000";
// The session of the one-account user's named services and logins.
inline constexpr int32_t kDefaultSessionType = 6;

class ControllerCustomSetting {
public:
    // Defaults, then both settings files.
    ControllerCustomSetting();

    // Writes both files atomically; a failed write is logged, the values in
    // memory stay.
    void flush() const;

    uint64_t schemeType = 1;
    int64_t haveSyncZXG = 0;
    bool showBigSize = false;
    // Read from the key "sessionType" when the settings file holds one, so
    // that a firm can move the one-account calls to another session; written
    // back only when it differs from the default.
    int32_t sessionType = kDefaultSessionType;
    std::string clusterID = "200";
    bool bHidePUL = false;
    bool bHidePULInAccountManager = false;
    bool bLimitPUL = false;
    std::string feedbackPhone = kDefaultFeedbackPhone;
    std::string zxgSyncTime;
    std::string ZAVID;
    uint64_t waityzmSec = 180;
    bool bQueryNotice = false;
    int64_t guideViewCount = 0;
    std::string bindphone;
};

}  // namespace shell
