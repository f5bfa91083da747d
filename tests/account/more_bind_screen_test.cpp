// The bound accounts screen headless over the generated pack and the fake
// session manager: the query on each appearance and how its answer fills
// the social rows (a later row of a type wins, a short row ends the
// reading, a failure shows all unbound), the unbind confirmation (cancel
// sends nothing but clears the login flag), the unbind body and answers,
// and the start of a binding for an unbound row.
#include <gtest/gtest.h>

#include "account_screen_fixture.h"
#include "more_bind_screen.h"

namespace {

using namespace account;

class MoreBindScreenTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        m_env.startSocialBinding = [this](SocialKind kind) {
            m_bindings.push_back(kind);
            return m_kitPresent;
        };
        m_env.setNeedLoginFromOpenPlatform = [this](bool v) { m_loginFlags.push_back(v); };
    }
    ZavMoreBindViewController* Open() {
        auto* screen = Push(std::make_shared<ZavMoreBindViewController>(m_env));
        screen->tableView()->layoutIfNeeded();
        return screen;
    }
    ZavMoreBindTableViewCell* Row(ZavMoreBindViewController& screen, int section, int row) {
        return dynamic_cast<ZavMoreBindTableViewCell*>(
            screen.tableView()->cellForRowAtIndexPath({section, row}));
    }
    std::string Shown(ZavMoreBindViewController& screen, int row) {
        ZavMoreBindTableViewCell* cell = Row(screen, 1, row);
        return cell ? cell->labelUp().text() + "|" + cell->labelDown().text() + "|" +
                          cell->labelTail().text()
                    : std::string("no cell");
    }
    void AnswerQuery(const std::string& data, const std::string& err = "0") {
        std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.cget_zh_connect");
        ASSERT_FALSE(sent.empty());
        m_fake->Answer(sent.back().jobNumber,
                       {{"ERR_CODE", err}, {"ERR_INFO", "断开"}, {"KEY_DATA", data}});
        Settle();
    }
    std::vector<SocialKind> m_bindings;
    bool m_kitPresent = true;
    std::vector<bool> m_loginFlags;
};

const char kHead[] = R"([[0,""],["ID","ATYPE","AID","SID","R1","R2","R3","R4","R5"],[{}])";

TEST_F(MoreBindScreenTest, QueryAnswersFillTheSocialRows) {
    LogIn();
    auto* screen = Open();
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.cget_zh_connect");
    ASSERT_EQ(sent.size(), 1u) << "asked when it comes into view";
    EXPECT_EQ(sent[0].sessionType, 6);
    platform::Value body = BodyObject(sent[0].body);
    EXPECT_EQ(body["AID"].String(), "13800000009");
    EXPECT_EQ(body["ATYPE"].String(), "340");
    EXPECT_EQ(Row(*screen, 0, 1)->labelUp().text(), "实时港股");
    EXPECT_EQ(Row(*screen, 0, 1)->labelDown().text(), "未关联");

    // Two QQ rows: the second wins; a short row ends the reading, so the
    // WeChat row after it is not taken.
    AnswerQuery(
        std::string(kHead) +
        R"(,["1","311","qq-1","老Q","","","","",""],["2","320","wb-1","微博\"君","","","","",""])"
        R"(,["3","311","qq-2","新Q","","","","",""],["4","310","wx"],)"
        R"(["5","310","wx-1","微信","","","","",""]])");
    EXPECT_EQ(screen->qqZH(), "qq-2");
    EXPECT_EQ(Shown(*screen, 0), "QQ账号|新Q|解除关联");
    EXPECT_EQ(Shown(*screen, 1), "微博账号|微博\"君|解除关联");
    EXPECT_EQ(Shown(*screen, 2), "微信账号|未关联|点击关联");

    // A failed query shows every social row unbound.
    screen->initBind();
    AnswerQuery("", "-1");
    EXPECT_EQ(Shown(*screen, 0), "QQ账号|未关联|点击关联");
    EXPECT_EQ(Shown(*screen, 1), "微博账号|未关联|点击关联");
    screen->initBind();
    AnswerQuery(R"([[0,""],[],[]])");
    EXPECT_TRUE(screen->qqZH().empty());

    // An unbound row starts that platform's binding.
    screen->didSelectRowAtIndexPath(*screen->tableView(), {1, 2});
    EXPECT_EQ(m_bindings, (std::vector<SocialKind>{SocialKind::kWeChat}));
    EXPECT_EQ(screen->unbindSheet(), nullptr);
    EXPECT_EQ(AlertMessage(), "");
    // Without the platform's kit (as in this client) the tap says so.
    m_kitPresent = false;
    screen->didSelectRowAtIndexPath(*screen->tableView(), {1, 1});
    EXPECT_EQ(AlertMessage(), "本客户端未集成新浪微博的登录组件，无法关联新浪微博账号");
    DismissAlerts();
}

TEST_F(MoreBindScreenTest, UnbindIsConfirmedSentAndAnswered) {
    LogIn();
    m_delegate->locator()->GetZavUserInfo()->m_token.clear();
    auto* screen = Open();
    AnswerQuery(std::string(kHead) + R"(,["1","311","qq\"1","老Q","","","","",""]])");
    screen->didSelectRowAtIndexPath(*screen->tableView(), {1, 0});
    ASSERT_NE(screen->unbindSheet(), nullptr);
    EXPECT_EQ(screen->unbindSheet()->buttonTitleAtIndex(0), "解除关联");
    // Cancel: nothing sent, the login flag cleared all the same.
    screen->unbindSheet()->buttonAtIndex(1)->sendActionsForControlEvents(
        ui::kControlEventTouchUpInside);
    Settle();
    EXPECT_TRUE(CallsNamed("PUL.connect_account").empty());
    EXPECT_EQ(m_loginFlags, (std::vector<bool>{false}));

    screen->didSelectRowAtIndexPath(*screen->tableView(), {1, 0});
    screen->unbindSheet()->buttonAtIndex(0)->sendActionsForControlEvents(
        ui::kControlEventTouchUpInside);
    Settle();
    std::vector<FakeSessionMgr::Call> sent = CallsNamed("PUL.connect_account");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].op, "CallKwL");
    EXPECT_EQ(sent[0].sessionType, 6) << "the configured type, without a token too";
    platform::Value body = BodyObject(sent[0].body);
    EXPECT_EQ(body["BD_AID"].String(), "qq\"1");
    EXPECT_EQ(body["OPT"].String(), "0");
    EXPECT_EQ(body["BD_ATYPE"].String(), "311");
    EXPECT_EQ(body.Dict().Find("BD_SID"), nullptr);

    // A refusal shows the server's text and asks again; an unreadable answer
    // shows "操作失败".
    const size_t queries = CallsNamed("PUL.cget_zh_connect").size();
    m_fake->Answer(sent[0].jobNumber,
                   {{"ERR_CODE", "0"}, {"KEY_DATA", std::string("[[-2,\"not bound\"],[],[],[]]")}});
    Settle();
    EXPECT_EQ(AlertMessage(), "not bound");
    DismissAlerts();
    EXPECT_EQ(CallsNamed("PUL.cget_zh_connect").size(), queries + 1);
    AnswerQuery(std::string(kHead) + R"(,["1","311","qq-1","老Q","","","","",""]])");
    screen->bindWeiboOrQQ(false, true, false);
    m_fake->Answer(CallsNamed("PUL.connect_account").back().jobNumber,
                   {{"ERR_CODE", "0"}, {"KEY_DATA", "[[0,\"ok\"]]"}});
    Settle();
    EXPECT_EQ(AlertMessage(), "操作失败");
    DismissAlerts();
    // An account no longer bound sends nothing.
    const size_t unbinds = CallsNamed("PUL.connect_account").size();
    screen->bindWeiboOrQQ(false, false, true);
    EXPECT_EQ(CallsNamed("PUL.connect_account").size(), unbinds);
}

}  // namespace
