// The trade login road over the fake session manager: the requests of
// functions 100 and 1122 and of the options login, the accounts read from
// the answers, registration, history and the risk flag, and every failure
// with what the form shows after it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fake_session_mgr.h"
#include "temp_folder.h"
#include "trade_account_registry.h"
#include "trade_login.h"

namespace {

using platform::Dictionary;
using platform::Value;
using trade::LoginField;
using trade::TradeAccountRegistry;
using trade::TradeLogin;

const char kLoginCatalogue[] = R"(<Root><Classification>
 <ITEM QsTag="Sample" QsId="88" QsJc="SMP" QsBs="S88" PtjySite="pt" XyjySite="xy" GgjySite="gg"
       QhjySite="qh" QqjySite="qq"/>
</Classification></Root>)";

struct RecordingLoginView : trade::TradeLoginView {
    void ShowLoginAlert(const std::string& title, const std::string& message) override {
        alerts.push_back(title + ": " + message);
    }
    void FocusLoginField(LoginField field) override { focused.push_back(field); }
    void ClearCodeField() override { ++codeCleared; }
    void SetLoginRunning(bool r) override { running = r; }
    void CodeRowChanged() override { ++rowChanges; }
    void LoginOK(int32_t sessionId) override { ok.push_back(sessionId); }

    std::vector<std::string> alerts;
    std::vector<LoginField> focused;
    int codeCleared = 0;
    bool running = false;
    int rowChanges = 0;
    std::vector<int32_t> ok;
};

// A 5X-over-HTTP answer: the field line (id, name, shown) and the rows.
std::string LoginAnswer(const std::vector<int>& fields,
                        const std::vector<std::vector<std::string>>& rows) {
    std::string out = "0|" + std::to_string(rows.size()) + "|\r\n";
    for (int f : fields) out += "F" + std::to_string(f) + "|f" + std::to_string(f) + "|0|";
    out += "\r\n";
    for (const auto& row : rows) {
        for (const auto& v : row) out += v + "|";
        out += "\r\n";
    }
    return out;
}

Value LoginOk(const std::string& keyData) {
    return Value(Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", keyData}});
}

class TradeLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_core.LoadTradeXMLText(kLoginCatalogue));
        m_core.SetSessionMgr(&m_sessions);
        m_core.LoadHistAccountInfoFile(m_folder.Path() + "/tradehisacc.plist");
        m_login = std::make_shared<TradeLogin>(m_sessions, m_core);
        m_login->SetView(&m_view);
        m_login->selectQsid = 88;
        m_login->selectAccountType = 8;
        m_login->selectBranchID = "12";
    }
    void Type(const std::string& account, const std::string& password) {
        m_login->m_userText = account;
        m_login->m_passwordText.Assign(reinterpret_cast<const uint8_t*>(password.data()),
                                       password.size());
    }
    const FakeSessionMgr::Call* Last(const std::string& op) const {
        const auto& calls = m_sessions.Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->op == op) return &*it;
        return nullptr;
    }
    bool AnswerLast(const Value& answer) {
        auto pending = m_sessions.Pending();
        return !pending.empty() && m_sessions.Answer(pending.back(), answer.Dict());
    }
    // A normal login up to the answer of function 100.
    int StartAndConnect(const std::string& account, uint64_t host) {
        m_login->selectHostType = host;
        Type(account, "pw" + account);
        m_login->OnDoneButtonClick();
        const int session = m_login->WorkRecord()->sessionid;
        m_sessions.Connection(session, Value());
        return session;
    }

    TempFolder m_folder;
    FakeSessionMgr m_sessions;
    TradeAccountRegistry m_core;
    RecordingLoginView m_view;
    std::shared_ptr<TradeLogin> m_login;
};

const std::vector<int> kLoginAnswerFields = {120, 122, 1212, 110, 125, 1224};

TEST_F(TradeLoginTest, NormalLoginSendsItsRequestsAndRegistersTheAccount) {
    m_core.jyFxcpFlag = 1;
    m_login->selectHostType = 0;
    Type("1001", "pw1001");
    m_login->OnDoneButtonClick();
    EXPECT_TRUE(m_view.running);
    const int session = m_login->WorkRecord()->sessionid;
    EXPECT_EQ(session, 2000);
    EXPECT_EQ(Last("TCJYConnectSession")->name, "pt");
    for (const auto& call : m_sessions.Calls())
        EXPECT_EQ(call.body.find("pw1001"), std::string::npos)
            << call.op << ": nothing with the password before the session is up";

    m_sessions.Connection(session, Value());
    const FakeSessionMgr::Call* login = Last("Call5xHCheck");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->name, "100");
    EXPECT_EQ(login->body.substr(0, login->body.find("&F1292=")),
              "F120=1001&F134=pw1001&F125=8&F123=1001&F1206=20");
    EXPECT_EQ(Last("TCJYSetBranchID")->name, "12") << "the chosen branch without a branch map";

    ASSERT_TRUE(AnswerLast(
        LoginOk(LoginAnswer(kLoginAnswerFields, {{"K1", "Holder", "7", "32", "9", "0"},
                                                 {"F1", "Holder", "7", "32", "8", "0"},
                                                 {"F2", "Holder", "7", "32", "8", "0"}}))));
    EXPECT_EQ(Last("TCJYLoginSuccess")->name, "K1");
    const FakeSessionMgr::Call* gd = Last("Call5xHJob");
    ASSERT_TRUE(gd);
    EXPECT_EQ(gd->name, "1122");
    EXPECT_EQ(gd->body.substr(0, gd->body.find("&F1292=")),
              "F120=1001&F134=pw1001&F125=8&F123=1001");
    EXPECT_NE(gd->body.find("&F110=32"), std::string::npos);

    ASSERT_TRUE(AnswerLast(
        LoginOk(LoginAnswer({123, 125, 121}, {{"A001", "0", "F1"}, {"B001", "1", "F1"}}))));
    auto registered = m_core.GetActiveClientInfo(0);
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->khh.account, "K1");
    EXPECT_EQ(registered->mainzjzh.account, "F1");
    ASSERT_EQ(registered->subzjzh.size(), 1u);
    ASSERT_EQ(registered->gdinfo.size(), 2u);
    EXPECT_EQ(registered->gdinfo[1]->gddm, "B001");
    EXPECT_FALSE(m_view.running);
    EXPECT_EQ(m_view.ok, std::vector<int32_t>{session});
    EXPECT_EQ(Last("Call5xHJob")->name, "140") << "the risk flag of a normal account";
    ASSERT_TRUE(m_core.histAccountInfo());
    EXPECT_EQ((*m_core.histAccountInfo())["0"][0]["khh"].StringValue(), "K1");
}

TEST_F(TradeLoginTest, MainFundAccountChoice) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> rows;
        std::string khh, main;
        int32_t khhKind, mainKind;
        std::vector<std::string> subs;
    } cases[] = {
        {"customer row only", {{"K", "", "7", "1", "9", "0"}}, "K", "K", 8, 8, {}},
        {"one fund row only", {{"F", "", "7", "1", "8", "0"}}, "F", "F", 9, 9, {}},
        {"equal flags",
         {{"K", "", "7", "1", "9", "0"},
          {"A", "", "7", "1", "8", "1"},
          {"B", "", "7", "1", "8", "1"},
          {"C", "", "7", "1", "8", "1"}},
         "K",
         "A",
         9,
         8,
         {"B", "C"}},
        {"last zero wins",
         {{"A", "", "7", "1", "8", "1"},
          {"B", "", "7", "1", "8", "0"},
          {"C", "", "7", "1", "8", "1"},
          {"D", "", "7", "1", "8", "0"}},
         "",
         "D",
         0,
         8,
         {"A", "C"}},
        {"no zero at all",
         {{"A", "", "7", "1", "8", "1"}, {"B", "", "7", "1", "8", "2"}},
         "",
         "",
         0,
         0,
         {"A", "B"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Futures accounts register straight from the login answer.
        const int session = StartAndConnect("77" + std::to_string(n++), 2);
        ASSERT_TRUE(AnswerLast(LoginOk(LoginAnswer(kLoginAnswerFields, c.rows)))) << c.name;
        auto info = m_core.GetClientInfo(session);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->khh.account, c.khh) << c.name;
        EXPECT_EQ(info->mainzjzh.account, c.main) << c.name;
        EXPECT_EQ(info->khh.zhlb, c.khhKind) << c.name;
        EXPECT_EQ(info->mainzjzh.zhlb, c.mainKind) << c.name;
        std::vector<std::string> subs;
        for (const auto& s : info->subzjzh) subs.push_back(s->account);
        EXPECT_EQ(subs, c.subs) << c.name;
        EXPECT_EQ(Last("Call5xHJob"), nullptr) << "futures never ask for shareholders";
        m_core.QuitAllClient();
    }
}

TEST_F(TradeLoginTest, FailedLoginDemandsTheCodeUntilTheNextSuccess) {
    const int session = StartAndConnect("1001", 0);
    ASSERT_TRUE(AnswerLast(Value(Dictionary{{"ERR_CODE", -1}, {"ERR_INFO", "密码错误"}})));
    EXPECT_EQ(m_view.alerts.back(), "Sample: 密码错误");
    EXPECT_FALSE(m_view.running);
    EXPECT_TRUE(m_login->m_bCheckYZM);
    EXPECT_FALSE(m_sessions.Connected(session)) << "the failed attempt's session is quit";
    EXPECT_TRUE(m_core.GetAllClientInfo().empty());

    Type("1001", "pw1001");
    size_t calls = m_sessions.Calls().size();
    m_login->OnDoneButtonClick();
    EXPECT_EQ(m_view.focused.back(), LoginField::kCode);
    m_login->m_yzmText = "x";
    m_login->OnDoneButtonClick();
    EXPECT_EQ(m_view.alerts.back(), "Sample: 验证码校验错误，请重新输入验证码");
    EXPECT_EQ(m_view.codeCleared, 1);
    EXPECT_EQ(m_sessions.Calls().size(), calls) << "nothing sent";

    m_login->m_yzmText = *m_login->m_yzmview.GetYzmstr();
    m_login->OnDoneButtonClick();
    m_sessions.Connection(m_login->WorkRecord()->sessionid, Value());
    ASSERT_TRUE(
        AnswerLast(LoginOk(LoginAnswer(kLoginAnswerFields, {{"K1", "", "7", "32", "9", "0"}}))));
    ASSERT_TRUE(AnswerLast(LoginOk(LoginAnswer({123}, {}))));
    EXPECT_FALSE(m_login->m_bCheckYZM);
    EXPECT_EQ(m_view.ok.size(), 1u);
}

TEST_F(TradeLoginTest, InputChecksAndRefusals) {
    m_login->OnDoneButtonClick();
    EXPECT_EQ(m_view.alerts.back(), "Sample: 请输入账号");
    EXPECT_EQ(m_view.focused.back(), LoginField::kAccount);
    m_login->m_userText = "1001";
    m_login->OnDoneButtonClick();
    EXPECT_EQ(m_view.focused.back(), LoginField::kPassword);
    EXPECT_EQ(m_view.alerts.size(), 1u) << "no alert for an empty password";

    // A refused session leaves the form usable at once.
    m_sessions.SetAccept(0);
    Type("1001", "pw");
    m_login->OnDoneButtonClick();
    EXPECT_FALSE(m_view.running);
    EXPECT_FALSE(m_login->IsRunning());
    EXPECT_EQ(m_view.alerts.size(), 2u);
    m_sessions.SetAccept(1);

    // A connection failure during the login: session quit, form back, no code.
    const int session = StartAndConnect("1001", 0);
    (void)session;
    m_login->OnDoneButtonClick();  // still running: a second start is ignored
    auto pending = m_sessions.Pending();
    ASSERT_EQ(pending.size(), 1u);
    m_sessions.SetAccept(1);
    Type("2002", "pw");
    m_login->selectHostType = 1;
    m_login->OnConnected(Value("连接断开"), Value(m_login->WorkRecord()->sessionid));
    EXPECT_FALSE(m_view.running);
    EXPECT_EQ(m_view.alerts.back(), "Sample: 连接断开");
    EXPECT_FALSE(m_login->m_bCheckYZM);
}

TEST_F(TradeLoginTest, SameAccountAtAnotherBranchCountsAsLoggedIn) {
    StartAndConnect("1001", 2);
    ASSERT_TRUE(
        AnswerLast(LoginOk(LoginAnswer(kLoginAnswerFields, {{"K1", "", "7", "32", "9", "0"}}))));
    m_login->selectBranchID = "99";
    Type("1001", "pw");
    const size_t calls = m_sessions.Calls().size();
    m_login->OnDoneButtonClick();
    EXPECT_EQ(m_view.alerts.back(), "Sample: 此账号已登陆！");
    EXPECT_EQ(m_sessions.Calls().size(), calls);
}

TEST_F(TradeLoginTest, BrokenSessionLogsInAgainWithoutRepeatingSuccess) {
    const int session = StartAndConnect("1001", 0);
    ASSERT_TRUE(
        AnswerLast(LoginOk(LoginAnswer(kLoginAnswerFields, {{"K1", "", "7", "32", "9", "0"}}))));
    ASSERT_TRUE(AnswerLast(LoginOk(LoginAnswer({123}, {{"A1"}}))));
    ASSERT_EQ(m_view.ok.size(), 1u);

    // A break of a registered session shows nothing; the reconnection logs in again.
    m_login->OnConnected(Value("broken"), Value(session));
    EXPECT_EQ(m_view.alerts.size(), 0u);
    m_login->OnConnected(Value(), Value(session));
    EXPECT_EQ(Last("Call5xHCheck")->body.substr(0, 21), "F120=1001&F134=pw1001");
    ASSERT_TRUE(
        AnswerLast(LoginOk(LoginAnswer(kLoginAnswerFields, {{"K2", "", "7", "32", "9", "0"}}))));
    ASSERT_TRUE(AnswerLast(LoginOk(LoginAnswer({123}, {{"A2"}}))));
    EXPECT_EQ(m_core.GetClientInfo(session)->khh.account, "K2");
    EXPECT_EQ(m_core.GetClientInfo(session)->gdinfo[0]->gddm, "A2");
    EXPECT_EQ(m_view.ok.size(), 1u) << "success steps do not repeat";
}

TEST_F(TradeLoginTest, OptionsLogin) {
    m_login->selectHostType = 4;
    Type("3001", "pw3001");
    m_login->OnDoneButtonClick();
    const FakeSessionMgr::Call* call = Last("TPJYLogin_M");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name, "option_smp:login");
    EXPECT_EQ(call->cacheOptions, "qq");
    EXPECT_NE(call->body.find("user_id"), std::string::npos);
    const int session = m_login->WorkRecord()->sessionid;
    EXPECT_GE(session, 1000);

    std::string body =
        "IX,SPEC=546,STRUCT=101\r\n0||5|||\r\n1,account_type|2,account_id|3,trade_unit|\r\n"
        "9|C1|u|\r\n8|F1|u|\r\n42|S1|T1|\r\n37|S2|T2|\r\n5|X|X|\r\n";
    ASSERT_TRUE(AnswerLast(
        Value(Dictionary{{"ERR_CODE", 0}, {"KEY_SESSIONID", session}, {"KEY_DATA", body}})));
    auto info = m_core.GetActiveClientInfo(4);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->khh.account, "C1");
    EXPECT_EQ(info->mainzjzh.account, "F1");
    ASSERT_EQ(info->gdinfo.size(), 2u);
    EXPECT_EQ(info->gdinfo[0]->zhlb, 42);
    EXPECT_EQ(info->gdinfo[1]->xwdm, "T2");
    EXPECT_EQ(m_view.ok, std::vector<int32_t>{session});
}

TEST(VerificationCodeTest, CodesComeFromTheRandomSourceAndMatchOnlyWhenShown) {
    trade::VerificationCode code;
    EXPECT_FALSE(code.IsValidYzm("1234")) << "no code yet";
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {  // all within one second of the clock
        code.GenYzm();
        const std::string& text = *code.GetYzmstr();
        ASSERT_EQ(text.size(), 4u);
        EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos);
        seen.insert(text);
    }
    EXPECT_GT(seen.size(), 1u) << "codes drawn in the same second differ";
    const std::string current = *code.GetYzmstr();
    EXPECT_FALSE(code.IsValidYzm(current)) << "not accepted while hidden";
    code.bshowyzm = true;
    EXPECT_TRUE(code.IsValidYzm(current));
    EXPECT_FALSE(code.IsValidYzm(std::nullopt));
    EXPECT_FALSE(code.IsValidYzm(current + "0"));
}

}  // namespace
