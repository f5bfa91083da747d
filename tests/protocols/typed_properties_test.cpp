// The typed property helpers and job names against the real engine and its
// families: every job name is one a family registers, values set through a
// helper are the ones the object reads back through the raw interface (and
// the other way round), and the misuses the helpers exist for do not compile.
#include <cstring>
#include <string>
#include <vector>

#include "roved.h"
#include "rovedcore.h"
#include "rovedprops.h"
#include "ta5xhprops.h"
#include "ta5xprops.h"
#include "taappprops.h"
#include "taclient5x.h"
#include "taclient5xh.h"
#include "taclientmc.h"
#include "taclientrpc.h"
#include "tainetprops.h"
#include "tajobtime.h"
#include "tarpcprops.h"
#include "temp_folder.h"

using namespace zav::roved::names;
using zav::roved::IClient;
using zav::roved::IEngine;
using zav::roved::IJob;

namespace {

// ---- What must not compile ----

template <class... A>
concept Settable = requires(A... a) {
    SetProperty(a...);
};
template <class... A>
concept Gettable = requires(A... a) {
    GetProperty(a...);
};

static_assert(Settable<IJob*, decltype(kBody), const char*, DWORD>);
static_assert(
    Settable<IClient*, decltype(kIdentityInfo), const char*, const char*, unsigned, const char*,
             unsigned, unsigned, unsigned, int, unsigned, const char*, const char*, const char*>);
static_assert(Gettable<IJob*, decltype(kBody), const void**, DWORD*>);
// A body without its length.
static_assert(!Settable<IJob*, decltype(kBody), const char*>);
// A text where the job reads a number, and an object through the varargs.
static_assert(!Settable<IJob*, decltype(kReqNo), const char*>);
static_assert(!Settable<IJob*, decltype(kName), std::string>);
// A job's property given to a client, a client's to the engine.
static_assert(!Settable<IClient*, decltype(kBody), const void*, DWORD>);
static_assert(!Settable<IEngine*, decltype(kBranchID), DWORD>);
// A result set, a request read back.
static_assert(!Settable<IJob*, decltype(kObjClsName), const char*>);
static_assert(!Gettable<IJob*, decltype(kAddRef)>);
static_assert(!Gettable<IClient*, decltype(kIdentityInfo), const char**>);
// The server's clock comes as 32 bits, the name without a length, the body
// as untyped bytes.
static_assert(!Gettable<IJob*, decltype(kServerNow), UINT64*>);
static_assert(!Gettable<IJob*, decltype(kName), const char**, DWORD*>);
static_assert(!Gettable<IJob*, decltype(kBody), const char**, DWORD*>);
// One path too few for an upload.
static_assert(!Settable<IJob*, decltype(kTFSUploadParam), const char*, const char*>);

// Every job name of the engine and its families.
const char* const kAllJobs[] = {
    kJobOpen,
    kJobHeartBeat,
    kJobPushing,
    kJobClose,
    kJobCloseEx,
    kJobClosed,
    kJobRAW,
    kJobTime,
    kJobNull,
    kJobPushingX7ByRoute,
    kJobPushingX7ByRoam,
    kJobPushingX7ByChain,
    kJobOpenEx,
    kJobInetTouch,
    kJobInetSSLShake,
    kJobInetKwL,
    kJobInetTJS,
    kJobIX,
    kJobRedirect,
    kJobVersion,
    kJobCheckACC,
    kJobTFSDelete,
    kJobTFSDownLoad,
    kJobTFSDownLoadEx,
    kJobTFSUpLoad,
    kJobTFSUpLoadEx,
    kJob5xhKeepAlive,
    kJob5xhSSLTouch,
    kJob5xhSSLShake,
    kJob5xHttp,
    kJob5xhOpen,
    kJobDI50GetServerInfo,
    kJobDI50PreLogin,
    kJobDI50Login,
    kJobDI50RawCall,
    kJobDI50SimpCall,
    kJobDI50FuncCall,
    kJobOpenRPCEx,
    kJobRPCTouch,
    kJobRPCSessionKey,
    kJobRPCLogin,
    kJobRPCInvoke,
};

std::string RawText(zav::IObject* p, const char* lpszName) {
    const char* lpsz = nullptr;
    p->_get(lpszName, &lpsz);
    return lpsz != nullptr ? lpsz : "<null>";
}

DWORD RawDword(zav::IObject* p, const char* lpszName) {
    DWORD dw = 0xDEADBEEF;
    p->_get(lpszName, &dw);
    return dw;
}

// An engine with every family registered, not connected anywhere, with an
// INET and a 5X-over-HTTP client of cluster 7.
class TypedProperties : public ::testing::Test {
protected:
    void SetUp() override {
        TARegisterAppLayerJobs();
        TARegisterInetClasses();
        TARegisterRpcClasses();
        TARegister5xhClasses();
        TARegister5xClasses();
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine><ClusterGroup>"
            "<Cluster ID=\"7\" Name=\"quotes\" DefHost=\"1\">"
            "<Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"9\"/>"
            "</Cluster></ClusterGroup></TAEngine>\n";
        m_pHandle = CTAEngine::CreateInstance(xml.c_str(), (DWORD)xml.size(),
                                              (m_dir.Path() + "/").c_str(), "");
        ASSERT_NE(m_pHandle, nullptr);
        char szError[128] = {0};
        ASSERT_TRUE(m_pHandle->StartupEx(szError, sizeof(szError))) << szError;
        m_pInet = m_pHandle->CreateClient("CT_INET", 7);
        m_pHttp = m_pHandle->CreateClient("CT_5XH", 7);
        ASSERT_NE(m_pInet, nullptr);
        ASSERT_NE(m_pHttp, nullptr);
    }
    void TearDown() override {
        for (IJob* pJob : m_jobs) pJob->Release();
        if (m_pInet != nullptr) m_pInet->Release();
        if (m_pHttp != nullptr) m_pHttp->Release();
        if (m_pHandle == nullptr) return;
        m_pHandle->ShutdownEx(5);
        m_pHandle->ClearupEx();
        m_pHandle->Release();
    }

    // A job released when the test ends.
    IJob* Job(const char* lpszClass, IClient* pClient = nullptr, UINT64 u64Data = 0) {
        IJob* pJob = m_pHandle->CreateJob(pClient != nullptr ? pClient : m_pInet, lpszClass, 0, 0,
                                          u64Data, nullptr);
        if (pJob != nullptr) m_jobs.push_back(pJob);
        return pJob;
    }

    TempFolder m_dir;
    zav::roved::Engine* m_pHandle = nullptr;
    IClient* m_pInet = nullptr;
    IClient* m_pHttp = nullptr;
    std::vector<IJob*> m_jobs;
};

}  // namespace

TEST_F(TypedProperties, EveryJobNameIsRegisteredUnderItsOwnClass) {
    for (const char* lpszClass : kAllJobs) {
        const TAJOBCLASS* pEntry = TAFindJobClass(lpszClass);
        ASSERT_NE(pEntry, nullptr) << lpszClass << " is not a job name of the engine";
        EXPECT_NE(pEntry->pClass, nullptr) << lpszClass << " is registered by no family";
    }
    // Made through the interface, a job answers the name it was made by.
    for (const char* lpszClass : {kJobRedirect, kJobInetKwL, kJobRAW, kJobTime, kJob5xHttp}) {
        IJob* pJob = Job(lpszClass);
        ASSERT_NE(pJob, nullptr) << lpszClass;
        EXPECT_EQ(RawText(pJob, "ObjClsName"), lpszClass);
    }
}

TEST_F(TypedProperties, ValuesSetThroughHelpersAreReadBackRaw) {
    IJob* pRedirect = Job(kJobRedirect);
    IJob* pKwL = Job(kJobInetKwL);
    IJob* pRaw = Job(kJobRAW);
    IJob* pHttp = Job(kJob5xHttp, m_pHttp);
    ASSERT_TRUE(pRedirect && pKwL && pRaw && pHttp);

    // Texts.
    SetProperty(pKwL, kName, "Service:Call");
    SetProperty(pKwL, kErrInfo, "error text");
    SetProperty(pKwL, kJobDataString, "kept text");
    EXPECT_EQ(RawText(pKwL, "Name"), "Service:Call");
    EXPECT_EQ(RawText(pKwL, "ErrInfo"), "error text");
    EXPECT_EQ(RawText(pKwL, "JobDataString"), "kept text");

    // Numbers, each at the top of the field its job keeps it in.
    struct NumberCase {
        IJob* pJob;
        zav::roved::JobProperty<DWORD> prop;
        DWORD dwValue;
    } numbers[] = {
        {pRedirect, kReqNo, 0xFFFF}, {pRedirect, kTarget, 0xFF},        {pRedirect, kUseBridge, 1},
        {pRedirect, kErrType, 7},    {pRedirect, kErrCode, 0xFFFFFFFF}, {pRedirect, kJobType, 5},
        {pRaw, kCmdNo, 0xFFFF},      {pHttp, kFuncID, 0xFFFF},
    };
    for (const NumberCase& c : numbers) {
        SetProperty(c.pJob, c.prop, c.dwValue);
        EXPECT_EQ(RawDword(c.pJob, c.prop.lpszName), c.dwValue) << c.prop.lpszName;
        EXPECT_EQ(ReadProperty(c.pJob, c.prop), c.dwValue) << c.prop.lpszName;
    }

    // Bytes with their length: the job keeps its own copy.
    for (auto prop : {kBody, kOption}) {
        const char bytes[] = {'a', 0, 'b', '\xFF', 'c'};
        SetProperty(pRaw, prop, bytes, (DWORD)sizeof(bytes));
        const void* pData = nullptr;
        DWORD dwLength = 0;
        pRaw->_get(prop.lpszName, &pData, &dwLength);
        ASSERT_EQ(dwLength, sizeof(bytes)) << prop.lpszName;
        ASSERT_NE(pData, nullptr);
        EXPECT_NE(pData, (const void*)bytes);
        EXPECT_EQ(memcmp(pData, bytes, sizeof(bytes)), 0) << prop.lpszName;
    }

    // The timer's interval.
    IJob* pTimer = Job(kJobTime);
    ASSERT_NE(pTimer, nullptr);
    SetProperty(pTimer, kTime, 45u);
    EXPECT_EQ(static_cast<CTAJob_Time*>(CTAJob::FromIJob(pTimer)->ToOriginJob())->GetTime(), 45u);
}

TEST_F(TypedProperties, ValuesSetRawAreReadThroughHelpers) {
    const UINT64 u64Data = 0x1122334455667788ull;
    IJob* pJob = Job(kJobRedirect, nullptr, u64Data);
    ASSERT_NE(pJob, nullptr);
    pJob->_set("ErrType", 3u);
    pJob->_set("ErrInfo", "raw text");
    pJob->_set("Body", "body", 4u);

    EXPECT_EQ(ReadProperty(pJob, kErrType), 3u);
    EXPECT_STREQ(ReadProperty(pJob, kErrInfo), "raw text");
    EXPECT_EQ(ReadProperty(pJob, kJobData), u64Data);
    EXPECT_STREQ(ReadProperty(pJob, kObjClsName), kJobRedirect);
    EXPECT_EQ(ClientOfJob(pJob), m_pInet);
    const void* pBody = nullptr;
    DWORD dwLength = 0;
    GetProperty(pJob, kBody, &pBody, &dwLength);
    ASSERT_EQ(dwLength, 4u);
    EXPECT_EQ(std::string(static_cast<const char*>(pBody), dwLength), "body");
    // A value the object does not know leaves the fallback.
    IJob* pNull = Job(kJobNull);
    ASSERT_NE(pNull, nullptr);
    EXPECT_EQ(ReadProperty(pNull, kReqNo, 77u), 77u);

    // The client's binding.
    DWORD dwCluster = 0, dwHost = 0;
    GetProperty(m_pInet, kClusterID, &dwCluster, &dwHost);
    EXPECT_EQ(dwCluster, 7u);
    EXPECT_EQ(ReadProperty(m_pInet, kHostID), dwHost);
    EXPECT_EQ(ReadProperty(m_pHandle, kBytesSend), RawDword(m_pHandle, "BytesSend"));
}

TEST_F(TypedProperties, ClientSettingsReachTheClient) {
    SetProperty(m_pInet, kIdentityInfo, "device", "build", 10u, "1.2.3", 4u, 1u, 2u, 1, 0u, "oem",
                "login", "secret");
    EXPECT_EQ(RawText(m_pInet, "Device"), "device");
    EXPECT_EQ(RawText(m_pInet, "BuildName"), "build");
    EXPECT_EQ(RawText(m_pInet, "OEMName"), "oem");
    char szLogin[32] = {0};
    DWORD dwLength = sizeof(szLogin);
    m_pInet->_get("LoginID", szLogin, &dwLength);
    EXPECT_STREQ(szLogin, "login");

    SetProperty(m_pHttp, kBranchID, 8123u);
    SetProperty(m_pHttp, kSeparator, (DWORD)'|');
    EXPECT_EQ(RawDword(m_pHttp, "BranchID"), 8123u);
    EXPECT_EQ(RawDword(m_pHttp, "Separator"), (DWORD)'|');
    EXPECT_EQ(ReadProperty(m_pHttp, kBranchID), 8123u);
}
