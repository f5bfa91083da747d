// The trading client over the 5X client, end to end through the engine's
// interfaces against three loopback trading servers: the client picks its
// host by the load probe, reads the server information, negotiates its
// session key, passes the identity check and takes the dictionaries (on a
// fresh cache, downloaded or sent inline; on a warm one, from the cache),
// reads the notices, calls numbered trading functions in both IX forms and as a raw
// call (answers read into result sets and merged), receives a pushed
// answer, keeps alive and closes. The failures of the 5X jobs (no trading,
// no connection, wrong password, cancel, time-out) end each job once with its
// code.
#include "clock/clock.h"
#include "feature/iximplv2.h"
#include "md5util.h"
#include "ta5xtexts.h"
#include "tajobdi50.h"
#include "tajobtexts.h"
#include "trading_5x_testkit.h"
#include "wait_until.h"

namespace {

using Bytes = std::vector<BYTE>;
using tc5x::Result;

DWORD PieceWord32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

class Trading5xMilestoneTest : public tc5x::Fixture {
protected:
    // Three instances; the probe picks the least loaded (127.0.0.2).
    void Start(bool trading = true) {
        tc5x::Fixture::Start(
            {{"127.0.0.1", 70, 100}, {"127.0.0.2", 5, 100}, {"127.0.0.3", 40, 100}},
            "Balance=\"YES\"", "<Balance UseMT=\"YES\" TimeLimit=\"3000\"/>", trading);
    }

    // A raw request of the engine on the 5X connection: the answer body.
    Bytes Raw(WORD wFunction, const Bytes& body) {
        zav::roved::IJob* pDone = nullptr;
        const Result r = Run(
            "CTAJob_RAW",
            [&](zav::roved::IJob* p) {
                p->_set("CmdNo", (unsigned)wFunction);
                p->_set("Body", body.data(), (DWORD)body.size());
            },
            &pDone);
        EXPECT_EQ(r.type, 0u) << wFunction << " " << r.text;
        Bytes out;
        if (pDone == nullptr) return out;
        const void* pBody = nullptr;
        DWORD cbBody = 0;
        pDone->_get("Body", &pBody, &cbBody);
        if (pBody != nullptr) out.assign((const BYTE*)pBody, (const BYTE*)pBody + cbBody);
        pDone->Release();
        return out;
    }
    // A function call of the class with parameter field 1203.
    Result Call(const char* lpszClass, BYTE bType, WORD wFunction,
                zav::roved::IJob** ppDone = nullptr) {
        return Run(
            lpszClass,
            [&](zav::roved::IJob* p) {
                p->_set("FuncType", (DWORD)bType);
                p->_set("FuncID", (DWORD)wFunction);
                const UINT_PTR record[] = {1203, (UINT_PTR) "6.03.2", 0};
                p->_set("ParamString", record);
            },
            ppDone);
    }
    // Connects (the probe picks the least loaded instance) and runs server
    // info, key negotiation and the identity check with the password.
    void LogIn(const std::string& password, Result* pLogin) {
        ASSERT_EQ(Run("CTAJob_Open").type, 0u);
        client_->_set("State", (DWORD)TcStateConnecting);
        const Result info = Run("CTAJob_DI50_GetServerInfo");
        ASSERT_EQ(info.type, 0u) << info.code << " " << info.text;
        const Result key = Run("CTAJob_DI50_PreLogin");
        ASSERT_EQ(key.type, 0u) << key.code << " " << key.text;
        snprintf(client_->GetTcClient()->m_szUserID, sizeof(client_->GetTcClient()->m_szUserID),
                 "%s", "alice");
        client_->_set("JYMM", password.c_str());
        client_->_set("TXMM", password.c_str());
        *pLogin = Run("CTAJob_DI50_Login");
    }
};

TEST_F(Trading5xMilestoneTest, LogsInCallsReceivesAPushKeepsAliveAndCloses) {
    Start();
    Result login;
    LogIn("s3cret", &login);
    ASSERT_EQ(login.type, 0u) << login.code << " " << login.text;
    EXPECT_EQ(BoundAddress(), "127.0.0.2");  // the least loaded instance
    loopback::TradingServer& host = *servers_[1];
    EXPECT_EQ(host.Count(loopback::kTcIdentity), 1u);
    CTcClient* tc = client_->GetTcClient();
    // The key answer's dictionaries are the client's entry dictionaries.
    Bytes digest(16);
    MD5OfBuffer(host.Dictionary(0).data(), (DWORD)host.Dictionary(0).size(), digest.data());
    EXPECT_EQ(Bytes(tc->GetEntryDigest(0), tc->GetEntryDigest(0) + 16), digest);
    EXPECT_STREQ(tc->m_szAnswerUserID, "alice");
    // The session cipher protects what follows.
    CSkepPeer* pPeer = client_->GetPeer(nullptr);
    ASSERT_NE(pPeer, nullptr);
    EXPECT_TRUE(pPeer->IsSessionCipherActive());
    pPeer->Release();
    client_->_set("State", (DWORD)TcStateOnline);

    // The log-in brought the dictionaries of function types 0 to 2.
    for (BYTE index = 0; index < 3; ++index) {
        MD5OfBuffer(host.Dictionary(index).data(), (DWORD)host.Dictionary(index).size(),
                    digest.data());
        EXPECT_EQ(Bytes(tc->GetDictDigest(index), tc->GetDictDigest(index) + 16), digest);
    }

    // Notices and the dictionaries of every function type, by raw requests
    // on the same connection: the dictionary info asks for the download,
    // which comes in pieces until the digest matches the client's.
    const Bytes notices = Raw(loopback::kTcSystemNotices, Bytes(1, 0));
    ASSERT_GE(notices.size(), 16u);
    EXPECT_NE(std::string(notices.begin(), notices.end()).find("system notice"), std::string::npos);
    Bytes info_body(124, 0);
    info_body[4] = 5;
    const Bytes info = Raw(loopback::kTcDictInfo, info_body);
    ASSERT_GE(info.size(), 12u);
    for (BYTE index = 0; index < 3; ++index) {
        Bytes dict;
        for (;;) {
            Bytes body(29, 0);
            body[4] = index;
            const DWORD got = (DWORD)dict.size();
            memcpy(&body[25], &got, 4);
            const Bytes piece = Raw(loopback::kTcDictDownload, body);
            ASSERT_GE(piece.size(), 28u);
            const DWORD length = PieceWord32(&piece[24]);
            ASSERT_EQ(PieceWord32(&piece[20]), got);
            dict.insert(dict.end(), piece.begin() + 28, piece.begin() + 28 + length);
            if (length == 0 || dict.size() >= PieceWord32(&piece[16])) {
                MD5OfBuffer(dict.data(), (DWORD)dict.size(), digest.data());
                EXPECT_EQ(Bytes(piece.begin(), piece.begin() + 16), digest);
                break;
            }
        }
        EXPECT_EQ(Bytes(tc->GetDictDigest(index), tc->GetDictDigest(index) + 16), digest);
        EXPECT_EQ(tc->GetDictLength(index), dict.size());
    }

    // The 4000 form: positions, read into the job's dataset.
    zav::roved::IJob* pDone = nullptr;
    Result r = Call("CTAJob_DI50_FuncCall", 0, loopback::kTcFnPositions, &pDone);
    ASSERT_EQ(r.type, 0u) << r.code << " " << r.text;
    CIXCommon* ix = nullptr;
    pDone->_get("JobIXCommon", &ix);
    ASSERT_NE(ix, nullptr);
    ASSERT_EQ(ix->GetRowCount(), 3u);
    char v[64];
    ASSERT_TRUE(ix->MoveToLine(2));
    EXPECT_STREQ(ix->GetItemValueByID(141, v, sizeof(v), FALSE), "LOOP PORT");
    pDone->Release();

    // The 3013 form (a call of the connect sequence: the client must be
    // connecting): funds, then an order, each merged into its job's result
    // set; the order is reported again as a pushed answer.
    client_->_set("State", (DWORD)TcStateConnecting);
    pDone = nullptr;
    r = Call("CTAJob_DI50_SimpCall", 0, loopback::kTcFnFunds, &pDone);
    ASSERT_EQ(r.type, 0u) << r.code << " " << r.text;
    CTAJob_DI50* pJob = dynamic_cast<CTAJob_DI50*>(CTAJob::FromIJob(pDone));
    ASSERT_NE(pJob, nullptr);
    CIXCommon* merged = pJob->GetResultSet()->GetDataset();
    ASSERT_EQ(merged->GetRowCount(), 1u);
    ASSERT_TRUE(merged->MoveToLine(1));
    EXPECT_STREQ(merged->GetItemValueByID(151, v, sizeof(v), FALSE), "100000.00");
    pDone->Release();
    r = Call("CTAJob_DI50_SimpCall", 0, loopback::kTcFnOrder);
    ASSERT_EQ(r.type, 0u) << r.text;
    EXPECT_GE(host.Count(loopback::kTcCall3013), 2u);
    CTAJob* pPushed = Completed("CTAJob_Pushing");
    ASSERT_NE(pPushed, nullptr);
    const void* pBody = nullptr;
    DWORD cbBody = 0;
    pPushed->ToIJob()->_get("Body", &pBody, &cbBody);
    ASSERT_GE(cbBody, 30u);
    const BYTE* b = static_cast<const BYTE*>(pBody);
    EXPECT_EQ(b[1] | (b[2] << 8), 1505);  // the order report's struct
    EXPECT_NE(std::string((const char*)b + 30, cbBody - 30).find("reported"), std::string::npos);
    pPushed->ToIJob()->Release();

    // A raw call: its answer read by the trading protocol's raw reader.
    pDone = nullptr;
    r = Run(
        "CTAJob_DI50_RawCall",
        [](zav::roved::IJob* p) {
            p->_set("FuncID", (DWORD)2222);
            const UINT_PTR record[] = {1, (UINT_PTR) "hello", 5, 0};
            p->_set("ParamBytes", record);
        },
        &pDone);
    EXPECT_EQ(r.type, 0u) << r.code << " " << r.text;
    EXPECT_EQ(host.Count(2222), 1u);
    CIXCommon* none = nullptr;
    pDone->_get("JobIXCommon", &none);  // no dataset on a raw call
    EXPECT_EQ(none, nullptr);
    pDone->Release();

    // Keep alive, then close.
    EXPECT_EQ(Run("CTAJob_HeartBeat").type, 0u);
    EXPECT_EQ(host.Count(loopback::kTcHeartbeat), 1u);
    EXPECT_EQ(Run("CTAJob_Close").type, 0u);
    EXPECT_TRUE(host.server().WaitClosed(1, testsupport::kWaitBoundMillis));
}

// A client whose cache holds no dictionaries gets them with its log-in job
// (downloaded in pieces, or inline in the dictionary-info answer) and calls
// functions of every type at once; logged in again on the now warm cache
// it asks for no download and calls as before.
class Trading5xDictionaryTest : public Trading5xMilestoneTest,
                                public ::testing::WithParamInterface<bool> {};

TEST_P(Trading5xDictionaryTest, ALoginOnAFreshCacheBringsTheDictionariesForCalls) {
    inline_dictionaries_ = GetParam();
    for (const bool warm : {false, true}) {
        SCOPED_TRACE(warm ? "warm cache" : "fresh cache");
        Start();
        Result login;
        LogIn("s3cret", &login);
        ASSERT_EQ(login.type, 0u) << login.code << " " << login.text;
        loopback::TradingServer& host = *servers_[1];
        EXPECT_EQ(host.Count(loopback::kTcDictInfo), 1u);
        // 400-byte pieces: each dictionary takes several.
        const bool download = !warm && !inline_dictionaries_;
        if (download) {
            EXPECT_GT(host.Count(loopback::kTcDictDownload), 3u);
        } else {
            EXPECT_EQ(host.Count(loopback::kTcDictDownload), 0u);
        }
        CTcClient* tc = client_->GetTcClient();
        for (BYTE index = 0; index < 3; ++index) {
            Bytes digest(16);
            MD5OfBuffer(host.Dictionary(index).data(), (DWORD)host.Dictionary(index).size(),
                        digest.data());
            EXPECT_EQ(Bytes(tc->GetDictDigest(index), tc->GetDictDigest(index) + 16), digest)
                << (int)index;
        }
        client_->_set("State", (DWORD)TcStateOnline);
        const struct {
            BYTE type;
            WORD function;
            WORD field;
            const char* value;
        } calls[] = {{0, loopback::kTcFnPositions, 141, "LOOP STEEL"},
                     {1, loopback::kTcFnQuote, 143, "8.30"},
                     {2, loopback::kTcFnCalendar, 149, "20261214"}};
        for (const auto& c : calls) {
            zav::roved::IJob* pDone = nullptr;
            const Result r = Call("CTAJob_DI50_FuncCall", c.type, c.function, &pDone);
            ASSERT_EQ(r.type, 0u) << c.function << ": " << r.code << " " << r.text;
            CIXCommon* ix = nullptr;
            pDone->_get("JobIXCommon", &ix);
            ASSERT_NE(ix, nullptr);
            ASSERT_GE(ix->GetRowCount(), 1u) << c.function;
            ASSERT_TRUE(ix->MoveToLine(1));
            char v[64];
            EXPECT_STREQ(ix->GetItemValueByID(c.field, v, sizeof(v), FALSE), c.value);
            pDone->Release();
        }
        Stop();
    }
}

INSTANTIATE_TEST_SUITE_P(DownloadedOrInline, Trading5xDictionaryTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Inline" : "Downloaded";
                         });

TEST_F(Trading5xMilestoneTest, AWrongPasswordFailsTheLoginJobWithTheServersText) {
    Start();
    Result login;
    LogIn("wrong", &login);
    EXPECT_EQ(login.type, 6u);  // the dataset's negative return number
    EXPECT_EQ(login.code, (DWORD)-1);
    EXPECT_EQ(login.text, "account or password is wrong");
    client_->_set("State", (DWORD)TcStateOnline);
    const Result call =
        Run("CTAJob_DI50_RawCall", [](zav::roved::IJob* p) { p->_set("FuncID", (DWORD)2222); });
    EXPECT_EQ(call.type, 4u);  // the server's error answer: not logged in
    EXPECT_EQ(call.code, (DWORD)-3);
}

TEST_F(Trading5xMilestoneTest, JobsEndOnceWithTheirCodes) {
    Start(false);
    // Not connected: 10005; connected without trading: 10003.
    Result r = Run("CTAJob_DI50_GetServerInfo");
    EXPECT_EQ(r.type, 7u);
    EXPECT_EQ(r.code, 10005u);
    ASSERT_EQ(Run("CTAJob_Open").type, 0u);
    for (const char* name :
         {"CTAJob_DI50_GetServerInfo", "CTAJob_DI50_PreLogin", "CTAJob_DI50_Login",
          "CTAJob_DI50_RawCall", "CTAJob_DI50_SimpCall", "CTAJob_DI50_FuncCall"}) {
        r = Run(name);
        EXPECT_EQ(r.type, 7u) << name;
        EXPECT_EQ(r.code, 10003u) << name;
        EXPECT_EQ(r.text, "DAVAV \xc3\xbb\xd3\xd0\xc6\xf4\xd3\xc3") << name;
    }
    // Cancelled before it runs.
    zav::roved::IJob* pJob = engine_->CreateJob(client_, "CTAJob_DI50_Login", 0, 0, 0, nullptr);
    ASSERT_NE(pJob, nullptr);
    pJob->Cancel();
    pJob->Release();
    CTAJob* pDone = Completed("CTAJob_DI50_Login");
    ASSERT_NE(pDone, nullptr);
    DWORD code = 0;
    pDone->ToIJob()->_get("ErrCode", &code);
    EXPECT_EQ(code, 10000u);
    pDone->ToIJob()->Release();
}

// A connection lost while a 5X job waits for its answer ends the job once,
// with the transport error of its request.
TEST_F(Trading5xMilestoneTest, AConnectionLostUnderAJobEndsItWithTheTransportError) {
    Start();
    ASSERT_EQ(Run("CTAJob_Open").type, 0u);
    client_->_set("State", (DWORD)TcStateConnecting);
    loopback::Server& host = servers_[1]->server();
    host.ForEachConnection(
        [](loopback::Connection& c) { c.SetFault(loopback::Fault::kNeverAnswer); });
    const uint64_t before = host.requests();
    zav::roved::IJob* pJob =
        engine_->CreateJob(client_, "CTAJob_DI50_GetServerInfo", 0, 0, 0, nullptr);
    ASSERT_NE(pJob, nullptr);
    pJob->Execute();
    pJob->Release();
    ASSERT_TRUE(host.WaitRequests(before + 1, 10000));
    host.EndAll();
    CTAJob* pDone = Completed("CTAJob_DI50_GetServerInfo");
    ASSERT_NE(pDone, nullptr);
    DWORD type = 0, code = 0;
    LPCSTR text = "";
    pDone->ToIJob()->_get("ErrType", &type);
    pDone->ToIJob()->_get("ErrCode", &code);
    pDone->ToIJob()->_get("ErrInfo", &text);
    EXPECT_NE(type, 0u);
    char expected[128];
    snprintf(expected, sizeof(expected), TA5X_TEXT_TRANSPORT, (int)type, (int)code);
    EXPECT_STREQ(text, expected);
    pDone->ToIJob()->Release();
}

TEST_F(Trading5xMilestoneTest, PropertiesFillTheParameterSet) {
    Start();
    zav::roved::IJob* pJob = engine_->CreateJob(client_, "CTAJob_DI50_FuncCall", 0, 0, 0, nullptr);
    ASSERT_NE(pJob, nullptr);
    const UINT_PTR secure[] = {1205, (UINT_PTR) "pw", 1};
    pJob->_set("ParamString", secure);
    const UINT_PTR dword[] = {1300, 77};
    pJob->_set("ParamDword", dword);
    const UINT_PTR neg[] = {1301, (UINT_PTR)(DWORD)-5};
    pJob->_set("ParamLong", neg);
    pJob->_set("FuncID", (DWORD)1502);
    CTcParameterSet* params = nullptr;
    pJob->_get("ParamSet", &params);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->GetLong(1300, 0), 77);
    EXPECT_EQ(params->GetLong(1301, 0), -5);
    char text[64] = "";
    EXPECT_STRNE(params->GetString(1205, text, sizeof(text), (LPSTR) "none"), "none");
    DWORD kind = 0;
    CTAJob_DI50* p = dynamic_cast<CTAJob_DI50*>(CTAJob::FromIJob(pJob));
    ASSERT_NE(p, nullptr);
    kind = p->GetKind();
    EXPECT_EQ(kind, (DWORD)TAJOB_KIND_TRADE);
    EXPECT_EQ(p->GetFuncID(), 1502);
    pJob->Release();
}

// A job whose request the server reads and never answers ends by the
// engine's job time-out on the clock seam's monotonic time: the first
// millisecond past it, not at it, delivered once with 10001.
TEST_F(Trading5xMilestoneTest, AJobNeverAnsweredTimesOutJustPastTheJobTimeOut) {
    clib::ManualClock& clock = fixtureClock.Install();
    Start();
    ASSERT_EQ(Run("CTAJob_Open").type, 0u);
    loopback::Server& host = servers_[1]->server();
    host.ForEachConnection(
        [](loopback::Connection& c) { c.SetFault(loopback::Fault::kNeverAnswer); });
    const DWORD limit = engine_->GetJobTimeout();
    ASSERT_GT(limit, 0u);
    auto checkTimeOuts = [&] {
        for (DWORD q = 0; q < engine_->GetPortCount(); ++q) engine_->CheckJobTimeOut(q);
    };
    // A step of the log-in sequence and a numbered call.
    const struct {
        const char* name;
        DWORD state;
    } cases[] = {{"CTAJob_DI50_GetServerInfo", TcStateConnecting},
                 {"CTAJob_DI50_RawCall", TcStateOnline}};
    for (const auto& c : cases) {
        const char* const name = c.name;
        SCOPED_TRACE(name);
        client_->_set("State", c.state);
        const uint64_t before = host.requests();
        zav::roved::IJob* pJob = engine_->CreateJob(client_, name, 0, 0, 0, nullptr);
        ASSERT_NE(pJob, nullptr);
        pJob->_set("FuncID", (DWORD)2222);
        CSkepJob* pSkep = CTAJob::FromIJob(pJob)->ToCSkepJob();
        ASSERT_TRUE(pJob->Execute());
        ASSERT_TRUE(host.WaitRequests(before + 1, 10000));
        EXPECT_EQ(pSkep->GetRegisterTime(), clock.MonotonicMillis());
        // The wall clock set an hour on, then two back (by the user or a
        // time service), neither ends the job nor holds off its time-out.
        clock.SetWall(clock.WallMillis() + 3600 * 1000);
        checkTimeOuts();
        EXPECT_TRUE(pSkep->IsRegistered());
        clock.SetWall(clock.WallMillis() - 2 * 3600 * 1000);
        // At the time-out itself the job still waits for its answer.
        clock.Advance(limit);
        checkTimeOuts();
        EXPECT_TRUE(pSkep->IsRegistered());
        EXPECT_EQ(pSkep->GetCompletionCount(), 0);
        // One millisecond later it is taken out and fails.
        clock.Advance(1);
        checkTimeOuts();
        EXPECT_FALSE(pSkep->IsRegistered());
        CTAJob* pDone = Completed(name);
        ASSERT_NE(pDone, nullptr);
        EXPECT_EQ(pDone->ToIJob(), pJob);
        DWORD type = 0, code = 0;
        LPCSTR text = "";
        pJob->_get("ErrType", &type);
        pJob->_get("ErrCode", &code);
        pJob->_get("ErrInfo", &text);
        EXPECT_EQ(type, 7u);
        EXPECT_EQ(code, (DWORD)TAJOB_ERR_TIMEDOUT);
        EXPECT_STREQ(text, TATEXT_TIMEDOUT);
        EXPECT_EQ(pSkep->GetCompletionCount(), 1);
        pDone->ToIJob()->Release();  // the queue's reference
        pJob->Release();
    }
    // Each was delivered once: nothing more waits in the queue.
    DWORD error = 0;
    EXPECT_EQ(engine_->QueryJobQueue(nullptr)->GetCompletedJob(0, &error), nullptr);
    // The engine's threads stop while the hand-moved clock is still in force.
    Stop();
}

}  // namespace
