// The feedback form: refuses a number that is not 11 characters long and an
// empty comment (or the placeholder) without sending, sends "NOTICE.1201"
// on the quote session with a JSON body that stays valid whatever the user
// typed, and answers each kind of reply. The comment takes line breaks and
// wraps, its start in sight.
#include "feedback_controller.h"
#include "json/value_json.h"
#include "text/text_encoding.h"
#include "settings_fixture.h"

namespace settingstest {
namespace {

using settings::ZavFeedbackController;

TEST(FeedbackBodies, QuotesBackslashesAndLineBreaksStayValidJson) {
    const std::string content = "行情\"卡\"了\\n\n第二行\t\x01";
    const std::string body = ZavFeedbackController::RequestBody(content, "1380013800\"");
    std::optional<platform::Value> parsed = platform::ReadJson(body);
    ASSERT_TRUE(parsed) << body;
    const platform::Value& entry = (*parsed)[size_t(0)];
    EXPECT_EQ(entry["CONTENT"].StringValue(), content);
    EXPECT_EQ(entry["COMMWAY"]["Phone"].StringValue(), "1380013800\"");
    EXPECT_EQ(entry["COMMWAY"]["QQ"].StringValue(), "");
    EXPECT_EQ(entry["TYPE"].StringValue(), "0");
    EXPECT_EQ(ZavFeedbackController::RequestBody("a", "13800138000"),
              "[{\"TITLE\": \"\",\"CONTENT\": \"a\",\"ATTACH\": \"\",\"COMMWAY\": "
              "{\"Phone\":\"13800138000\",\"QQ\":\"\",\"Weixin\":\"\"},\"TYPE\": \"0\",\"GRADE\": "
              "\"\"}]");
}

class FeedbackTest : public SettingsTest {
protected:
    ZavFeedbackController* Open() {
        OpenFromMoreTab("意见反馈");
        return TopAs<ZavFeedbackController>();
    }
    std::vector<FakeSessionMgr::Call> Sent() {
        std::vector<FakeSessionMgr::Call> sent;
        for (const auto& call : m_fake->Calls())
            if (call.name == ZavFeedbackController::kService) sent.push_back(call);
        return sent;
    }
    void Submit(ZavFeedbackController& form) {
        m_driver.Tap(*form.submitButton());
        Settle();
    }
};

TEST_F(FeedbackTest, RefusalsSendNothing) {
    ZavFeedbackController* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "用户反馈");
    EXPECT_NE(
        m_driver.FindByText("客服热线:" + locator().ctrlSetting().feedbackPhone + " 欢迎您的来电!"),
        nullptr);
    const struct {
        const char* phone;
        std::string content;
        const char* message;
    } cases[] = {
        {"1380013800", "卡了", "请输入正确的手机号码"},
        {"138001380001", "卡了", "请输入正确的手机号码"},
        {"13800138000", "", "请输入反馈内容"},
        {"13800138000", ZavFeedbackController::kPlaceholder, "请输入反馈内容"},
    };
    for (const auto& c : cases) {
        form->phoneField()->setText(c.phone);
        form->contentField()->setText(c.content);
        Submit(*form);
        EXPECT_EQ(ShowingAlertMessage(), c.message) << c.phone << " " << c.content;
        DismissAlerts();
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(FeedbackTest, SendsOnTheQuoteSessionAndAnswersEachReply) {
    ZavFeedbackController* form = Open();
    ASSERT_NE(form, nullptr);
    // Eleven characters pass even when not all digits.
    form->phoneField()->setText("1380013800x");
    form->contentField()->setText("第一行\"二\"");
    Submit(*form);
    ASSERT_EQ(Sent().size(), 1u);
    const FakeSessionMgr::Call call = Sent().back();
    EXPECT_EQ(call.op, "CallKwLGBK");
    EXPECT_EQ(call.sessionType, 0);
    EXPECT_EQ(call.body, ZavFeedbackController::RequestBody("第一行\"二\"", "1380013800x"));

    struct Reply {
        platform::Dictionary answer;
        const char* alert;   // "" none
        const char* notice;  // "" none
    };
    const Reply replies[] = {
        {{{"ERR_CODE", 0}, {"KEY_DATA", "{\"ErrorCode\":0}"}},
         "非常感谢您对样例证券的支持,我们会尽快评估您的意见！",
         ""},
        {{{"ERR_CODE", 0}, {"KEY_DATA", "{\"ErrorCode\":\"0\"}"}},
         "非常感谢您对样例证券的支持,我们会尽快评估您的意见！",
         ""},
        {{{"ERR_CODE", 0}, {"KEY_DATA", "{}"}},
         "非常感谢您对样例证券的支持,我们会尽快评估您的意见！",
         ""},
        {{{"ERR_CODE", 0}, {"KEY_DATA", "{\"ErrorCode\":3}"}}, "", ""},
        {{{"ERR_CODE", 0}, {"KEY_DATA", "not json"}}, "数据错误，请重试!", ""},
        {{{"ERR_CODE", 0}, {"KEY_DATA", ""}}, "", ""},
        {{{"ERR_CODE", -1}, {"ERR_INFO", "连接中断"}}, "", "连接中断"},
    };
    for (const Reply& reply : replies) {
        m_notices.clear();
        Submit(*form);
        ASSERT_FALSE(Sent().empty());
        ASSERT_TRUE(m_fake->Answer(Sent().back().jobNumber, reply.answer));
        Settle();
        EXPECT_EQ(ShowingAlertMessage(), reply.alert)
            << platform::Value(reply.answer).Description();
        EXPECT_EQ(m_notices.empty() ? "" : m_notices.back(), std::string(reply.notice));
        DismissAlerts();
    }
    // The form keeps what was typed.
    EXPECT_EQ(form->contentField()->text(), "第一行\"二\"");
}

TEST_F(FeedbackTest, TheCommentTakesLineBreaksAndKeepsItsStartInSight) {
    ZavFeedbackController* form = Open();
    ASSERT_NE(form, nullptr);
    ui::TextField& comment = *form->contentField();
    m_driver.Tap(comment);
    Settle();
    ASSERT_TRUE(comment.isFirstResponder());
    m_driver.TypeText("第一行");
    m_driver.PressKey(ui::KeyCode::kReturn);
    m_driver.TypeText("第二行");
    EXPECT_EQ(comment.text(), "第一行\n第二行");
    // A comment longer than the box is wide wraps: its start stays where the
    // box begins, the caret goes down to the last line.
    const std::string longer = "，软件在行情页面切换股票时偶尔会卡住几秒钟，希望能够尽快修复这个问题";
    m_driver.TypeText(longer);
    Settle();
    const ui::Label& shown = comment.displayLabel();
    const ui::Rect start = shown.convertRectToView(shown.bounds(), &comment);
    EXPECT_GE(start.x(), 0);
    EXPECT_GE(start.y(), 0);
    EXPECT_GT(comment.caretRect().y(), start.y() + 2 * ui::LineHeight(ui::Font::SystemFont(14)) - 1);
    EXPECT_LE(comment.caretRect().MaxY(), comment.bounds().height());

    form->phoneField()->setText("13800138000");
    Submit(*form);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent().back().body,
              ZavFeedbackController::RequestBody("第一行\n第二行" + longer, "13800138000"));
}

TEST_F(FeedbackTest, ALoggedInUsersIdFillsTheNumber) {
    locator().GetZavUserInfo()->m_uid = "13912345678";
    ZavFeedbackController* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->phoneField()->text(), "13912345678");
}

// The bridge refuses a body GBK cannot carry: such characters go as "?",
// so the feedback is sent and reads back as valid JSON.
TEST_F(FeedbackTest, CharactersGbkCannotCarryGoAsQuestionMarks) {
    ZavFeedbackController* form = Open();
    ASSERT_NE(form, nullptr);
    form->phoneField()->setText("13800138000");
    form->contentField()->setText("价格€100太贵\U0001F600了");
    Submit(*form);
    ASSERT_EQ(Sent().size(), 1u);
    const std::string body = Sent().back().body;
    EXPECT_TRUE(platform::Utf8ToGbk(body).complete) << body;
    std::optional<platform::Value> parsed = platform::ReadJson(body);
    ASSERT_TRUE(parsed) << body;
    EXPECT_EQ((*parsed)[size_t(0)]["CONTENT"].StringValue(), "价格?100太贵?了");
}

}  // namespace
}  // namespace settingstest
