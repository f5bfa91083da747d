// Generic trading calls ("CTAJob_DI50_FuncCall", the position query of the
// 27-byte option form, three rows read into the job's dataset) through the
// engine over one "CT_5X" connection to the loopback trading server, after
// server info, key negotiation (session cipher on) and the identity check;
// beside the INET named-service call over one protected INET connection in
// the same run. One call at a time gives p50 and p99 latency; 32 in flight
// give calls per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "inet_calls.h"
#include "loopback/trading.h"
#include "taclient5x.h"
#include "tcclient.h"
#include "tcregister.h"

namespace {

struct TradingCalls {
    std::string dir;
    std::unique_ptr<loopback::TradingServer> server;
    CTAEngine* engine = nullptr;
    CTAClient5X* client = nullptr;
    bool ready = false;

    TradingCalls() {
        char tmpl[] = "/tmp/tradingbench-XXXXXX";
        dir = mkdtemp(tmpl);
        loopback::TradingConfig config;
        config.data_folder = dir + "/srv";
        server = std::make_unique<loopback::TradingServer>(config);
        if (!server->Start()) return;
        TARegisterAppLayerJobs();
        TARegister5xClasses();
        TARegisterPeerClass(RTCLASS(CTAPeer));
        TcRegisterTradingModel();
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine><DAVAV Enable=\"1\" HomePath=\"" +
            dir + "/\" WorkPath=\"" + dir + "/\"/><ClusterGroup><Cluster ID=\"7\" Name=\"trade\" " +
            "DefHost=\"1\"><Host ID=\"1\" Name=\"t1\" Addr=\"127.0.0.1\" Port=\"" +
            std::to_string(server->port()) + "\"/></Cluster></ClusterGroup></TAEngine>\n";
        const std::string work = dir + "/";
        zav::roved::Engine* handle =
            CTAEngine::CreateInstance(xml.c_str(), (DWORD)xml.size(), work.c_str(), "");
        if (handle == nullptr) return;
        engine = handle->GetEngine();
        char err[128];
        if (!engine->StartupEx(err, sizeof(err))) return;
        client =
            static_cast<CTAClient5X*>(CTAClient::FromIClient(engine->CreateClient("CT_5X", 7)));
        ready = LogIn();
    }
    // The job of the class run to its end: its error type (0: success).
    DWORD Run(const char* cls) {
        zav::roved::IJob* j = engine->CreateJob(client, cls, 0, 0, 0, nullptr);
        if (j == nullptr) return 99;
        j->Execute();
        j->Release();
        return benchkit::WaitCompleted(engine, cls);
    }
    bool LogIn() {
        if (Run("CTAJob_Open") != 0) return false;
        client->_set("State", (DWORD)TcStateConnecting);
        if (Run("CTAJob_DI50_GetServerInfo") != 0 || Run("CTAJob_DI50_PreLogin") != 0) return false;
        CTcClient* tc = client->GetTcClient();
        snprintf(tc->m_szUserID, sizeof(tc->m_szUserID), "%s", config().default_aid.c_str());
        client->_set("JYMM", config().default_password.c_str());
        client->_set("TXMM", config().default_password.c_str());
        if (Run("CTAJob_DI50_Login") != 0) return false;
        client->_set("State", (DWORD)TcStateOnline);
        // The calls need only the dictionaries, not their download.
        for (BYTE type = 0; type < 3; ++type) {
            const auto& d = server->Dictionary(type);
            tc->SetDict(type, d.data(), (DWORD)d.size());
        }
        CSkepPeer* peer = client->GetPeer(nullptr);
        const bool ciphered = peer != nullptr && peer->IsSessionCipherActive();
        if (peer != nullptr) peer->Release();
        return ciphered;
    }
    static const loopback::TradingConfig& config() {
        static const loopback::TradingConfig c;
        return c;
    }
    zav::roved::IJob* Call() {
        zav::roved::IJob* j = engine->CreateJob(client, "CTAJob_DI50_FuncCall", 0, 0, 0, nullptr);
        j->_set("FuncType", (DWORD)0);
        j->_set("FuncID", (DWORD)loopback::kTcFnPositions);
        const UINT_PTR record[] = {1203, (UINT_PTR) "6.03.2", 0};
        j->_set("ParamString", record);
        return j;
    }
    static TradingCalls& Shared() {
        static TradingCalls* s = new TradingCalls();
        return *s;
    }
};

void BM_InetNamedService(benchmark::State& state) { benchkit::InetCalls::Run(state, true); }

void BM_TradingFuncCall(benchmark::State& state) {
    TradingCalls& s = TradingCalls::Shared();
    if (!s.ready) {
        state.SkipWithError("the trading log-in failed");
        return;
    }
    int failed = 0;
    benchkit::TimeCalls(
        state,
        [&](int) {
            zav::roved::IJob* j = s.Call();
            j->Execute();
            j->Release();
        },
        [&] {
            if (benchkit::WaitCompleted(s.engine, "CTAJob_DI50_FuncCall") != 0) ++failed;
        });
    // Every call must have read its answer, or the figures mean nothing.
    if (failed != 0) state.SkipWithError("trading calls failed");
}

BENCHMARK(BM_InetNamedService)->Arg(1)->Arg(32)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TradingFuncCall)->Arg(1)->Arg(32)->Iterations(1)->UseRealTime();

}  // namespace
