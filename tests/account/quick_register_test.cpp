// The one-key registration headless over the generated pack and the fake
// session manager, on the manual clock: the carrier's service number by
// country and network code, the serial number's answers up to the composer
// (the message is exactly the serial number, to the one service number),
// the binding poll at its exact edges (one request a second, fifteen at
// most, the time-out on the sixteenth tick, the count kept across starts),
// and the poll's answers: refusals, a binding status of 2 or 4, the token
// login of a new user and the verification of a logged-in one.
#include <gtest/gtest.h>

#include <map>

#include "account_screen_fixture.h"
#include "bind_poll.h"
#include "device/carrier_info.h"
#include "quick_register_screen.h"
#include "share/message_compose.h"
#include "ui/message_compose_view.h"

namespace {

using namespace account;

class QuickRegisterTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override {
        frametest::FrameTest::SetUp();
        beforeShow = [this] {
            m_env.locator = m_delegate->locator();
            m_env.screens = &m_client->screens();
            m_env.loginFromClick = [](platform::Value param) {
                return AnswerRecord([](const platform::Value&, const platform::Value&) {},
                                    std::move(param));
            };
            m_env.brokerSetting = [this](const std::string& key, IXTextEncoding) {
                auto it = m_settings.find(key);
                return it == m_settings.end() ? std::nullopt
                                              : std::optional<std::string>(it->second);
            };
            m_env.signInOK = [this] { ++m_signInOKs; };
            RegisterAccountScreens(m_client->screens(), m_env);
        };
        LaunchToFrame();
        m_delegate->locator()->statusBarNotice = [this](std::string_view text) {
            m_notices.emplace_back(text);
        };
        platform::SetSubscriberCellularProvider(platform::CarrierInfo{"460", "00"});
        platform::MessageComposer::Main().Clear();
        platform::MessageComposer::Main().SetCanSendText(true);
    }
    void TearDown() override {
        DismissAlerts();
        platform::SetSubscriberCellularProvider(std::nullopt);
        platform::MessageComposer::Main().SetCanSendText(true);
        platform::MessageComposer::Main().Clear();
        AccountScreenTest::TearDown();
    }
    ZavQuickRegisterViewController* Open(bool fromTrade) {
        auto screen = std::make_shared<ZavQuickRegisterViewController>(m_env);
        screen->bFromTrade = fromTrade;
        return Push(screen);
    }
    // Answers the last request of the name.
    void AnswerLast(const std::string& name, const std::string& keyData,
                    const std::string& errCode = "0") {
        std::vector<FakeSessionMgr::Call> calls = CallsNamed(name);
        ASSERT_FALSE(calls.empty()) << name;
        m_fake->Answer(
            calls.back().jobNumber,
            {{"ERR_CODE", errCode}, {"ERR_INFO", "transport down"}, {"KEY_DATA", keyData}});
        m_driver.RunTurn();
    }
    // Register tapped, the serial number answered, the composer sent.
    void SendSerial(ZavQuickRegisterViewController& screen, const std::string& serial) {
        screen.btnRegisterClick();
        AnswerLast("PUL.apply_sn", "[[0,\"\",1,\"\",0],[\"SN\"],[{}],[\"" + serial + "\"]]");
        ui::AlertView* composer = ui::AlertView::Showing();
        ASSERT_NE(dynamic_cast<ui::MessageComposeView*>(composer), nullptr);
        composer->dismissWithClickedButtonIndex(composer->firstOtherButtonIndex(), false);
        m_driver.RunTurn();
    }
    size_t Polls() const { return CallsNamed("PUL.try_bind").size(); }
    static std::string Bound(const std::string& token, const std::string& status,
                             const std::string& phone) {
        return "[[0,\"\",1,\"" + token + "\",0],[\"STATUS\",\"PHONE\"],[{},{}],[\"" + status +
               "\",\"" + phone + "\"]]";
    }

    std::map<std::string, std::string> m_settings = {{"ONEKEYRGSMOBILE", "10690001"},
                                                     {"ONEKEYRGSUNICOM", "10690002"},
                                                     {"ONEKEYRGSTELECOM", "10690003"}};
    std::vector<std::string> m_notices;
    int m_signInOKs = 0;
};

TEST_F(QuickRegisterTest, CarrierNumberFollowsCountryAndNetworkCode) {
    const struct {
        std::optional<platform::CarrierInfo> carrier;
        std::string number;
    } cases[] = {
        {platform::CarrierInfo{"460", "00"}, "10690001"},
        {platform::CarrierInfo{"460", "07"}, "10690001"},
        {platform::CarrierInfo{"460", "01"}, "10690002"},
        {platform::CarrierInfo{"460", "09"}, "10690002"},
        {platform::CarrierInfo{"460", "03"}, "10690003"},
        {platform::CarrierInfo{"460", "11"}, "10690003"},
        {platform::CarrierInfo{"460", "20"}, ""},
        {platform::CarrierInfo{"460", "04"}, ""},
        {platform::CarrierInfo{"310", "00"}, ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        platform::SetSubscriberCellularProvider(c.carrier);
        ZavQuickRegisterViewController screen(m_env);
        screen.initCarrier();
        EXPECT_EQ(screen.carrierNumber(), c.number)
            << (c.carrier ? c.carrier->mobileCountryCode + "-" + c.carrier->mobileNetworkCode
                          : "none");
    }
}

TEST_F(QuickRegisterTest, SerialNumberAnswersStopWithTheirMessagesOrComposeIt) {
    const struct {
        const char* name;
        std::string errCode, keyData;
        bool canSend;
        std::string alert, notice;
    } cases[] = {
        {"transport error", "-1", "", true, "", "transport down"},
        {"empty answer", "0", "", true, "", ""},
        {"not JSON", "0", "[[0,", true, "数据解析错误", ""},
        {"no data row", "0", "[[0,\"\",0,\"\",0],[\"SN\"],[{}]]", true, "数据解析错误", ""},
        {"empty data row", "0", "[[0,\"\",0,\"\",0],[\"SN\"],[{}],[]]", true, "数据解析错误", ""},
        {"empty serial number", "0", "[[0,\"\",1,\"\",0],[\"SN\"],[{}],[\"\"]]", true,
         "数据解析错误", ""},
        {"no text messages", "0", "[[0,\"\",1,\"\",0],[\"SN\"],[{}],[\"SN1\"]]", false,
         "设备没有短信功能", ""},
    };
    ZavQuickRegisterViewController* screen = Open(false);
    for (const auto& c : cases) {
        m_notices.clear();
        platform::MessageComposer::Main().SetCanSendText(c.canSend);
        screen->btnRegisterClick();
        AnswerLast("PUL.apply_sn", c.keyData, c.errCode);
        EXPECT_EQ(AlertMessage(), c.alert) << c.name;
        EXPECT_EQ(m_notices, c.notice.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.notice})
            << c.name;
        DismissAlerts();
    }
    platform::MessageComposer::Main().SetCanSendText(true);
    std::vector<FakeSessionMgr::Call> applied = CallsNamed("PUL.apply_sn");
    EXPECT_EQ(applied[0].body, "[{}]");
    EXPECT_EQ(applied[0].sessionType, 7) << "registration without a token: the guest session";

    // Network code 20 names no carrier: the serial number is fetched, then
    // the registration stops.
    platform::SetSubscriberCellularProvider(platform::CarrierInfo{"460", "20"});
    screen->initCarrier();
    screen->btnRegisterClick();
    AnswerLast("PUL.apply_sn", "[[0,\"\",1,\"\",0],[\"SN\"],[{}],[\"SN2\"]]");
    EXPECT_EQ(AlertMessage(), "无法确认运营商");
    DismissAlerts();

    // The composer: one recipient, the serial number alone.
    platform::SetSubscriberCellularProvider(platform::CarrierInfo{"460", "01"});
    screen->initCarrier();
    screen->btnRegisterClick();
    AnswerLast("PUL.apply_sn", "[[0,\"\",1,\"\",0],[\"SN\"],[{}],[\"SN3\"]]");
    auto* composer = dynamic_cast<ui::MessageComposeView*>(ui::AlertView::Showing());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->title(), "一键注册");
    EXPECT_EQ(composer->intent(), (platform::MessageIntent{{"10690002"}, "SN3"}));
    composer->dismissWithClickedButtonIndex(composer->cancelButtonIndex(), false);
    m_driver.RunTurn();
    EXPECT_EQ(m_notices.back(), "已取消发送");
    EXPECT_TRUE(platform::MessageComposer::Main().intents().empty());
    EXPECT_TRUE(screen->registerButton()->isEnabled());

    m_fake->SetAccept(0);
    screen->btnRegisterClick();
    EXPECT_EQ(m_notices.back(), "获取SN失败!");
}

TEST_F(QuickRegisterTest, PollSendsOneRequestASecondFifteenAtMostThenTimesOut) {
    ZavQuickRegisterViewController* screen = Open(false);
    SendSerial(*screen, "SN0001");
    ASSERT_EQ(platform::MessageComposer::Main().intents().size(), 1u);
    EXPECT_EQ(*platform::MessageComposer::Main().last(),
              (platform::MessageIntent{{"10690001"}, "SN0001"}));
    EXPECT_FALSE(screen->registerButton()->isEnabled());
    EXPECT_FALSE(screen->ruleButton()->isEnabled());
    EXPECT_FALSE(screen->manualButton()->isEnabled());
    EXPECT_TRUE(screen->activity()->isAnimating());

    m_driver.AdvanceClock(BindPoll::kTickMillis - 1);
    EXPECT_EQ(Polls(), 0u);
    m_driver.AdvanceClock(1);
    ASSERT_EQ(Polls(), 1u);
    const FakeSessionMgr::Call first = CallsNamed("PUL.try_bind")[0];
    const platform::Value body = BodyObject(first.body);
    EXPECT_EQ(body["PHONEID"].StringValue(), "SN0001");
    EXPECT_FALSE(body["MACHINEID"].StringValue().empty());
    EXPECT_EQ(body["BUSITYPE"].StringValue(), "0");
    EXPECT_EQ(first.sessionType, 7);
    // Waiting answers change nothing.
    AnswerLast("PUL.try_bind", Bound("", "1", ""));
    for (int i = 2; i <= BindPoll::kMaxRequests; ++i) m_driver.AdvanceClock(BindPoll::kTickMillis);
    EXPECT_EQ(Polls(), size_t(BindPoll::kMaxRequests));
    EXPECT_EQ(AlertMessage(), "");
    m_driver.AdvanceClock(BindPoll::kTickMillis);
    EXPECT_EQ(Polls(), size_t(BindPoll::kMaxRequests)) << "the sixteenth tick sends nothing";
    EXPECT_EQ(AlertMessage(), "请求超时");
    EXPECT_TRUE(screen->registerButton()->isEnabled());
    EXPECT_FALSE(screen->activity()->isAnimating());
    EXPECT_EQ(screen->sendCount(), 0);
    m_driver.AdvanceClock(300);
    EXPECT_EQ(AlertMessage(), "") << "the time-out closes by itself";
    m_driver.AdvanceClock(10 * BindPoll::kTickMillis);
    EXPECT_EQ(Polls(), size_t(BindPoll::kMaxRequests)) << "the timer rests";
}

TEST_F(QuickRegisterTest, RefusalsLetTheUserRetryAndTheCountGoesOn) {
    ZavQuickRegisterViewController* screen = Open(false);
    SendSerial(*screen, "SN0002");
    for (int i = 0; i < 5; ++i) m_driver.AdvanceClock(BindPoll::kTickMillis);
    ASSERT_EQ(Polls(), 5u);
    AnswerLast("PUL.try_bind", "[[-1,\"序列号无效\",0,\"\",0]]");
    EXPECT_EQ(m_notices.back(), "序列号无效");
    EXPECT_TRUE(screen->registerButton()->isEnabled());
    EXPECT_FALSE(screen->activity()->isAnimating());
    // An earlier request, answered late with a transport error.
    m_fake->Answer(CallsNamed("PUL.try_bind")[3].jobNumber,
                   {{"ERR_CODE", "-3"}, {"ERR_INFO", "transport down"}});
    m_driver.RunTurn();
    EXPECT_EQ(m_notices.back(), "transport down");
    // Registering again within the same poll: the tick comes at once and
    // the count goes on from 5.
    SendSerial(*screen, "SN0003");
    EXPECT_EQ(Polls(), 6u);
    EXPECT_EQ(screen->sendCount(), 6);
    EXPECT_EQ(BodyObject(CallsNamed("PUL.try_bind").back().body)["PHONEID"].StringValue(),
              "SN0003");
    for (int i = 0; i < 9; ++i) m_driver.AdvanceClock(BindPoll::kTickMillis);
    EXPECT_EQ(Polls(), 15u);
    m_driver.AdvanceClock(BindPoll::kTickMillis);
    EXPECT_EQ(AlertMessage(), "请求超时");
}

TEST_F(QuickRegisterTest, BindingLogsTheNewUserInWithItsTokenAndBindsThePhone) {
    const struct {
        const char* status;
        bool bound;
    } statuses[] = {{"0", false}, {"1", false}, {"3", false}, {"2", true}, {"4", true}};
    for (const auto& s : statuses) {
        ZavQuickRegisterViewController* screen = Open(false);
        SendSerial(*screen, "SN0004");
        m_driver.AdvanceClock(BindPoll::kTickMillis);
        const size_t polls = Polls();
        const size_t logins = CallsNamed("ACL.checkuser").size();
        AnswerLast("PUL.try_bind", Bound("TOKEN-4", s.status, "13800000004"));
        EXPECT_EQ(CallsNamed("ACL.checkuser").size(), logins + (s.bound ? 1 : 0)) << s.status;
        m_driver.AdvanceClock(BindPoll::kTickMillis);
        EXPECT_EQ(Polls(), polls + (s.bound ? 0 : 1)) << s.status << ": bound stops the poll";
        if (s.bound) {
            const std::string login = CallsNamed("ACL.checkuser").back().body;
            EXPECT_NE(login.find("TOKEN-4"), std::string::npos);
            EXPECT_NE(login.find("13800000004"), std::string::npos);
            EXPECT_EQ(m_delegate->ctrlSetting()->bindphone, "13800000004");
            EXPECT_TRUE(screen->registerButton()->isEnabled());
            EXPECT_EQ(screen->sendCount(), 0) << "a token login starts the count anew";
        }
        m_delegate->ctrlSetting()->bindphone.clear();
        screen->back();
        Settle();
    }
    // Bound without a number: nothing to log in or bind; the poll goes on.
    ZavQuickRegisterViewController* screen = Open(false);
    SendSerial(*screen, "SN0005");
    m_driver.AdvanceClock(BindPoll::kTickMillis);
    const size_t logins = CallsNamed("ACL.checkuser").size();
    AnswerLast("PUL.try_bind", "[[0,\"\",1,\"TOKEN-5\",0],[\"STATUS\"],[{}],[\"2\"]]");
    EXPECT_EQ(CallsNamed("ACL.checkuser").size(), logins);
    EXPECT_TRUE(m_delegate->ctrlSetting()->bindphone.empty());
    const size_t before = Polls();
    m_driver.AdvanceClock(BindPoll::kTickMillis);
    EXPECT_EQ(Polls(), before + 1);
}

TEST_F(QuickRegisterTest, VerificationOfALoggedInUserBindsItsNumberAndTellsTheGate) {
    LogIn();
    ZavQuickRegisterViewController* screen = Open(true);
    EXPECT_FALSE(screen->noticeLabel()->isHidden()) << "the notice shows when verifying";
    SendSerial(*screen, "SN0006");
    EXPECT_EQ(CallsNamed("PUL.apply_sn").back().sessionType, 0);
    m_driver.AdvanceClock(BindPoll::kTickMillis);
    const FakeSessionMgr::Call poll = CallsNamed("PUL.try_bind").back();
    EXPECT_EQ(poll.sessionType, 0);
    EXPECT_EQ(BodyObject(poll.body)["BUSITYPE"].StringValue(), "1");
    AnswerLast("PUL.try_bind", Bound("", "2", "13800000006"));
    EXPECT_EQ(m_delegate->ctrlSetting()->bindphone, "13800000009") << "the logged-in user's";
    EXPECT_EQ(m_delegate->ctrlSetting()->ZAVID, "Z13800000009");
    EXPECT_EQ(m_signInOKs, 1);
    EXPECT_EQ(AlertMessage(), "验证成功");
    EXPECT_TRUE(CallsNamed("ACL.checkuser").empty());
    m_driver.AdvanceClock(BindPoll::kTickMillis);
    EXPECT_EQ(CallsNamed("PUL.try_bind").size(), 1u);
}

TEST_F(QuickRegisterTest, TheBarHidesWhileItShowsAndComesBackHoweverItGoes) {
    for (bool escape : {false, true}) {
        ZavQuickRegisterViewController* screen = Open(false);
        EXPECT_TRUE(currentTab()->isNavigationBarHidden());
        if (escape)
            m_driver.PressKey(ui::KeyCode::kEscape);
        else
            screen->back();
        Settle();
        EXPECT_EQ(currentTab()->viewControllers().size(), 1u) << (escape ? "Escape" : "back");
        EXPECT_FALSE(currentTab()->isNavigationBarHidden()) << (escape ? "Escape" : "back");
    }
}

// The trade gates' "UP" check and the login and registration screens open
// the screen by its class name with the mode.
TEST_F(QuickRegisterTest, OpensByItsClassNameInTheModeAsked) {
    for (bool fromTrade : {false, true}) {
        shell::ScreenRequest request;
        request.key = "ZavQuickRegisterViewController";
        request.params = {{"bFromTrade", fromTrade}};
        auto screen = std::dynamic_pointer_cast<ZavQuickRegisterViewController>(
            m_client->screens().Make(request));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->bFromTrade, fromTrade);
    }
}

}  // namespace
