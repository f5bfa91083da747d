// Properties of jobs and clients set and read back through the interfaces,
// and composite jobs steered by a client's job filter procedure.
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine_testkit.h"

using zav::roved::IJob;

namespace {

// The request flags a job gives its transactions.
DWORD TransactionFlags(IJob* pJob) {
    return CTAJob::FromIJob(pJob)->ToOriginJob()->GetTransactionFlags();
}

}  // namespace

TEST_F(EngineFixture, TextFlagsBecomeTransactionFlags) {
    struct Case {
        const char* lpszName;
        const char* lpszValue;
        DWORD dwFlags;
    } cases[] = {
        {"Composite", "Y", 1}, {"Oneway", "Yes", 2},  {"Compress", "Y", 4}, {"NoEncrypt", "Y", 8},
        {"Compress", "y", 0},  {"NoEncrypt", "N", 0}, {"Oneway", "", 0},    {"Composite", NULL, 0},
    };
    for (const Case& c : cases) {
        IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, 0, NULL);
        ASSERT_NE(pJob, nullptr);
        pJob->_set(c.lpszName, c.lpszValue);
        EXPECT_EQ(TransactionFlags(pJob), c.dwFlags)
            << c.lpszName << "=" << (c.lpszValue ? c.lpszValue : "null");
        // Set, then cleared again by another value.
        pJob->_set(c.lpszName, "N");
        EXPECT_EQ(TransactionFlags(pJob), 0u);
        pJob->Release();
    }
}

TEST_F(EngineFixture, JobPropertiesReadBackAndClientTimeOutIsCopied) {
    m_pClient->_set("JobTimeOut", 4321);
    IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 4, 99, NULL);
    ASSERT_NE(pJob, nullptr);
    CTAOriginJob* pOrigin = CTAJob::FromIJob(pJob)->ToOriginJob();
    EXPECT_EQ(pOrigin->GetJobTimeOut(), 4321u);
    pJob->_set("JobTimeOut", 2000);
    EXPECT_EQ(pOrigin->GetJobTimeOut(), 2000u);
    pJob->_set("JobDataString", "data text");
    EXPECT_EQ(GetText(pJob, "JobDataString"), "data text");
    pJob->_set("ErrType", 4);
    pJob->_set("ErrCode", 321);
    EXPECT_EQ(GetU32(pJob, "ErrType"), 4u);
    EXPECT_EQ(GetU32(pJob, "ErrCode"), 321u);
    EXPECT_EQ(GetU32(pJob, "JobFlag"), 4u);
    EXPECT_EQ(GetText(pJob, "ObjClsName"), "CTestModelJob");
    // Unknown names leave the result untouched.
    EXPECT_EQ(GetU32(pJob, "NoSuchName"), 0xDEADBEEFu);
    // "AddRef" takes a reference the caller gives back with Release.
    pJob->_set("AddRef");
    EXPECT_EQ(pOrigin->GetRefCount(), 2);
    pJob->Release();
    pJob->Release();
}

TEST_F(EngineFixture, ClientPropertiesReadBack) {
    int nMarker = 0;
    m_pClient->_set("ClientData", (void*)&nMarker);
    void* pData = nullptr;
    m_pClient->_get("ClientData", &pData);
    EXPECT_EQ(pData, (void*)&nMarker);
    void* pEngine = nullptr;
    m_pClient->_get("Engine", &pEngine);
    EXPECT_EQ(pEngine, static_cast<void*>(static_cast<zav::roved::IEngine*>(m_pEngine)));
    // An unknown cluster leaves the binding as it is.
    m_pClient->_set("ClusterID", 99);
    DWORD dwCluster = 0, dwHost = 0;
    m_pClient->_get("ClusterID", &dwCluster, &dwHost);
    EXPECT_EQ(dwCluster, 7u);
}

// A client-side binary job standing alone: option and body copies.
TEST(BinaryJobProperties, OptionAndBodyAreCopiedAndEmptyOnesIgnored) {
    class CJob : public CTABinaryJob {};
    CJob job;
    IJob* pJob = job.ToIJob();
    char szOption[] = "opt";
    pJob->_set("Option", szOption, (DWORD)3);
    szOption[0] = 'X';  // the job holds its own copy
    pJob->_set("Body", "body bytes", (DWORD)10);
    pJob->_set("Body", (const void*)NULL, (DWORD)5);  // ignored
    pJob->_set("Body", "zz", (DWORD)0);               // ignored
    const void* pData = nullptr;
    DWORD dwLength = 0;
    pJob->_get("Option", &pData, &dwLength);
    ASSERT_EQ(dwLength, 3u);
    EXPECT_EQ(std::string((const char*)pData, dwLength), "opt");
    pJob->_get("Body", &pData, &dwLength);
    ASSERT_EQ(dwLength, 10u);
    EXPECT_EQ(std::string((const char*)pData, dwLength), "body bytes");
    // Once the request is written the copies are gone.
    job.OnExecuted();
    pJob->_get("Body", &pData, &dwLength);
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(dwLength, 0u);
    DWORD dwFrag = 7;
    pJob->_set("FragNo", &dwFrag);
    EXPECT_EQ(dwFrag, 0u);
    WORD wCmd = 9;
    pJob->_get("LastCmdNo", &wCmd);
    EXPECT_EQ(wCmd, 0u);
}

namespace {

struct FilterLog {
    int nResult = 0;
    std::vector<IJob*> seen;
};

int FilterProc(void* lpContext, IJob* pJob, IJob** ppNext) {
    FilterLog* p = static_cast<FilterLog*>(lpContext);
    p->seen.push_back(pJob);
    *ppNext = nullptr;
    return p->nResult;
}

}  // namespace

TEST_F(EngineFixture, FilterThatPassesEveryStepDeliversEachStep) {
    FilterLog log;
    log.nResult = TAFILTER_PASS;
    m_pClient->_set("JobFilterProc", &FilterProc, (void*)&log);
    m_pClient->_set("JobFilter", TEST_MODEL_JOB_NAME);
    for (int i = 0; i < 2; ++i) {
        IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, i, NULL);
        ASSERT_NE(pJob, nullptr);
        pJob->Execute();
        IJob* pTaken = TakeNotified();
        EXPECT_EQ(pTaken, pJob);
        if (pTaken != nullptr) pTaken->Release();
        pJob->Release();
    }
    EXPECT_EQ(log.seen.size(), 2u);

    // The composite ends with its next step: the begin job, the first step,
    // is delivered once more with that step's result.
    log.nResult = 1;
    IJob* pLast = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, 9, NULL);
    ASSERT_NE(pLast, nullptr);
    pLast->Execute();
    IJob* pTaken = TakeNotified();
    ASSERT_NE(pTaken, nullptr);
    UINT64 u64Data = 9;
    pTaken->_get("JobData", &u64Data);
    EXPECT_EQ(u64Data, 0u);
    pTaken->Release();
    pLast->Release();
}

TEST_F(EngineFixture, FilterThatEndsTheCompositeDeliversTheBeginJobWithTheLastResult) {
    FilterLog log;
    log.nResult = 1;
    m_pClient->_set("JobFilterProc", &FilterProc, (void*)&log);
    m_pClient->_set("JobFilter", TEST_MODEL_JOB_NAME);
    IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, 0, NULL);
    ASSERT_NE(pJob, nullptr);
    pJob->Execute();
    IJob* pTaken = TakeNotified();
    ASSERT_EQ(pTaken, pJob);
    EXPECT_EQ(GetU32(pTaken, "ErrCode"), 10005u);
    ASSERT_EQ(log.seen.size(), 1u);
    pTaken->Release();
    pJob->Release();

    // Toggled out of the filter set, the class is delivered without asking.
    m_pClient->_set("JobFilter", TEST_MODEL_JOB_NAME);
    pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, 0, NULL);
    pJob->Execute();
    pTaken = TakeNotified();
    EXPECT_EQ(pTaken, pJob);
    if (pTaken != nullptr) pTaken->Release();
    pJob->Release();
    EXPECT_EQ(log.seen.size(), 1u);
}

TEST_F(EngineFixture, JobTimesOutAfterItsOwnTimeOutAndCancelEndsAWaitingJob) {
    IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_PENDING_JOB_NAME, 0, 0, 0, NULL);
    ASSERT_NE(pJob, nullptr);
    pJob->_set("JobTimeOut", 1500);  // the model's own limit is 15 seconds
    const auto tmStart = std::chrono::steady_clock::now();
    pJob->Execute();
    // The upper bounds only tell the job's own limit from the model's: they
    // stay below 15 s and leave the rest as room for a slow machine.
    IJob* pTaken = TakeNotified(14000);
    const auto nWaited = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - tmStart)
                             .count();
    ASSERT_EQ(pTaken, pJob);
    EXPECT_EQ(GetU32(pTaken, "ErrCode"), 10001u);
    EXPECT_GE(nWaited, 1500);
    EXPECT_LT(nWaited, 12000);
    pTaken->Release();
    pJob->Release();

    pJob = m_pEngine->CreateJob(m_pClient, TEST_PENDING_JOB_NAME, 0, 0, 0, NULL);
    ASSERT_NE(pJob, nullptr);
    pJob->Execute();
    pJob->Cancel();
    pTaken = TakeNotified();
    ASSERT_EQ(pTaken, pJob);
    EXPECT_EQ(GetU32(pTaken, "ErrCode"), 10000u);
    pTaken->Release();
    pJob->Release();
}

TEST_F(EngineFixture, EveryJobPropertyReadsBackAndNullsAreNeverRead) {
    IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 4, 0x1122334455ull, NULL);
    ASSERT_NE(pJob, nullptr);
    struct Case {
        const char* lpszName;
        DWORD dwSet;
    } numbers[] = {{"ErrCode", 4321}, {"ErrType", 4}, {"JobType", 88}};
    for (const Case& c : numbers) {
        pJob->_set(c.lpszName, c.dwSet);
        EXPECT_EQ(GetU32(pJob, c.lpszName), c.dwSet) << c.lpszName;
    }
    EXPECT_EQ(GetU32(pJob, "JobFlag"), 4u);
    UINT64 u64Data = 0;
    pJob->_get("JobData", &u64Data);
    EXPECT_EQ(u64Data, 0x1122334455ull);
    const std::string strLong(2000, 'e');
    pJob->_set("ErrInfo", strLong.c_str());
    EXPECT_EQ(GetText(pJob, "ErrInfo"), strLong.substr(0, 1023));
    pJob->_set("ErrInfo", (const char*)NULL);
    EXPECT_EQ(GetText(pJob, "ErrInfo"), "");
    pJob->_set("JobDataString", (const char*)NULL);
    EXPECT_EQ(GetText(pJob, "JobDataString"), "");
    void* pClient = nullptr;
    pJob->_get("Client", &pClient);
    EXPECT_EQ(pClient, (void*)m_pClient);
    void* pEngine = nullptr;
    pJob->_get("Engine", &pEngine);
    EXPECT_EQ(pEngine, static_cast<void*>(static_cast<zav::roved::IEngine*>(m_pEngine)));
    // Results asked for without a place to put them are not written.
    const char* const kNames[] = {"ErrCode", "ErrType",       "ErrInfo",    "JobType", "JobFlag",
                                  "JobData", "JobDataString", "ObjClsName", "Engine",  "Client"};
    for (const char* lpszName : kNames) pJob->_get(lpszName, (void*)NULL);
    pJob->Release();
}
