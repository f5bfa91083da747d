// SMS verification and phone binding: the bodies and the binding record as
// they go out, the binding's answer reaching its screen, and the whole round
// against the loopback server over the real session stack (the code read
// from the server's log, a wrong code, the right one, then the binding).
#include <gtest/gtest.h>

#include <mutex>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "fake_session_mgr.h"
#include "loopback/sim_sms.h"
#include "real_core.h"
#include "runloop/run_loop.h"
#include "session_mgr.h"
#include "session_mgr_bridge.h"
#include "sms_verification.h"
#include "wait_until.h"

namespace {

using platform::Value;
using trade::SmsVerification;

struct SmsScreen : trade::BindResultReceiver {
    std::vector<Value> results, options;
    void OnHQMmpRecive(const Value& result, const Value& option) override {
        results.push_back(result);
        options.push_back(option);
    }
};

struct SmsAnswers : platform::Object {
    std::vector<Value> answers;
    void OnAnswer(const Value& answer, const Value&) { answers.push_back(answer); }
};

TEST(SmsVerification, BodiesAsTheyGoOut) {
    EXPECT_EQ(SmsVerification::SendCodeBody("13800000000"),
              R"([{"phoneid":"13800000000","type":"def","yzm_len":"6","yzm_content":"%s",)"
              R"("remark":"zav"}])");
    EXPECT_EQ(SmsVerification::CheckCodeBody("13800000000", "123456"),
              R"([{"phoneid":"13800000000","type":"def","yzm":"123456","expire":"180",)"
              R"("flag":"mum_confirmbind"}])");
    EXPECT_EQ(SmsVerification::CheckAccountCodeBody("20001", "654321"),
              R"([{"ATYPE":"340","AID":"20001","YZM":"654321","BFLAG":"1"}])");
    // Typed text cannot add members.
    EXPECT_EQ(SmsVerification::CheckAccountCodeBody("1\",\"X\":\"2", "1\\"),
              R"([{"ATYPE":"340","AID":"1\",\"X\":\"2","YZM":"1\\","BFLAG":"1"}])");
}

TEST(SmsVerification, BindingRecordLayouts) {
    const std::string vendor = "0123ABCD-4567-89EF-0123-456789ABCDEF";
    platform::Data record =
        SmsVerification::getBindReqWithPhoneNumber("13800001111222233334", vendor, 7.0);
    ASSERT_EQ(record.size(), 145u);
    EXPECT_EQ(std::string(record.begin(), record.begin() + 16),
              std::string("138000011112222") + '\0');
    EXPECT_EQ(std::string(record.begin() + 16, record.begin() + 16 + 36), vendor);
    EXPECT_EQ(record[16 + 36], 0);
    EXPECT_EQ(record.back(), 0);
    record = SmsVerification::getBindReqWithPhoneNumber("", "", 7.1);
    EXPECT_EQ(record, platform::Data(145, 0));
    record = SmsVerification::getBindReqWithPhoneNumber("13800000000", "A1B2C3D4E5F6", 6.1);
    ASSERT_EQ(record.size(), 33u);
    EXPECT_EQ(std::string(record.begin() + 16, record.begin() + 28), "A1B2C3D4E5F6");
    EXPECT_EQ(record[32], 0);
    record = SmsVerification::getBindReqWithPhoneNumber("1", std::string(40, 'm'), 6.0);
    EXPECT_EQ(std::string(record.begin() + 16, record.end()), std::string(16, 'm') + '\0');
}

TEST(SmsVerification, CallsOverTheBridgeAndTheBindingResult) {
    FakeSessionMgr sessions;
    bool background = false;
    auto sms = SmsVerification::Create(
        &sessions, [&] { return background; }, 7.0);
    sms->vendorIdentifier = "VENDOR-1";
    auto answers = std::make_shared<SmsAnswers>();
    const platform::Operation2 on(&SmsAnswers::OnAnswer);
    EXPECT_NE(sms->GetYzm("13800000000", answers, on), 0);
    EXPECT_NE(sms->CheckYzm("13800000000", "123456", answers, on), 0);
    EXPECT_NE(sms->CheckYzm2("20001", "123456", answers, on), 0);
    auto screen = std::make_shared<SmsScreen>();
    EXPECT_NE(sms->BindIphone("13800000000", screen), 0);
    ASSERT_EQ(sessions.Calls().size(), 4u);
    EXPECT_EQ(sessions.Calls()[0].op, "CallKwL");
    EXPECT_EQ(sessions.Calls()[0].name, "SMS:SendYZM");
    EXPECT_EQ(sessions.Calls()[0].sessionType, 0);
    EXPECT_EQ(sessions.Calls()[1].name, "SMS:CheckYZM");
    EXPECT_EQ(sessions.Calls()[2].name, "PUL:check_yzm");
    EXPECT_EQ(sessions.Calls()[3].op, "CallRaw");
    EXPECT_EQ(sessions.Calls()[3].name, "10001");
    EXPECT_EQ(sessions.Calls()[3].sessionType, 0);
    // The binding's answer: the first byte as the status, to the screen on a
    // later turn, with the empty text as the caller's parameter.
    const uint32_t bind = sessions.Pending().back();
    ASSERT_TRUE(sessions.Answer(bind, {{"ERR_CODE", 0}, {"KEY_DATA", platform::Data{1, 7}}}));
    EXPECT_TRUE(screen->results.empty());
    platform::RunLoop::Main().RunDue();
    ASSERT_EQ(screen->results.size(), 1u);
    EXPECT_EQ(screen->results[0]["status"].StringValue(), "1");
    EXPECT_EQ(screen->options[0].StringValue(), "");
    // A failed binding (no body) still reaches the screen, with status 0.
    EXPECT_NE(sms->BindIphone("13800000000", screen, Value("again")), 0);
    ASSERT_TRUE(sessions.Answer(sessions.Pending().back(), {{"ERR_CODE", -1}}));
    platform::RunLoop::Main().RunDue();
    ASSERT_EQ(screen->results.size(), 2u);
    EXPECT_EQ(screen->results[1]["status"].StringValue(), "0");
    EXPECT_EQ(screen->options[1].StringValue(), "again");
    EXPECT_FALSE(sms->OnBindReceive(Value(platform::Dictionary{}), Value()));
    // In the background the code requests and the binding are dropped; the
    // account check goes regardless.
    background = true;
    const size_t before = sessions.Calls().size();
    EXPECT_EQ(sms->GetYzm("13800000000", answers, on), 0);
    EXPECT_EQ(sms->CheckYzm("13800000000", "1", answers, on), 0);
    EXPECT_EQ(sms->BindIphone("13800000000", screen), 0);
    EXPECT_NE(sms->CheckYzm2("20001", "1", answers, on), 0);
    EXPECT_EQ(sessions.Calls().size(), before + 1);
}

// The round against the server's simulated account.
class SmsVerificationMilestone : public ::testing::Test {
protected:
    void SetUp() override {
        loopback::SetSmsCodeLog([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mu);
            m_log.push_back(line);
        });
        ASSERT_TRUE(m_core.StartServer());
        ASSERT_TRUE(m_bridge->Init("3.07"));
        ASSERT_TRUE(m_bridge->ConnectSession(0, bridgetest::ConnectionTo(m_connection)));
        ASSERT_TRUE(Wait([&] { return !m_connection->connections.empty(); }));
        ASSERT_TRUE(m_connection->connections[0].IsNull());
        m_sms->vendorIdentifier = "LOOPBACK-DEVICE-0001";
    }
    void TearDown() override {
        m_bridge->HQQuit();
        platform::RunLoop::Main().RunDue();
        loopback::SetSmsCodeLog(nullptr);
    }
    bool Wait(const std::function<bool()>& done) {
        return testsupport::WaitUntil([&] {
            platform::RunLoop::Main().RunDue();
            return done();
        });
    }
    // The code the server logged for the phone.
    std::string LoggedCode(const std::string& phone) {
        std::lock_guard<std::mutex> lock(m_mu);
        const std::string head = "sms code " + phone + " ";
        for (auto it = m_log.rbegin(); it != m_log.rend(); ++it)
            if (it->rfind(head, 0) == 0) return it->substr(head.size());
        return "";
    }
    // The head code of the answer to one call.
    int64_t Answer(const std::function<int64_t(std::shared_ptr<SmsAnswers>)>& send) {
        auto answers = std::make_shared<SmsAnswers>();
        EXPECT_NE(send(answers), 0);
        EXPECT_TRUE(Wait([&] { return !answers->answers.empty(); }));
        if (answers->answers.empty()) return -100;
        const Value& a = answers->answers[0];
        EXPECT_EQ(a["ERR_CODE"].IntegerValue(), 0);
        const Value& body = a["KEY_DATA"];
        const std::string text = body.IsData()
                                     ? std::string(body.Bytes().begin(), body.Bytes().end())
                                     : body.StringValue();
        EXPECT_EQ(text.rfind("[[", 0), 0u) << text << " " << int(body.GetType());
        if (text.size() < 3) return -100;
        return std::strtoll(text.c_str() + 2, nullptr, 10);
    }
    int64_t Check(const std::string& phone, const std::string& code) {
        return Answer([&](std::shared_ptr<SmsAnswers> a) {
            return m_sms->CheckYzm(phone, code, a, platform::Operation2(&SmsAnswers::OnAnswer));
        });
    }
    std::string Bind(const std::string& phone) {
        auto screen = std::make_shared<SmsScreen>();
        EXPECT_NE(m_sms->BindIphone(phone, screen), 0);
        EXPECT_TRUE(Wait([&] { return !screen->results.empty(); }));
        return screen->results.empty() ? "" : screen->results[0]["status"].StringValue();
    }

    std::mutex m_mu;
    std::vector<std::string> m_log;
    realcore::Core m_core;
    SessionMgr m_mgr{&m_core};
    std::shared_ptr<SessionMgrBridge> m_bridge = SessionMgrBridge::Create(&m_mgr);
    std::shared_ptr<bridgetest::Requester> m_connection = std::make_shared<bridgetest::Requester>();
    std::shared_ptr<SmsVerification> m_sms = SmsVerification::Create(m_bridge.get(), nullptr, 7.0);
};

TEST_F(SmsVerificationMilestone, CodeFromTheLogBindsThePhone) {
    const std::string phone = "13900001234";
    EXPECT_EQ(Bind(phone), "0") << "not verified yet";
    const int64_t sent = Answer([&](std::shared_ptr<SmsAnswers> a) {
        return m_sms->GetYzm(phone, a, platform::Operation2(&SmsAnswers::OnAnswer));
    });
    EXPECT_EQ(sent, 0);
    const std::string code = LoggedCode(phone);
    ASSERT_EQ(code.size(), 6u);
    const std::string wrong = code == "000000" ? "000001" : "000000";
    EXPECT_EQ(Check(phone, wrong), -1);
    EXPECT_EQ(Check(phone, code), 0);
    EXPECT_EQ(Bind(phone), "1");
    EXPECT_EQ(Check(phone, code), -2) << "a code serves once";
}

TEST_F(SmsVerificationMilestone, AttemptsAreLimited) {
    const std::string phone = "13900005678";
    Answer([&](std::shared_ptr<SmsAnswers> a) {
        return m_sms->GetYzm(phone, a, platform::Operation2(&SmsAnswers::OnAnswer));
    });
    const std::string code = LoggedCode(phone);
    ASSERT_EQ(code.size(), 6u);
    const std::string wrong = code == "000000" ? "000001" : "000000";
    for (int i = 1; i < loopback::SmsCodes::kMaxAttempts; ++i) EXPECT_EQ(Check(phone, wrong), -1);
    EXPECT_EQ(Check(phone, wrong), -3);
    // The five wrong codes in a row also hold the phone's checks for a while.
    EXPECT_EQ(Check(phone, code), loopback::kLoginHeldCode);
    EXPECT_EQ(Bind(phone), "0");
    // Asking again at once is refused: codes are not sent unbounded.
    EXPECT_EQ(Answer([&](std::shared_ptr<SmsAnswers> a) {
                  return m_sms->GetYzm(phone, a, platform::Operation2(&SmsAnswers::OnAnswer));
              }),
              -4);
}

}  // namespace
