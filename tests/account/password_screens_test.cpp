// The password change and recovery screens headless over the generated pack
// and the fake session manager: their input checks in order, the bodies
// they send (typed values with quotes and backslashes stay inside their
// strings), the session each goes on, and what a success or a refusal does
// to the device (the logout and account.txt of a change, the bound phone of
// a recovery).
#include <gtest/gtest.h>

#include <filesystem>

#include "account_file.h"
#include "account_screens.h"
#include "change_passwords_screen.h"
#include "find_passwords_screen.h"
#include "files/atomic_file.h"
#include "json/value_json.h"
#include "account_screen_fixture.h"
#include "message_login_screen.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"
#include "user_info.h"

namespace {

using namespace account;

using PasswordScreensTest = accounttest::AccountScreenTest;

TEST_F(PasswordScreensTest, ChangeChecksTheNewPasswordsBeforeSending) {
    LogIn();
    auto* screen = Push(std::make_shared<ZavChangePasswordsViewController>(m_env));
    ASSERT_NE(screen->newField(), nullptr);
    struct Case {
        const char *old, *fresh, *again, *message;
    } cases[] = {
        {"a", "", "", "密码有误，请重新输入"},
        {"a", "x", "", "密码有误，请重新输入"},
        {"a", "", "x", "密码有误，请重新输入"},
        {"a", "x", "y", "两次密码不一致"},
    };
    for (const Case& c : cases) {
        screen->oldField()->setText(c.old);
        screen->newField()->setText(c.fresh);
        screen->againField()->setText(c.again);
        screen->btnOKClick();
        EXPECT_EQ(AlertMessage(), c.message) << c.fresh << "/" << c.again;
        DismissAlerts();
    }
    EXPECT_TRUE(CallsNamed("PUL.change_password").empty());

    // An empty old password goes as it is; typed quotes stay in their values.
    screen->oldField()->setText("");
    screen->newField()->setText("n\"e\\w");
    screen->againField()->setText("n\"e\\w");
    screen->btnOKClick();
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.change_password");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sessionType, 6);
    platform::Value body = BodyObject(sent[0].body);
    EXPECT_EQ(body["AID"].String(), "13800000009");
    EXPECT_EQ(body["NPWD"].String(), "n\"e\\w");
    EXPECT_EQ(body["OPWD"].String(), "");
    EXPECT_EQ(body["XGFS"].String(), "0");
    EXPECT_EQ(body["BTYPE"].String(), "300");
    EXPECT_EQ(body["ATYPE"].String(), "340");
}

TEST_F(PasswordScreensTest, ChangeAnswersLeaveTheDeviceOrLogItOut) {
    LogIn();
    ASSERT_TRUE(shell::WriteAccountFile("13800000009", "tok", "O1"));
    auto* screen = Push(std::make_shared<ZavChangePasswordsViewController>(m_env));
    screen->oldField()->setText("old");
    screen->newField()->setText("new");
    screen->againField()->setText("new");
    const std::string before = platform::ReadWholeFile(shell::AccountFilePath()).value_or("");
    // Answers that change nothing: a transport error, an empty answer, an
    // unreadable one, a refusal with and without its message.
    struct Case {
        const char *err, *data, *alert;
    } cases[] = {
        {"-1", "", ""},
        {"0", "", ""},
        {"0", "not json", "修改密码失败"},
        {"0", "[[]]", "修改密码失败"},
        {"0", "[[-1,\"原密码错误\",0]]", "原密码错误"},
        {"0", "[[-1]]", ""},
    };
    for (const Case& c : cases) {
        screen->btnOKClick();
        std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.change_password");
        ASSERT_FALSE(sent.empty());
        m_fake->Answer(sent.back().jobNumber,
                       {{"ERR_CODE", c.err}, {"ERR_INFO", "断开"}, {"KEY_DATA", c.data}});
        Settle();
        EXPECT_EQ(AlertMessage(), c.alert) << c.data;
        DismissAlerts();
        EXPECT_EQ(currentTab()->topViewController(), screen) << c.data;
        EXPECT_EQ(m_delegate->locator()->GetZavUserInfo()->m_uid, "13800000009") << c.data;
        EXPECT_EQ(platform::ReadWholeFile(shell::AccountFilePath()).value_or(""), before);
    }
    EXPECT_TRUE(CallsNamed("Quit").empty());

    // A success quits the server session, keeps only the user id and a
    // colon in account.txt, empties the user record and offers the login.
    screen->btnOKClick();
    m_fake->Answer(CallsNamed("PUL.change_password").back().jobNumber,
                   {{"ERR_CODE", "0"}, {"KEY_DATA", "[[0,\"修改成功\",0]]"}});
    Settle();
    EXPECT_EQ(AlertMessage(), "修改成功，请重新登陆");
    DismissAlerts();
    EXPECT_EQ(m_afterLoginFlags, (std::vector<bool>{false}));
    std::vector<FakeSessionMgr::Call> quits = CallsNamed("Quit");
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(quits[0].sessionType, 6) << "the server session quit";
    EXPECT_EQ(platform::ReadWholeFile(shell::AccountFilePath()).value_or(""), "13800000009:");
    const core::ZavUserInfo& user = *m_delegate->locator()->GetZavUserInfo();
    EXPECT_TRUE(user.m_uid.empty() && user.m_token.empty() && user.m_zavid.empty() &&
                user.m_yyb.empty() && user.m_qsid.empty());
    EXPECT_TRUE(LoginOnTop());
    const auto& stack = currentTab()->viewControllers();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack[stack.size() - 2].get(), screen) << "the change screen stays below";
}

TEST_F(PasswordScreensTest, ChangeOnAnotherSessionTypeClosesThatSession) {
    LogIn();
    m_delegate->ctrlSetting()->sessionType = 0;
    std::filesystem::remove(shell::AccountFilePath());
    auto* screen = Push(std::make_shared<ZavChangePasswordsViewController>(m_env));
    screen->newField()->setText("new");
    screen->againField()->setText("new");
    screen->btnOKClick();
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.change_password");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sessionType, 0);
    m_fake->Answer(sent[0].jobNumber, {{"ERR_CODE", "0"}, {"KEY_DATA", "[[0]]"}});
    Settle();
    DismissAlerts();
    std::vector<FakeSessionMgr::Call> closed = CallsNamed("DisConnectSession");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].sessionType, 0);
    EXPECT_TRUE(m_afterLoginFlags.empty());
    EXPECT_EQ(platform::ReadWholeFile(shell::AccountFilePath()).value_or(""), "13800000009")
        << "no file before: the user id alone";
}

TEST_F(PasswordScreensTest, RecoveryChecksSendsAndBindsThePhone) {
    auto* screen = Push(std::make_shared<ZavFindPasswordsViewController>(m_env));
    ASSERT_NE(screen->phoneField(), nullptr);
    struct Case {
        const char *phone, *fresh, *again, *message;
    } cases[] = {
        {"13800000005", "", "", "密码有误，请重新输入"},
        {"13800000005", "x", "y", "密码有误，请重新输入"},
        {"1380000000", "x", "x", "手机号输入有误，请重新输入"},
        {"138000000051", "x", "x", "手机号输入有误，请重新输入"},
    };
    for (const Case& c : cases) {
        screen->phoneField()->setText(c.phone);
        screen->newField()->setText(c.fresh);
        screen->againField()->setText(c.again);
        screen->btnOKClick();
        EXPECT_EQ(AlertMessage(), c.message) << c.phone << "/" << c.fresh << "/" << c.again;
        DismissAlerts();
    }
    EXPECT_TRUE(CallsNamed("PUL.reset_password").empty());

    // The code request asks for the reset's purpose after the debounce.
    screen->phoneField()->setText("13800000005");
    screen->getCodeClick();
    m_driver.AdvanceClock(ZavFindPasswordsViewController::kCodeDebounceMillis);
    std::vector<FakeSessionMgr::Call> codes = CallsNamed("PUL.new_yzm");
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(BodyObject(codes[0].body)["FUNCID"].String(), "PUL.reset_password");
    EXPECT_TRUE(screen->countdown().Running());

    // An empty code is sent as it is; without a token on the guest session.
    screen->newField()->setText("p\"w");
    screen->againField()->setText("p\"w");
    screen->btnOKClick();
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.reset_password");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sessionType, 7);
    platform::Value body = BodyObject(sent[0].body);
    EXPECT_EQ(body["AID"].String(), "13800000005");
    EXPECT_EQ(body["APASD"].String(), "p\"w");
    EXPECT_EQ(body["YZM"].String(), "");
    EXPECT_EQ(body["ATYPE"].String(), "340");

    // A refusal shows the service's message; the form stays.
    m_fake->Answer(sent[0].jobNumber,
                   {{"ERR_CODE", "0"}, {"KEY_DATA", "[[-1,\"验证码错误\",0,\"\",0]]"}});
    Settle();
    EXPECT_EQ(AlertMessage(), "验证码错误");
    DismissAlerts();
    EXPECT_EQ(currentTab()->topViewController(), screen);
    EXPECT_TRUE(m_delegate->ctrlSetting()->bindphone.empty());

    // With a token the reset goes on the configured session; a success
    // binds the phone, keeps the account id and pushes the login.
    LogIn();
    screen->btnOKClick();
    sent = CallsNamed("PUL.reset_password");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].sessionType, 6);
    m_fake->Answer(sent[1].jobNumber, {{"ERR_CODE", "0"},
                                       {"KEY_DATA",
                                        "[[0,\"ok\",1,\"\",0],[\"ZAVID\",\"AID\"],[{},{}],"
                                        "[\"Z13800000005\",\"13800000005\"]]"}});
    Settle();
    EXPECT_EQ(AlertMessage(), "找回成功，请用新密码登录");
    DismissAlerts();
    EXPECT_EQ(m_delegate->ctrlSetting()->bindphone, "13800000005");
    EXPECT_EQ(m_delegate->ctrlSetting()->ZAVID, "Z13800000005");
    EXPECT_TRUE(LoginOnTop());
}

}  // namespace
