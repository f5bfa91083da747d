// Trade calls of the 5X-over-HTTP client over one kept connection to the
// loopback server's HTTP side, beside libcurl posting a request of the same
// size (block header and enciphered body) to the same server over one kept
// connection. Both wait for each answer before the next request.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loopback/http5x.h"
#include "roved.h"
#include "rovedcore.h"
#include "taclient5xh.h"
#include "tajobtime.h"
#include "tapeer.h"
#include "tdes.h"

namespace {

struct Setup {
    std::string folder;
    std::unique_ptr<loopback::Http5xServer> server;
    zav::roved::Engine* handle = nullptr;
    CTAEngine* engine = nullptr;
    CTAClient5XH* client = nullptr;
    bool ok = false;

    Setup() {
        char tmpl[] = "/tmp/http5xbench-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return;
        folder = tmpl;
        loopback::Http5xConfig config;
        config.data_folder = folder;
        server = std::make_unique<loopback::Http5xServer>(config);
        server->AddTrade(302, loopback::OpenAccess(), [](const loopback::TradeCall&) {
            loopback::TradeResult r;
            r.text = "done";
            return r;
        });
        if (!server->Start()) return;
        TARegisterAppLayerJobs();
        TARegister5xhClasses();
        TARegisterPeerClass(RTCLASS(CTAPeer));
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine><ClusterGroup><Cluster ID=\"7\" "
            "Name=\"t\" DefHost=\"1\"><Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
            std::to_string(server->port()) + "\"/></Cluster></ClusterGroup></TAEngine>\n";
        handle =
            CTAEngine::CreateInstance(xml.c_str(), (DWORD)xml.size(), (folder + "/").c_str(), "");
        if (handle == nullptr) return;
        engine = handle->GetEngine();
        char szError[128] = {0};
        if (!engine->StartupEx(szError, sizeof(szError))) return;
        client =
            static_cast<CTAClient5XH*>(CTAClient::FromIClient(engine->CreateClient("CT_5XH", 7)));
        ok = client != nullptr && Run("CTAJob_Open", "") == 0;
    }
    ~Setup() {
        if (client != nullptr) client->Release();
        if (engine != nullptr) {
            engine->ShutdownEx(5);
            engine->ClearupEx();
        }
        if (handle != nullptr) handle->Release();
        if (server) server->Stop();
        std::error_code e;
        if (!folder.empty()) std::filesystem::remove_all(folder, e);
    }
    DWORD Run(const char* lpszClass, const std::string& body) {
        zav::roved::IJob* pJob = engine->CreateJob(client, lpszClass, 0, 0, 0, nullptr);
        if (pJob == nullptr) return 99;
        if (!body.empty()) {
            pJob->_set("FuncID", (DWORD)302);
            pJob->_set("Body", body.data(), (DWORD)body.size());
        }
        pJob->Execute();
        pJob->Release();
        for (;;) {
            DWORD dwError = 0;
            zav::roved::IJob* p = engine->QueryJobQueue(nullptr)->GetCompletedJob(15000, &dwError);
            if (p == nullptr) return 98;
            CTAOriginJob* pDone = CTAJob::FromIJob(p)->ToOriginJob();
            const bool mine = strcmp(pDone->GetClassName(), lpszClass) == 0;
            const DWORD dwType = pDone->GetResultType();
            pDone->Release();
            if (mine) return dwType;
        }
    }
};

Setup& Shared() {
    static Setup s;
    return s;
}

const std::string kBody(64, 'b');

void BM_EngineTradeCallKeepAlive(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        if (s.Run("CTAJob_5xHttp", kBody) != 0) {
            state.SkipWithError("trade call failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineTradeCallKeepAlive)->UseRealTime();

size_t Swallow(char*, size_t size, size_t n, void* p) {
    *static_cast<size_t*>(p) += size * n;
    return size * n;
}

void BM_CurlPostKeepAlive(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("no server");
        return;
    }
    // The same request content: block header and the enciphered call text.
    std::string text = "FUNCTYPE=0&FUNCID=302&BRANCHID=1&" + kBody;
    std::vector<uint8_t> sealed(text.begin(), text.end());
    sealed.resize((sealed.size() + 23) / 24 * 24, 0);
    DesContext des;
    DesInit(&des, TA_DEFAULT_5XH_STORE_KEY, 3);
    DesEncrypt(&des, sealed.data(), (DWORD)sealed.size());
    std::string content(20, '\0');
    content[1] = 1;
    content[3] = 1;
    content[5] = 1;
    content[17] = '|';
    content.append(sealed.begin(), sealed.end());
    CURL* curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(s.server->port()) + "/Trade.dll?";
    size_t received = 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, content.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, (long)content.size());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Swallow);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    struct curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    for (auto _ : state) {
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    benchmark::DoNotOptimize(received);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurlPostKeepAlive)->UseRealTime();

}  // namespace
