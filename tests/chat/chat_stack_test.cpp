// The conversation's rules over the client's session stack against the
// loopback server program: a second chat user in the same process neither
// reads nor changes the first user's history; an empty message of another
// person leaves the partner the user chose; texts GBK cannot carry go out
// as they are shown; the screen appends the reply that arrived, also with the
// device clock ahead of the server's and after a pushed time of few digits.
// Real time, bounded waits.
#include <sqlite3.h>

#include "chat_stack_launch.h"

namespace {

using chattest::ChatMilestone;
using chattest::Launch;
using chattest::RunUntil;
using chattest::ShownConversation;
using chattest::StackConversation;

class ChatStack : public ChatMilestone {
protected:
    // The pushed texts announced, in order.
    void WatchPushes() {
        m_pushWatch = platform::NotificationCenter::Default().AddObserver(
            &m_pushed, chat::kSendRealTimeMsgToRootVC, [this](const platform::Notification& n) {
                if (auto r = std::dynamic_pointer_cast<chat::KwMsgStruct>(n.object.ObjectRef()))
                    m_pushed.push_back(r);
            });
    }
    std::vector<std::shared_ptr<chat::KwMsgStruct>> m_pushed;
    platform::Observation m_pushWatch;
};

// The rows of a user's store file, read with SQLite itself: "text|isRead".
std::vector<std::string> StoreRows(const std::string& folder) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    const std::string path = folder + "/MsgStructInfo.sqlite";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT textContent, isRead FROM MsgStructInfo ORDER BY id", -1, &st,
                           nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) +
                           "|" + reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

TEST_F(ChatStack, ASecondChatUserNeitherReadsNorChangesTheFirstUsersHistory) {
    ui::RootHost host(ui::kScreen47Inch, 2);
    WatchPushes();
    Launch launch(host, server.inet_port(), data);
    launch.ChatLogin(launch.OneAccountLogin("loopback", "loopback"));
    auto& user = chat::KwSharePublicData::shareDataModle();
    const std::string first = user.kwid, firstFolder = user.dirPath;
    launch.Control("chat=push&from=adv_li&to=" + first + "&text=A的持仓和密码提示");
    ASSERT_TRUE(RunUntil([&] { return m_pushed.size() == 1; }));
    user.receiveMsgID = "adv_li";
    chat::ChatModel firstModel;
    firstModel.populateRandomDataSource();
    ASSERT_EQ(firstModel.dataSource.size(), 1u);
    const int64_t firstRow = std::stoll(firstModel.dataSource[0]->message().strId);

    // Another user logs in within the same process (the server's second
    // test account), and into the chat as himself.
    launch.bridgePtr->TPSerQuit();
    launch.ChatLogin(launch.OneAccountLogin("10000001", "135790"));
    ASSERT_EQ(user.kwid, "kw_Z10000001");
    user.receiveMsgID = "adv_li";
    chat::ChatModel secondModel;
    secondModel.populateRandomDataSource();
    EXPECT_TRUE(secondModel.dataSource.empty());
    chat::DBManager& store = chat::DBManager::getSharedInstance();
    store.updateData("adv_li");
    store.removeACellData(firstRow);
    store.removeData("adv_li");
    EXPECT_EQ(StoreRows(firstFolder), std::vector<std::string>{"A的持仓和密码提示|1"});

    // The second user's own first message goes into his own file.
    launch.Control("chat=push&from=adv_li&to=kw_Z10000001&text=B的消息");
    ASSERT_TRUE(RunUntil([&] { return m_pushed.size() == 2; }));
    secondModel.populateRandomDataSource();
    ASSERT_EQ(secondModel.dataSource.size(), 1u);
    EXPECT_EQ(secondModel.dataSource[0]->message().strContent, "B的消息");
    EXPECT_EQ(StoreRows(firstFolder), std::vector<std::string>{"A的持仓和密码提示|1"});
    EXPECT_EQ(StoreRows(user.dirPath), std::vector<std::string>{"B的消息|1"});
}

TEST_F(ChatStack, AnEmptyMessageOfAnotherPersonLeavesThePartnerTheUserChose) {
    ui::RootHost host(ui::kScreen47Inch, 2);
    WatchPushes();
    Launch launch(host, server.inet_port(), data);
    launch.ChatLogin(launch.OneAccountLogin("loopback", "loopback"));
    StackConversation talk(launch.bridgePtr);
    ShownConversation& screen = talk.screen;
    std::shared_ptr<chat::ChatRequests>& requests = talk.requests;
    requests->viewWillAppear();
    auto& user = chat::KwSharePublicData::shareDataModle();
    user.receiveMsgID = "adv_li";  // the user picked adviser Li

    launch.Control("chat=push&from=adv_wang&to=" + user.kwid + "&empty=1&text=");
    ASSERT_TRUE(RunUntil([&] { return m_pushed.size() == 1; }));
    ASSERT_EQ(user.receiveMsgID, "adv_li");
    EXPECT_TRUE(screen.shown.empty());

    // The next text goes to Li, who answers.
    requests->sendText("请帮我看看持仓");
    ASSERT_TRUE(RunUntil([&] { return m_pushed.size() == 2; }));
    EXPECT_EQ(m_pushed[1]->sendMsgID, "adv_li");
    EXPECT_EQ(screen.shown.back(), "pushed:adv_li:收到：“请帮我看看持仓”，我来为您解答。");
    requests->viewWillDisappear();
}

TEST_F(ChatStack, TextsGbkCannotCarryGoOutAsTheyAreShown) {
    std::vector<std::string> alerts;
    chat::SetChatAlertHook(
        [&alerts](const std::string& t, const std::string& m) { alerts.push_back(t + ":" + m); });
    ui::RootHost host(ui::kScreen47Inch, 2);
    {
        WatchPushes();
        Launch launch(host, server.inet_port(), data);
        launch.ChatLogin(launch.OneAccountLogin("loopback", "loopback"));
        StackConversation talk(launch.bridgePtr);
        ShownConversation& screen = talk.screen;
        std::shared_ptr<chat::ChatRequests>& requests = talk.requests;
        auto& user = chat::KwSharePublicData::shareDataModle();

        // The robot: the question goes out and is answered.
        user.receiveMsgID = chat::kRobotPartner;
        requests->sendText("€开户😀");
        ASSERT_FALSE(screen.shown.empty());
        EXPECT_EQ(screen.shown[0], "me:?开户?");
        ASSERT_TRUE(RunUntil([&] { return screen.shown.size() == 2; }));
        EXPECT_EQ(screen.shown[1].rfind("robot:", 0), 0u) << screen.shown[1];

        // An adviser: the text shown and quoted in the reply alike.
        user.receiveMsgID = "adv_li";
        requests->sendText("价格€100😀");
        EXPECT_EQ(screen.shown.back(), "me:价格?100?");
        ASSERT_TRUE(RunUntil([&] { return m_pushed.size() == 1; }));
        EXPECT_EQ(m_pushed[0]->textContent, "收到：“价格?100?”，我来为您解答。");

        EXPECT_TRUE(alerts.empty()) << alerts.front();
    }
    chat::SetChatAlertHook(nullptr);
}

// The device's wall clock an hour ahead of the server's.
class AheadClock : public clib::IClock {
public:
    int64_t WallMillis() override { return m_system.WallMillis() + 3600 * 1000; }
    int64_t MonotonicMillis() override { return m_system.MonotonicMillis(); }

private:
    clib::IClock& m_system = clib::Clock();
};

TEST_F(ChatStack, TheScreenAppendsTheReplyThatArrived) {
    AheadClock ahead;
    clib::ScopedClock scoped(&ahead);
    ui::RootHost host(ui::kScreen47Inch, 2);
    {
        Launch launch(host, server.inet_port(), data);
        const std::string zavid = launch.OneAccountLogin("loopback", "loopback");
        ASSERT_FALSE(zavid.empty());
        auto screen = std::make_shared<chat::ChatViewController>(*launch.delegate->locator());
        screen->setName("智能客服");
        screen->setConnectType(6);
        screen->initLoginServer(zavid, true, 0);
        auto nav = std::make_shared<ui::NavigationController>(screen);
        ui::ViewController::SetRootViewController(host, nav);
        auto rows = [&] { return screen->chatModel().dataSource.size(); };
        auto last = [&] { return screen->chatModel().dataSource.back()->message(); };
        ASSERT_TRUE(RunUntil([&] { return rows() == 1; }));
        screen->GotoChatPageWithPerson(2);
        trade::ZavSelectViewController picker;
        screen->DidSelectIndex(picker, 0);
        ASSERT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, "adv_li");
        const std::string kwid = chat::KwSharePublicData::shareDataModle().kwid;

        // The user's own message is stored an hour after the reply's time.
        const size_t before = rows();
        screen->inputBar().TextViewInput().setText("今天买什么");
        screen->inputBar().textViewDidChange();
        screen->inputBar().sendMessage();
        ASSERT_TRUE(RunUntil([&] { return rows() == before + 2; }));
        EXPECT_EQ(last().from, 1);
        EXPECT_EQ(last().strContent, "收到：“今天买什么”，我来为您解答。");

        // A pushed time of one digit, then a message of the server's time.
        launch.Control("chat=push&from=adv_li&to=" + kwid + "&time=9&text=旧的时间");
        ASSERT_TRUE(RunUntil([&] { return rows() == before + 3; }));
        EXPECT_EQ(last().strContent, "旧的时间");
        launch.Control("chat=push&from=adv_li&to=" + kwid + "&text=新的消息");
        ASSERT_TRUE(RunUntil([&] { return rows() == before + 4; }));
        EXPECT_EQ(last().strContent, "新的消息");
        ui::ViewController::ClearRootViewController(host);
    }
}

}  // namespace
