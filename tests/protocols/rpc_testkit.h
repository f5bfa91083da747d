// An engine with the RPC client and its jobs, whose RPC channels connect to
// loopback servers on 127.0.0.1, driven as the session layer drives it:
// channels queried by name, virtual users created and removed, invokes by
// class name, completions from the default job queue; and the test relation
// module that records what the engine tells it.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loopback/inet.h"
#include "engine_jobs.h"
#include "roved.h"
#include "rovedcore.h"
#include "taclientrpc.h"
#include "tajobtime.h"
#include "tapeer.h"
#include "tarpcuser.h"
#include "temp_folder.h"

namespace rpckit {

// The test relation module's record of events.
struct Relation {
    template <class F>
    static F Export(const char* lpszName) {
        void* hModule = dlopen(TEST_RELATION_MODULE, RTLD_NOW | RTLD_NOLOAD);
        if (hModule == nullptr) return nullptr;
        F pfn = reinterpret_cast<F>(dlsym(hModule, lpszName));
        dlclose(hModule);
        return pfn;
    }
    static std::string Events() {
        auto pfn = Export<const char* (*)()>("RelationEvents");
        return pfn != nullptr ? pfn() : "<no module>";
    }
    static void* Data(int nIndex) {
        auto pfn = Export<void* (*)(int)>("RelationEventData");
        return pfn != nullptr ? pfn(nIndex) : nullptr;
    }
    static void Reset() {
        if (auto pfn = Export<void (*)()>("RelationReset")) pfn();
    }
};

class Engine : public EngineJobs {
public:
    // Two servers, A and B. channels: the RPCGroup's hosts, given the
    // servers' ports (clusters 7 = A and B, 8 = B, 9 = A).
    explicit Engine(const std::function<std::string()>& channels = {},
                    const std::function<void(loopback::InetServer&)>& setup = {}) {
        for (int i = 0; i < 2; ++i) {
            loopback::InetConfig config;
            config.data_folder = dir / (i == 0 ? "a" : "b");
            servers[i] = std::make_unique<loopback::InetServer>(config);
            if (setup) setup(*servers[i]);
            if (!servers[i]->Start()) return;
        }
        TARegisterPeerClass(RTCLASS(CTAPeer));
        TARegisterAppLayerJobs();
        TARegisterRpcClasses();
        const std::string a = std::to_string(servers[0]->port());
        const std::string b = std::to_string(servers[1]->port());
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine><ClusterGroup>"
            "<Cluster ID=\"7\"><Host ID=\"1\" Addr=\"127.0.0.1\" Port=\"" +
            a +
            "\" CN=\"2\"/>"
            "<Host ID=\"2\" Addr=\"127.0.0.1\" Port=\"" +
            b +
            "\" CN=\"1\"/></Cluster>"
            "<Cluster ID=\"8\"><Host ID=\"3\" Addr=\"127.0.0.1\" Port=\"" +
            b +
            "\" CN=\"2\"/>"
            "</Cluster>"
            "<Cluster ID=\"9\"><Host ID=\"4\" Addr=\"127.0.0.1\" Port=\"" +
            a +
            "\"/></Cluster>"
            "</ClusterGroup>"
            "<JobOptionRIGroup><Route Call=\"route\" Cluster=\"routes\"/></JobOptionRIGroup>"
            "<RPCGroup RelationModule=\"" TEST_RELATION_MODULE "\">" +
            (channels ? channels() : std::string()) + "</RPCGroup></TAEngine>\n";
        const std::string work = dir.Path() + "/";
        handle = CTAEngine::CreateInstance(xml.c_str(), (DWORD)xml.size(), work.c_str(), "");
        if (handle == nullptr) return;
        engine = handle->GetEngine();
        char szError[128] = {0};
        started = engine->StartupEx(szError, sizeof(szError)) != FALSE;
        Relation::Reset();
    }
    ~Engine() {
        if (engine != nullptr) {
            while (zav::roved::IJob* p = Completed(100)) p->Release();
            engine->ShutdownEx(5);
            engine->ClearupEx();
        }
        if (handle != nullptr) handle->Release();
        for (auto& s : servers)
            if (s) s->Stop();
    }

    // The channel's clients.
    std::vector<CTAClientRPC*> Clients(const char* lpszChannel) {
        std::vector<CTAClientRPC*> out;
        CTAClientGroup* pGroup = engine->FindChannel(lpszChannel);
        for (UINT i = 0; pGroup != nullptr && i < pGroup->GetClientCount(); ++i)
            out.push_back(dynamic_cast<CTAClientRPC*>(pGroup->GetClientAt(i)));
        return out;
    }
    bool AllReady(const char* lpszChannel) {
        const ::testing::AssertionResult ready = WaitUntil([&] {
            for (CTAClientRPC* p : Clients(lpszChannel))
                if (p == nullptr || p->GetStepState() != TARPC_STEP_READY) return false;
            return true;
        });
        if (!ready) {
            std::string states;
            for (CTAClientRPC* p : Clients(lpszChannel))
                states += p != nullptr ? std::to_string(p->GetStepState()) + " " : "none ";
            ADD_FAILURE() << ready.message() << "; step states of " << lpszChannel << ": "
                          << states;
        }
        return static_cast<bool>(ready);
    }

    // A client made by type with the identity's protection level and
    // opened with the composite job; its result.
    zav::roved::IClient* OpenClient(DWORD dwCluster, const std::string& user = "loopback",
                                    const std::string& password = "loopback",
                                    DWORD* pdwType = nullptr, DWORD* pdwCode = nullptr,
                                    std::string* pText = nullptr, unsigned uLevel = 0) {
        zav::roved::IClient* c = handle->CreateClient("CT_RPC", dwCluster);
        if (c == nullptr) return nullptr;
        c->_set("IdentityInfo", "dev", "build", 120u, "1.0", 1u, 0u, uLevel, 0u, 0u, "zav",
                user.c_str(), password.c_str());
        c->_set("ServerID", 7u);
        zav::roved::IJob* done = Run(NewJob(c, "CTAJob_OpenRPCEx"));
        const DWORD dwType = done != nullptr ? Type(done) : 0xFFFFFFFF;
        if (pdwType != nullptr) *pdwType = dwType;
        if (pdwCode != nullptr) *pdwCode = done != nullptr ? Code(done) : 0;
        if (pText != nullptr) *pText = done != nullptr ? Text(done) : "";
        if (done != nullptr) done->Release();
        return c;
    }

    // A user with the creator's reference; its fields set by property.
    CTARpcUserInfo* NewUser(const char* lpszUID) {
        auto* p = static_cast<CTARpcUserInfo*>(
            handle->CreateRpcUser("data", "device", "build", "10.1.2.3", "203.0.113.5",
                                  "00-1A-2B-3C-4D-5E", 120, "1.2.3", 7, 1));
        if (p != nullptr) p->_set("UID", lpszUID);
        return p;
    }

    zav::roved::IJob* NewJob(zav::roved::IClient* c, const char* lpszClass,
                             zav::roved::IJobQueue* pQueue = nullptr) {
        return handle->CreateJob(c, lpszClass, 0, 0, 0, pQueue);
    }
    // An invoke of the service for the user, executed (the caller keeps
    // its reference).
    zav::roved::IJob* Invoke(zav::roved::IClient* c, DWORD dwVUID, const char* lpszName,
                             const std::string& params = "",
                             zav::roved::IJobQueue* pQueue = nullptr) {
        zav::roved::IJob* j = NewJob(c, "CTAJob_RPCInvoke", pQueue);
        if (j == nullptr) return nullptr;
        j->_set("Body", dwVUID, "CT_KwL", lpszName, params.data(), (DWORD)params.size());
        j->Execute();
        return j;
    }

    UINT Transactions() { return engine->GetRpcUsers()->GetTransCount(); }

    static CTAClientRPC* RPC(zav::roved::IClient* c) {
        return c != nullptr ? dynamic_cast<CTAClientRPC*>(CTAClient::FromIClient(c)) : nullptr;
    }

    zav::roved::IEngine* JobEngine() override { return handle; }

    TempFolder dir;
    std::unique_ptr<loopback::InetServer> servers[2];
    zav::roved::Engine* handle = nullptr;
    CTAEngine* engine = nullptr;
    bool started = false;
};

}  // namespace rpckit
