// The quote maintenance service as a job hook on a recording session: the
// switch in syscfg.json, subscription, capture of the subscribed security's
// requests and answers, flagged requests answered from the kept data,
// type-111 pushes and 4680 answers merged and consumed, the server's time
// offset, the keyed getters, and cut answers and pushes that leave the kept
// data as they were.
#include "hqdatamaintainsvr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "clock/clock.h"
#include "datasvc_fakes.h"
#include "quote_record_builder.h"
#include "temp_folder.h"
#include "test_day.h"

namespace {

using zav::mobile::ByteArray;
using zav::mobile::CHQDataMaintainSvr;
using zav::mobile::CMaintainData;
using zav::mobile::SessionEventRecord;
using namespace qrec;

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes BytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

class MaintainService : public ::testing::Test {
protected:
    void SetUp() override {
        clock.SetWall(LocalMillis(10, 0));
        home.Write("syscfg/timecfg.ini", "NONE,????,0930,1130,0,0,1300,1500\n");
        core.m_strTemp = home.Path() + "/";
    }
    std::unique_ptr<CHQDataMaintainSvr> Make(const char* lpszSwitch = "1",
                                             const char* lpszMode = "0") {
        if (lpszSwitch != nullptr) core.SetPublic("UseHQDataMaintain", lpszSwitch);
        core.m_sysCfg.SetString("HQ", "HQMaintainMode", lpszMode, -1, 0);
        return std::make_unique<CHQDataMaintainSvr>(&core);
    }
    // Sends a quote request the way the bridge does.
    dsfake::Job* Send(DWORD dwFunc, const Bytes& body, const char* lpszJobData = "") {
        auto* pJob = static_cast<dsfake::Job*>(session.CreateJob("CTAJob_Redirect", 0, 5));
        pJob->_set("ReqNo", dwFunc);
        pJob->_set("Body", reinterpret_cast<const char*>(body.data()), (DWORD)body.size());
        pJob->_set("JobDataString", lpszJobData);
        session.SendJob(pJob);
        return pJob;
    }
    bool WasSent(dsfake::Job* pJob) {
        const auto sent = session.Sent();
        return std::find(sent.begin(), sent.end(), pJob) != sent.end();
    }
    // Delivers a push; whether a hook took it over.
    bool DeliverPush(DWORD dwType, const std::string& strBody) {
        auto* pJob = static_cast<dsfake::Job*>(session.CreateJob("CTAJob_PushingX7ByRoute", 0, 5));
        pJob->_set("PushType", dwType);
        pJob->_set("PushBody", strBody.data(), (DWORD)strBody.size());
        SessionEventRecord rec{23, &session, pJob};
        session.DeliverEvent(&rec, 0);
        const auto delivered = session.TakeDelivered();
        return std::none_of(delivered.begin(), delivered.end(),
                            [&](const dsfake::Delivered& d) { return d.pJob == pJob; });
    }
    // The answers and notices delivered to the queue since the last call.
    std::vector<dsfake::Delivered> Delivered() { return session.TakeDelivered(); }
    static Bytes Held(CHQDataMaintainSvr& svc, size_t (CMaintainData::*pfn)(ByteArray*)) {
        ByteArray out;
        if (auto p = svc.Store()) ((*p).*pfn)(&out);
        return out;
    }
    // Subscribes 600000 of market 1 and lets a job through, so the service
    // knows its session.
    void Subscribe(CHQDataMaintainSvr& svc) {
        svc.SetOption("SubscribeStock", "600000", 1);
        Send(1, Request(4650, 9, "OTHER"));
    }

    TempFolder home;
    clib::ManualClock clock;
    clib::ScopedClock scoped{&clock};
    dsfake::Session session;
    dsfake::Client client{&session};
    dsfake::AppCore core{&session, &client, ""};
};

TEST_F(MaintainService, HookOnlyWhenSwitchedOnInSystemConfig) {
    struct Case {
        const char* lpszValue;
        bool bOn;
    } cases[] = {{nullptr, false}, {"0", false}, {"2", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszValue != nullptr ? c.lpszValue : "absent");
        dsfake::Session own;
        dsfake::Client ownClient{&own};
        dsfake::AppCore ownCore{&own, &ownClient, home.Path() + "/"};
        if (c.lpszValue != nullptr) ownCore.SetPublic("UseHQDataMaintain", c.lpszValue);
        CHQDataMaintainSvr svc(&ownCore);
        EXPECT_EQ(c.bOn, svc.HookOn());
        EXPECT_EQ(c.bOn ? 1u : 0u, own.Hooks().size());
        // Subscribing makes and drops the store either way.
        svc.SetOption("SubscribeStock", "600000", 1);
        EXPECT_NE(nullptr, svc.Store());
        SessionEventRecord rec{6, &own, own.CreateJob("CTAJob_Redirect", 0, 5)};
        rec.pJob->_set("ReqNo", (DWORD)4653);
        const Bytes req = Request(4653, 1, "600000");
        rec.pJob->_set("Body", reinterpret_cast<const char*>(req.data()), (DWORD)req.size());
        rec.pJob->_set("JobDataString", "{\"OperType\":\"GetZST\"}");
        EXPECT_EQ(c.bOn ? 1u : 0u, svc.OnSendBefore(&own, &rec));
        svc.SetOption("UnSubscribeStock", "600000", 1);
        EXPECT_EQ(nullptr, svc.Store());
    }
}

TEST_F(MaintainService, SubscriptionKeepsOneStorePerSecurity) {
    auto svc = Make("1", "2");
    svc->SetOption("SubscribeStock", "600000", 1);
    auto pFirst = svc->Store();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_TRUE(session.Sent().empty());  // nothing is asked at once
    Send(1, Request(4650, 9, "OTHER"));   // the service learns its session
    const size_t nBefore = session.Sent().size();

    svc->SetOption("SubscribeStock", "600000", 1);  // the same security again
    EXPECT_EQ(pFirst, svc->Store());
    ASSERT_EQ(nBefore + 1, session.Sent().size());
    EXPECT_NE(std::string::npos, session.Sent().back()->m_strBody.find("1|600000|"));

    svc->SetOption("UnSubscribeStock", "000001", 0);  // another security
    EXPECT_EQ(pFirst, svc->Store());
    ASSERT_EQ(nBefore + 2, session.Sent().size());
    EXPECT_NE(std::string::npos, session.Sent().back()->m_strBody.find("Unused"));

    svc->SetOption("SubscribeStock", "000001", 0);
    auto pSecond = svc->Store();
    EXPECT_NE(pFirst, pSecond);
    EXPECT_EQ("000001", pSecond->Code());
    svc->SetOption("UnSubscribeStock", "000001", 0);
    EXPECT_EQ(nullptr, svc->Store());
    // The store's timers went with it; the replaced store's too.
    pFirst.reset();
    pSecond.reset();
    EXPECT_TRUE(core.Timers().empty());
}

TEST_F(MaintainService, SameSecurityInModeZeroSendsNothingMore) {
    auto svc = Make("1", "0");
    Subscribe(*svc);
    const size_t nBefore = session.Sent().size();
    svc->SetOption("SubscribeStock", "600000", 1);
    svc->SetOption("UnSubscribeStock", "600000", 1);
    EXPECT_EQ(nBefore, session.Sent().size());
}

TEST_F(MaintainService, CapturedAnswersServeFlaggedRequests) {
    auto svc = Make();
    Subscribe(*svc);

    // A flagged request before its answer was captured: answered at once
    // (with nothing held) and never sent.
    dsfake::Job* pEarly = Send(4653, Request(4653, 1, "600000"), "{\"OperType\":\"GetZST\"}");
    EXPECT_FALSE(WasSent(pEarly));
    auto delivered = Delivered();
    ASSERT_EQ(1u, delivered.size());
    EXPECT_EQ(pEarly, delivered[0].pJob);

    // A flagged 4650 request is captured and sent.
    dsfake::Job* pQuote = Send(4650, Request(4650, 1, "600000"), "{\"OperType\":\"GetHQInfo\"}");
    EXPECT_TRUE(WasSent(pQuote));
    Quote q;
    q.levels = 1;
    session.Answer(pQuote, Str(QuoteAnswer(q)));
    EXPECT_EQ(QuoteAnswer(q), Held(*svc, &CMaintainData::GetHQInfo));

    struct Case {
        DWORD dwFunc;
        const char* lpszOper;
        Bytes answer;
        size_t (CMaintainData::*get)(ByteArray*);
    } cases[] = {
        {4653, "GetZST", MinuteAnswer({{570, 10, 10, 5}, {571, 10.2f, 10.1f, 6}}),
         &CMaintainData::GetZST},
        {4655, "GetTICK", TickAnswer(4, true), &CMaintainData::GetTick},
        {4654, "GetFXT", KLineAnswer({{1, 2, 0.5f, 1.5f, 9}}), &CMaintainData::GetFXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszOper);
        const Bytes req = Request((uint16_t)c.dwFunc, 1, "600000");
        dsfake::Job* pJob = Send(c.dwFunc, req);
        ASSERT_TRUE(WasSent(pJob));
        Delivered();
        session.Answer(pJob, Str(c.answer));
        // The answer still reaches the screens.
        delivered = Delivered();
        ASSERT_EQ(1u, delivered.size());
        EXPECT_EQ(pJob, delivered[0].pJob);
        EXPECT_EQ(c.answer, Held(*svc, c.get));

        const std::string strFlag = std::string("{\"OperType\":\"") + c.lpszOper + "\"}";
        dsfake::Job* pLocal = Send(c.dwFunc, req, strFlag.c_str());
        EXPECT_FALSE(WasSent(pLocal));
        delivered = Delivered();
        ASSERT_EQ(1u, delivered.size());
        EXPECT_EQ(pLocal, delivered[0].pJob);
        EXPECT_EQ(Held(*svc, c.get), BytesOf(delivered[0].strBody));

        // The same flag for another security goes to the server.
        dsfake::Job* pOther =
            Send(c.dwFunc, Request((uint16_t)c.dwFunc, 0, "000001"), strFlag.c_str());
        EXPECT_TRUE(WasSent(pOther));
    }
}

TEST_F(MaintainService, CombinedQuoteAlsoAsksForTheQuote) {
    auto svc = Make();
    Subscribe(*svc);
    const size_t nBefore = session.Sent().size();
    dsfake::Job* pComb = Send(4651, CombRequest(1, "600000"));
    const auto sent = session.Sent();
    ASSERT_EQ(nBefore + 2, sent.size());
    // The service's own 4650 request went out first, from inside the hook.
    EXPECT_EQ(4650u, sent[nBefore]->m_dwReqNo);
    Bytes expected = Request(4650, 1, "600000");
    Put16(expected, 26, 257);
    expected[31] = 5;
    EXPECT_EQ(Str(expected), sent[nBefore]->m_strBody);
    EXPECT_EQ(pComb, sent[nBefore + 1]);

    const Bytes comb = CombAnswer(0x30);
    session.Answer(pComb, Str(comb));
    session.Answer(sent[nBefore], Str(QuoteAnswer(Quote{})));
    const Bytes held = Held(*svc, &CMaintainData::GetCombHQ);
    ASSERT_EQ(comb.size(), held.size());
    EXPECT_FLOAT_EQ(10.2f, GetF(held, 94));  // bit 4: the last price
    Delivered();
    dsfake::Job* pLocal = Send(4651, CombRequest(1, "600000"), "{\"OperType\":\"GetCombHQ\"}");
    EXPECT_FALSE(WasSent(pLocal));
    const auto delivered = Delivered();
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(held, BytesOf(delivered[0].strBody));
}

TEST_F(MaintainService, PollAnswersAndPushesAreMergedAndConsumed) {
    auto svc = Make("1", "0");
    Subscribe(*svc);
    dsfake::Job* pQuote = Send(4650, Request(4650, 1, "600000"));
    session.Answer(pQuote, Str(QuoteAnswer(Quote{})));
    Delivered();

    // The 4680 poll passes the hook like any request, and its answer stops
    // there.
    core.RunTimers(1);
    dsfake::Job* pPoll = session.Sent().back();
    ASSERT_EQ(4680u, pPoll->m_dwReqNo);
    Push p;
    p.price = 10.7f;
    session.Answer(pPoll, Str(PushItem(p)));
    const auto after = session.TakeDelivered();
    EXPECT_TRUE(std::none_of(after.begin(), after.end(),
                             [&](const dsfake::Delivered& d) { return d.pJob == pPoll; }));
    EXPECT_FLOAT_EQ(10.7f, GetF(Held(*svc, &CMaintainData::GetHQInfo), 96 + 28));

    struct Case {
        const char* lpszWhat;
        DWORD dwType;
        Push push;
        bool bConsumed;
        float fPrice;  // kept last price afterwards
    } cases[] = {
        {"the security", 111, Push{1, "600000", 2, 10, 10, 11, 9, 10.8f}, true, 10.8f},
        {"another code", 111, Push{1, "600001", 3, 10, 10, 11, 9, 10.9f}, false, 10.8f},
        {"another market", 111, Push{0, "600000", 4, 10, 10, 11, 9, 10.9f}, false, 10.8f},
        {"another push type", 110, Push{1, "600000", 5, 10, 10, 11, 9, 10.9f}, false, 10.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        EXPECT_EQ(c.bConsumed, DeliverPush(c.dwType, PushBody(PushItem(c.push))));
        EXPECT_FLOAT_EQ(c.fPrice, GetF(Held(*svc, &CMaintainData::GetHQInfo), 96 + 28));
    }
}

TEST_F(MaintainService, CutAnswersAndPushesLeaveTheKeptQuote) {
    auto svc = Make();
    Subscribe(*svc);
    Quote q;
    q.levels = 2;
    dsfake::Job* pQuote = Send(4650, Request(4650, 1, "600000"));
    session.Answer(pQuote, Str(QuoteAnswer(q)));
    const Bytes good = Held(*svc, &CMaintainData::GetHQInfo);
    ASSERT_EQ(QuoteAnswer(q), good);

    q.price = 20.0f;
    q.extra = true;
    const std::string strNext = Str(QuoteAnswer(q));
    Push p;
    p.levels = 2;
    p.price = 21.0f;
    const std::string strItem = Str(PushItem(p));
    const std::string strPush = PushBody(PushItem(p));
    for (size_t n = 0; n < strNext.size(); ++n) {
        dsfake::Job* pJob = Send(4650, Request(4650, 1, "600000"));
        session.Answer(pJob, strNext.substr(0, n));
        ASSERT_EQ(good, Held(*svc, &CMaintainData::GetHQInfo)) << "4650 cut at " << n;
    }
    for (size_t n = 0; n < strItem.size(); ++n) {
        core.RunTimers(1);
        session.Answer(session.Sent().back(), strItem.substr(0, n));
        ASSERT_EQ(good, Held(*svc, &CMaintainData::GetHQInfo)) << "4680 cut at " << n;
    }
    for (size_t n = 0; n < strPush.size(); ++n) {
        DeliverPush(111, strPush.substr(0, n));
        ASSERT_EQ(good, Held(*svc, &CMaintainData::GetHQInfo)) << "push cut at " << n;
    }
    // A length prefix that promises more than the item holds.
    std::string strLong = strPush;
    strLong[0] = (char)(strItem.size() + 1);
    EXPECT_FALSE(DeliverPush(111, strLong));
    EXPECT_TRUE(DeliverPush(111, strPush));
    EXPECT_FLOAT_EQ(21.0f, GetF(Held(*svc, &CMaintainData::GetHQInfo), 96 + 28));
}

TEST_F(MaintainService, ServerTimeOffsetFromTheFirstQuote) {
    struct Case {
        const char* lpszWhat;
        int64_t nServerDelta;  // ServerNow minus the local clock, s; absent when 0
        uint32_t dwQuoteTime;
        int nExpected;
    } cases[] = {
        // The local clock reads 10:00:30, so the server reads 11:00:30.
        {"no server time: the local clock", 0, 93000, 0},
        {"server ahead, quote long before", 3600, 100000, 3600},
        {"quote within 29 s of the server: the quote's time", 3600, 110015, 3600 - 15},
        {"quote exactly 29 s behind", 3600, 110001, 3600 - 29},
        {"quote 30 s behind: the server's time", 3600, 110000, 3600},
        {"quote ahead of the server", 3600, 110040, 3600 + 10},
    };
    clock.SetWall(LocalMillis(10, 0, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        session.m_strServerNow =
            c.nServerDelta != 0 ? std::to_string(clock.WallMillis() / 1000 + c.nServerDelta) : "";
        auto svc = Make();
        Subscribe(*svc);
        Quote q;
        q.time = c.dwQuoteTime;
        dsfake::Job* pQuote = Send(4650, Request(4650, 1, "600000"));
        session.Answer(pQuote, Str(QuoteAnswer(q)));
        EXPECT_EQ(c.nExpected, svc->ServerOffset());
        // Only the first quote of a subscription sets it.
        session.m_strServerNow = std::to_string(clock.WallMillis() / 1000 + 7);
        dsfake::Job* pAgain = Send(4650, Request(4650, 1, "600000"));
        session.Answer(pAgain, Str(QuoteAnswer(q)));
        EXPECT_EQ(c.nExpected, svc->ServerOffset());
    }
}

TEST_F(MaintainService, KeyedGettersAndSetters) {
    auto svc = Make();
    uint8_t buffer[600];
    int nLen = sizeof(buffer);
    svc->Execute("GetZST", nullptr, buffer, &nLen);
    EXPECT_EQ(static_cast<int>(sizeof(buffer)), nLen);  // no store: untouched
    svc->SetOption("SubscribeStock", "600000", 1);
    svc->Execute("GetZST", nullptr, buffer, &nLen);
    EXPECT_EQ(0, nLen);

    const Bytes minutes = MinuteAnswer({{570, 1, 1, 1}});
    svc->SetOption("SetZST", Request(4653, 1, "600000").data(), minutes.data(),
                   (int)minutes.size());
    const Bytes ticks = TickAnswer(2);
    svc->SetOption("SetTick", Request(4655, 1, "600000").data(), ticks.data(), (int)ticks.size());
    const Bytes kline = KLineAnswer({{1, 2, 0.5f, 1.5f, 9}});
    svc->SetOption("SetFXT", Request(4654, 1, "600000").data(), kline.data(), (int)kline.size());
    const Bytes quote = QuoteAnswer(Quote{});
    svc->SetOption("SetHQInfo", Request(4650, 1, "600000").data(), quote.data(), 100);  // cut
    const Bytes req = Request(4650, 1, "600000");
    struct Case {
        const char* lpszKey;
        Bytes expected;
    } cases[] = {{"GetZST", minutes}, {"GetTick", ticks}, {"GetFXT", kline}, {"GetHQInfo", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszKey);
        nLen = sizeof(buffer);
        svc->Execute(c.lpszKey, req.data(), buffer, &nLen);
        ASSERT_EQ((int)c.expected.size(), nLen);
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), buffer));
        if (c.expected.empty()) continue;
        nLen = (int)c.expected.size() - 1;
        buffer[0] = 0xEE;
        svc->Execute(c.lpszKey, req.data(), buffer, &nLen);
        EXPECT_EQ((int)c.expected.size(), nLen);
        EXPECT_EQ(0xEE, buffer[0]);
    }
    svc->SetOption("SetHQInfo", req.data(), quote.data(), (int)quote.size());
    nLen = sizeof(buffer);
    svc->Execute("GetHQInfo", req.data(), buffer, &nLen);
    EXPECT_EQ((int)quote.size(), nLen);
    // Missing pointers and unknown keys change nothing.
    nLen = sizeof(buffer);
    svc->Execute("GetHQInfo", nullptr, buffer, &nLen);
    EXPECT_EQ(static_cast<int>(sizeof(buffer)), nLen);
    svc->Execute("GetZST", nullptr, nullptr, &nLen);
    svc->Execute("GetTick", nullptr, buffer, nullptr);
    svc->SetOption("SetHQInfo", nullptr, nullptr, 0);
    EXPECT_EQ(0, svc->SetOption("NoSuchKey", 1));
    EXPECT_EQ(0, svc->Execute("NoSuchKey", nullptr, buffer, &nLen));
    EXPECT_EQ(0, svc->Run(0, "", 0));
}

TEST_F(MaintainService, NoticesReachTheQueueAsLocalEvents) {
    auto svc = Make();
    Subscribe(*svc);
    dsfake::Job* pMinute = Send(4653, Request(4653, 1, "600000"));
    session.Answer(pMinute, Str(MinuteAnswer({{570, 1, 1, 1}})));
    dsfake::Job* pQuote = Send(4650, Request(4650, 1, "600000"));
    Quote q;
    q.levels = 1;  // also asks for "HQINFOUpdate"
    session.Answer(pQuote, Str(QuoteAnswer(q)));
    Delivered();
    core.RunTimers(2);
    const auto delivered = Delivered();
    ASSERT_EQ(1u, delivered.size());
    EXPECT_EQ("Local:HQDataNotify", delivered[0].strName);
    EXPECT_NE(std::string::npos, delivered[0].strBody.find("ZSTUpdate"));
    EXPECT_NE(std::string::npos, delivered[0].strBody.find("600000"));
}

TEST_F(MaintainService, PollsAndNoticesFollowTheSessionOfTheLastJob) {
    dsfake::Session other;
    dsfake::Client otherClient{&other};
    core.m_otherClients[&other] = &otherClient;
    auto svc = Make("1", "0");
    other.AddEventHook(svc.get());
    Subscribe(*svc);
    dsfake::Job* pMinute = Send(4653, Request(4653, 1, "600000"));
    session.Answer(pMinute, Str(MinuteAnswer({{570, 1, 1, 1}})));
    dsfake::Job* pQuote = Send(4650, Request(4650, 1, "600000"));
    session.Answer(pQuote, Str(QuoteAnswer(Quote{})));
    Delivered();

    // A job on the other session makes it the service's session.
    auto* pJob = other.CreateJob("CTAJob_InetKwL", 0, 5);
    other.SendJob(pJob);
    const size_t nHere = session.Sent().size();
    const size_t nThere = other.Sent().size();
    core.RunTimers(10);
    core.RunTimers(2);
    EXPECT_EQ(nHere, session.Sent().size());
    ASSERT_EQ(nThere + 1, other.Sent().size());
    EXPECT_EQ(4650u, other.Sent().back()->m_dwReqNo);
    EXPECT_TRUE(Delivered().empty());
    const auto delivered = other.TakeDelivered();
    ASSERT_EQ(1u, delivered.size());
    EXPECT_EQ("Local:HQDataNotify", delivered[0].strName);
    other.RemoveEventHook(svc.get());
}

}  // namespace
