// Null jobs through the engine's whole completion path, as the session layer
// drives them: CreateJob -> Execute -> "JobNotify" -> GetCompletedJob ->
// Release, on one and on four calling threads sharing the default queue.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>

#include "rovedcore.h"
#include "tajobtime.h"

namespace {

const char kConfig[] =
    "<TAEngine><ClusterGroup><Cluster ID=\"1\" Name=\"bench\">"
    "<Host ID=\"1\" Addr=\"127.0.0.1\" Port=\"7709\"/></Cluster></ClusterGroup></TAEngine>";

// A client with nothing of a family: null jobs need no connection.
class CBenchClient : public CTAClient {
public:
    static const CRuntimeClass* Class() {
        static const CRuntimeClass s_class = {
            "CBenchClient",
            (UINT)sizeof(CBenchClient),
            &TRTClassOps<CBenchClient>::Create,
            &TRTClassOps<CBenchClient>::Delete,
            &TRTClassOps<CBenchClient>::Construct,
            &TRTClassOps<CBenchClient>::Destruct,
            []() -> const CRuntimeClass* { return RTCLASS(CTAClient); }};
        return &s_class;
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }
};

std::atomic<long> g_nNotified{0};

void OnJobNotify(void*) { g_nNotified.fetch_add(1, std::memory_order_relaxed); }

struct BenchEngine {
    zav::roved::Engine* pEngine = nullptr;
    zav::roved::IJobQueue* pDefault = nullptr;
    zav::roved::IClient* pClient = nullptr;

    BenchEngine() {
        TARegisterAppLayerJobs();
        TARegisterClientClass("CT_INET", CBenchClient::Class(), RTCLASS(CTAIdentity));
        pEngine = CTAEngine::CreateInstance(kConfig, sizeof(kConfig) - 1, "/tmp/", "");
        char szError[128] = {0};
        if (pEngine == nullptr || !pEngine->StartupEx(szError, sizeof(szError))) {
            fprintf(stderr, "engine start failed: %s\n", szError);
            return;
        }
        pEngine->_set("JobNotify", &OnJobNotify, (void*)nullptr);
        pDefault = pEngine->QueryJobQueue(NULL);
        pClient = pEngine->CreateClient("CT_INET", 1);
    }
};

BenchEngine& Engine() {
    static BenchEngine s_engine;
    return s_engine;
}

void BM_NullJobRoundTrip(benchmark::State& state) {
    BenchEngine& e = Engine();
    if (e.pClient == nullptr) {
        state.SkipWithError("no engine");
        return;
    }
    DWORD dwError = 0;
    for (auto _ : state) {
        zav::roved::IJob* pJob = e.pEngine->CreateJob(e.pClient, "CTAJob_Null", 0, 0, 0, NULL);
        pJob->_set("ErrType", 0);
        pJob->Execute();
        pJob->Release();
        // With several callers the job taken may be another caller's: every
        // caller takes one job per job it made.
        zav::roved::IJob* pTaken = e.pDefault->GetCompletedJob(1000, &dwError);
        if (pTaken == nullptr) {
            state.SkipWithError("job lost");
            break;
        }
        DWORD dwType = 0;
        pTaken->_get("ErrType", &dwType);
        benchmark::DoNotOptimize(dwType);
        pTaken->Release();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NullJobRoundTrip)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
