// The upgrade service on a quote session of the real engine against the
// loopback server's version service: the server, a logged-in session, the
// service with its folders (home/ and home/tmp/) and datacache.json, and the
// local events the service posts, read back as the bridge would get them.
#pragma once

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clibmisc/rsmanager.h"
#include "clock/clock.h"
#include "datasvc_fakes.h"
#include "loopback/inet.h"
#include "loopback/upgrade.h"
#include "session_fixture.h"
#include "session_loopback_support.h"
#include "temp_folder.h"
#include "upgradeservice.h"
#include "zavsession.h"

namespace upgradetest {

inline std::string Md5Hex(const std::string& data) {
    unsigned char digest[16];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr);
    char sz[33];
    for (int i = 0; i < 16; ++i) snprintf(sz + i * 2, 3, "%02x", digest[i]);
    return sz;
}

inline std::string ZipFixture(const char* lpszName) {
    return TempFolder::Read(std::string(CLIENT_TEST_DATA) + "/zip/" + lpszName);
}

inline loopback::Bytes ToBytes(const std::string& s) { return loopback::Bytes(s.begin(), s.end()); }

// One local event of the service: its name and what it carried.
struct Event {
    std::string strName;  // "UPDS_progress", "UPDS_Done", "UpgradeService"
    DWORD dwErrType = 0;
    std::string strBody;  // the IX body with the JSON content and the return line
    bool Has(const std::string& s) const { return strBody.find(s) != std::string::npos; }
    long Number(const char* lpszKey) const {
        const size_t n = strBody.find(std::string("\"") + lpszKey + "\":");
        return n == std::string::npos ? -1 : atol(strBody.c_str() + n + strlen(lpszKey) + 3);
    }
};

class UpgradeOnLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        loopback::InetConfig config;
        config.data_folder = m_dir / "srv";
        m_server = std::make_unique<loopback::InetServer>(config);
        m_versions.Register(*m_server);
        ASSERT_TRUE(m_server->Start());
        m_core.m_strHome = m_dir.Path() + "/";
        m_manager = std::make_unique<loopsession::GatedManager>(&m_core);
        const std::string strXml =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
            "<CertRoot><Root Path=\"srv/\"/></CertRoot>"
            "<ClusterGroup><Cluster ID=\"100\" Name=\"quotes\" DefHost=\"1\">"
            "<Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
            std::to_string(m_server->port()) + "\"/></Cluster></ClusterGroup></TAEngine>\n";
        ASSERT_EQ(0u, m_manager->StartEngine(strXml.c_str()));
        m_pSession = static_cast<CZAVSession*>(m_manager->CreateSession("HQSession"));
        ASSERT_NE(nullptr, m_pSession);
        m_collector.Bind(m_pSession);
        loopsession::SetQuoteSessionOptions(m_pSession, 20000, 5);
        ASSERT_EQ(1, m_pSession->Open(&m_collector, 0, "100"));
        m_pSession->Connect();
        ASSERT_TRUE(m_collector.WaitFor(SE_CONNECTED, nullptr)) << m_collector.Seen();
        m_pSession->LoginSucceeded();

        std::filesystem::create_directories(m_dir / "home/tmp");
        m_client = std::make_unique<dsfake::Client>(m_pSession);
        m_appCore =
            std::make_unique<dsfake::AppCore>(m_pSession, m_client.get(), m_dir / "home/tmp/");
        m_appCore->m_strHome = m_dir / "home/";
        m_appCore->m_strDevice = "apple";
        m_appCore->m_pRS = &m_rs;
        m_appCore->m_open = [this](const char*) -> zav::mobile::ILocalCfg* { return &m_dataCache; };
        NewService();
    }
    void TearDown() override {
        m_collector.Unbind();
        if (m_manager) {
            m_manager->Shutdown();
            m_manager.reset();
        }
        m_service.reset();
        m_retired.clear();
        if (m_server) m_server->Stop();
    }

    // A service as a restarted client makes it (the records stay).
    void NewService() {
        // The old one stops listening; it is kept until the engine has
        // stopped, as a data service lives as long as its client.
        if (m_service) {
            m_pSession->RemoveEventHook(m_service.get());
            m_retired.push_back(std::move(m_service));
        }
        m_service = std::make_unique<zav::mobile::CUpgradeService>(m_client.get(), m_appCore.get());
        m_service->SetRangeLength(4096);
        m_service->SetOption("Param", 0, "apple", "5.03");
        m_service->SetOption("ExpandParam", 1, 0);
    }

    // Runs the service and gathers its events until `done` holds for them.
    std::vector<Event> RunUntil(const std::function<bool(const std::vector<Event>&)>& done) {
        std::vector<Event> events;
        EXPECT_EQ(0, m_service->Run(0, "", 0));
        while (!done(events)) {
            loopsession::Delivered d;
            if (!m_collector.WaitFor(SE_JOBDONE, &d)) {
                ADD_FAILURE() << "no further event of the upgrade after " << events.size();
                break;
            }
            Event e;
            for (const char* lpsz : {"UPDS_progress", "UPDS_Done", "UpgradeService"})
                if (d.strBody.find(std::string("Local:") + lpsz) != std::string::npos)
                    e.strName = lpsz;
            if (e.strName.empty()) continue;
            e.dwErrType = d.dwErrType;
            e.strBody = d.strBody;
            events.push_back(e);
        }
        Quiesce();
        return events;
    }
    // Waits until the completion that posted the last event has ended: the
    // engine hands completions over one at a time, so an echo answered
    // after it comes after everything that completion did.
    void Quiesce() {
        zav::roved::IJob* pJob = m_pSession->CreateJob("CTAJob_InetKwL", 0, 5);
        ASSERT_NE(nullptr, pJob);
        pJob->_set("Name", "echo");
        pJob->_set("Body", "quiet", 5u);
        m_pSession->SendJob(pJob);
        pJob->Release();
        loopsession::Delivered d;
        while (m_collector.WaitFor(SE_JOBDONE, &d))
            if (d.strBody == "quiet") return;
        ADD_FAILURE() << "the echo did not come back";
    }
    static bool EndsWith(const std::vector<Event>& events, const char* lpszName) {
        return !events.empty() && events.back().strName == lpszName;
    }
    std::string Record(const std::string& strPackage, const char* lpszKey) {
        char sz[600] = "";
        m_dataCache.GetString(("Upgrade/" + strPackage).c_str(), lpszKey, sz, sizeof(sz),
                              LOCALCFG_NOROW, 0);
        return sz;
    }

    clib::ManualClock m_clock;
    clib::ScopedClock m_scoped{&m_clock};
    TempFolder m_dir;
    std::unique_ptr<loopback::InetServer> m_server;
    loopback::UpgradeService m_versions;
    fake::AppCore m_core;
    std::unique_ptr<loopsession::GatedManager> m_manager;
    loopsession::Collector m_collector;
    CZAVSession* m_pSession = nullptr;
    CSysRSManager m_rs{nullptr};
    CCfgJson m_dataCache{CfgType_MemCache, "", FALSE, FALSE};
    std::unique_ptr<dsfake::Client> m_client;
    std::unique_ptr<dsfake::AppCore> m_appCore;
    std::unique_ptr<zav::mobile::CUpgradeService> m_service;
    std::vector<std::unique_ptr<zav::mobile::CUpgradeService>> m_retired;
};

}  // namespace upgradetest
