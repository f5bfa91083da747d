// An engine made and started the way the session layer does it, for tests
// that drive it through its public interfaces.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixture_clock.h"
#include "mt.h"
#include "roved.h"
#include "rovedcore.h"
#include "tajobtime.h"

// A job that runs through the model's execute path and has no run step of its
// own: executed on a client without a peer it fails with 10005. It stands in
// for the network jobs, which are registered under their own names.
class CTestModelJob : public CTAOriginJob {
public:
    static const CRuntimeClass* Class() {
        static const CRuntimeClass s_class = {
            "CTestModelJob",
            (UINT)sizeof(CTestModelJob),
            &TRTClassOps<CTestModelJob>::Create,
            &TRTClassOps<CTestModelJob>::Delete,
            &TRTClassOps<CTestModelJob>::Construct,
            &TRTClassOps<CTestModelJob>::Destruct,
            []() -> const CRuntimeClass* { return RTCLASS(CTAOriginJob); }};
        return &s_class;
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }
};

// A job that needs no connection and waits for an answer that never comes:
// it stays with the model until it times out or is cancelled.
class CTestPendingJob : public CTAOriginJob {
public:
    CTestPendingJob() { m_bNeedConnect = 0; }
    static const CRuntimeClass* Class() {
        static const CRuntimeClass s_class = {
            "CTestPendingJob",
            (UINT)sizeof(CTestPendingJob),
            &TRTClassOps<CTestPendingJob>::Create,
            &TRTClassOps<CTestPendingJob>::Delete,
            &TRTClassOps<CTestPendingJob>::Construct,
            &TRTClassOps<CTestPendingJob>::Destruct,
            []() -> const CRuntimeClass* { return RTCLASS(CTAOriginJob); }};
        return &s_class;
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }
};

// A job that needs no connection and succeeds as soon as it runs.
class CTestSuccessJob : public CTAOriginJob {
public:
    CTestSuccessJob() { m_bNeedConnect = 0; }
    static const CRuntimeClass* Class() {
        static const CRuntimeClass s_class = {
            "CTestSuccessJob",
            (UINT)sizeof(CTestSuccessJob),
            &TRTClassOps<CTestSuccessJob>::Create,
            &TRTClassOps<CTestSuccessJob>::Delete,
            &TRTClassOps<CTestSuccessJob>::Construct,
            &TRTClassOps<CTestSuccessJob>::Destruct,
            []() -> const CRuntimeClass* { return RTCLASS(CTAOriginJob); }};
        return &s_class;
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }
    void OnExecute() override { CompleteWithMessage("%s", ""); }
};

// A client of a family that only keeps what the engine gives every client:
// it stands in for the family clients where a test needs a concrete client.
// Its channel answers (ready, load) are set by the test.
class CTestClient : public CTAClient {
public:
    CTestClient() { m_pIdentityClass = RTCLASS(CTAIdentity); }
    static const CRuntimeClass* Class() {
        static const CRuntimeClass s_class = {
            "CTestClient",
            (UINT)sizeof(CTestClient),
            &TRTClassOps<CTestClient>::Create,
            &TRTClassOps<CTestClient>::Delete,
            &TRTClassOps<CTestClient>::Construct,
            &TRTClassOps<CTestClient>::Destruct,
            []() -> const CRuntimeClass* { return RTCLASS(CTAClient); }};
        return &s_class;
    }
    const CRuntimeClass* GetRuntimeClass() const override { return Class(); }
    BOOL Start() override {
        m_nStarts.fetch_add(1);
        return TRUE;
    }
    BOOL IsReady() override {
        m_nReadyAsked.fetch_add(1);
        return m_bReady.load();
    }
    DWORD GetLoad() override { return m_dwLoad.load(); }
    void LoadChannelAttributes(DWORD dwKind, CXML* pDoc, HXMLNODE hHost) override {
        m_dwChannelKind = dwKind;
        LPCSTR lpsz = TAConfigAttr(pDoc, hHost, dwKind == 1 ? "ServerID" : "SID");
        m_strFamilyField = lpsz != NULL ? lpsz : "";
    }
    void CopyFamilyFields(CTAClient* pSource) override {
        CTestClient* p = static_cast<CTestClient*>(pSource);
        m_dwChannelKind = p->m_dwChannelKind;
        m_strFamilyField = p->m_strFamilyField;
    }

    std::atomic<int> m_nStarts{0};
    std::atomic<int> m_nReadyAsked{0};
    std::atomic<bool> m_bReady{false};
    std::atomic<DWORD> m_dwLoad{TACLIENT_NO_LOAD};
    DWORD m_dwChannelKind = 0;
    std::string m_strFamilyField;
};

#define TEST_MODEL_JOB_NAME "CTAJob_Version"
#define TEST_PENDING_JOB_NAME "CTAJob_IX"
#define TEST_SUCCESS_JOB_NAME "CTAJob_Redirect"

inline void RegisterTestClasses() {
    TARegisterAppLayerJobs();
    TARegisterJobClass(TEST_MODEL_JOB_NAME, CTestModelJob::Class());
    TARegisterJobClass(TEST_PENDING_JOB_NAME, CTestPendingJob::Class());
    TARegisterJobClass(TEST_SUCCESS_JOB_NAME, CTestSuccessJob::Class());
    // The test client serves as the INET and the RPC client in these tests.
    TARegisterClientClass("CT_INET", CTestClient::Class(), RTCLASS(CTAIdentity));
    TARegisterClientClass("CT_RPC", CTestClient::Class(), RTCLASS(CTAIdentity));
}

static const char kEngineConfig[] =
    "<?xml version=\"1.0\" encoding=\"GBK\"?>\n"
    "<TAEngine>\n"
    "  <ClusterGroup>\n"
    "    <Cluster ID=\"7\" Name=\"quotes\" DefHost=\"1\">\n"
    "      <Host ID=\"1\" Name=\"local\" Addr=\"127.0.0.1\" Port=\"7709\"/>\n"
    "    </Cluster>\n"
    "  </ClusterGroup>\n"
    "</TAEngine>\n";

// Counts "JobNotify" calls and lets a test wait for them.
struct NotifyCounter {
    std::atomic<int> nCalls{0};
    CSingleEvent event;

    static void Callback(void* lpContext) {
        NotifyCounter* p = static_cast<NotifyCounter*>(lpContext);
        p->nCalls.fetch_add(1);
        p->event.Set(FALSE, 1);
    }
    // TRUE when a call came within the time.
    BOOL Wait(LONG nMillis) { return event.Wait(nMillis); }
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        char szTemplate[] = "/tmp/engine-test-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strFolder = szTemplate;
        m_strFolder += "/";
        const std::string strConfig = Config();
        m_pEngine = CTAEngine::CreateInstance(strConfig.c_str(), (DWORD)strConfig.size(),
                                              m_strFolder.c_str(), "");
        ASSERT_NE(m_pEngine, nullptr);
        char szError[128] = {0};
        ASSERT_TRUE(m_pEngine->StartupEx(szError, sizeof(szError))) << szError;
        m_pEngine->_set("JobNotify", &NotifyCounter::Callback, (void*)&m_notify);
        m_pDefault = m_pEngine->QueryJobQueue(NULL);
        ASSERT_NE(m_pDefault, nullptr);
        m_pClient = m_pEngine->CreateClient("CT_INET", 7);
        ASSERT_NE(m_pClient, nullptr);
    }

    void TearDown() override {
        if (m_pEngine == nullptr) return;
        if (m_pClient != nullptr) m_pClient->Release();
        m_pEngine->ShutdownEx(5);
        // Whatever the stop delivered is released as the session layer does.
        DWORD dwError = 0;
        while (zav::roved::IJob* pJob = m_pDefault->GetCompletedJob(0, &dwError)) pJob->Release();
        m_pEngine->ClearupEx();
        m_pEngine->Release();
        std::error_code error;
        std::filesystem::remove_all(m_strFolder, error);
    }

    // The configuration text the engine is made with.
    virtual std::string Config() { return kEngineConfig; }
    CTAEngine* Core() { return m_pEngine->GetEngine(); }

    // Waits for the next notification and takes one job off the default
    // queue.
    zav::roved::IJob* TakeNotified(LONG nMillis = 30000) {
        if (!m_notify.Wait(nMillis)) return nullptr;
        DWORD dwError = 0;
        return m_pDefault->GetCompletedJob(1, &dwError);
    }

    static DWORD GetU32(zav::IObject* p, const char* lpszName) {
        DWORD dw = 0xDEADBEEF;
        p->_get(lpszName, &dw);
        return dw;
    }
    static std::string GetText(zav::IObject* p, const char* lpszName) {
        const char* lpsz = nullptr;
        p->_get(lpszName, &lpsz);
        return lpsz != nullptr ? lpsz : "<null>";
    }

    testsupport::FixtureClock fixtureClock;
    std::string m_strFolder;
    NotifyCounter m_notify;
    zav::roved::Engine* m_pEngine = nullptr;
    zav::roved::IJobQueue* m_pDefault = nullptr;
    zav::roved::IClient* m_pClient = nullptr;
};
