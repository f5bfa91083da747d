// The 5X client ("CT_5X") through the engine's public interfaces against
// loopback trading servers started in this process: its trading client and
// the properties it answers for it, the load and heartbeat requests of the
// family, and the choice of a host among several instances by rule, by
// parallel connects and by the load probe (with and without entry-point
// balancing), refused and busy hosts included.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "loopback/trading.h"
#include "roved.h"
#include "rovedcore.h"
#include "taclient5x.h"
#include "tajobopen.h"
#include "tajobtime.h"
#include "tapeer.h"
#include "tcclient.h"
#include "tcregister.h"
#include "temp_folder.h"

namespace {

struct Instance {
    std::string address;
    uint32_t current, maximum;
    bool busy = false;
    uint32_t delay = 0;
};

class Trading5xClientTest : public ::testing::Test {
protected:
    // Starts one trading server per instance (each on its own loopback
    // address) and an engine whose cluster 7 lists them in that order.
    void Start(const std::vector<Instance>& instances, const std::string& cluster_attributes,
               const std::string& settings, bool trading = true, int def_host = 1) {
        for (const Instance& i : instances) {
            loopback::TradingConfig config;
            config.data_folder = folder_.Path();
            auto server = std::make_unique<loopback::TradingServer>(config);
            server->server().SetAddress(i.address);
            server->SetLoad(i.current, i.maximum, i.busy, i.delay);
            ASSERT_TRUE(server->Start());
            servers_.push_back(std::move(server));
        }
        TARegisterAppLayerJobs();
        TARegister5xClasses();
        TARegisterPeerClass(RTCLASS(CTAPeer));
        if (trading) TcRegisterTradingModel();
        std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>" + settings;
        if (trading)
            xml += "<DAVAV Enable=\"1\" HomePath=\"" + folder_.Path() + "\" WorkPath=\"" +
                   folder_.Path() + "\"/>";
        xml += "<ClusterGroup><Cluster ID=\"7\" Name=\"trade\" DefHost=\"" +
               std::to_string(def_host) + "\" " + cluster_attributes + ">";
        for (size_t n = 0; n < servers_.size(); ++n)
            xml += "<Host ID=\"" + std::to_string(n + 1) + "\" Name=\"t" + std::to_string(n + 1) +
                   "\" Addr=\"" + instances[n].address + "\" Port=\"" +
                   std::to_string(servers_[n]->port()) + "\"/>";
        xml += "</Cluster></ClusterGroup></TAEngine>\n";
        handle_ = CTAEngine::CreateInstance(xml.c_str(), (DWORD)xml.size(),
                                            (engineFolder_.Path() + "/").c_str(), "");
        ASSERT_NE(nullptr, handle_);
        engine_ = handle_->GetEngine();
        char szError[128] = {0};
        ASSERT_TRUE(engine_->StartupEx(szError, sizeof(szError))) << szError;
        zav::roved::IClient* p = engine_->CreateClient("CT_5X", 7);
        ASSERT_NE(nullptr, p);
        client_ = static_cast<CTAClient5X*>(CTAClient::FromIClient(p));
    }

    void TearDown() override {
        if (client_ != nullptr) client_->Release();
        if (engine_ != nullptr) {
            engine_->ShutdownEx(5);
            engine_->ClearupEx();
        }
        if (handle_ != nullptr) handle_->Release();
        for (auto& s : servers_) s->Stop();
        TARegisterTradeModelFactory(NULL);
    }

    CTAOriginJob* Completed(const char* lpszClass, int nMilliseconds = 15000) {
        for (;;) {
            DWORD dwError = 0;
            zav::roved::IJob* p =
                engine_->QueryJobQueue(nullptr)->GetCompletedJob(nMilliseconds, &dwError);
            if (p == nullptr) return nullptr;
            CTAOriginJob* pJob = CTAJob::FromIJob(p)->ToOriginJob();
            if (strcmp(pJob->GetClassName(), lpszClass) == 0) return pJob;
            pJob->Release();
        }
    }

    struct Result {
        DWORD type = 99, code = 99, mode = 99;
        std::string text, loader;
    };
    Result Run(const char* lpszClass) {
        Result r;
        zav::roved::IJob* pJob = engine_->CreateJob(client_, lpszClass, 0, 0, 0, nullptr);
        EXPECT_NE(nullptr, pJob);
        if (pJob == nullptr) return r;
        pJob->Execute();
        pJob->Release();
        CTAOriginJob* pDone = Completed(lpszClass);
        EXPECT_NE(nullptr, pDone) << lpszClass;
        if (pDone == nullptr) return r;
        r.type = pDone->GetResultType();
        r.code = pDone->GetResultCode();
        r.text = pDone->GetResultText();
        if (CTAJob_Open* pOpen = dynamic_cast<CTAJob_Open*>(pDone)) {
            r.mode = pOpen->GetTaskMode();
            r.loader = pOpen->GetLoaderInfo();
        }
        pDone->Release();
        return r;
    }
    std::string BoundAddress() {
        CSkepPeer* pPeer = client_->GetPeer(nullptr);
        if (pPeer == nullptr) return "";
        std::string s = pPeer->GetHostAddress();
        pPeer->Release();
        return s;
    }

    TempFolder folder_, engineFolder_;
    std::vector<std::unique_ptr<loopback::TradingServer>> servers_;
    zav::roved::Engine* handle_ = nullptr;
    CTAEngine* engine_ = nullptr;
    CTAClient5X* client_ = nullptr;
};

TEST_F(Trading5xClientTest, ConnectsByRuleKeepsAliveAndAnswersForItsTradingClient) {
    Start({{"127.0.0.1", 1, 100}, {"127.0.0.2", 1, 100}}, "", "", true, 2);
    ASSERT_NE(client_->GetTcClient(), nullptr);
    EXPECT_EQ(client_->GetTcCliModel(), engine_->GetTradeModel());

    const Result open = Run("CTAJob_Open");
    ASSERT_EQ(open.type, 0u) << open.code << " " << open.text;
    EXPECT_EQ(open.mode, (DWORD)TASK_DIRECT_CONNECT);
    EXPECT_EQ(BoundAddress(), "127.0.0.2");  // the cluster's default host
    EXPECT_EQ(client_->GetHostID(), 2u);
    EXPECT_EQ(servers_[1]->Count(loopback::kTcLoad), 1u);

    const Result beat = Run("CTAJob_HeartBeat");
    EXPECT_EQ(beat.type, 0u) << beat.text;
    EXPECT_EQ(servers_[1]->Count(loopback::kTcHeartbeat), 1u);

    // The trading client's properties.
    client_->_set("TXMM", "comm-secret");
    client_->_set("JYMM", "trade-secret");
    char buf[64];
    DWORD length = sizeof(buf);
    client_->_get("TXMM", buf, &length);
    EXPECT_EQ(std::string(buf, length), "comm-secret");
    length = 5;  // a short buffer gets the text cut to it
    client_->_get("JYMM", buf, &length);
    EXPECT_EQ(std::string(buf, length), "trade");
    DWORD value = 0;
    client_->_set("ClientType", (DWORD)99);
    client_->_get("ClientType", &value);
    EXPECT_EQ(value, client_->GetTcClient()->GetClientType());
    EXPECT_NE(value, 99u);
    client_->_set("State", (DWORD)TcStateOnline);
    client_->_get("State", &value);
    EXPECT_EQ(value, (DWORD)TcStateOnline);
    client_->_set("ClientVer", "6.03.2");
    client_->_get("ClientVer", &value);
    EXPECT_EQ(value, client_->GetTcClient()->GetClientVersion());

    EXPECT_EQ(Run("CTAJob_Close").type, 0u);
    EXPECT_TRUE(servers_[1]->server().WaitClosed(1, 5000));
}

TEST_F(Trading5xClientTest, WithoutTradingTheClientStillConnectsAndKeepsItsOwnProperties) {
    Start({{"127.0.0.1", 1, 100}}, "", "", false);
    EXPECT_EQ(client_->GetTcClient(), nullptr);
    EXPECT_EQ(Run("CTAJob_Open").type, 0u);
    // "TXMM" is no property of the base client: nothing is stored.
    client_->_set("TXMM", "comm-secret");
    char buf[32] = "unchanged";
    DWORD length = sizeof(buf);
    client_->_get("TXMM", buf, &length);
    EXPECT_STREQ(buf, "unchanged");
}

// Parallel connects: every host gets the loader request; a busy host is
// refused (10012) and the least loaded of the others is kept.
TEST_F(Trading5xClientTest, ParallelConnectsKeepTheLeastLoadedHost) {
    Start({{"127.0.0.1", 80, 100}, {"127.0.0.2", 5, 100, true}, {"127.0.0.3", 10, 100}},
          "Balance=\"YES\"", "");
    const Result open = Run("CTAJob_Open");
    ASSERT_EQ(open.type, 0u) << open.text;
    EXPECT_EQ(open.mode, (DWORD)TASK_PARALLEL_CONNECT);
    EXPECT_EQ(BoundAddress(), "127.0.0.3") << open.loader;
    EXPECT_EQ(client_->GetHostID(), 3u);
    for (auto& s : servers_) EXPECT_EQ(s->Count(loopback::kTcLoad), 1u);
}

// The load probe over plain sockets: 3000 without entry-point balancing
// (busy bit), 3010 with it (all ones refuse); the host with the best
// figures is connected.
TEST_F(Trading5xClientTest, LoadProbeChoosesAmongInstances) {
    struct Case {
        const char* settings;
        std::vector<Instance> hosts;
        const char* expected;
        uint16_t function;
    } cases[] = {
        {"<Balance UseMT=\"YES\" TimeLimit=\"3000\"/>",
         {{"127.0.0.1", 90, 100}, {"127.0.0.2", 1, 100, true}, {"127.0.0.3", 20, 100}},
         "127.0.0.3",
         loopback::kTcLoad},
        {"<Balance UseMT=\"YES\" ByEPID=\"YES\" TimeLimit=\"3000\"/>",
         {{"127.0.0.1", 1, 100, false, 0xFFFFFFFF}, {"127.0.0.2", 30, 100, false, 10}},
         "127.0.0.2",
         loopback::kTcBranchLoad},
    };
    for (const Case& k : cases) {
        Start(k.hosts, "Balance=\"YES\"", k.settings);
        const Result open = Run("CTAJob_Open");
        ASSERT_EQ(open.type, 0u) << open.text;
        EXPECT_EQ(open.mode, (DWORD)TASK_FIND_FASTEST);
        EXPECT_EQ(BoundAddress(), k.expected) << k.settings << " " << open.loader;
        uint64_t probes = 0;
        for (auto& s : servers_) probes += s->Count(k.function);
        EXPECT_GE(probes, k.hosts.size()) << k.settings;
        TearDown();
        client_ = nullptr;
        engine_ = nullptr;
        handle_ = nullptr;
        servers_.clear();
    }
}

}  // namespace
