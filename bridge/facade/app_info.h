// The app information the application core starts from: the client's
// folders under the caches folder and its platform name.
#pragma once

#include <string>
#include <string_view>

#include "zavmobile.h"

// Whether an id may name a user folder caches/home/user/user_<id>/: 1 to 512
// bytes, without a slash (it would lead out of the user folders) or a NUL
// byte (it would end the path early). The quote side's per-user folder
// follows the same rule, so that both name the same folder.
bool IsValidUserFolderId(std::string_view id);

class CAppInfo final : public zav::mobile::IAppInfo {
public:
    CAppInfo();

    const char* GetHomePath() override { return m_strHome.c_str(); }
    const char* GetSysCfgPath() override { return m_strSysCfg.c_str(); }
    const char* GetLogPath() override { return m_strLog.c_str(); }
    const char* GetDataPath() override { return m_strHome.c_str(); }
    const char* GetTempPath() override { return m_strTemp.c_str(); }
    // The user folder once set, else the guest's.
    const char* GetUserPath() override;
    const char* GetCachePath() override { return m_strTemp.c_str(); }
    // No text overrides the engine configuration file.
    const char* GetEngineCfgText() override { return ""; }
    const char* GetPlatform() override { return "IOS"; }

    // The user folder of the id: caches/home/user/user_<id>/. An id that
    // cannot name a folder (IsValidUserFolderId) is ignored.
    void SetUserPath(const char* lpszUserID);

private:
    std::string m_strHome, m_strSysCfg, m_strLog, m_strTemp, m_strGuest;
    std::string m_strUser;  // empty until set
};
