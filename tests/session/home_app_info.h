// The app information of a client home folder for the application core:
// home/, home/log/, home/tmp/ (no test framework, so that the fuzz targets
// start the core with it too).
#pragma once

#include <string>

#include "zavmobile.h"

namespace coretest {

class AppInfo final : public zav::mobile::IAppInfo {
public:
    explicit AppInfo(const std::string& strHome)
        : m_strHome(strHome + "/"), m_strLog(m_strHome + "log/"), m_strTemp(m_strHome + "tmp/") {}
    const char* GetHomePath() override { return m_strHome.c_str(); }
    const char* GetSysCfgPath() override { return m_strHome.c_str(); }
    const char* GetLogPath() override { return m_strLog.c_str(); }
    const char* GetDataPath() override { return m_strHome.c_str(); }
    const char* GetTempPath() override { return m_strTemp.c_str(); }
    const char* GetUserPath() override { return m_strHome.c_str(); }
    const char* GetCachePath() override { return m_strHome.c_str(); }
    const char* GetEngineCfgText() override { return m_strEngineText.c_str(); }
    const char* GetPlatform() override { return "linux"; }

    std::string m_strHome, m_strLog, m_strTemp, m_strEngineText;
};

}  // namespace coretest
