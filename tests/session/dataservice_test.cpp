// The data service base and its two small services: jobs a service sent
// come back to it (a failure as one local event named after it), jobs it did
// not send are left to the session, the error service's re-notice interval
// on the test clock, and the configuration service's reads and writes.
#include <gtest/gtest.h>

#include "cfgservice.h"
#include "clock/clock.h"
#include "dataservicebase.h"
#include "datasvc_fakes.h"
#include "errorservice.h"
#include "feature/iximplv2.h"
#include "temp_folder.h"

namespace {

using namespace zav::mobile;

// A service that sends one named-service job and records its answers.
class EchoService : public CDataServiceBase {
public:
    EchoService(IMBClient* pClient, IAppCore* pCore, const char* lpszName, DWORD dwHandleErrors)
        : CDataServiceBase(pClient, pCore, lpszName), m_dwHandleErrors(dwHandleErrors) {
        pClient->AddEventHook(this);
    }
    int Run(UINT64 u64JobData, const char*, DWORD) override {
        m_u64JobData = u64JobData;
        zav::roved::IJob* pJob = m_pISession->CreateJob("CTAJob_InetKwL", 0, 5);
        m_pLastJob = static_cast<dsfake::Job*>(pJob);
        pJob->_set("Name", "ZXG:QueryVer");
        SendJob(pJob, 77);
        pJob->Release();
        return 0;
    }
    void OnJobOK(zav::roved::IJob*, const char*, const char* lpszName, const char* pBody,
                 DWORD dwLen, UINT64 u64Value) override {
        m_strOk = std::string(lpszName) + "=" + std::string(pBody, dwLen) + "/" +
                  std::to_string(u64Value);
    }
    DWORD OnJobError(zav::roved::IJob*, const char*, const char*, int nErrType, const char*,
                     UINT64) override {
        m_nErr = nErrType;
        return m_dwHandleErrors;
    }
    using CDataServiceBase::PostLocalEvent;
    std::string m_strOk;
    int m_nErr = 0;
    dsfake::Job* m_pLastJob = nullptr;
    DWORD m_dwHandleErrors;
};

struct Rig {
    TempFolder dir;
    dsfake::Session session;
    dsfake::Client client{&session};
    dsfake::AppCore core{&session, &client, dir.Path() + "/"};
};

std::string ReturnLine(const dsfake::Delivered& d, int* pnReturn) {
    std::string strBody = d.strBody;
    CIXCommon ix;
    if (!ix.CreateStructToNodeRead(d.strName.c_str(), &strBody[0], (DWORD)strBody.size()))
        return "<unreadable>";
    *pnReturn = ix.GetReturnNo();
    char sz[128] = "";
    ix.GetErrmsg(sz, sizeof(sz));
    return sz;
}

TEST(DataServiceBase, OwnAnswersComeBackAndFailuresBecomeOneLocalEvent) {
    Rig rig;
    EchoService service(&rig.client, &rig.core, "SelfStockDS", 0);
    service.Run(5, "", 0);
    ASSERT_EQ(1u, rig.session.Sent().size());
    rig.session.Answer(rig.session.Sent()[0], "v1");
    EXPECT_EQ("ZXG:QueryVer=v1/77", service.m_strOk);
    EXPECT_TRUE(rig.session.TakeDelivered().empty());  // taken over by the service

    // A job the service did not send is left to the session, also when it failed.
    auto* pOther = static_cast<dsfake::Job*>(rig.session.CreateJob("CTAJob_InetKwL", 0, 5));
    rig.session.Answer(pOther, "x", 3, "boom");
    EXPECT_EQ(1u, rig.session.TakeDelivered().size());
    EXPECT_EQ(0, service.m_nErr);

    // A failure the service does not handle: exactly one "Local:SelfStockDS"
    // event with the job's error as items and as the body's return line.
    service.Run(5, "", 0);
    rig.session.Answer(rig.session.Sent()[1], "", 9, "服务失败");
    EXPECT_EQ(9, service.m_nErr);
    const auto delivered = rig.session.TakeDelivered();
    ASSERT_EQ(1u, delivered.size());
    EXPECT_EQ("Local:SelfStockDS", delivered[0].strName);
    EXPECT_EQ(9u, delivered[0].dwErrType);
    EXPECT_EQ("服务失败", delivered[0].strErrInfo);
    int nReturn = 0;
    EXPECT_EQ("服务失败", ReturnLine(delivered[0], &nReturn));
    EXPECT_EQ(9, nReturn);
    EXPECT_NE(std::string::npos, delivered[0].strBody.find("{}"));

    // A service that handles its failures posts nothing.
    EchoService quiet(&rig.client, &rig.core, "Quiet", 1);
    quiet.Run(0, "", 0);
    rig.session.Answer(rig.session.Sent().back(), "", 4, "x");
    EXPECT_TRUE(rig.session.TakeDelivered().empty());
}

// A hook that stops every send.
class StopAll : public CEventHookBase {
public:
    StopAll() : CEventHookBase("stop", nullptr) {}
    DWORD OnSendBefore(ISession*, SessionEventRecord*) override { return 1; }
};

// The engine's pool hands a released job's address to the next job of its
// class. A job the session refuses is not left recorded, so the next job's
// answer reaches its own requester; a job a hook stops stays recorded with a
// reference of its own, so its address is not handed on while it is.
TEST(DataServiceBase, RefusedJobsAreNotTakenForLaterOnes) {
    Rig rig;
    auto service = std::make_unique<EchoService>(&rig.client, &rig.core, "SelfStockDS", 0);
    rig.session.m_dwRefuse = 18;  // the login gate
    service->Run(0, "", 0);
    dsfake::Job* pJob = service->m_pLastJob;
    EXPECT_EQ(0u, service->PendingJobCount());
    EXPECT_EQ(0, pJob->m_nRef.load());
    // Handed on to somebody else's request, and answered.
    pJob->m_nRef = 1;
    rig.session.Answer(pJob, "theirs");
    EXPECT_EQ("", service->m_strOk);
    EXPECT_EQ(1u, rig.session.TakeDelivered().size());

    // A session woken by the send keeps the job and returns its wake-up
    // result: the job stays recorded and its answer reaches the service.
    rig.session.m_dwRefuse = 0;
    rig.session.m_dwTakenResult = 7;
    service->Run(0, "", 0);
    pJob = service->m_pLastJob;
    EXPECT_EQ(1u, service->PendingJobCount());
    rig.session.Answer(pJob, "mine");
    EXPECT_EQ("ZXG:QueryVer=mine/77", service->m_strOk);
    EXPECT_EQ(0u, service->PendingJobCount());
    rig.session.m_dwTakenResult = 0;

    StopAll stop;
    rig.session.AddEventHook(&stop);
    service->Run(0, "", 0);
    pJob = service->m_pLastJob;
    EXPECT_EQ(1u, service->PendingJobCount());
    EXPECT_EQ(1, pJob->m_nRef.load());  // the service's own reference
    rig.session.RemoveEventHook(&stop);
    service.reset();
    EXPECT_EQ(0, pJob->m_nRef.load());
}

TEST(DataServiceBase, LocalEventNamesAreCutToTheirField) {
    Rig rig;
    EchoService service(&rig.client, &rig.core, "S", 0);
    const std::string strLong(40, 'N');
    service.PostLocalEvent(nullptr, strLong.c_str(), "0", 0, "", FALSE);
    const auto delivered = rig.session.TakeDelivered();
    ASSERT_EQ(1u, delivered.size());
    EXPECT_EQ("Local:" + std::string(25, 'N'), delivered[0].strName);  // 31 characters
    EXPECT_EQ(0u, delivered[0].dwErrType);
}

TEST(ErrorService, OneNoticePerErrorTextWithinTheInterval) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    for (const char* lpszSetting : {"", "0", "10"}) {
        Rig rig;
        if (lpszSetting[0] != 0) rig.core.SetPublic("ErrReNotifyTime", lpszSetting);
        CErrorService service(&rig.core);
        const DWORD dwInterval = lpszSetting[0] == '1' ? 10 : 4;
        EXPECT_EQ(dwInterval, service.GetReNotifySeconds()) << lpszSetting;

        auto fail = [&](const char* lpszClass, const char* lpszName) {
            auto* p = static_cast<dsfake::Job*>(rig.session.CreateJob(lpszClass, 0, 5));
            if (lpszName != nullptr) p->_set("Name", lpszName);
            rig.session.Answer(p, "", 7, "超时");
            return rig.session.TakeDelivered();
        };
        auto first = fail("CTAJob_Redirect", nullptr);
        ASSERT_EQ(1u, first.size());
        EXPECT_EQ("Local:ErrorNotify", first[0].strName);  // taken over, notice posted
        clock.Advance(dwInterval * 1000);
        // Inside the interval: the failed quote reaches its requester, the
        // failed cache notice disappears.
        auto second = fail("CTAJob_Redirect", nullptr);
        ASSERT_EQ(1u, second.size());
        EXPECT_EQ("", second[0].strName);
        EXPECT_TRUE(fail("CTAJob_InetKwL", "Local:CacheNotify").empty());
        // Other failed jobs are not the service's business.
        EXPECT_EQ(1u, fail("CTAJob_InetKwL", "ZXG:QueryVer").size());
        clock.Advance(1000);
        auto third = fail("CTAJob_InetKwL", "Local:CacheNotify");
        ASSERT_EQ(1u, third.size());
        EXPECT_EQ("Local:ErrorNotify", third[0].strName);
        EXPECT_EQ("超时", third[0].strErrInfo);
    }
}

TEST(CfgService, ReadsAndWritesAValueOfALocalFile) {
    Rig rig;
    static CCfgJson s_file(CfgType_MemCache, "", FALSE, FALSE);
    rig.core.m_open = [](const char* lpszName) -> ILocalCfg* {
        return strcmp(lpszName, "userset.json") == 0 ? &s_file : nullptr;
    };
    CCfgService service(&rig.core);
    const char kSet[] =
        R"({"CfgType":0,"OperActive":"Set","RelativeName":"userset.json","Path":"UI","Key":"Skin","Value":"dark","Flush":0})";
    EXPECT_EQ(0, service.Execute("CfgData", kSet, (DWORD)strlen(kSet), nullptr, 0u));
    char sz[32] = "";
    const char kGet[] = R"({"CfgType":0,"RelativeName":"userset.json","Path":"UI","Key":"Skin"})";
    EXPECT_EQ(0, service.Execute("CfgData", kGet, (DWORD)strlen(kGet), sz, (DWORD)sizeof(sz)));
    EXPECT_STREQ("dark", sz);
    const char kMissing[] = R"({"RelativeName":"none.json","Path":"UI","Key":"Skin"})";
    EXPECT_EQ(1, service.Execute("CfgData", kMissing, (DWORD)strlen(kMissing), sz, 32u));
    EXPECT_EQ(0, service.Execute("CfgData", "not json", 8u, sz, 32u));
    EXPECT_EQ(1, service.Execute("Other"));
}

}  // namespace
