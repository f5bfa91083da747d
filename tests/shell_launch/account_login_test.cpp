// The logins without a password: the token of the account file at the
// first quote connection, its answers and retries, the re-login after each
// later connection in quote-session mode, the single sign-on token, and the
// anonymous device login that a user login quits.
#include "account_file.h"
#include "files/atomic_file.h"
#include "one_account_requests.h"
#include "shell_services_fixture.h"

namespace {

using namespace shelltest;

const std::vector<std::pair<std::string, std::string>> kIdentity = {
    {"ZAVID", "Z13800000000"}, {"YYB", "0001"}, {"QSID", "99"},
    {"ZH", "13800000000"},     {"OID", "O77"},  {"ZHMC", "小明"}};

TEST_F(ShellServicesTest, TokenOfTheAccountFileLogsInOnTheServerSession) {
    ASSERT_TRUE(platform::MakeFolders(platform::Folders::Documents()));
    ASSERT_TRUE(shell::WriteAccountFile("13800000000", "tok-1", "O1"));
    Launch(6);
    // The frame read the OID before the quote session opened.
    EXPECT_EQ(User().m_data["OID"].String(), "O1");
    Connect();
    auto login = Last("TPSerLogin", "ACL.checkuser");
    EXPECT_EQ(login.cacheOptions, "200");
    auto req = Fields(login);
    EXPECT_EQ(req.ByKey(0, "LoginType"), "2");
    EXPECT_EQ(req.ByKey(0, "Token"), "tok-1");
    EXPECT_EQ(req.ByKey(0, "OID"), "O1");
    EXPECT_EQ(req.ByKey(0, "CHANNEL"), "2");
    EXPECT_EQ(User().m_uid, "13800000000");

    ASSERT_TRUE(AnswerLast("TPSerLogin", "ACL.checkuser", LoginAnswer(kIdentity)));
    EXPECT_EQ(User().m_zavid, "Z13800000000");
    EXPECT_EQ(User().m_yyb, "0001");
    EXPECT_EQ(User().m_qsid, "99");
    EXPECT_EQ(User().m_token, "tok-1");
    EXPECT_EQ(User().m_data["OID"].String(), "O77");
    EXPECT_EQ(User().m_data["nick_name"].String(), "小明");
    // The anonymous device session is quit and the bridge told the user.
    EXPECT_FALSE(CallsOf("Quit").empty());
    EXPECT_EQ(Last("Quit").sessionType, 7);
    auto told = Last("HQSetNeedInfo");
    EXPECT_EQ(told.name, "Z13800000000");
    EXPECT_EQ(told.body, "13800000000");
    // The head photo once per run.
    EXPECT_EQ(CallsOf("CallKwL", "PUL:get_user_image").size(), 1u);
    EXPECT_FALSE(m_delegate->m_bDownloadHeadPhoto);
    // A successful login leaves the file as it was.
    auto parts = shell::ReadAccountFile();
    ASSERT_TRUE(parts);
    EXPECT_EQ((*parts)[1], "tok-1");
}

TEST_F(ShellServicesTest, AccountFilesThatHoldNoLoginSendNothing) {
    const struct {
        const char* text;
        const char* token;
        const char* oid;
    } cases[] = {{"13800000000:", "", ""},
                 {":tok", "tok", ""},
                 {"13800000000", "", ""},
                 {"", "", ""},
                 {"a::O5", "", "O5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_fake = std::make_shared<FakeSessionMgr>();
        ASSERT_TRUE(platform::MakeFolders(platform::Folders::Documents()));
        ASSERT_TRUE(platform::WriteFileAtomically(shell::AccountFilePath(), c.text));
        Launch(6);
        Connect();
        EXPECT_TRUE(CallsOf("TPSerLogin").empty());
        EXPECT_EQ(User().m_token, c.token);
        EXPECT_EQ(User().m_data["OID"].StringValue(), c.oid);
        TearDown();
        SetUp();
    }
}

TEST_F(ShellServicesTest, TokenLoginFailuresNoticeRetryOrAlert) {
    const struct {
        const char* name;
        Dictionary answer;
        bool notice, retried, alert;
    } cases[] = {
        {"no connection",
         Dictionary{
             {"CON_ERR", Value(6)}, {"ERR_INFO", Value("连接失败")}, {"ERR_CODE", Value(-1)}},
         true, false, false},
        {"error code", Text("", -3), false, true, false},
        {"refused", LoginAnswer({{"ZAVID", "x"}}, -2), false, false, true},
        {"not IX", Text("nonsense"), false, false, true},
        {"no answer text", Dictionary{{"ERR_CODE", Value(0)}}, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_fake = std::make_shared<FakeSessionMgr>();
        ASSERT_TRUE(platform::MakeFolders(platform::Folders::Documents()));
        ASSERT_TRUE(shell::WriteAccountFile("13800000000", "tok-1", "O1"));
        Launch(6, false);
        Connect();
        ASSERT_TRUE(AnswerLast("TPSerLogin", "ACL.checkuser", c.answer));
        EXPECT_EQ(Shows("连接失败"), c.notice);
        m_driver.AdvanceClock(999);
        EXPECT_EQ(CallsOf("TPSerLogin").size(), 1u);
        m_driver.AdvanceClock(1);
        EXPECT_EQ(CallsOf("TPSerLogin").size(), c.retried ? 2u : 1u);
        ui::AlertView* alert = ui::AlertView::Showing();
        EXPECT_EQ(alert != nullptr, c.alert);
        if (alert != nullptr) {
            EXPECT_EQ(alert->message(), "账号或密码错误,请重新登陆");
        }
        EXPECT_TRUE(CallsOf("HQSetNeedInfo").empty());
        EXPECT_EQ(User().m_token, "tok-1");
        TearDown();
        SetUp();
    }
}

TEST_F(ShellServicesTest, QuoteSessionModeLogsInAgainAfterEachReconnection) {
    ASSERT_TRUE(platform::MakeFolders(platform::Folders::Documents()));
    ASSERT_TRUE(shell::WriteAccountFile("13800000000", "tok-1", "O1"));
    Launch(0);
    Connect();
    auto first = Last("CallKwL", "ACL.checkuser");
    EXPECT_EQ(first.sessionType, 0);
    EXPECT_EQ(Fields(first).ByKey(0, "CHANNEL"), "1");
    ASSERT_TRUE(AnswerLast("CallKwL", "ACL.checkuser", LoginAnswer(kIdentity)));
    // A waiting push is delivered by the next successful login, once.
    ui::Application::Shared().setApplicationState(ui::Application::State::kBackground);
    m_delegate->didReceiveRemoteNotification(
        Value(Dictionary{{"pushinfo", Value(Dictionary{{"title", Value("t")}})}}));
    ui::Application::Shared().setApplicationState(ui::Application::State::kActive);
    EXPECT_TRUE(m_delegate->needPushAfterReConnect());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const size_t before = CallsOf("CallKwL", "ACL.checkuser").size();
        Drop();
        Connect();
        ASSERT_EQ(CallsOf("CallKwL", "ACL.checkuser").size(), before + 1);
        auto relogin = Fields(Last("CallKwL", "ACL.checkuser"));
        EXPECT_EQ(relogin.ByKey(0, "LoginType"), "2");
        EXPECT_EQ(relogin.ByKey(0, "Token"), "tok-1");
        const size_t told = CallsOf("HQSetNeedInfo").size();
        ASSERT_TRUE(AnswerLast("CallKwL", "ACL.checkuser", LoginAnswer(kIdentity)));
        EXPECT_EQ(CallsOf("HQSetNeedInfo").size(), told + 1);
        EXPECT_EQ(m_pushes.size(), 1u);
    }
    // A refused re-login alerts and keeps the record.
    Drop();
    Connect();
    ASSERT_TRUE(AnswerLast("CallKwL", "ACL.checkuser", LoginAnswer({}, -2)));
    ui::AlertView* alert = ui::AlertView::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "账号或密码错误");
    EXPECT_EQ(User().m_zavid, "Z13800000000");
}

TEST_F(ShellServicesTest, SingleSignOnTokenIsRememberedThenLogsInAndOpensTheDrawer) {
    Launch(6, false);
    Connect();
    User().m_uid = "13800000000";
    const struct {
        const char* name;
        std::string data;
        int64_t errCode;
        bool sent;
    } cases[] = {{"three elements", R"([[0],["token"],[{}]])", 0, false},
                 {"empty row", R"([[0],["token"],[{}],[]])", 0, false},
                 {"not JSON", "token", 0, false},
                 {"error", "", 2, false},
                 {"token", R"([[0,"",1,"",0],["token"],[{}],["sso-9"]])", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_services->login().OnGetTokenResult(Value(Text(c.data, c.errCode)), Value());
        EXPECT_EQ(!CallsOf("TPSerLogin").empty(), c.sent);
    }
    EXPECT_EQ(User().m_token, "sso-9");
    EXPECT_EQ(Fields(Last("TPSerLogin")).ByKey(0, "LoginType"), "5");
    // The file holds the new token before the answer.
    EXPECT_EQ((*shell::ReadAccountFile())[1], "sso-9");
    EXPECT_TRUE(m_delegate->m_bShowAccountCenter);
    // A failed login keeps the drawer waiting; the retry from the file
    // succeeds and opens it.
    ASSERT_TRUE(AnswerLast("TPSerLogin", "ACL.checkuser", Text("", 1)));
    EXPECT_EQ(m_drawers, 0);
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(CallsOf("TPSerLogin").size(), 2u);
    EXPECT_EQ(Fields(Last("TPSerLogin")).ByKey(0, "Token"), "sso-9");
    ASSERT_TRUE(AnswerLast("TPSerLogin", "ACL.checkuser", LoginAnswer(kIdentity)));
    EXPECT_EQ(m_drawers, 1);
    EXPECT_FALSE(m_delegate->m_bShowAccountCenter);
}

TEST_F(ShellServicesTest, AnonymousLoginKeepsTheDeviceIdentityAndRetries) {
    ASSERT_TRUE(platform::MakeFolders(platform::Folders::Documents()));
    Launch(6);
    // Sent on the anonymous device session once the frame stands.
    auto sent = Last("TPSer2Login");
    EXPECT_EQ(sent.cacheOptions, "200");
    auto req = Fields(sent);
    EXPECT_EQ(req.struct_name, "ACL.anonymlogin");
    EXPECT_EQ(req.ByKey(0, "LoginType"), "99");
    EXPECT_EQ(req.ByKey(0, "CHANNEL"), "2");

    // Failures try again a second later.
    m_fake->Answer(sent.jobNumber, Dictionary{{"CON_ERR", Value(7)}, {"ERR_INFO", Value("断开")}});
    m_driver.RunTurn();
    EXPECT_TRUE(Shows("断开"));
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(CallsOf("TPSer2Login").size(), 2u);
    AnswerLast("TPSer2Login", "", Text("", 4));
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(CallsOf("TPSer2Login").size(), 3u);

    // The answer: the device's one-account id and OID, written to the file.
    AnswerLast("TPSer2Login", "", LoginAnswer({{"ZAVID", "Zguest1"}, {"OID", "Oguest1"}}));
    EXPECT_EQ(User().m_zavid, "Zguest1");
    EXPECT_EQ(User().m_data["OID"].String(), "Oguest1");
    auto parts = shell::ReadAccountFile();
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, (std::vector<std::string>{"", "", "Oguest1"}));
    m_driver.AdvanceClock(5000);
    EXPECT_EQ(CallsOf("TPSer2Login").size(), 3u);

    // An empty OID leaves the file; a refusal changes nothing.
    ASSERT_TRUE(shell::WriteAccountFile("u", "t", "O9"));
    m_services->login().OnAnonymousLogin(Value(LoginAnswer({{"ZAVID", "Z2"}})), Value());
    EXPECT_EQ((*shell::ReadAccountFile())[2], "O9");
    EXPECT_EQ(User().m_data["OID"].String(), "");
    m_services->login().OnAnonymousLogin(Value(LoginAnswer({{"ZAVID", "Z3"}}, -1)), Value());
    EXPECT_EQ(User().m_zavid, "Z2");
}

// After a logout the file holds the user id alone, which the login screen
// shows; the device's login that follows writes its OID there and keeps the
// remembered account (a logged-in user's answer writes the user's own).
TEST_F(ShellServicesTest, AnonymousLoginAfterALogoutKeepsTheRememberedAccount) {
    ASSERT_TRUE(platform::MakeFolders(platform::Folders::Documents()));
    Launch(6);
    ASSERT_TRUE(platform::WriteFileAtomically(shell::AccountFilePath(), "13900000001:", 0600));
    ASSERT_TRUE(User().m_uid.empty());
    AnswerLast("TPSer2Login", "", LoginAnswer({{"ZAVID", "Zguest2"}, {"OID", "Oguest2"}}));
    EXPECT_EQ(User().m_zavid, "Zguest2");
    auto parts = shell::ReadAccountFile();
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, (std::vector<std::string>{"13900000001", "", "Oguest2"}));
}

TEST_F(ShellServicesTest, AnonymousLoginRequestStaysWithinItsBound) {
    Launch(0);
    const struct {
        std::string token;
        const char* ptype;
    } cases[] = {{"00ab3cff", "2"},
                 {std::string(64, 'f'), "2"},
                 {std::string(shell::kMaxPushTokenBytes, 'f'), "2"},
                 {std::string(shell::kMaxPushTokenBytes + 1, 'f'), "-1"},
                 {std::string(100000, 'a'), "-1"},
                 {"a;b|c", "-1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token.size());
        m_delegate->zavcore()->sdevicetoken = c.token;
        m_services->login().AnonymousCheckUser();
        auto sent = Last("CallKwL", "ACL.anonymlogin");
        EXPECT_EQ(sent.sessionType, 0);
        EXPECT_LT(sent.body.size(), 2 * shell::kAnonymousRequestBytes + shell::kMaxPushTokenBytes);
        auto req = Fields(sent);
        EXPECT_EQ(req.ByKey(0, "CHANNEL"), "1");
        EXPECT_EQ(req.ByKey(0, "PTYPE"), c.ptype);
        EXPECT_EQ(req.ByKey(0, "PTOKEN").value_or(""), std::string(c.ptype) == "2" ? c.token : "");
    }
}

TEST_F(ShellServicesTest, HiddenOneAccountFeaturesSendNoLogins) {
    ASSERT_TRUE(platform::MakeFolders(platform::Folders::Documents()));
    ASSERT_TRUE(shell::WriteAccountFile("13800000000", "tok-1", "O1"));
    Launch(6, false, true);
    Connect();
    EXPECT_TRUE(CallsOf("TPSerLogin").empty());
    EXPECT_TRUE(CallsOf("TPSer2Login").empty());
}

}  // namespace
