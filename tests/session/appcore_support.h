// A client home folder made from the session fixtures for the application
// core: the configuration pack copied into home/ (roved.xml pointed at the
// in-process loopback server), the app information naming its folders
// (home_app_info.h), and readers of the log the core writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "home_app_info.h"
#include "localcfg.h"
#include "loopback/inet.h"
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
