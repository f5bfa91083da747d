// What the connect, probe, heartbeat and control-job tests share: a family-11
// test client with plain-text loader, probe, heartbeat and logout requests,
// loopback servers on 127.0.0.x that answer them, and a started engine whose
// cluster lists those servers.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "loopback/server.h"
#include "roved.h"
#include "safevcrt_time.h"
#include "rovedcore.h"
#include "skepfinder.h"
#include "ta_scratch.h"
#include "taidentity.h"
#include "tajob.h"
#include "tajobopen.h"
#include "tapeer.h"
#include "wait_until.h"

namespace connectkit {

// Function numbers of the test client's requests.
constexpr WORD kLoader = 9900;
constexpr WORD kProbe = 9901;
constexpr WORD kHeartBeat = 9905;
constexpr WORD kLogout = 9906;

inline std::string BodyText(CSkepPeer* pPeer, LPSKEPMSG pMsg) {
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    LPBYTE lpOption = nullptr, lpBody = nullptr;
    DWORD cbOption = 0, cbBody = 0;
    if (pTAPeer == nullptr || pMsg == nullptr ||
        !pTAPeer->SplitAnswer(pMsg, &lpOption, &cbOption, &lpBody, &cbBody) || lpBody == nullptr)
        return "";
    return std::string(reinterpret_cast<const char*>(lpBody), cbBody);
}

inline LPSKEPTRANSACTION PlainRequest(CSkepPeer* pPeer, WORD wFunction, DWORD dwParam,
                                      const std::string& body) {
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    if (pTAPeer == nullptr) return nullptr;
    LPSKEPTRANSACTION p = pTAPeer->NewRequestTransaction(dwParam, wFunction, 3, 0, 0);
    if (p == nullptr) return nullptr;
    LPBYTE lpBody = nullptr;
    DWORD cbRoom = 0;
    if (!pTAPeer->GetRequestBody(p->m_pReqMsg, nullptr, nullptr, &lpBody, &cbRoom) ||
        cbRoom < body.size()) {
        pTAPeer->ReleaseTransaction(p);
        return nullptr;
    }
    memcpy(lpBody, body.data(), body.size());
    p->m_pReqMsg->m_cbBody = (DWORD)body.size();
    return p;
}

template <class T, const CRuntimeClass* (*pfnBase)()>
const CRuntimeClass* TestClass(const char* lpszName) {
    static const CRuntimeClass s_class = {lpszName,
                                          (UINT)sizeof(T),
                                          &TRTClassOps<T>::Create,
                                          &TRTClassOps<T>::Delete,
                                          &TRTClassOps<T>::Construct,
                                          &TRTClassOps<T>::Destruct,
                                          pfnBase};
    return &s_class;
}

inline const CRuntimeClass* ClientBase() { return RTCLASS(CTAClient); }

// Loader answers are "current maximum base"; probe answers the same.
class CTestClient : public CTAClient {
public:
    CTestClient() {
        m_dwFamilyType = TAFAMILY_INET;
        m_bKind = 1;
    }
    static const CRuntimeClass* Class() {
        return TestClass<CTestClient, &ClientBase>("CConnectTestClient");
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }

    static inline std::atomic<int> s_nNeedLoader{1};
    static inline std::atomic<int> s_nLogout{0};
    static inline std::atomic<int> s_nHeartBeatAnswers{0};
    static inline std::atomic<int> s_nNoHeartBeatRequest{0};
    static inline std::atomic<int> s_nNoCloseRequest{0};

    BOOL NeedLoader() override { return s_nNeedLoader.load() != 0; }
    BOOL SendsCloseRequest() override { return s_nLogout.load() != 0; }

    BOOL BuildProbeRequest(const IPV6ADDR*, const BYTE*, LPBYTE pBuffer, DWORD dwRoom,
                           WORD* pwFunction, DWORD* pdwLength) override {
        if (dwRoom < 5) return FALSE;
        memcpy(pBuffer, "probe", 5);
        *pwFunction = kProbe;
        *pdwLength = 5;
        return TRUE;
    }
    BOOL ParseProbeAnswer(const BYTE* pBody, DWORD dwLength, void* pSite) override {
        LPSITEPROBE p = static_cast<LPSITEPROBE>(pSite);
        unsigned cur = 0, max = 0, base = 0;
        const std::string text(reinterpret_cast<const char*>(pBody), dwLength);
        if (sscanf(text.c_str(), "%u %u %u", &cur, &max, &base) != 3) return FALSE;
        p->dwCurrent = cur;
        p->dwMaximum = max;
        p->dwBaseTime = base;
        p->dwAnswerTime = (DWORD)(GetTickMillis() - p->tmStart);
        p->dwDelay = 0;
        return TRUE;
    }
    LPSKEPTRANSACTION NewLoaderRequest(CSkepPeer* pPeer, DWORD dwParam) override {
        return PlainRequest(pPeer, kLoader, dwParam, "load?");
    }
    void OnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry) override {
        TACONNECTENTRY* e = static_cast<TACONNECTENTRY*>(pEntry);
        unsigned cur = 0, max = 0, base = 0;
        if (sscanf(BodyText(pPeer, pAnswer).c_str(), "%u %u %u", &cur, &max, &base) == 3) {
            e->dwCurrent = cur;
            e->dwMaximum = max;
            e->dwBaseTime = base;
        }
    }
    LPSKEPTRANSACTION NewHeartBeatRequest(CSkepPeer* pPeer, DWORD dwParam) override {
        if (s_nNoHeartBeatRequest.load()) return nullptr;
        return PlainRequest(pPeer, kHeartBeat, dwParam, "ping");
    }
    void OnHeartBeatAnswer(CSkepPeer*, LPSKEPMSG) override { ++s_nHeartBeatAnswers; }
    LPSKEPTRANSACTION NewCloseRequest(CSkepPeer* pPeer, DWORD dwParam) override {
        if (pPeer == nullptr || s_nNoCloseRequest.load()) return nullptr;
        return PlainRequest(pPeer, kLogout, dwParam, "bye");
    }
};

// A loopback server of family 11 answering the test client's requests:
// loader and probe with its figures, heartbeat and logout with "ok" (the
// logout only while answerLogout is set).
struct Host {
    explicit Host(const std::string& address, const std::string& figures = "10 100 50",
                  int delayMs = 0, bool answerHeartBeat = true)
        : server(loopback::Family::k11), figures(figures) {
        server.SetAddress(address);
        server.SetAnswerDelay(delayMs);
        auto answer = [this](loopback::Connection& c, const loopback::Request& r) {
            c.ReplyTo(r, std::vector<uint8_t>(this->figures.begin(), this->figures.end()));
        };
        server.On(kLoader, answer);
        server.On(kProbe, answer);
        server.On(kHeartBeat,
                  [answerHeartBeat](loopback::Connection& c, const loopback::Request& r) {
                      if (answerHeartBeat) c.ReplyTo(r, {'o', 'k'});
                  });
        server.On(kLogout, [this](loopback::Connection& c, const loopback::Request& r) {
            if (answerLogout.load()) c.ReplyTo(r, {'o', 'k'});
        });
        started = server.Start();
        this->address = address;
    }
    std::atomic<bool> answerLogout{true};
    loopback::Server server;
    std::string figures;
    std::string address;
    bool started = false;
};

// Waits (bounded) until the condition holds.
using testsupport::WaitUntil;

// Jobs of other classes are passed over until the job of the class arrives.
class Engine;
CTAOriginJob* CompletedOf(Engine& e, const char* lpszClass, int nMilliseconds = 15000);

// A loopback port where nothing listens: connects are refused.
inline uint16_t RefusingPort() {
    loopback::Server s(loopback::Family::k11);
    if (!s.Start()) return 1;
    const uint16_t port = s.port();
    s.Stop();
    return port;
}

struct HostEntry {
    HostEntry(std::string a, uint16_t p, DWORD w = 0, std::string y = "")
        : address(std::move(a)), port(p), weight(w), yys(std::move(y)) {}
    std::string address;
    uint16_t port;
    DWORD weight;
    std::string yys;
};

inline std::string EngineConfig(const std::vector<HostEntry>& hosts, bool balance,
                                const std::string& settings) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>" + settings +
                      "<ClusterGroup><Cluster ID=\"7\" Name=\"quotes\" DefHost=\"1\"";
    if (balance) xml += " Balance=\"YES\"";
    xml += ">";
    for (size_t i = 0; i < hosts.size(); ++i) {
        xml += "<Host ID=\"" + std::to_string(i + 1) + "\" Name=\"h" + std::to_string(i + 1) +
               "\" Addr=\"" + hosts[i].address + "\" Port=\"" + std::to_string(hosts[i].port) +
               "\" WeightFactor=\"" + std::to_string(hosts[i].weight) + "\"";
        if (!hosts[i].yys.empty()) xml += " YYS=\"" + hosts[i].yys + "\"";
        xml += "/>";
    }
    return xml + "</Cluster></ClusterGroup></TAEngine>\n";
}

// A started engine with the test client class for "CT_INET".
class Engine {
public:
    explicit Engine(const std::string& config) {
        TARegisterPeerClass(RTCLASS(CTAPeer));
        TARegisterClientClass("CT_INET", CTestClient::Class(), RTCLASS(CTAIdentity));
        handle = CTAEngine::CreateInstance(config.c_str(), (DWORD)config.size(),
                                           dir.Folder().c_str(), "");
        if (handle == nullptr) return;
        engine = handle->GetEngine();
        char szError[128] = {0};
        started = engine->StartupEx(szError, sizeof(szError)) != FALSE;
    }
    ~Engine() {
        if (engine != nullptr) {
            engine->ShutdownEx(5);
            engine->ClearupEx();
        }
        if (handle != nullptr) handle->Release();
    }
    CTAClient* NewClient() {
        zav::roved::IClient* p = engine->CreateClient("CT_INET", 7);
        return p != nullptr ? CTAClient::FromIClient(p) : nullptr;
    }
    zav::roved::IJob* NewJob(CTAClient* pClient, const char* lpszClass) {
        return engine->CreateJob(pClient, lpszClass, 0, 0, 0, nullptr);
    }
    // The next job the default queue delivers, within the bound.
    CTAOriginJob* Completed(int nMilliseconds = 15000) {
        DWORD dwError = 0;
        zav::roved::IJob* p =
            engine->QueryJobQueue(nullptr)->GetCompletedJob(nMilliseconds, &dwError);
        return p != nullptr ? CTAJob::FromIJob(p)->ToOriginJob() : nullptr;
    }

    TAScratchFolder dir;
    zav::roved::Engine* handle = nullptr;
    CTAEngine* engine = nullptr;
    bool started = false;
};

inline CTAOriginJob* CompletedOf(Engine& e, const char* lpszClass, int nMilliseconds) {
    for (;;) {
        CTAOriginJob* p = e.Completed(nMilliseconds);
        if (p == nullptr || strcmp(p->GetClassName(), lpszClass) == 0) return p;
        p->Release();
    }
}

// Connects the client directly to the engine's first host; TRUE when it
// is connected.
inline bool ConnectDirect(Engine& e, CTAClient* pClient) {
    zav::roved::IJob* pJob = e.NewJob(pClient, "CTAJob_Open");
    if (pJob == nullptr) {
        ADD_FAILURE() << "no connect job";
        return false;
    }
    pJob->Execute();
    pJob->Release();
    CTAOriginJob* pDone = CompletedOf(e, "CTAJob_Open");
    if (pDone == nullptr) ADD_FAILURE() << "connect job not delivered";
    const bool bOk = pDone != nullptr && pDone->GetResultType() == 0;
    if (pDone != nullptr && !bOk)
        ADD_FAILURE() << "connect: " << pDone->GetResultType() << " " << pDone->GetResultCode();
    if (pDone != nullptr) pDone->Release();
    if (bOk && pClient->GetConnState() != TACLIENT_CONNECTED)
        ADD_FAILURE() << "state " << pClient->GetConnState();
    return bOk && pClient->GetConnState() == TACLIENT_CONNECTED;
}

}  // namespace connectkit
