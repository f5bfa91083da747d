// The chat screen in the client's frame, over the fake session bridge and
// the manual clock: opened by the class-name router as the drawer's row
// opens it, the robot's greeting and answers, the title menu refused
// without the chat login, the service queue's overlay from the business
// sheet to leaving with the back button, the adviser pick list and the
// adviser screen without the adviser right, paging the stored conversation
// back fifteen at a time by pulling the list, the emoji keyboard under the
// input bar, and deleting a message from the cell's menu.
#include "chat_answers.h"
#include "chat_screens.h"
#include "chat_view_controller.h"
#include "db_manager.h"
#include "files/atomic_file.h"
#include "kw_config.h"
#include "main_frame_fixture.h"
#include "ui/action_sheet.h"
#include "ui/navigation_controller.h"

namespace {

using chat::ChatViewController;
using chattest::Answer;
using chattest::Dataset;

class ChatScreen : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        chat::KwSharePublicData::shareDataModle() = chat::KwSharePublicData();
        chat::DBManager::getSharedInstance().Close();
        LaunchToFrame();
        chat::RegisterChatScreens(m_client->screens(), *m_delegate->locator());
    }
    void TearDown() override {
        chat::SetChatAlertHook(nullptr);
        FrameTest::TearDown();
        chat::DBManager::getSharedInstance().Close();
        chat::KwSharePublicData::shareDataModle() = chat::KwSharePublicData();
    }
    // The screen the drawer's customer-service row opens.
    ChatViewController* OpenCustomerService() {
        m_client->router()->pushViewControllerWithStringWithoutPop("KwLoginViewController");
        Settle();
        return Top();
    }
    // A screen made as the router makes it, with the chat login's part
    // (the contact tree) handed over by the test.
    ChatViewController* OpenLoggedIn(int64_t sType, const chat::KwGroupList& groups) {
        shell::ScreenRequest request;
        request.key = ChatViewController::kClassName;
        request.params = {{"name", sType ? "我的投顾" : "智能客服"},
                          {"connectType", 6},
                          {"tid", "88"},
                          {"bLogin", true},
                          {"sType", sType}};
        auto screen = m_client->screens().Make(request);
        currentTab()->pushViewController(screen, false);
        Settle();
        LogInChatUser();
        Top()->passContactData(&groups);
        Settle();
        return Top();
    }
    // The chat user "kw_88" with the user's folder.
    static void LogInChatUser() {
        chat::KwSharePublicData& user = chat::KwSharePublicData::shareDataModle();
        user.kwid = "kw_88";
        user.dirPath = *chat::ChatUserFolder("kw_88");
        platform::MakeFolders(user.dirPath);
    }
    ChatViewController* Top() {
        return dynamic_cast<ChatViewController*>(currentTab()->topViewController());
    }
    std::vector<FakeSessionMgr::Call> Requests(const std::string& name) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    std::vector<FakeSessionMgr::Call> Uploads() const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "UpLoadFile") out.push_back(c);
        return out;
    }
    bool Reply(const FakeSessionMgr::Call& call, const std::string& keyData) {
        const bool answered = m_fake->Answer(call.jobNumber, Answer(keyData));
        m_driver.RunTurn();
        return answered;
    }
    std::vector<std::string> Shown(ChatViewController& screen) {
        std::vector<std::string> texts;
        for (const auto& row : screen.chatModel().dataSource)
            texts.push_back(std::to_string(row->message().from) + ":" + row->message().strContent);
        return texts;
    }
    void Send(ChatViewController& screen, const std::string& text) {
        screen.inputBar().TextViewInput().setText(text);
        screen.inputBar().textViewDidChange();
        m_driver.Tap(screen.inputBar().btnSendMessage());
        Settle();
    }
    static std::shared_ptr<chat::KwGroupInfo> Advisers(std::vector<chat::KwClientInfo> clients) {
        auto group = std::make_shared<chat::KwGroupInfo>();
        group->groupType = "3";
        group->groupName = "财富顾问团队";
        group->clients = std::move(clients);
        return group;
    }
    // Stores n messages of the conversation with the partner, a minute apart.
    void StoreConversation(const std::string& partner, int n) {
        for (int i = 0; i < n; ++i) {
            chat::KwMsgStruct m;
            m.sendMsgID = i % 2 ? partner : "kw_88";
            m.receiveMsgID = i % 2 ? "kw_88" : partner;
            m.msgFrom = i % 2 ? "1" : "0";
            m.msgType = "0";
            m.isRead = "0";
            m.msgTime = std::to_string(1700000000 + 60 * i);
            m.textContent = "m" + std::to_string(i);
            chat::DBManager::getSharedInstance().saveData(m);
        }
    }
    void Pull(ChatViewController& screen) {
        ui::TableView& table = screen.chatTableView();
        // From the top of the list, as the user scrolled there.
        table.setContentOffset(ui::Point{0, 0});
        m_driver.RunTurn();
        const ui::Point top = table.convertPointToView(ui::Point{100, 5}, nullptr);
        m_driver.Drag(top, ui::Point{top.x, top.y + 200}, 10);
        m_driver.RunTurn();
    }
};

TEST_F(ChatScreen, CustomerServiceGreetsWithTheRobotAndShowsItsAnswers) {
    ChatViewController* screen = OpenCustomerService();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->titleButton().titleForState(ui::kControlStateNormal), "智能客服");
    EXPECT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, chat::kRobotPartner);
    ASSERT_EQ(screen->chatModel().dataSource.size(), 1u);
    EXPECT_EQ(screen->chatModel().dataSource[0]->message().strIcon, "robot");
    EXPECT_FALSE(screen->inputBar().isPerson());
    EXPECT_EQ(screen->chatTableView().numberOfRowsInSection(0), 1);

    Send(*screen, "怎么开户[微笑]");
    auto asks = Requests("IMS.5908");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_NE(asks[0].body.find("怎么开户[微笑]"), std::string::npos);
    EXPECT_TRUE(Requests("IMS.5734").empty());
    EXPECT_EQ(screen->inputBar().TextViewInput().text(), "");
    ASSERT_TRUE(Reply(
        asks[0],
        Dataset(
            "5909", 0, {5080, 5120, 5104, 5105},
            {{"robot", "1700000000", "60",
              R"({"content":"","start":"您可以问：","xgw":[{"id":1,"ques":"开户"},{"id":2,"ques":"转账"}]})"}})));
    EXPECT_EQ(Shown(*screen),
              (std::vector<std::string>{"1:" + Shown(*screen)[0].substr(2), "0:怎么开户[微笑]",
                                        "1:您可以问：\n  1. 开户\n  2. 转账"}));
    EXPECT_EQ(screen->chatTableView().numberOfRowsInSection(0), 3);

    // Leaving clears the robot's conversation.
    std::shared_ptr<ui::ViewController> keep = screen->shared_from_this();
    screen->back();
    Settle();
    EXPECT_TRUE(screen->chatModel().dataSource.empty());
}

TEST_F(ChatScreen, AnAnswerThatComesAfterTheScreenWentShowsNothing) {
    ChatViewController* screen = OpenCustomerService();
    ASSERT_NE(screen, nullptr);
    Send(*screen, "怎么开户");
    ASSERT_EQ(Requests("IMS.5908").size(), 1u);
    screen->back();
    Settle();
    ASSERT_EQ(Top(), nullptr);
    EXPECT_TRUE(Reply(Requests("IMS.5908")[0], Dataset("5909", 0, {5080, 5120, 5104, 5105},
                                                       {{"robot", "1700000000", "2", "好的"}})));
    Settle();
}

TEST_F(ChatScreen, WithoutTheChatLoginBothMenuRowsAskForALogin) {
    ChatViewController* screen = OpenCustomerService();
    ASSERT_NE(screen, nullptr);
    for (int64_t row : {1, 2}) {
        m_driver.Tap(screen->titleButton());
        Settle();
        ASSERT_TRUE(screen->isMenuOpen());
        EXPECT_FALSE(screen->menu().isHidden());
        screen->GotoChatPageWithPerson(row);
        Settle();
        EXPECT_FALSE(screen->isMenuOpen());
        ui::AlertView* alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), chat::kNotLoggedInText);
        alert->dismissWithClickedButtonIndex(0, false);
        Settle();
    }
    EXPECT_TRUE(Requests("IMS.5874").empty());
}

TEST_F(ChatScreen, QueueOverlayFromTheBusinessSheetToLeavingWithTheBackButton) {
    ChatViewController* screen = OpenLoggedIn(0, {});
    ASSERT_NE(screen, nullptr);
    m_driver.Tap(screen->titleButton());
    Settle();
    m_driver.Tap(*m_driver.FindByText("客服"));
    Settle();
    ASSERT_NE(m_driver.FindByText(chat::kBusinessSheetTitle), nullptr);
    m_driver.Tap(*m_driver.FindByText("业务咨询"));
    Settle();
    auto join = Requests("IMS.5874");
    ASSERT_EQ(join.size(), 1u);
    ASSERT_TRUE(Reply(join[0], Dataset("5875", 0, {5310, 5311}, {{"T9", "3"}})));
    ASSERT_NE(screen->queueOverlay(), nullptr);
    EXPECT_EQ(screen->queueOverlay()->labelText(), chat::kQueueingText);
    EXPECT_EQ(screen->queueOverlay()->detailsText(), "业务咨询业务,有3人在排队!");
    EXPECT_FALSE(screen->titleButton().isEnabled());
    m_driver.RunTurn();
    const size_t first = Requests("IMS.5880").size();
    EXPECT_GE(first, 1u);
    m_driver.AdvanceClock(2999);
    EXPECT_EQ(Requests("IMS.5880").size(), first);
    m_driver.AdvanceClock(1);
    ASSERT_EQ(Requests("IMS.5880").size(), first + 1);
    ASSERT_TRUE(Reply(Requests("IMS.5880").back(),
                      Dataset("5881", 0, {5312, 5313, 5314, 5315}, {{"9", "1", "7", "2"}})));
    EXPECT_EQ(screen->queueOverlay()->detailsText(), "业务咨询业务,有2人在排队!");

    // Back while queued leaves the queue and keeps the screen.
    screen->back();
    Settle();
    EXPECT_EQ(Top(), screen);
    EXPECT_EQ(screen->queueOverlay(), nullptr);
    EXPECT_TRUE(screen->titleButton().isEnabled());
    ASSERT_EQ(Requests("IMS.5876").size(), 1u);
    const size_t polls = Requests("IMS.5880").size();
    ASSERT_TRUE(Reply(Requests("IMS.5876")[0], Dataset("5877", 0, {5310}, {{"T9"}})));
    ASSERT_NE(screen->noticeOverlay(), nullptr);
    EXPECT_EQ(screen->noticeOverlay()->labelText(), chat::kQueueLeftText);
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(screen->noticeOverlay(), nullptr);
    m_driver.AdvanceClock(9000);
    EXPECT_EQ(Requests("IMS.5880").size(), polls);
    // The second press leaves.
    screen->back();
    Settle();
    EXPECT_NE(Top(), screen);
}

TEST_F(ChatScreen, AdviserPickListAndTheScreenWithoutTheAdviserRight) {
    // Two advisers: the pick list; the chosen one becomes the partner.
    ChatViewController* screen = OpenLoggedIn(
        1, {Advisers({{"李明", "adv_li", true, "0"}, {"王芳", "adv_wang", false, "1"}})});
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(m_driver.FindByText("李明(在线)"), nullptr);
    ASSERT_NE(m_driver.FindByText("王芳(不在线)"), nullptr);
    m_driver.Tap(*m_driver.FindByText("王芳(不在线)"));
    Settle();
    EXPECT_EQ(chat::KwSharePublicData::shareDataModle().receiveMsgID, "adv_wang");
    EXPECT_EQ(screen->titleButton().titleForState(ui::kControlStateNormal), "王芳");
    EXPECT_FALSE(screen->titleButton().isEnabled());
    EXPECT_TRUE(screen->inputBar().isPerson());
    EXPECT_EQ(m_driver.FindByText("李明(在线)"), nullptr);
    screen->back();
    Settle();

    // One adviser without a chat ID: the fixed text on grey, no input bar.
    screen = OpenLoggedIn(1, {Advisers({{"李明", "", true, "0"}})});
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->descriptionLabel().isHidden());
    EXPECT_EQ(screen->descriptionLabel().text(), chat::kNoAdviserRightText);
    EXPECT_TRUE(screen->inputBar().isHidden());
    EXPECT_FALSE(screen->titleButton().isEnabled());
    screen->back();
    Settle();

    // A team without members ends the search before a later team.
    screen = OpenLoggedIn(1, {Advisers({}), Advisers({{"李明", "adv_li", true, "0"}})});
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(chat::KwSharePublicData::shareDataModle().receiveMsgID, "adv_li");
    EXPECT_TRUE(screen->descriptionLabel().isHidden());
}

TEST_F(ChatScreen, PullingPagesTheStoredConversationBackFifteenAtATime) {
    LogInChatUser();
    StoreConversation("adv_li", 40);
    ChatViewController* screen = OpenLoggedIn(1, {Advisers({{"李明", "adv_li", true, "0"}})});
    ASSERT_NE(screen, nullptr);
    ui::TableView& table = screen->chatTableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 15);
    EXPECT_EQ(screen->chatModel().dataSource.back()->message().strContent, "m39");
    // The newest row shows at the foot of the list.
    EXPECT_LE(table.rectForRowAtIndexPath({0, 14}).MaxY(),
              table.contentOffset().y + table.bounds().height() + 0.5);

    // Fifteen older rows a second after the pull; the row that was first
    // stays at the top.
    const std::pair<int, int> pages[] = {{30, 15}, {40, 10}};
    for (const auto& [rows, topRow] : pages) {
        Pull(*screen);
        EXPECT_EQ(screen->refreshHeader().state(), ui::PullRefreshView::State::kLoading);
        m_driver.AdvanceClock(999);
        EXPECT_EQ(table.numberOfRowsInSection(0), rows - (rows == 30 ? 15 : 10));
        m_driver.AdvanceClock(1);
        ASSERT_EQ(table.numberOfRowsInSection(0), rows);
        EXPECT_NEAR(table.contentOffset().y, table.rectForRowAtIndexPath({0, topRow}).y(), 0.5);
        EXPECT_EQ(screen->chatModel().dataSource.front()->message().strContent,
                  "m" + std::to_string(40 - rows));
        m_driver.AdvanceClock(1000);
        EXPECT_EQ(screen->refreshHeader().state(), ui::PullRefreshView::State::kNormal);
    }
    // The last page held fewer than fifteen: the pull only ends after 1.0 s.
    Pull(*screen);
    m_driver.AdvanceClock(999);
    EXPECT_EQ(screen->refreshHeader().state(), ui::PullRefreshView::State::kLoading);
    m_driver.AdvanceClock(1);
    EXPECT_EQ(screen->refreshHeader().state(), ui::PullRefreshView::State::kNormal);
    EXPECT_EQ(table.numberOfRowsInSection(0), 40);
}

TEST_F(ChatScreen, EmojiKeyboardComesUpUnderTheInputBarAndDraggingTheListHidesIt) {
    ChatViewController* screen = OpenCustomerService();
    ASSERT_NE(screen, nullptr);
    const double h = screen->view()->bounds().height();
    EXPECT_EQ(screen->inputBar().frame().MaxY(), h);
    EXPECT_GE(screen->emojiPage().frame().y(), h);
    m_driver.Tap(screen->inputBar().btnEmoji());
    Settle();
    EXPECT_EQ(screen->emojiPage().frame(),
              ui::Rect(0, h - 206, screen->view()->bounds().width(), 206));
    EXPECT_EQ(screen->inputBar().frame().MaxY(), h - 206);
    EXPECT_EQ(screen->chatTableView().frame().MaxY(), h - 206 - 40);
    // A picture of the keyboard goes into the field as its code.
    m_driver.Tap(*m_driver.FindByClass("EmojiPanelVC").front()->subviews().front());
    Settle();
    EXPECT_FALSE(screen->inputBar().TextViewInput().text().empty());
    EXPECT_TRUE(screen->inputBar().isAbleToSendTextMessage());

    ui::TableView& table = screen->chatTableView();
    const ui::Point p = table.convertPointToView(ui::Point{100, 20}, nullptr);
    m_driver.Drag(p, ui::Point{p.x, p.y + 40}, 5);
    Settle();
    EXPECT_FALSE(screen->inputBar().isEmojiPageOnScreen());
    EXPECT_GE(screen->emojiPage().frame().y(), h);
    EXPECT_EQ(screen->inputBar().frame().MaxY(), h);
}

TEST_F(ChatScreen, DeletingFromTheCellMenuRemovesTheRowAndItsStoredMessage) {
    LogInChatUser();
    StoreConversation("adv_li", 3);
    // Another conversation's message of the same second stays.
    chat::KwMsgStruct other;
    other.sendMsgID = "adv_wang";
    other.receiveMsgID = "kw_88";
    other.msgFrom = "1";
    other.msgType = "0";
    other.msgTime = "1700000060";
    other.textContent = "other";
    chat::DBManager::getSharedInstance().saveData(other);
    ChatViewController* screen = OpenLoggedIn(1, {Advisers({{"李明", "adv_li", true, "0"}})});
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->chatTableView().numberOfRowsInSection(0), 3);
    auto* cell =
        dynamic_cast<chat::UUMessageCell*>(screen->chatTableView().cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->messageFrame().message().strContent, "m1");
    const ui::Rect bubble =
        cell->btnContent->convertRectToView(cell->btnContent->bounds(), nullptr);
    m_driver.LongPress(bubble.Center(), 1100);
    ASSERT_TRUE(cell->menu());
    m_driver.Tap(*cell->menu()->buttons()[1]);
    Settle();
    EXPECT_EQ(Shown(*screen), (std::vector<std::string>{"0:m0", "0:m2"}));
    EXPECT_EQ(screen->chatTableView().numberOfRowsInSection(0), 2);
    chat::KwMsgList stored;
    chat::DBManager::getSharedInstance().findBySendMsgID("adv_li", stored, 10, 0);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->textContent, "m2");
    EXPECT_EQ(stored[1]->textContent, "m0");
    stored.clear();
    chat::DBManager::getSharedInstance().findBySendMsgID("adv_wang", stored, 10, 0);
    EXPECT_EQ(stored.size(), 1u);
}

// A picture or voice message shows as sending, then as sent or failed by
// what became of it: the bridge refusing its message, the server refusing
// it or a transport error, its upload failing, its file-sent notice
// refused. No file goes up for a message the server did not take, and a
// failed message keeps no stored row (it would read back as delivered).
TEST_F(ChatScreen, APictureOrVoiceShowsSendingThenSentOrFailed) {
    enum class Stage { kBridge, kMessage, kTransport, kUpload, kNotice, kNone };
    struct Case {
        const char* what;
        bool picture;
        Stage fails;
        const char* alert;  // "" none
    };
    const Case cases[] = {
        {"picture refused by the bridge", true, Stage::kBridge, ""},
        {"voice refused by the bridge", false, Stage::kBridge, ""},
        {"picture refused by the server", true, Stage::kMessage, "错误:拒收"},
        {"voice cut off", false, Stage::kTransport, "错误:断开"},
        {"picture whose upload fails", true, Stage::kUpload, ""},
        {"voice whose upload fails", false, Stage::kUpload, ""},
        {"picture whose notice is refused", true, Stage::kNotice,
         "错误:上传失败，请确认对方是否在线"},
        {"picture delivered", true, Stage::kNone, ""},
        {"voice delivered", false, Stage::kNone, ""},
    };
    std::vector<std::string> alerts;
    chat::SetChatAlertHook(
        [&alerts](const std::string& t, const std::string& m) { alerts.push_back(t + ":" + m); });
    ChatViewController* screen = OpenLoggedIn(1, {Advisers({{"李明", "adv_li", true, "0"}})});
    ASSERT_NE(screen, nullptr);
    const auto picture = ui::Image::Solid(ui::Color::FromBytes(40, 120, 200), ui::Size{60, 40}, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        const size_t uploadsBefore = Uploads().size();
        m_fake->SetAccept(c.fails == Stage::kBridge ? 0 : 1);
        if (c.picture)
            screen->sendPicture(screen->inputBar(), picture);
        else
            screen->sendVoice(screen->inputBar(), {0xFF, 0xF3, 0x44, 0xC4}, 2);
        m_fake->SetAccept(1);
        Settle();
        const int last = int(screen->chatModel().dataSource.size()) - 1;
        const auto row = [&] { return screen->chatModel().dataSource[size_t(last)]; };
        const std::string name = row()->message().fileName;
        ASSERT_FALSE(name.empty());
        auto cell = [&] {
            return dynamic_cast<chat::UUMessageCell*>(
                screen->chatTableView().cellForRowAtIndexPath({0, last}));
        };
        // Until a step fails the message is on its way.
        auto onItsWay = [&] {
            EXPECT_EQ(row()->message().sendState, chat::SendState::kSending);
            EXPECT_TRUE(cell() && cell()->sendingIndicator->isAnimating());
            EXPECT_TRUE(cell() && cell()->failedMark->isHidden());
        };
        if (c.fails != Stage::kBridge) {
            onItsWay();
            const auto message = Requests("IMS.5734").back();
            if (c.fails == Stage::kTransport) {
                m_fake->Answer(message.jobNumber,
                               platform::Dictionary{{"CON_ERR", platform::Value(1)},
                                                    {"ERR_CODE", platform::Value(-1)},
                                                    {"ERR_INFO", platform::Value("断开")}});
                Settle();
            } else {
                ASSERT_TRUE(Reply(message, c.fails == Stage::kMessage
                                               ? Dataset("5735", -1, {5105}, {{""}}, "拒收")
                                               : Dataset("5735", 0, {5310}, {{"1"}})));
            }
        }
        if (c.fails != Stage::kBridge && c.fails != Stage::kMessage &&
            c.fails != Stage::kTransport) {
            onItsWay();
            const auto uploads = Uploads();
            ASSERT_EQ(uploads.size(), uploadsBefore + 1);
            EXPECT_EQ(uploads.back().name.substr(uploads.back().name.rfind('|') + 1), name);
            m_fake->Answer(uploads.back().jobNumber,
                           platform::Dictionary{
                               {"ERR_CODE", platform::Value(c.fails == Stage::kUpload ? -1 : 0)}});
            Settle();
            if (c.fails != Stage::kUpload) {
                onItsWay();
                ASSERT_TRUE(
                    Reply(Requests("IMS.5738").back(),
                          Dataset("5735", c.fails == Stage::kNotice ? -1 : 0, {5105}, {{""}})));
            }
        }
        const bool sent = c.fails == Stage::kNone;
        EXPECT_EQ(row()->message().sendState,
                  sent ? chat::SendState::kSent : chat::SendState::kFailed);
        ASSERT_NE(cell(), nullptr);
        EXPECT_FALSE(cell()->sendingIndicator->isAnimating());
        EXPECT_EQ(cell()->failedMark->isHidden(), sent);
        if (c.fails == Stage::kBridge || c.fails == Stage::kMessage ||
            c.fails == Stage::kTransport) {
            EXPECT_EQ(Uploads().size(), uploadsBefore) << "no file for no message";
        }
        EXPECT_EQ(chat::DBManager::getSharedInstance().findByFileName("kw_88", name) != nullptr,
                  sent);
        EXPECT_EQ(row()->message().strId.empty(), !sent);
        EXPECT_EQ(alerts,
                  *c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    }
    // The stored conversation holds the delivered ones only.
    chat::KwMsgList stored;
    chat::DBManager::getSharedInstance().findBySendMsgID("adv_li", stored, 20, 0);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->msgType, "2");
    EXPECT_EQ(stored[1]->msgType, "1");
}

}  // namespace
