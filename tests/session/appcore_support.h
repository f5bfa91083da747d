// A client home folder made from the session fixtures for the application
// core: the configuration pack copied into home/ (roved.xml pointed at the
// in-process loopback server), the app information naming its folders, and
// readers of the log the core writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "loopback/inet.h"
#include "localcfg.h"
#include "temp_folder.h"
#include "zavmobile.h"

namespace coretest {

// Built by appending: g++ 12 at -O1 warns falsely (array-bounds) on a chain of
// operator+ over a temporary string.
inline std::string Fixture(const std::string& strName) {
    std::string strPath(CLIENT_TEST_DATA);
    strPath.append("/session/").append(strName);
    return strPath;
}

// The app information of a home folder: home/, home/log/, home/tmp/.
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

// A home folder. Which files of the pack it gets is the test's choice.
class Home {
public:
    Home() {
        std::filesystem::create_directories(dir / "log");
        std::filesystem::create_directories(dir / "tmp");
    }
    // Copies a fixture to its place: datacache.json goes to tmp/.
    void Copy(const std::string& strName) {
        const std::string strTarget = strName == "datacache.json" ? "tmp/" + strName : strName;
        dir.Write(strTarget, TempFolder::Read(Fixture(strName)));
    }
    // roved.xml with every host's port set to the server's.
    void CopyRovedFor(uint16_t port) {
        std::string strXml = TempFolder::Read(Fixture("syscfg/roved.xml"));
        const std::string strPort = "Port=\"" + std::to_string(port) + "\"";
        for (size_t n = strXml.find("Port=\""); n != std::string::npos;
             n = strXml.find("Port=\"", n + strPort.size())) {
            const size_t nEnd = strXml.find('"', n + 6);
            strXml.replace(n, nEnd + 1 - n, strPort);
        }
        dir.Write("syscfg/roved.xml", strXml);
    }
    void CopyPack(uint16_t port) {
        Copy("syscfg.json");
        Copy("datacache.json");
        CopyRovedFor(port);
    }
    std::string Path(const std::string& strName = "") const { return dir.Path() + "/" + strName; }
    std::string Log() const { return TempFolder::Read(dir / "log/DataModule.log"); }
    bool Exists(const std::string& strName) const { return std::filesystem::exists(dir / strName); }

    TempFolder dir;
    AppInfo info{dir.Path()};
};

// The loopback server's INET side for the engine the core starts.
class Server {
public:
    explicit Server(const std::string& strDataFolder) {
        loopback::InetConfig config;
        config.data_folder = strDataFolder;
        server = std::make_unique<loopback::InetServer>(config);
        started = server->Start();
    }
    ~Server() {
        if (started) server->Stop();
    }
    uint16_t port() const { return server->port(); }

    std::unique_ptr<loopback::InetServer> server;
    bool started = false;
};

// Counts the changes a configuration file reports.
struct CountingCfgHook : zav::mobile::IConfigHook {
    void OnCfgChanging(const char*, const char*, const char*) override {}
    void OnCfgChanged(const char*, const char*, const char*, const char*) override { ++n; }
    void OnCfgReplaced(const char*) override {}
    int n = 0;
};

}  // namespace coretest
