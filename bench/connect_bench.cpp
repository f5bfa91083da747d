// Connecting through the engine against loopback hosts: the time from
// Execute of a connect job to its delivery, for one host and for a race of
// 8 hosts, beside a bare blocking connect() to the same host; and the cost
// of one heartbeat pass over 1,000 idle connected peers.
//
// The jobs run connect-only without loader request, so they measure the
// connect and the job's own work (peer set-up, decision, delivery).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "loopback/server.h"
#include "roved.h"
#include "rovedcore.h"
#include "taidentity.h"
#include "tajob.h"
#include "tapeer.h"

namespace {

const CRuntimeClass* ClientBase() { return RTCLASS(CTAClient); }

class CBenchClient : public CTAClient {
public:
    CBenchClient() { m_dwFamilyType = TAFAMILY_INET; }
    static const CRuntimeClass* Class() {
        static const CRuntimeClass s_class = {"CBenchClient",
                                              (UINT)sizeof(CBenchClient),
                                              &TRTClassOps<CBenchClient>::Create,
                                              &TRTClassOps<CBenchClient>::Delete,
                                              &TRTClassOps<CBenchClient>::Construct,
                                              &TRTClassOps<CBenchClient>::Destruct,
                                              &ClientBase};
        return &s_class;
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }
    BOOL NeedLoader() override { return FALSE; }
};

struct Hosts {
    std::vector<std::unique_ptr<loopback::Server>> servers;
    explicit Hosts(int n) {
        for (int i = 0; i < n; ++i) {
            auto s = std::make_unique<loopback::Server>(loopback::Family::k11);
            s->SetAddress("127.0.0." + std::to_string(i + 1));
            s->Start();
            servers.push_back(std::move(s));
        }
    }
    std::string Config(bool balance) const {
        std::string xml =
            "<TAEngine><Memory MaxPeer=\"-1\"/><ClusterGroup><Cluster ID=\"7\" "
            "Name=\"b\" DefHost=\"1\"";
        xml += balance ? " Balance=\"YES\">" : ">";
        for (size_t i = 0; i < servers.size(); ++i)
            xml += "<Host ID=\"" + std::to_string(i + 1) + "\" Name=\"h\" Addr=\"127.0.0." +
                   std::to_string(i + 1) + "\" Port=\"" + std::to_string(servers[i]->port()) +
                   "\"/>";
        return xml + "</Cluster></ClusterGroup></TAEngine>";
    }
};

struct BenchEngine {
    zav::roved::Engine* handle = nullptr;
    CTAEngine* engine = nullptr;
    std::string folder;
    explicit BenchEngine(const std::string& config) {
        char tmpl[] = "/tmp/connect_bench.XXXXXX";
        folder = mkdtemp(tmpl) != nullptr ? std::string(tmpl) + "/" : "/tmp/";
        TARegisterPeerClass(RTCLASS(CTAPeer));
        TARegisterClientClass("CT_INET", CBenchClient::Class(), RTCLASS(CTAIdentity));
        handle =
            CTAEngine::CreateInstance(config.c_str(), (DWORD)config.size(), folder.c_str(), "");
        engine = handle->GetEngine();
        char szError[128];
        engine->StartupEx(szError, sizeof(szError));
    }
    ~BenchEngine() {
        engine->ShutdownEx(5);
        engine->ClearupEx();
        handle->Release();
    }
    // Runs one connect job (connect-only when asked); TRUE on success.
    bool Connect(zav::roved::IClient* pClient, bool bConnectOnly) {
        zav::roved::IJob* pJob = engine->CreateJob(pClient, "CTAJob_Open", 0, 0, 0, nullptr);
        if (bConnectOnly) pJob->_set("ConnectOnly", 1);
        pJob->Execute();
        pJob->Release();
        for (;;) {
            DWORD dwError = 0;
            zav::roved::IJob* p = engine->QueryJobQueue(nullptr)->GetCompletedJob(10000, &dwError);
            if (p == nullptr) {
                fprintf(stderr, "no completed job: %u\n", (unsigned)dwError);
                return false;
            }
            CTAOriginJob* pDone = CTAJob::FromIJob(p)->ToOriginJob();
            const bool bOpen = strcmp(pDone->GetClassName(), "CTAJob_Open") == 0;
            const bool bOk = pDone->GetResultType() == 0;
            if (bOpen && !bOk)
                fprintf(stderr, "connect job: %u %u %s\n", (unsigned)pDone->GetResultType(),
                        (unsigned)pDone->GetResultCode(), pDone->GetResultText());
            p->Release();
            if (bOpen) return bOk;
        }
    }
};

void BM_BareConnect(benchmark::State& state) {
    Hosts hosts(1);
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(hosts.servers[0]->port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (auto _ : state) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            state.SkipWithError("connect");
        close(fd);
    }
}
BENCHMARK(BM_BareConnect)->Unit(benchmark::kMicrosecond);

void ConnectJob(benchmark::State& state, int nHosts) {
    Hosts hosts(nHosts);
    BenchEngine e(hosts.Config(nHosts > 1));
    zav::roved::IClient* pClient = e.engine->CreateClient("CT_INET", 7);
    for (auto _ : state)
        if (!e.Connect(pClient, true)) state.SkipWithError("connect job");
    pClient->Release();
}

void BM_ConnectJobDirect(benchmark::State& state) { ConnectJob(state, 1); }
BENCHMARK(BM_ConnectJobDirect)->Unit(benchmark::kMicrosecond);

void BM_ConnectJobRace8(benchmark::State& state) { ConnectJob(state, 8); }
BENCHMARK(BM_ConnectJobRace8)->Unit(benchmark::kMicrosecond);

// CPU time of one heartbeat pass with 1,000 connected, idle peers (no
// heartbeat due, no zombie).
void BM_HeartBeatPass1000(benchmark::State& state) {
    // Both ends of 1,000 connections live in this process.
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 4096) {
        limit.rlim_cur = limit.rlim_max < 4096 ? limit.rlim_max : 4096;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    Hosts hosts(1);
    BenchEngine e(hosts.Config(false));
    std::vector<zav::roved::IClient*> clients;
    for (int i = 0; i < 1000; ++i) {
        zav::roved::IClient* p = e.engine->CreateClient("CT_INET", 7);
        if (!e.Connect(p, false)) {
            state.SkipWithError("connect");
            p->Release();
            break;
        }
        clients.push_back(p);
    }
    for (auto _ : state) e.engine->OnHeartBeatTimer();
    state.counters["peers"] = (double)clients.size();
    for (auto* p : clients) p->Release();
}
BENCHMARK(BM_HeartBeatPass1000)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
