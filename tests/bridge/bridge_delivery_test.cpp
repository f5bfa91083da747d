// Answer delivery over fake sessions: the answer dictionary per job kind,
// the job table's life, connection events, kick-outs and pushes, each
// session's rules.
#include <gtest/gtest.h>

#include "answer_dictionary.h"
#include "bridge_rig.h"

namespace {

using namespace bridgetest;
using platform::Value;

// An answer of the class with the body, made outside any session.
Job* Answered(const char* lpszClass, const std::string& body, DWORD dwErrType = 0,
              const char* lpszInfo = "") {
    Job* p = new Job(lpszClass, 1, 5);
    if (!body.empty() || lpszClass != std::string("none")) p->SetItem("Body", body);
    p->m_dwErrType = dwErrType;
    p->m_dwErrCode = dwErrType == 0 ? 0 : 10001;
    p->m_errInfo = lpszInfo;
    return p;
}

TEST(AnswerDictionary, KeysAndDataFormPerJobKind) {
    const std::string body("\xD6\xD0\x00\xCE\xC4", 5);  // 中 NUL 文
    struct Case {
        const char* lpszClass;
        std::string body;
        Value keyData;  // null: no "KEY_DATA"
    };
    const std::vector<Case> cases = {
        {"CTAJob_InetKwL", body, Value(std::string("中\0文", 7))},
        {"CTAJob_5xHttp", "ok", Value("ok")},
        {"CTAJob_Redirect", body, Value(platform::Data(body.begin(), body.end()))},
        {"CTAJob_RAW", "\x01", Value(platform::Data{1})},
        {"CTAJob_TFSDownLoad", "x", Value()},
        {"CTAJob_TFSUpLoadEx", "x", Value()},
        {"CTAJob_InetKwL", "", Value()},      // empty body
        {"CTAJob_InetKwL", "\x81", Value()},  // does not decode
        {"CTAJob_Redirect", "", Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lpszClass) + " body of " + std::to_string(c.body.size()));
        Job* p = Answered(c.lpszClass, c.body);
        const platform::Dictionary d = BuildAnswerDictionary(p, AnswerBodyOf(c.lpszClass));
        std::vector<std::string> keys;
        for (const auto& kv : d) keys.push_back(kv.first);
        std::vector<std::string> expected = {"ERR_CODE", "ERR_TYPE", "ERR_INFO"};
        if (!c.keyData.IsNull()) expected.push_back("KEY_DATA");
        EXPECT_EQ(expected, keys);
        EXPECT_EQ(0, d["ERR_CODE"].IntValue());
        EXPECT_EQ(0, d["ERR_TYPE"].IntValue());
        EXPECT_EQ("未知错误", d["ERR_INFO"].String());
        if (!c.keyData.IsNull()) {
            EXPECT_EQ(c.keyData.Description(), d["KEY_DATA"].Description());
        }
        p->Release();
    }
    // Error fields, text decoded from GB18030; a text cut inside a
    // character decodes only with the retry.
    Job* p = Answered("CTAJob_5xHttp", "", 7, "\xB3\xAC\xCA\xB1");  // 超时
    platform::Dictionary d = BuildAnswerDictionary(p, AnswerBody::kText);
    EXPECT_EQ(7, d["ERR_TYPE"].IntValue());
    EXPECT_EQ(10001, d["ERR_CODE"].IntValue());
    EXPECT_EQ("超时", d["ERR_INFO"].String());
    p->m_errInfo = "\xB3\xAC\xCA";
    EXPECT_EQ("未知错误", BuildAnswerDictionary(p, AnswerBody::kText)["ERR_INFO"].String());
    EXPECT_EQ("超", BuildAnswerDictionary(p, AnswerBody::kText, true)["ERR_INFO"].String());
    p->Release();
    EXPECT_EQ(0, Job::Live().load());
}

TEST(PushDictionary, PayloadKeepsItsLastByteAndLengthsAreBounded) {
    struct Case {
        std::string payload;
        int nLength;  // -1: the payload's
        const char* lpszData;
    };
    const std::vector<Case> cases = {
        {"abc", -1, "abc"},                    // no NUL in the payload: all of it
        {std::string("ab\0cd", 5), -1, "ab"},  // up to the first NUL
        {"\xD6\xD0", -1, "中"},
        {"", 0, ""},
        {std::string(65535, 'x'), -1, nullptr},  // the longest payload
        {std::string(65536, 'x'), -1, ""},       // too long
        {"\x81", -1, ""},                        // does not decode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload.size());
        Job* p = new Job("CTAJob_PushingX7ByRoute", 0, 5);
        p->m_dwPushType = 105;
        p->SetItem("PushKwL", c.payload);
        p->m_nPushLength = c.nLength;
        const platform::Dictionary d = BuildPushDictionary(p);
        EXPECT_EQ(105, d["PUSH_TYPE"].IntValue());
        EXPECT_EQ(c.lpszData != nullptr ? std::string(c.lpszData) : c.payload,
                  d["PUSH_DATA"].String());
        p->Release();
    }
    // A push without payload (a message push) carries "".
    Job* p = new Job("CTAJob_PushingX7ByRoute", 0, 5);
    p->m_dwPushType = 103;
    EXPECT_EQ("", BuildPushDictionary(p)["PUSH_DATA"].String());
    p->Release();
}

using Delivery = BridgeRig;

TEST_F(Delivery, AnAnswerReachesItsRecordOnceAndLeavesTheTable) {
    Session* p = Open(0);
    ASSERT_EQ(1, bridge->CallKwL("Fn", "b", 0, AnswerTo(requester, Value("p1"))));
    ASSERT_EQ(1, bridge->CallKwL("Fn", "b", 0, AnswerTo(requester, Value("p2"))));
    Job* pAnswer = p->Queue(SE_JOBDONE, "CTAJob_InetKwL", 2, 5);
    pAnswer->SetItem("Body", "\xD6\xD0");
    EXPECT_TRUE(requester->answers.empty()) << "only on the main loop";
    Deliver();
    ASSERT_EQ(1u, requester->answers.size());
    EXPECT_EQ("中", requester->answers[0]["KEY_DATA"].String());
    EXPECT_EQ("p2", requester->params[0].String());
    EXPECT_FALSE(bridge->HasJob(2));
    EXPECT_TRUE(bridge->HasJob(1));
    // A second answer under the same number finds nothing.
    p->Queue(SE_JOBDONE, "CTAJob_InetKwL", 2, 5);
    Deliver();
    EXPECT_EQ(1u, requester->answers.size());
    // A time-out is an ordinary answer.
    Job* pTimeOut = p->Queue(SE_JOBDONE, "CTAJob_InetKwL", 1, 5);
    pTimeOut->m_dwErrType = 7;
    pTimeOut->m_dwErrCode = 10001;
    Deliver();
    ASSERT_EQ(2u, requester->answers.size());
    EXPECT_EQ(7, requester->answers[1]["ERR_TYPE"].IntValue());
    EXPECT_EQ(10001, requester->answers[1]["ERR_CODE"].IntValue());
    EXPECT_EQ(0u, bridge->PendingJobs());
    EXPECT_EQ(0, Job::Live().load() - (int)p->m_sent.size());
}

TEST_F(Delivery, TwoQueuedEventsGoWithTheFirstNotifyTheSecondFindsNothing) {
    Session* p = Open(0);
    for (int i = 0; i < 2; ++i) bridge->CallKwL("Fn", "b", 0, AnswerTo(requester, Value(i)));
    p->Queue(SE_JOBDONE, "CTAJob_InetKwL", 1, 5);
    p->Queue(SE_JOBDONE, "CTAJob_InetKwL", 2, 5);
    EXPECT_EQ(2u, platform::RunLoop::Main().RunDue());  // two notifications
    ASSERT_EQ(2u, requester->answers.size());
    EXPECT_EQ(0, requester->params[0].IntValue());
    EXPECT_EQ(1, requester->params[1].IntValue());
}

TEST_F(Delivery, ARequesterLetGoByItsScreenStillGetsItsAnswer) {
    Session* p = Open(0);
    std::weak_ptr<Requester> pWeak = requester;
    bridge->CallKwL("Fn", "b", 0, AnswerTo(requester));
    std::shared_ptr<Requester> pKept = requester;
    requester.reset();
    EXPECT_FALSE(pWeak.expired());
    p->Queue(SE_JOBDONE, "CTAJob_InetKwL", 1, 5);
    Deliver();
    EXPECT_EQ(1u, pKept->answers.size());
    pKept.reset();
    EXPECT_TRUE(pWeak.expired()) << "the record is dropped after the answer";
}

TEST_F(Delivery, QuitAnswersEachPendingRequestOnceAndDeliversNothingAfter) {
    Session* p = Open(0);
    bridge->CallKwL("Fn", "b", 0, AnswerTo(requester, Value(1)));
    bridge->CallRedirectJob(1, 0, 0, platform::Data{1}, 0, AnswerTo(requester, Value(2)));
    Open(2);
    bridge->CallKwL("Fn", "b", 2, AnswerTo(requester, Value(3)));
    p->Queue(SE_JOBDONE, "CTAJob_InetKwL", 1, 5);  // queued, not yet delivered
    bridge->HQQuit();
    ASSERT_EQ(2u, requester->answers.size());
    for (const Value& a : requester->answers) {
        EXPECT_EQ(1, a["ERR_CODE"].IntValue());
        EXPECT_EQ(100, a["ERR_TYPE"].IntValue());
        EXPECT_EQ("失败", a["ERR_INFO"].String());
    }
    EXPECT_EQ(1u, bridge->PendingJobs());  // session 2's request waits on
    EXPECT_FALSE(bridge->HasConnectCallBack(0));
    Deliver();  // the notification posted before the quit finds no session
    EXPECT_EQ(2u, requester->answers.size());
}

TEST_F(Delivery, BytesAnswersOfTheQuoteSessionAreCalledOnlyWhenTheTargetAnswersSel) {
    Session* p = Open(0);
    auto pDeaf = std::make_shared<Deaf>();
    bridge->CallRedirectJob(
        1, 0, 0, platform::Data{1}, 0,
        std::make_shared<SessionCallParam>(pDeaf, platform::Operation2(&Requester::OnAnswer)));
    bridge->CallRaw(9911, "", platform::Data{}, 0, AnswerTo(requester));
    p->Queue(SE_JOBDONE, "CTAJob_Redirect", 1, 5)->SetItem("Body", std::string("\x00\x01", 2));
    p->Queue(SE_JOBDONE, "CTAJob_RAW", 2, 5)->SetItem("Body", std::string("\x00\x01", 2));
    Deliver();
    EXPECT_EQ(0u, bridge->PendingJobs()) << "removed even when not called";
    ASSERT_EQ(1u, requester->answers.size());
    EXPECT_EQ((platform::Data{0, 1}), requester->answers[0]["KEY_DATA"].Bytes());
}

TEST_F(Delivery, QuoteSessionConnectionEventsNeedTheConnectionJobAndLogInAsGuest) {
    Session* p = Open(0, ConnectionTo(requester));
    p->Queue(SE_CONNECTED, "CTAJob_OpenEx", 0, 5);  // not the session's connection job
    Deliver();
    EXPECT_TRUE(requester->connections.empty());
    EXPECT_EQ(0, p->m_nLogins.load());
    p->Queue(SE_CONNECTED, "CTAJob_OpenEx", 0, 2);
    Deliver();
    ASSERT_EQ(1u, requester->connections.size());
    EXPECT_TRUE(requester->connections[0].IsNull());
    EXPECT_EQ(1, p->m_nLogins.load());
    EXPECT_EQ("guest,guest,Branch,0", core.ClientNamed("HQSession")->m_login);
    p->Queue(SE_CLOSED, "CTAJob_Closed", 0, 2)->m_errInfo = "\xB6\xCF\xBF\xAA";  // 断开
    p->Queue(SE_RECONNECTED, "CTAJob_OpenEx", 0, 2);
    Deliver();
    ASSERT_EQ(3u, requester->connections.size());
    EXPECT_EQ("断开", requester->connections[1].String());
    EXPECT_TRUE(requester->connections[2].IsNull());
    EXPECT_EQ(2, p->m_nLogins.load());
    EXPECT_TRUE(bridge->HasConnectCallBack(0)) << "kept for every later event";
}

TEST_F(Delivery, KickOutReachesTheSecondQuoteSessionsCallBackOnly) {
    Session* pHQ2 = Open(1, ConnectionTo(requester));
    auto other = std::make_shared<Requester>();
    Session* pHQ = Open(0, ConnectionTo(other));
    pHQ2->Queue(SE_KICKOUT, "CTAJob_PushingX7ByRoute", 0, 5);
    pHQ->Queue(SE_KICKOUT, "CTAJob_PushingX7ByRoute", 0, 5);
    Deliver();
    ASSERT_EQ(1u, requester->connections.size());
    EXPECT_EQ("E_PKickout", requester->connections[0].String());
    EXPECT_TRUE(other->connections.empty());
}

TEST_F(Delivery, AFailedCheckLogsTheSessionOutAndIsStillAnswered) {
    Session* p = Open(3);
    bridge->Call5xHCheck(5, "req", 3, AnswerTo(requester));
    bridge->Call5xHJob(5, "req", 3, AnswerTo(requester));
    Job* pCheck = p->Queue(SE_JOBDONE, "CTAJob_5xHttp", 1, 2);
    pCheck->m_dwErrType = 3;
    p->Queue(SE_JOBDONE, "CTAJob_5xHttp", 2, 5)->m_dwErrType = 3;  // ordinary call: no logout
    Deliver();
    EXPECT_EQ(1, p->m_nLogouts.load());
    EXPECT_EQ(2u, requester->answers.size());
}

TEST_F(Delivery, LocalNoticeNamesBypassTheJobTableOnlyWhereTheSessionTakesThem) {
    Session* pHQ = Open(0);
    Session* pHQ2 = Open(1);
    bridge->CallKwL("Fn", "b", 0, AnswerTo(requester, Value(1)));
    bridge->CallKwL("Fn", "b", 0, AnswerTo(requester, Value(2)));
    bridge->CallKwL("Fn", "b", 1, AnswerTo(requester, Value(3)));
    pHQ->Queue(SE_JOBDONE, "CTAJob_InetKwL", 1, 5)->SetItem("Name", "Local:CacheNotify");
    pHQ->Queue(SE_JOBDONE, "CTAJob_InetKwL", 2, 5)->SetItem("Name", "Local:HQDataService");
    pHQ2->Queue(SE_JOBDONE, "CTAJob_InetKwL", 3, 5)->SetItem("Name", "Local:CacheNotify");
    Deliver();
    ASSERT_EQ(2u, requester->answers.size());
    EXPECT_EQ(2, requester->params[0].IntValue());
    EXPECT_EQ(3, requester->params[1].IntValue());
    EXPECT_TRUE(bridge->HasJob(1));
}

TEST_F(Delivery, PushesReachTheSessionsReceiverWhileItLives) {
    Session* p = Open(0);
    auto first = std::make_shared<PushReceiver>();
    auto second = std::make_shared<PushReceiver>();
    bridge->SetHQNotify(PushNotifyParam(first, Value("r1")));
    Job* pPush = p->Queue(SE_PUSH, "CTAJob_PushingX7ByRoute", 0, 5);
    pPush->m_dwPushType = 105;
    pPush->SetItem("PushKwL", "data");
    Deliver();
    ASSERT_EQ(1u, first->pushes.size());
    EXPECT_EQ("data", first->pushes[0]["PUSH_DATA"].String());
    EXPECT_EQ("r1", first->params[0].String());

    bridge->SetHQNotify(PushNotifyParam(second, Value("r2")));
    p->Queue(SE_PUSH, "CTAJob_PushingX7ByRoute", 0, 5)->m_dwPushType = 103;
    p->Queue(SE_PUSH, "CTAJob_PushingX7ByRoute", 0, 2);  // the quote session wants job type 5
    Deliver();
    EXPECT_EQ(1u, first->pushes.size());
    ASSERT_EQ(1u, second->pushes.size());
    EXPECT_EQ(103, second->pushes[0]["PUSH_TYPE"].IntValue());

    second.reset();  // gone without removing itself: nobody is called
    p->Queue(SE_PUSH, "CTAJob_PushingX7ByRoute", 0, 5);
    Deliver();
    bridge->RemoveHQNotify();
    EXPECT_EQ(1u, first->pushes.size());
}

TEST_F(Delivery, NewerTradeSessionsCallTheirCallBackWithTheIdAndRetryACutText) {
    ASSERT_TRUE(mgr.ConnectSession(
        bridge, platform::Operation1(&SessionMgrBridge::OnTCMultiJYNotify), 2001, "300"));
    Session* p = core.SessionNamed("TCMultiJYSession1");
    ASSERT_NE(nullptr, p);
    bridge->SetTCMultiConnectCallBack(
        2001, std::make_shared<SessionCallParam>(requester,
                                                 platform::Operation2(&Requester::OnTCConnected)));
    p->Queue(SE_CLOSED, "CTAJob_Closed", 0, 5)->m_errInfo = "\xB6\xCF\xBF";  // 断 and half of 开
    Deliver();
    ASSERT_EQ(1u, requester->connections.size());
    EXPECT_EQ("断", requester->connections[0].String());
    EXPECT_EQ(2001, requester->ids[0].IntValue());
}

TEST_F(Delivery, ACallBackThatQuitsItsSessionEndsTheDelivery) {
    Session* p = Open(0);
    class Quitter : public platform::Object {
    public:
        void OnAnswer(const Value&, const Value&) {
            ++n;
            pBridge->HQQuit();
        }
        SessionMgrBridge* pBridge = nullptr;
        int n = 0;
    };
    auto quitter = std::make_shared<Quitter>();
    quitter->pBridge = bridge.get();
    bridge->CallKwL(
        "F", "b", 0,
        std::make_shared<SessionCallParam>(quitter, platform::Operation2(&Quitter::OnAnswer)));
    bridge->CallKwL("F", "b", 0, AnswerTo(requester));
    p->Queue(SE_JOBDONE, "CTAJob_InetKwL", 1, 5, false);
    p->Queue(SE_JOBDONE, "CTAJob_InetKwL", 2, 5);
    Deliver();
    EXPECT_EQ(1, quitter->n);
    ASSERT_EQ(1u, requester->answers.size());  // ended by the quit, once
    EXPECT_EQ(100, requester->answers[0]["ERR_TYPE"].IntValue());
    EXPECT_EQ(nullptr, mgr.GetSession(0));
}

}  // namespace
