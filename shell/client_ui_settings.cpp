#include "client_ui_settings.h"

#include <type_traits>

#include "files/atomic_file.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "plist/property_list.h"

namespace shell {

namespace {

constexpr const char kSettingsFile[] = "home/controllercustomsetting.plist";
constexpr const char kUserDataFile[] = "controllercustomsetting_userdata.plist";

}  // namespace

ControllerCustomSetting::ControllerCustomSetting() {
    auto file = platform::ReadPropertyListFile(core::CachesPath(kSettingsFile));
    if (!file || !file->IsDictionary())
        platform::SystemLog(
            "shell settings: home/controllercustomsetting.plist is missing or "
            "not a dictionary; the settings keep their defaults");
    if (file && file->IsDictionary()) {
        const platform::Dictionary& d = file->Dict();
        auto number = [&d](const char* key, auto& field) {
            if (const platform::Value* v = d.Find(key))
                field = std::remove_reference_t<decltype(field)>(v->IntValue());
        };
        auto boolean = [&d](const char* key, bool& field) {
            if (const platform::Value* v = d.Find(key)) field = v->BoolValue();
        };
        auto positive = [&d](const char* key, bool& field) {
            if (const platform::Value* v = d.Find(key)) field = v->IntegerValue() > 0;
        };
        auto text = [&d](const char* key, std::string& field) {
            if (const platform::Value* v = d.Find(key)) field = v->StringValue();
        };
        number("schemeType", schemeType);
        number("haveSyncZXG", haveSyncZXG);
        number("waityzmSec", waityzmSec);
        number("guideViewCount", guideViewCount);
        number("sessionType", sessionType);
        boolean("showBigSize", showBigSize);
        boolean("bQueryNotice", bQueryNotice);
        positive("bHidePUL", bHidePUL);
        positive("bLimitPUL", bLimitPUL);
        positive("bHidePULInAccountManager", bHidePULInAccountManager);
        text("clusterID", clusterID);
        text("feedbackPhone", feedbackPhone);
        text("zxgSyncTime", zxgSyncTime);
        text("ZAVID", ZAVID);
    }
    // The user's data appears with its first change: only one that is there
    // and does not read is worth a line.
    const std::string userData = core::DocumentsPath(kUserDataFile);
    if (auto data = platform::ReadPropertyListFile(userData); data && data->IsDictionary()) {
        if (const platform::Value* v = data->Dict().Find("bindphone")) bindphone = v->StringValue();
    } else if (platform::ReadWholeFile(userData)) {
        platform::SystemLog(
            "shell settings: controllercustomsetting_userdata.plist is not a "
            "dictionary; the bound phone is not known");
    }
}

void ControllerCustomSetting::flush() const {
    platform::Dictionary d;
    d.Set("schemeType", int32_t(schemeType));
    d.Set("haveSyncZXG", int32_t(haveSyncZXG));
    d.Set("showBigSize", showBigSize);
    if (!clusterID.empty()) d.Set("clusterID", clusterID);
    d.Set("bHidePUL", bHidePUL ? 1 : 0);
    d.Set("bLimitPUL", bLimitPUL ? 1 : 0);
    if (!feedbackPhone.empty()) d.Set("feedbackPhone", feedbackPhone);
    if (!zxgSyncTime.empty()) d.Set("zxgSyncTime", zxgSyncTime);
    if (!ZAVID.empty()) d.Set("ZAVID", ZAVID);
    d.Set("waityzmSec", int32_t(waityzmSec));
    d.Set("bHidePULInAccountManager", bHidePULInAccountManager ? 1 : 0);
    d.Set("bQueryNotice", bQueryNotice);
    d.Set("guideViewCount", int32_t(guideViewCount));
    if (sessionType != kDefaultSessionType) d.Set("sessionType", sessionType);
    // The pack's home folder may not be unpacked yet on the very first save.
    platform::MakeFolders(core::CachesPath("home"));
    if (!platform::WritePropertyListFile(core::CachesPath(kSettingsFile), d)) {
        platform::SystemLog("shell settings: home/controllercustomsetting.plist not written");
    }

    // The bound phone is the user's account data: the owner's alone.
    platform::Dictionary userData;
    if (!bindphone.empty()) userData.Set("bindphone", bindphone);
    if (!platform::WritePrivatePropertyListFile(core::DocumentsPath(kUserDataFile), userData)) {
        platform::SystemLog("shell settings: controllercustomsetting_userdata.plist not written");
    }
}

}  // namespace shell
