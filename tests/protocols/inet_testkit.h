// An engine with the INET client and its jobs, started against the loopback
// server's INET side on 127.0.0.1, driven the way the session layer drives
// it: clients and jobs by name, properties, the default job queue.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loopback/inet.h"
#include "engine_jobs.h"
#include "roved.h"
#include "rovedcore.h"
#include "taclientmc.h"
#include "tajobtime.h"
#include "tapeer.h"
#include "temp_folder.h"

namespace inetkit {

// Identity values of a test client.
struct IdentityOptions {
    unsigned client_type = 10;
    unsigned level = 2;
    int weak = 1;
    std::string oem = "loopback";
    std::string login_id;
    std::string password;
};

class Engine : public EngineJobs {
public:
    // The server keeps its keys and root certificate in "srv/" of the work
    // folder, where the engine's configuration finds the certificate.
    // extra: further elements of the engine's configuration document.
    explicit Engine(std::function<void(loopback::InetServer&)> setup = {},
                    const std::string& extra = "")
        : m_strExtra(extra) {
        loopback::InetConfig config;
        config.data_folder = dir / "srv";
        server = std::make_unique<loopback::InetServer>(config);
        if (setup) setup(*server);
        if (!server->Start()) return;
        StartEngine(server->port());
    }
    // With a server of the test's own, started by the function on the
    // folder given (it answers its port, 0 when it could not start).
    Engine(int, const std::function<uint16_t(const std::string&)>& start) {
        const uint16_t port = start(dir / "srv");
        if (port != 0) StartEngine(port);
    }
    void StartEngine(uint16_t port) {
        TARegisterPeerClass(RTCLASS(CTAPeer));
        TARegisterAppLayerJobs();
        TARegisterInetClasses();
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
            "<CertRoot><Root Path=\"srv/\"/></CertRoot>" +
            m_strExtra +
            "<ClusterGroup><Cluster ID=\"7\" Name=\"quotes\" DefHost=\"1\">"
            "<Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
            std::to_string(port) + "\"/></Cluster></ClusterGroup></TAEngine>\n";
        const std::string work = dir.Path() + "/";
        handle = CTAEngine::CreateInstance(xml.c_str(), (DWORD)xml.size(), work.c_str(), "");
        if (handle == nullptr) return;
        engine = handle->GetEngine();
        char szError[128] = {0};
        started = engine->StartupEx(szError, sizeof(szError)) != FALSE;
    }
    ~Engine() {
        if (engine != nullptr) {
            // Jobs still queued would keep the engine alive past its end;
            // notices of connections that end now come within the bound.
            while (zav::roved::IJob* p = Completed(100)) p->Release();
            engine->ShutdownEx(5);
            engine->ClearupEx();
        }
        if (handle != nullptr) handle->Release();
        if (server) server->Stop();
    }

    zav::roved::IClient* NewClient(const IdentityOptions& id = {}) {
        zav::roved::IClient* p = engine->CreateClient("CT_INET", 7);
        if (p == nullptr) return nullptr;
        p->_set("IdentityInfo", "dev", "build", id.client_type, "1.0", 1u, 0u, id.level, id.weak,
                0u, id.oem.c_str(), id.login_id.c_str(), id.password.c_str());
        return p;
    }
    zav::roved::IJob* NewJob(zav::roved::IClient* pClient, const char* lpszClass) {
        return engine->CreateJob(pClient, lpszClass, 0, 0, 0, nullptr);
    }
    // Opens the client with the composite job; its result type, code, text.
    DWORD Open(zav::roved::IClient* pClient, const char* const* ppAccount, DWORD* pdwCode = nullptr,
               std::string* pText = nullptr, DWORD* pdwServerNow = nullptr) {
        zav::roved::IJob* pJob = NewJob(pClient, "CTAJob_OpenEx");
        if (pJob == nullptr) return 0xFFFFFFFF;
        if (ppAccount != nullptr) pJob->_set("HasCheckACC", ppAccount);
        zav::roved::IJob* pDone = Run(pJob);
        if (pDone == nullptr) return 0xFFFFFFFF;
        const DWORD dwType = Type(pDone);
        if (pdwCode != nullptr) pDone->_get("ErrCode", pdwCode);
        if (pText != nullptr) *pText = Text(pDone);
        if (pdwServerNow != nullptr) pDone->_get("ServerNow", pdwServerNow);
        pDone->Release();
        return dwType;
    }

    zav::roved::IEngine* JobEngine() override { return handle; }

    std::string m_strExtra;
    TempFolder dir;
    std::unique_ptr<loopback::InetServer> server;
    zav::roved::Engine* handle = nullptr;
    CTAEngine* engine = nullptr;
    bool started = false;
};

// The default test account of the loopback server.
inline const char* const* DefaultAccount() {
    static const char* const k[] = {"1", "2", "loopback", "sid", "loopback", "r", "l"};
    return k;
}

}  // namespace inetkit
