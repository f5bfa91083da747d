// The answers of the account screens' own logins applied to the shared user
// record, and the drawer and binding hooks.
#include "client_ui_settings.h"
#include "shell_services_fixture.h"

namespace {

using namespace shelltest;

const std::vector<std::pair<std::string, std::string>> kLoginIdentity = {{"ZAVID", "Z13900000000"},
                                                                    {"YYB", "0002"},
                                                                    {"QSID", "98"},
                                                                    {"ZH", "13900000000"},
                                                                    {"OID", "O8"}};

Value Option(std::vector<Value> elements) { return Value(platform::Array(std::move(elements))); }

TEST_F(ShellServicesTest, LoginScreenAnswerFillsTheRecordOrSaysWhy) {
    Launch(6, false);
    int after = 0;
    m_services->afterLoginSuccess = [&after] { ++after; };
    const struct {
        const char* name;
        Dictionary answer;
        const char* token;  // the server session's token; nullptr: none
        const char* notice;
        const char* alert;
        bool applied;
    } cases[] = {
        {"no connection", Dictionary{{"CON_ERR", Value(6)}, {"ERR_INFO", Value("连不上")}}, "t1",
         "连不上", nullptr, false},
        {"error", Text("", 3), "t1", "refused", nullptr, false},
        {"refused with a reason", Text("-1|密码错误|"), "t1", nullptr, "密码错误", false},
        {"refused without one", Text("nothing here"), "t1", nullptr, "登录错误", false},
        {"no token", LoginAnswer(kLoginIdentity), nullptr, nullptr, "sso token返回错误请检查服务器!",
         false},
        {"success", LoginAnswer(kLoginIdentity), "t1", nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_fake->m_tokens.clear();
        if (c.token != nullptr) m_fake->m_tokens[6] = c.token;
        const size_t quits = CallsOf("Quit").size();
        m_services->login().OnLoginFromClick(Value(c.answer), Value());
        m_driver.RunTurn();
        EXPECT_EQ(CallsOf("Quit").size(), quits + (c.answer.Contains("CON_ERR") ? 0 : 1));
        if (c.notice != nullptr) {
            EXPECT_TRUE(Shows(c.notice));
        }
        ui::AlertView* alert = ui::AlertView::Showing();
        EXPECT_EQ(alert != nullptr, c.alert != nullptr);
        if (alert != nullptr) {
            EXPECT_EQ(alert->message(), c.alert);
            alert->dismissWithClickedButtonIndex(0, false);
        }
        EXPECT_EQ(User().m_zavid == "Z13900000000", c.applied);
        m_driver.AdvanceClock(3000);
    }
    EXPECT_EQ(User().m_token, "t1");
    EXPECT_EQ(User().m_data["nick_name"].String(), "13900000000");
    EXPECT_EQ(after, 1);
    // An empty option fetches the head photo once per run.
    EXPECT_EQ(CallsOf("CallKwL", "PUL:get_user_image").size(), 1u);
    EXPECT_EQ(Last("HQSetNeedInfo").name, "Z13900000000");

    // Once the screen has finished, a repeated answer only tells the bridge.
    m_delegate->bNeedDoAfterLoginSuccess = true;
    User().m_zavid = "kept";
    const size_t told = CallsOf("HQSetNeedInfo").size();
    m_services->login().OnLoginFromClick(Value(LoginAnswer(kLoginIdentity)), Value());
    EXPECT_EQ(User().m_zavid, "kept");
    EXPECT_EQ(CallsOf("HQSetNeedInfo").size(), told + 1);
    EXPECT_EQ(after, 1);
}

TEST_F(ShellServicesTest, LoginOptionsRecordTheBoundPhone) {
    Launch(6, false);
    m_fake->m_tokens[6] = "t1";
    // "1": the bound phone, no head photo.
    m_services->login().OnLoginFromClick(Value(LoginAnswer(kLoginIdentity)), Option({Value("1")}));
    EXPECT_EQ(m_delegate->ctrlSetting()->bindphone, "13900000000");
    EXPECT_EQ(m_delegate->ctrlSetting()->ZAVID, "Z13900000000");
    EXPECT_EQ(shell::ControllerCustomSetting().bindphone, "13900000000");
    EXPECT_TRUE(CallsOf("CallKwL", "PUL:get_user_image").empty());

    // Registration: [user id, "1"] replaces the user id and records the phone.
    m_fake->m_tokens.clear();
    m_services->login().OnLoginFromRegister(Value(LoginAnswer(kLoginIdentity)),
                                            Option({Value("13700000000"), Value("1")}));
    EXPECT_EQ(User().m_uid, "13700000000");
    EXPECT_EQ(User().m_token, "");
    EXPECT_EQ(User().m_data["nick_name"].String(), "13700000000");
    EXPECT_EQ(m_delegate->ctrlSetting()->bindphone, "13700000000");
    // Fewer elements: the head photo instead.
    m_services->login().OnLoginFromRegister(Value(LoginAnswer(kLoginIdentity)),
                                            Option({Value("13700000000")}));
    EXPECT_EQ(User().m_uid, "13900000000");
    // Refused and failed registrations.
    m_services->login().OnLoginFromRegister(Value(LoginAnswer({}, -1)), Value());
    ui::AlertView* alert = ui::AlertView::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "账号或密码错误,请重新登陆");
}

TEST_F(ShellServicesTest, DrawerAndBindingHooksReachTheRootScreen) {
    Launch(6, false);
    std::vector<int> binds;
    m_services->bindEvent = [&binds](bool w, bool q, bool x) {
        binds.push_back(w * 4 + q * 2 + x);
    };
    m_services->login().goToAccountCenter();
    m_services->login().bindEvent(false, true, false);
    EXPECT_EQ(m_drawers, 1);
    EXPECT_EQ(binds, std::vector<int>{2});
}

}  // namespace
