// The engine driven through its public interfaces, as the session layer
// drives it: null and time jobs from CreateJob through Execute to the
// "JobNotify" call-back and GetCompletedJob, jobs failing on the model's
// path, job queues and the engine's own properties.
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine_testkit.h"
#include "tajobtexts.h"

using zav::roved::IJob;
using zav::roved::IJobQueue;

TEST_F(EngineFixture, NullJobTravelsFromCreateJobToGetCompletedJob) {
    IJob* pJob = m_pEngine->CreateJob(m_pClient, "CTAJob_Null", 3, 0, 0x1122334455667788ull, NULL);
    ASSERT_NE(pJob, nullptr);
    pJob->_set("ErrType", 0);
    pJob->_set("ErrCode", 5);
    pJob->_set("ErrInfo", "posted by the caller");
    pJob->_set("StringData", "payload");
    pJob->_set("JobType", 77);
    ASSERT_TRUE(pJob->Execute());

    IJob* pTaken = TakeNotified();
    ASSERT_EQ(pTaken, pJob);
    EXPECT_EQ(m_notify.nCalls.load(), 1);
    EXPECT_EQ(GetU32(pTaken, "ErrType"), 0u);
    EXPECT_EQ(GetU32(pTaken, "ErrCode"), 5u);
    EXPECT_EQ(GetText(pTaken, "ErrInfo"), "posted by the caller");
    EXPECT_EQ(GetText(pTaken, "StringData"), "payload");
    EXPECT_EQ(GetText(pTaken, "ObjClsName"), "CTAJob_Null");
    EXPECT_EQ(GetU32(pTaken, "JobType"), 77u);
    UINT64 u64Data = 0;
    pTaken->_get("JobData", &u64Data);
    EXPECT_EQ(u64Data, 0x1122334455667788ull);
    void* pClient = nullptr;
    pTaken->_get("Client", &pClient);
    EXPECT_EQ(pClient, static_cast<void*>(m_pClient));
    void* pEngine = nullptr;
    pTaken->_get("Engine", &pEngine);
    EXPECT_EQ(pEngine, static_cast<void*>(static_cast<zav::roved::IEngine*>(m_pEngine)));

    // Exactly one delivery: a second Execute does not queue the job again.
    EXPECT_FALSE(pJob->Execute());
    DWORD dwError = 0;
    EXPECT_EQ(m_pDefault->GetCompletedJob(0, &dwError), nullptr);
    EXPECT_EQ(dwError, (DWORD)SKEPJQ_ERROR_TIMEOUT);
    pTaken->Release();  // the queue's reference
    pJob->Release();    // the creation reference
}

TEST_F(EngineFixture, NullJobWithoutPropertiesArrivesAsLocalErrorWithoutText) {
    IJob* pJob = m_pEngine->CreateJob(m_pClient, "CTAJob_Null", 0, 0, 0, NULL);
    ASSERT_NE(pJob, nullptr);
    pJob->Execute();
    pJob->Release();
    IJob* pTaken = TakeNotified();
    ASSERT_NE(pTaken, nullptr);
    EXPECT_EQ(GetU32(pTaken, "ErrType"), 7u);
    EXPECT_EQ(GetU32(pTaken, "ErrCode"), 0u);
    EXPECT_EQ(GetText(pTaken, "ErrInfo"), "");
    pTaken->Release();
}

TEST_F(EngineFixture, ResultTextIsCutTo1023Characters) {
    IJob* pJob = m_pEngine->CreateJob(m_pClient, "CTAJob_Null", 0, 0, 0, NULL);
    ASSERT_NE(pJob, nullptr);
    const std::string strLong(2000, 'x');
    pJob->_set("ErrInfo", strLong.c_str());
    EXPECT_EQ(GetText(pJob, "ErrInfo"), strLong.substr(0, 1023));
    pJob->_set("ErrInfo", (const char*)NULL);
    EXPECT_EQ(GetText(pJob, "ErrInfo"), "");
    pJob->Release();
}

TEST_F(EngineFixture, JobMadeInAReleasedUnitStartsAfresh) {
    IJob* pFirst = m_pEngine->CreateJob(m_pClient, "CTAJob_Null", 0, 0, 0, NULL);
    ASSERT_NE(pFirst, nullptr);
    pFirst->_set("StringData", "old");
    pFirst->Release();
    IJob* pSecond = m_pEngine->CreateJob(m_pClient, "CTAJob_Null", 0, 0, 0, NULL);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(GetText(pSecond, "StringData"), "");
    EXPECT_EQ(GetU32(pSecond, "ErrType"), 7u);
    pSecond->Release();
}

TEST_F(EngineFixture, CreateJobRefusesNamesOutsideTheTableAndNullClients) {
    for (const char* lpszName :
         {"ctajob_null", "CTAJob_NULL", "CTAJob_Nothing", "", "CTAJob_Null "})
        EXPECT_EQ(m_pEngine->CreateJob(m_pClient, lpszName, 0, 0, 0, NULL), nullptr) << lpszName;
    EXPECT_EQ(m_pEngine->CreateJob(m_pClient, NULL, 0, 0, 0, NULL), nullptr);
    EXPECT_EQ(m_pEngine->CreateJob(NULL, "CTAJob_Null", 0, 0, 0, NULL), nullptr);
    // A name of the table whose class is not part of this build.
    EXPECT_EQ(m_pEngine->CreateJob(m_pClient, "CTAJob_DI50_Login", 0, 0, 0, NULL), nullptr);
}

TEST_F(EngineFixture, CreateClientFallsBackToTheFirstClusterAndRefusesUnknownTypes) {
    zav::roved::IClient* pClient = m_pEngine->CreateClient("CT_INET", 12345);
    ASSERT_NE(pClient, nullptr);
    DWORD dwCluster = 0, dwHost = 0;
    pClient->_get("ClusterID", &dwCluster, &dwHost);
    EXPECT_EQ(dwCluster, 7u);
    EXPECT_EQ(GetText(pClient, "ObjClsName"), "CTestClient");
    pClient->Release();
    EXPECT_EQ(m_pEngine->CreateClient("CT_NONE", 7), nullptr);
    EXPECT_EQ(m_pEngine->CreateClient("ct_inet", 7), nullptr);
    // A type of the table whose client nobody registered gives none. The
    // 5X-over-HTTP client's own tests register it for the whole process, and
    // suites share a process.
    if (TAGetClientClass("CT_5XH") == NULL) {
        EXPECT_EQ(m_pEngine->CreateClient("CT_5XH", 7), nullptr);
    }
}

TEST_F(EngineFixture, JobOnClientWithoutPeerFailsOnTheModelPathAndIsDeliveredOnce) {
    IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, 0, NULL);
    ASSERT_NE(pJob, nullptr);
    pJob->Execute();
    IJob* pTaken = TakeNotified();
    ASSERT_EQ(pTaken, pJob);
    EXPECT_EQ(GetU32(pTaken, "ErrType"), 7u);
    EXPECT_EQ(GetU32(pTaken, "ErrCode"), 10005u);
    EXPECT_EQ(GetText(pTaken, "ErrInfo"), TATEXT_NOT_CONNECTED);
    // Cancelling a completed job changes nothing and delivers nothing.
    pJob->Cancel();
    EXPECT_FALSE(m_notify.Wait(200));
    EXPECT_EQ(GetU32(pTaken, "ErrCode"), 10005u);
    EXPECT_EQ(m_notify.nCalls.load(), 1);
    pTaken->Release();
    pJob->Release();
}

TEST_F(EngineFixture, NamedQueueReceivesItsJobsWithItsOwnNotification) {
    NotifyCounter queueNotify;
    IJobQueue* pQueue =
        m_pEngine->CreateJobQueue("Replies", &NotifyCounter::Callback, &queueNotify, 0, 0);
    ASSERT_NE(pQueue, nullptr);
    for (int i = 0; i < 2; ++i) {
        IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, i, pQueue);
        ASSERT_NE(pJob, nullptr);
        // A second job on an asynchronous queue runs as well.
        pJob->Execute();
        pJob->Release();
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(queueNotify.Wait(5000));
        DWORD dwError = 0;
        IJob* pTaken = pQueue->GetCompletedJob(1000, &dwError);
        ASSERT_NE(pTaken, nullptr);
        EXPECT_EQ(GetU32(pTaken, "ErrCode"), 10005u);
        pTaken->Release();
    }
    EXPECT_EQ(m_notify.nCalls.load(), 0);
    pQueue->Release();
}

TEST_F(EngineFixture, SynchronousCallReturnsWithTheResultAndQueuesNothing) {
    IJobQueue* pSync = m_pEngine->CreateJobQueue("Sync", NULL, NULL, 0, 1);
    ASSERT_NE(pSync, nullptr);
    IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, 0, pSync);
    ASSERT_NE(pJob, nullptr);
    EXPECT_TRUE(pJob->Execute());  // returns once the job has completed
    EXPECT_EQ(GetU32(pJob, "ErrCode"), 10005u);
    DWORD dwError = 0;
    EXPECT_EQ(pSync->GetCompletedJob(0, &dwError), nullptr);
    EXPECT_EQ(m_pDefault->GetCompletedJob(0, &dwError), nullptr);
    EXPECT_EQ(pSync->GetSyncJob(), nullptr);
    pJob->Release();

    // The call slot is free again for the next call.
    IJob* pNext = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, 0, pSync);
    ASSERT_NE(pNext, nullptr);
    EXPECT_TRUE(pNext->Execute());
    EXPECT_EQ(GetU32(pNext, "ErrCode"), 10005u);
    pNext->Release();
    pSync->Release();
}

TEST_F(EngineFixture, QueueLookupsAndNames) {
    EXPECT_EQ(m_pEngine->QueryJobQueue(NULL), m_pDefault);
    // The default queue is not in the map under its name.
    EXPECT_EQ(m_pEngine->QueryJobQueue(TA_DEFAULT_QUEUE_NAME), nullptr);
    EXPECT_EQ(m_pEngine->CreateJobQueue(NULL, NULL, NULL, 0, 0), nullptr);
    IJobQueue* pFirst = m_pEngine->CreateJobQueue("Sync", NULL, NULL, 0, 1);
    IJobQueue* pSecond = m_pEngine->CreateJobQueue("Sync", NULL, NULL, 1, 0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pSecond, pFirst);
    EXPECT_EQ(m_pEngine->QueryJobQueue("Sync"), pFirst);
    EXPECT_EQ(GetText(pFirst, "ObjClsName"), "CTASkepJobQueue");
    EXPECT_EQ(GetText(m_pDefault, "ObjClsName"), "CTASkepJobQueue");
    pFirst->Release();
    pFirst->Release();
    pFirst->Release();
    // The last reference took the queue out of the map.
    EXPECT_EQ(m_pEngine->QueryJobQueue("Sync"), nullptr);
}

TEST_F(EngineFixture, EnginePropertiesAndFirstCallbackStays) {
    EXPECT_EQ(GetU32(m_pEngine, "Version"), 10100010u);
    EXPECT_EQ(GetU32(m_pEngine, "Status"), 1u);
    EXPECT_EQ(GetU32(m_pEngine, "ReqBufSize"), 65536u);
    EXPECT_EQ(GetText(m_pEngine, "ObjClsName"), "CTAEngine");
    // An unknown name writes nothing.
    EXPECT_EQ(GetU32(m_pEngine, "NoSuchName"), 0xDEADBEEFu);

    NotifyCounter other;
    m_pEngine->_set("JobNotify", &NotifyCounter::Callback, (void*)&other);
    IJob* pJob = m_pEngine->CreateJob(m_pClient, "CTAJob_Null", 0, 0, 0, NULL);
    ASSERT_NE(pJob, nullptr);
    pJob->Execute();
    pJob->Release();
    IJob* pTaken = TakeNotified();
    ASSERT_NE(pTaken, nullptr);
    pTaken->Release();
    EXPECT_EQ(other.nCalls.load(), 0);
}

TEST(EngineLifecycle, StatusFollowsStartAndStop) {
    RegisterTestClasses();
    zav::roved::Engine* pEngine = CTAEngine::CreateInstance(NULL, 0, "/tmp/", "");
    ASSERT_NE(pEngine, nullptr);
    DWORD dwStatus = 9;
    pEngine->_get("Status", &dwStatus);
    EXPECT_EQ(dwStatus, 0u);
    char szError[128] = {0};
    ASSERT_TRUE(pEngine->StartupEx(szError, sizeof(szError)));
    pEngine->_get("Status", &dwStatus);
    EXPECT_EQ(dwStatus, 1u);
    // Without a configured cluster no client can be made.
    EXPECT_EQ(pEngine->CreateClient("CT_INET", 1), nullptr);
    pEngine->ShutdownEx(5);
    pEngine->_get("Status", &dwStatus);
    EXPECT_EQ(dwStatus, 0u);
    pEngine->ClearupEx();
    pEngine->Release();
}
