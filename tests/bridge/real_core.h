// An application core over the real engine session manager and engine: the
// engine starts from a configuration naming the loopback server's INET
// side as clusters 100 and 200 and its 5X-over-HTTP side as cluster 102,
// and each per-session client holds the session the engine session manager
// made for it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "loopback/http5x.h"
#include "loopback/inet.h"
#include "rovedcore.h"
#include "session_app_core.h"
#include "taclient5xh.h"
#include "taclientmc.h"
#include "tajobtime.h"
#include "tapeer.h"
#include "temp_folder.h"
#include "zavssmanager.h"

namespace realcore {

using namespace zav::mobile;

// The engine session manager with the engine made in the test's folder.
class Manager final : public CZAVSSManager {
public:
    explicit Manager(std::string home) : CZAVSSManager(nullptr), m_home(std::move(home)) {}

protected:
    zav::roved::IEngine* CreateEngine(const char* lpszXml, DWORD dwLength, const char*) override {
        return CTAEngine::CreateInstance(lpszXml, dwLength, m_home.c_str(), "");
    }

private:
    std::string m_home;
};

class Client final : public IMBClient {
public:
    explicit Client(ISession* pSession) : m_pSession(pSession) {}
    ISession* GetSession() override { return m_pSession; }
    DWORD GetClientType() override { return 0; }
    const char* GetUserPath() override { return ""; }
    const char* GetUserDataPath() override { return ""; }
    ILocalCfg* GetUserSetCfg() override { return nullptr; }
    ILocalCfg* GetCacheCfg() override { return nullptr; }
    ILocalCfg* GetMemCacheCfg() override { return nullptr; }
    ILocalCfg* OpenUserCfg(const char*, DWORD, BOOL) override { return nullptr; }
    void CloseUserCfg(const char*) override {}
    void AddEventHook(IEventHook*) override {}
    void RemoveEventHook(IEventHook*) override {}
    int AddCfgHook(const char*, IConfigHook*) override { return 0; }
    int RemoveCfgHook(const char*, IConfigHook*) override { return 0; }
    IDataService* GetDataService(const char*) override { return nullptr; }
    void SetLoginInfo(const char* lpszZavID, const char*, const char*, DWORD) override {
        m_zavID = lpszZavID;
    }
    DWORD GetFirmQSID() override { return 0; }
    const char* GetBranch() override { return ""; }
    const char* GetUID() override { return ""; }
    const char* GetZavID() override { return m_zavID.c_str(); }
    const char* GetSessionName() override { return m_pSession->GetName(); }

    ISession* m_pSession;
    std::string m_zavID;
};

// How the 5X-over-HTTP server hands out its key: unsigned, signed by the
// INET server's root key (whose certificate is "ZAV.pfx"), or with that
// key's signature over other bytes.
enum class TradeKey { kUnsigned, kSigned, kMissigned };

class Core final : public SessionAppCore {
public:
    // The server keeps its keys and root certificate "ZAV.pfx" in "srv/"
    // of the work folder, where the engine's configuration finds it.
    // settings: further elements of the engine configuration; certRoot:
    // the folder of root certificates, below the work folder.
    explicit Core(std::string settings = "", std::string certRoot = "srv/",
                  TradeKey tradeKey = TradeKey::kUnsigned)
        : m_settings(std::move(settings)), m_certRoot(std::move(certRoot)) {
        loopback::InetConfig config;
        config.data_folder = dir.Path() + "/srv";
        config.keys.oem_name = "ZAV";
        server = std::make_unique<loopback::InetServer>(config);
        loopback::Http5xConfig config5x;
        config5x.data_folder = dir.Path() + "/srv5x";
        if (tradeKey != TradeKey::kUnsigned) {
            config5x.sign_key = [this, tradeKey](const loopback::Bytes& key) {
                loopback::Bytes signed_bytes = key;
                if (tradeKey == TradeKey::kMissigned) signed_bytes.push_back(0);
                return server->keys().Sign(signed_bytes);
            };
        }
        std::filesystem::create_directories(config5x.data_folder);
        server5x = std::make_unique<loopback::Http5xServer>(config5x);
    }
    ~Core() override {
        m_clients.clear();
        if (m_pManager) m_pManager->Shutdown();
        m_pManager.reset();
        if (server) server->Stop();
        if (server5x) server5x->Stop();
    }
    bool StartServer() { return server->Start() && server5x->Start(); }

    int Init(IAppInfo*) override {
        TARegisterPeerClass(RTCLASS(CTAPeer));
        TARegisterAppLayerJobs();
        TARegisterInetClasses();
        TARegister5xhClasses();
        const std::string port = std::to_string(server->port());
        const std::string port5x = std::to_string(server5x->port());
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
            "<CertRoot><Root Path=\"" +
            m_certRoot + "\"/></CertRoot>" + m_settings +
            "<ClusterGroup>"
            "<Cluster ID=\"100\" Name=\"quotes\" DefHost=\"1\">"
            "<Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
            port +
            "\"/></Cluster>"
            "<Cluster ID=\"200\" Name=\"quotes2\" DefHost=\"1\">"
            "<Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
            port +
            "\"/></Cluster>"
            "<Cluster ID=\"102\" Name=\"trade\" DefHost=\"1\">"
            "<Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
            port5x +
            "\"/></Cluster>"
            "</ClusterGroup></TAEngine>\n";
        m_pManager = std::make_unique<Manager>(dir.Path() + "/");
        return (int)m_pManager->StartEngine(xml.c_str());
    }
    ISessionManager* GetSessionManager() override { return m_pManager.get(); }
    IMBClient* CreateMBClient(DWORD, const char* lpszName) override {
        ISession* pSession = m_pManager->CreateSession(lpszName);
        if (pSession == nullptr) return nullptr;
        m_clients[lpszName] = std::make_unique<Client>(pSession);
        return m_clients[lpszName].get();
    }
    void DeleteMBClient(const char* lpszName) override {
        const std::string name = lpszName;
        m_clients.erase(name);
        m_pManager->DestroySession(name.c_str());
    }
    IMBClient* FindClientBySessionName(const char* lpszName) override {
        auto it = m_clients.find(lpszName);
        return it == m_clients.end() ? nullptr : it->second.get();
    }
    IMBClient* FindClientBySession(ISession* pSession) override {
        for (auto& kv : m_clients)
            if (kv.second->GetSession() == pSession) return kv.second.get();
        return nullptr;
    }
    ILocalCfg* GetSystemCfg() override { return nullptr; }
    ILocalCfg* GetRovedCfg() override { return nullptr; }
    IDataService* GetDataService(IMBClient*, const char*) override { return nullptr; }
    void SetSessionPolicy(const char*, const char*, BOOL) override {}
    void SetNetworkStatus(DWORD) override {}
    void OnTimer() override {}
    const char* ErrorText(int) override { return ""; }

    std::string m_settings, m_certRoot;
    TempFolder dir;
    std::unique_ptr<loopback::InetServer> server;
    std::unique_ptr<loopback::Http5xServer> server5x;
    std::unique_ptr<Manager> m_pManager;
    std::map<std::string, std::unique_ptr<Client>> m_clients;
};

}  // namespace realcore
