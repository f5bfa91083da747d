// Server pushes and push messages over the fake session manager: the
// message text's reading, the banner in the foreground and the local
// notification in the background, a message held until the tab frame has
// stood 1.0 s, the content and read-flag requests and their answers, chat
// pushes, and hostile pushes that must neither crash nor reach a path.
#include <filesystem>

#include "json/value_json.h"
#include "push_messages.h"
#include "shell_services_fixture.h"
#include "ui/local_notifications.h"

namespace shelltest {
namespace {

using shell::MessageDetail;

std::string Info(const Dictionary& info) {
    std::string out;
    for (const auto& [key, value] : info) out += key + "=" + value.StringValue() + ";";
    return out;
}

TEST(PushMessageText, ReadsPiecesAsTheServerWritesThem) {
    struct Case {
        const char* text;
        const char* info;
    } cases[] = {
        {"{title:a b,abstract:x,row:0,refContent:1,content:42}",
         "title=ab;abstract=x;row=0;refContent=1;content=42;"},
        {"{time:12:30}", "time=1230;"},
        {"{other:key:v}", "key=v;"},
        // "other" with more than three parts joins as any other piece.
        {"{other:key:v:w}", "other=keyvw;"},
        {"{\"title\":\"quoted\",lone,:}", "title=quoted;=;"},
        {"{a:1,a:2}", "a=2;"},
        {"", ""},
        {"}{", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Info(shell::ReadMessagePushText(c.text)), c.info) << c.text;
}

TEST(PushMessageText, ChatMarksAndImageAddresses) {
    EXPECT_TRUE(shell::IsChatMark("IMS123"));
    EXPECT_FALSE(shell::IsChatMark("IMS"));
    EXPECT_FALSE(shell::IsChatMark("IMS12"));
    EXPECT_FALSE(shell::IsChatMark("XIMS123"));
    EXPECT_EQ(shell::ImageAddresses("[\"http://a/1.png\",\"http://a/2.png\"]"),
              (std::vector<std::string>{"http://a/1.png", "http://a/2.png"}));
}

TEST(PushMessageText, RequestsAreJsonWhateverTheId) {
    for (const std::string id : {"42", "a\"b", "../../etc/passwd", "x\\y}", "\n"}) {
        auto content = platform::ReadJson(shell::MessageContentRequest(id).value_or(""));
        ASSERT_TRUE(content) << id;
        EXPECT_EQ((*content)[0]["msgid"].String(), id);
        auto flag = platform::ReadJson(shell::ReadFlagRequest(id).value_or(""));
        ASSERT_TRUE(flag) << id;
        EXPECT_EQ((*flag)[0]["msg_id"].String(), id);
        EXPECT_EQ((*flag)[0]["read_flag"].String(), "1");
        EXPECT_EQ((*flag)[0]["r_account"].String(), "");
    }
}

TEST(PushMessageText, ContentAnswers) {
    const std::string row =
        "[\"42\",\"T\",\"d2\",\"abs\",\"p1\",\"[\\\"http://h/i.png\\\"]\",\"p2\",\"0\",\"t8\"]";
    auto d = shell::ReadMessageContent("[0,\"\",[]," + row + "]", "42");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, "T");
    EXPECT_EQ(d->abstract, "abs");
    EXPECT_EQ(d->time, "t8");
    EXPECT_EQ(d->date, "t8 d2");
    EXPECT_EQ(d->body, "p1\n\np2");
    EXPECT_EQ(d->imageURLs, std::vector<std::string>{"http://h/i.png"});
    EXPECT_EQ(d->msgId, "42");
    // Fewer than 9 values, too few elements, not an array, not JSON.
    for (const char* bad :
         {"[0,\"\",[],[\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\"]]", "[0,\"\",[]]",
          "{\"a\":1}", "[0,\"\",[],7]", "not json", "[0,\"\",[],[1,2,3,4,5,6,7,8,9]"})
        EXPECT_FALSE(shell::ReadMessageContent(bad, "42")) << bad;
}

class PushMessagesTest : public ShellServicesTest {
protected:
    void SetUp() override {
        ShellServicesTest::SetUp();
        ui::Application::Shared().setApplicationState(ui::Application::State::kActive);
        ui::Application::Shared().cancelAllLocalNotifications();
    }
    void TearDown() override {
        ui::Application::Shared().setApplicationState(ui::Application::State::kActive);
        ui::Application::Shared().cancelAllLocalNotifications();
        ShellServicesTest::TearDown();
    }
    void Start(const Dictionary& launchOptions = Dictionary()) {
        Launch(0, false, true, launchOptions);
        m_services->openMessageDetail = [this](const std::shared_ptr<platform::Object>&,
                                               const MessageDetail& d) { m_details.push_back(d); };
        m_services->chatPush = [this](const Dictionary& push, int32_t type) {
            m_chats.push_back(push);
            m_chatType = type;
        };
        Connect();
    }
    bool PushText(const std::string& data) {
        const bool taken =
            m_fake->Push(0, Dictionary{{"PUSH_TYPE", Value(103)}, {"PUSH_DATA", Value(data)}});
        m_driver.RunTurn();
        return taken;
    }
    static Dictionary ContentAnswer(const std::string& title) {
        return Text("[0,\"\",[\"id\",\"title\"],[\"42\",\"" + title +
                    "\",\"d2\",\"abs\",\"p1\",\"\",\"p2\",\"0\",\"t8\"]]");
    }
    std::vector<MessageDetail> m_details;
    std::vector<Dictionary> m_chats;
    int32_t m_chatType = -1;
};

TEST_F(PushMessagesTest, ForegroundBannerTapFetchesContentMarksReadAndOpensDetail) {
    Start();
    ASSERT_TRUE(PushText("{title:Rate notice,abstract:x,row:0,refContent:1,content:42}"));
    ui::View* title = m_driver.FindByText("Ratenotice");
    ASSERT_NE(title, nullptr) << m_driver.DumpTree();
    EXPECT_TRUE(CallsOf("CallKwL", "CMS:ClientPMContent").empty());

    m_driver.Tap(*title);
    auto content = CallsOf("CallKwL", "CMS:ClientPMContent");
    auto flag = CallsOf("CallKwL", "CMS:SetReadFlag");
    ASSERT_EQ(content.size(), 1u);
    ASSERT_EQ(flag.size(), 1u);
    EXPECT_LT(content[0].jobNumber, flag[0].jobNumber);
    EXPECT_EQ(content[0].body, "[{\"msgid\":\"42\"}]");
    EXPECT_EQ(flag[0].body, "[{\"r_account\":\"\",\"msg_id\":\"42\",\"read_flag\":\"1\"}]");
    EXPECT_EQ(content[0].sessionType, 0);

    ASSERT_TRUE(AnswerLast("CallKwL", "CMS:ClientPMContent", ContentAnswer("Quarter")));
    ASSERT_EQ(m_details.size(), 1u);
    EXPECT_EQ(m_details[0].title, "Quarter");
    EXPECT_EQ(m_details[0].msgId, "42");
    // A refused read flag shows the server's reason as a notice.
    ASSERT_TRUE(AnswerLast("CallKwL", "CMS:SetReadFlag", Text("", -1)));
    EXPECT_TRUE(Shows("refused"));

    // Once gone, the banner shown again (after a change of skin) is the same
    // message's, tap and all.
    m_driver.AdvanceClock(5000);
    ASSERT_EQ(m_driver.FindByText("Ratenotice"), nullptr);
    m_services->pushes().ShowBanner();
    m_driver.RunTurn();
    ui::View* again = m_driver.FindByText("Ratenotice");
    ASSERT_NE(again, nullptr) << m_driver.DumpTree();
    m_driver.Tap(*again);
    EXPECT_EQ(CallsOf("CallKwL", "CMS:ClientPMContent").size(), 2u);
}

TEST_F(PushMessagesTest, RowAndRefContentDecideWhatATapDoes) {
    Start();
    // A row of 1 or more: the banner has no action.
    ASSERT_TRUE(PushText("{title:Later,row:3,refContent:1,content:7}"));
    ASSERT_NE(m_driver.FindByText("Later"), nullptr);
    m_driver.Tap(*m_driver.FindByText("Later"));
    EXPECT_TRUE(CallsOf("CallKwL", "CMS:ClientPMContent").empty());
    // Openable from elsewhere, but not marked read.
    m_services->pushes().pushMessage(m_services->pushes().bannerMessage());
    EXPECT_EQ(CallsOf("CallKwL", "CMS:ClientPMContent").size(), 1u);
    EXPECT_TRUE(CallsOf("CallKwL", "CMS:SetReadFlag").empty());
    // Without refContent true nothing is fetched.
    m_driver.AdvanceClock(5000);
    ASSERT_TRUE(PushText("{title:Closed,row:0,refContent:0,content:8}"));
    m_driver.Tap(*m_driver.FindByText("Closed"));
    EXPECT_EQ(CallsOf("CallKwL", "CMS:ClientPMContent").size(), 1u);
    // A failed content answer shows its reason; a short row opens nothing.
    m_services->pushes().pushData(Value(Dictionary{
        {"pushinfo", Value(Dictionary{{"refContent", Value("1")}, {"content", Value("9")}})}}));
    ASSERT_TRUE(AnswerLast("CallKwL", "CMS:ClientPMContent", Text("", -2)));
    EXPECT_TRUE(Shows("refused"));
    m_services->pushes().pushData(Value(Dictionary{
        {"pushinfo", Value(Dictionary{{"refContent", Value("1")}, {"content", Value("9")}})}}));
    ASSERT_TRUE(AnswerLast("CallKwL", "CMS:ClientPMContent", Text("[0,\"\",[],[\"1\",\"2\"]]")));
    EXPECT_TRUE(m_details.empty());
}

TEST_F(PushMessagesTest, BackgroundPushBecomesALocalNotificationThatOpensTheMessage) {
    Start();
    ui::Application::Shared().setApplicationState(ui::Application::State::kBackground);
    ASSERT_TRUE(PushText("{title:T,abstract:Body text,row:0,refContent:1,content:42}"));
    auto scheduled = ui::Application::Shared().scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].alertBody, "Bodytext");
    EXPECT_EQ(scheduled[0].userInfo["pushinfo"]["content"].String(), "42");
    EXPECT_EQ(m_driver.FindByText("T"), nullptr);
    // It fires 1.0 s later; opening it (a tap on its banner) opens the
    // message.
    m_driver.AdvanceClock(999);
    EXPECT_EQ(ui::Application::Shared().scheduledLocalNotifications().size(), 1u);
    m_driver.AdvanceClock(1);
    EXPECT_TRUE(ui::Application::Shared().scheduledLocalNotifications().empty());
    ui::View* banner = m_driver.FindByText("Bodytext");
    ASSERT_NE(banner, nullptr) << m_driver.DumpTree();
    m_driver.Tap(*banner);
    EXPECT_EQ(CallsOf("CallKwL", "CMS:ClientPMContent").size(), 1u);
    EXPECT_EQ(CallsOf("CallKwL", "CMS:SetReadFlag").size(), 1u);
}

// A message whose info names a news tab opens that tab, from a banner tap
// in the foreground or from its notification; the content of a message
// that also refers to some is fetched as well; an empty name opens nothing.
TEST_F(PushMessagesTest, AMessageNamingANewsTabOpensIt) {
    Start();
    std::vector<std::string> tabs;
    m_services->openNewsTab = [&tabs](const std::string& tab) { tabs.push_back(tab); };
    ASSERT_TRUE(PushText("{title:Markets,name:市场,row:0}"));
    ASSERT_NE(m_driver.FindByText("Markets"), nullptr);
    m_driver.Tap(*m_driver.FindByText("Markets"));
    EXPECT_EQ(tabs, (std::vector<std::string>{"市场"}));
    EXPECT_TRUE(CallsOf("CallKwL", "CMS:ClientPMContent").empty());

    ui::LocalNotification n;
    n.alertBody = "Company news";
    n.userInfo = Value(Dictionary{{"pushinfo", Value(Dictionary{{"name", Value("公司")},
                                                                {"refContent", Value("1")},
                                                                {"content", Value("5")}})}});
    ui::Application::Shared().setApplicationState(ui::Application::State::kBackground);
    ui::Application::Shared().presentLocalNotificationNow(n);
    m_driver.RunTurn();
    ASSERT_NE(m_driver.FindByText("Company news"), nullptr) << m_driver.DumpTree();
    m_driver.Tap(*m_driver.FindByText("Company news"));
    EXPECT_EQ(tabs, (std::vector<std::string>{"市场", "公司"}));
    EXPECT_EQ(CallsOf("CallKwL", "CMS:ClientPMContent").size(), 1u);

    m_services->pushes().pushMessage(
        Value(Dictionary{{"pushinfo", Value(Dictionary{{"name", Value("")}})}}));
    EXPECT_EQ(tabs.size(), 2u);
}

TEST_F(PushMessagesTest, MessageOfTheLaunchOpensOneSecondAfterTheFrameStands) {
    const Value payload(Dictionary{
        {"pushinfo", Value(Dictionary{{"refContent", Value("true")}, {"content", Value("77")}})}});
    Start(Dictionary{{shell::kLaunchOptionsRemoteNotificationKey, payload}});
    EXPECT_FALSE(m_pushes.empty());
    EXPECT_TRUE(CallsOf("CallKwL", "CMS:ClientPMContent").empty());
    m_driver.AdvanceClock(999);
    EXPECT_TRUE(CallsOf("CallKwL", "CMS:ClientPMContent").empty());
    m_driver.AdvanceClock(1);
    auto content = CallsOf("CallKwL", "CMS:ClientPMContent");
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0].body, "[{\"msgid\":\"77\"}]");
    // Once only.
    m_driver.AdvanceClock(5000);
    EXPECT_EQ(CallsOf("CallKwL", "CMS:ClientPMContent").size(), 1u);
    // The frame stands now: a message opens at once.
    m_services->pushes().pushMessage(payload);
    EXPECT_EQ(CallsOf("CallKwL", "CMS:ClientPMContent").size(), 2u);
}

TEST_F(PushMessagesTest, ChatDatasetsGoToTheChatListener) {
    Start();
    auto dataset = [](const std::string& mark) {
        return loopback::ixtext::WriteAnswer("push", 0, "", {{5324, "MARK", mark, false}});
    };
    ASSERT_TRUE(PushText(dataset("IMS001")));
    ASSERT_EQ(m_chats.size(), 1u);
    EXPECT_EQ(m_chats[0]["PUSH_DATA"].String(), dataset("IMS001"));
    EXPECT_EQ(m_chatType, 0);
    // Just the three letters, or another dataset: ignored, no banner.
    ASSERT_TRUE(PushText(dataset("IMS")));
    ASSERT_TRUE(PushText(dataset("QUOTE1")));
    EXPECT_EQ(m_chats.size(), 1u);
    EXPECT_TRUE(m_services->pushes().bannerMessage().IsNull());
}

TEST_F(PushMessagesTest, HostilePushesNeitherCrashNorReachAPath) {
    Start();
    const std::string many(200000, ',');
    std::string longKeys;
    for (int i = 0; i < 5000; ++i) longKeys += "k" + std::to_string(i) + ":v,";
    const std::vector<std::string> pushes = {
        "",
        "{",
        ":",
        "{title}",
        "{row:99999999999999999999999,refContent:1,content:1}",
        "{row:-99999999999999999999999,refContent:1,content:../../evil}",
        "{refContent:1,content:/tmp/evil,row:0}",
        "{refContent:1,content:..,row:0}",
        "{refContent:1,row:0}",
        many,
        longKeys,
        std::string("{title:\0\xff\xfe,content:1}", 21),
        loopback::ixtext::WriteAnswer("push", 0, "", {}),
    };
    for (const std::string& data : pushes) {
        ASSERT_TRUE(PushText(data));
        m_services->pushes().btnTitleClick();
        m_driver.AdvanceClock(5000);
    }
    // A push without data, and one whose data is no text.
    EXPECT_TRUE(m_fake->Push(0, Dictionary{{"PUSH_TYPE", Value(103)}}));
    EXPECT_TRUE(m_fake->Push(0, Dictionary{{"PUSH_DATA", Value(7)}}));
    EXPECT_FALSE(m_fake->Push(0, Dictionary()));
    // Every id went out as a JSON text, and nothing was made on disk.
    for (const auto& call : CallsOf("CallKwL", "CMS:ClientPMContent")) {
        auto body = platform::ReadJson(call.body);
        ASSERT_TRUE(body) << call.body;
        EXPECT_TRUE((*body)[0]["msgid"].IsString());
        ASSERT_TRUE(m_fake->Answer(call.jobNumber, Text("[0,\"\",[],[1,2,3,4,5,6,7,8,9]]")));
        m_driver.RunTurn();
    }
    EXPECT_FALSE(CallsOf("CallKwL", "CMS:ClientPMContent").empty());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root.Path()))
        EXPECT_EQ(entry.path().filename().string().find("evil"), std::string::npos) << entry.path();
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil"));
}

}  // namespace
}  // namespace shelltest
