// The message and notice lists end to end: the loopback server's message
// centre answers through the real bridge, session stack and engine on
// 127.0.0.1. A category's messages page in by twenty to the end; a tapped
// message is marked read on the server and its content (with its picture
// names) reaches the detail call-back; private messages are deleted on the
// server; the notices page in by ten. A tapped notice opens its detail
// page; a message with a picture opens its detail page, whose picture comes
// through the file service into the page and opens in the image viewer
// when tapped there. The message centre builds its tabs from the server's
// columns, switches between categories, marks everything read and deletes
// a private message.
#include <gtest/gtest.h>

#include "../quotes/milestone_locator.h"
#include "../shell_screens/screen_fixture.h"
#include "loopback/message_centre.h"
#include "loopback/shell_services.h"
#include "market_client_rig.h"
#include "message_detail_screens.h"
#include "message_screens.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "ui/web/web_view.h"
#include "zav_image_view_controller.h"
#include "zav_message_center_table_view_controller.h"
#include "zav_message_detail_extend_view_controller.h"
#include "zav_message_main_page_view_controller.h"
#include "zav_notice_table_view_controller.h"

namespace {

// The server side: the shell's services and the message centre on the
// INET server whose keys the engine finds in the client's home.
struct CentreServer {
    explicit CentreServer(const std::string& folder) {
        std::filesystem::create_directories(folder);
        loopback::InetConfig config;
        config.data_folder = folder;
        config.keys.oem_name = "ZAV";
        server = std::make_unique<loopback::InetServer>(config);
        loopback::ShellServiceSettings settings;
        settings.data_folder = folder;
        shell = std::make_unique<loopback::ShellServices>(*server, settings);
        shell->Register();
        centre = std::make_unique<loopback::MessageCentre>(*server, *shell, folder, "今日通告");
        centre->Register();
        started = server->Start();
    }
    ~CentreServer() { server->Stop(); }
    std::unique_ptr<loopback::InetServer> server;
    std::unique_ptr<loopback::ShellServices> shell;
    std::unique_ptr<loopback::MessageCentre> centre;
    bool started = false;
};

class MessageMilestone : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_server = std::make_unique<CentreServer>(m_root.Path() + "/Caches/home/srv");
        ASSERT_TRUE(m_server->started);
        m_client =
            std::make_unique<marketrig::Client>(m_root.Path(), m_server->server->port(), "phone");
        ASSERT_TRUE(m_client->Start());
        ASSERT_TRUE(m_client->ConnectQuotes());
        // The message service on the quote session the rig connects (the
        // one-account session of the program needs its login).
        m_settings.sessionType = 0;
        m_bridgeLocator =
            std::make_unique<milestone::BridgeLocator>(m_core, m_settings, *m_client->bridge);
    }
    void TearDown() override {
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
        // The screens go before the services their late answers would use.
        m_nav.reset();
        m_bridgeLocator.reset();
        m_client.reset();
        m_server.reset();
        ScreenTest::TearDown();
    }
    void ShowRoot(std::shared_ptr<ui::ViewController> page) {
        m_nav = std::make_shared<ui::NavigationController>(std::move(page));
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
    }
    bool Until(const std::function<bool()>& done) {
        return marketrig::Client::RunUntil([&] {
            m_driver.RunTurn();
            return done();
        });
    }
    void ScrollToEnd(ui::TableView& t) {
        t.setContentOffset(ui::Point(0, t.contentSize().height - t.bounds().height()));
        m_driver.RunTurn();
    }

    std::unique_ptr<CentreServer> m_server;
    std::unique_ptr<marketrig::Client> m_client;
    std::unique_ptr<milestone::BridgeLocator> m_bridgeLocator;
    std::shared_ptr<ui::NavigationController> m_nav;
};

TEST_F(MessageMilestone, MessagesPageReadAndDelete) {
    const size_t total = m_server->centre->Category(3).size();
    auto list = std::make_shared<messages::ZavMessageCenterTableViewController>();
    list->setAppdelegate(m_bridgeLocator.get());
    list->setCategoryID(3);
    std::vector<platform::Dictionary> opened;
    list->setPushDetailCallBack([&](const platform::Dictionary& d) { opened.push_back(d); });
    ShowRoot(list);
    ASSERT_TRUE(Until([&] { return list->records().size() == 20; }));

    // To the end of the category, twenty at a time.
    for (size_t shown = 20; shown < total; shown = list->records().size()) {
        ScrollToEnd(*list->table());
        ASSERT_TRUE(Until([&] { return !list->footerRefreshing(); }));
        ASSERT_GT(list->records().size(), shown);
    }
    EXPECT_EQ(list->records().size(), total);

    // The newest message has a picture; tapping it marks it read on the
    // server and hands its content on.
    list->table()->setContentOffset(ui::Point(0, 0));
    m_driver.RunTurn();
    const std::string first = list->records().front().messageID;
    list->didSelectRowAtIndexPath(*list->table(), {0, 0});
    ASSERT_TRUE(Until([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0]["messageID"].StringValue(), first);
    ASSERT_EQ(opened[0]["imageURL"].Count(), 1u);
    EXPECT_EQ(opened[0]["imageURL"][size_t(0)].StringValue(), "msgpic0.png");
    ASSERT_TRUE(Until([&] { return m_server->shell->read(first); }));

    // Two marked and deleted: gone from the list and from the server.
    list->setEditing(true, false);
    list->didSelectRowAtIndexPath(*list->table(), {0, 1});
    list->didSelectRowAtIndexPath(*list->table(), {0, 2});
    list->DeleteCell(false);
    EXPECT_EQ(list->records().size(), total - 2);
    ASSERT_TRUE(Until([&] { return m_server->centre->Category(3).size() == total - 2; }));
    // The list stays as the server has it.
    m_driver.RunTurn();
    EXPECT_EQ(list->records().size(), total - 2);
}

TEST_F(MessageMilestone, NoticesPageByTen) {
    auto list = std::make_shared<messages::ZavNoticeTableViewController>();
    list->setAppdelegate(m_bridgeLocator.get());
    list->setBFromPush(true);
    ShowRoot(list);
    ASSERT_TRUE(Until([&] { return list->notices().size() == 10; }));
    EXPECT_EQ(list->notices().front().subTitle, "今日通告");
    for (int i = 0; i < 5 && list->notices().size() < 25; ++i) {
        ScrollToEnd(*list->table());
        ASSERT_TRUE(Until([&] { return !list->footerRefreshing(); }));
    }
    EXPECT_EQ(list->notices().size(), 25u);
}

// Runs the web engine and the main loop until the condition holds.
bool EngineUntil(ui::TestDriver& driver, const std::function<bool()>& done) {
    return ui::WebView::ProcessEventsUntil(
        [&] {
            platform::RunLoop::Main().RunDue();
            driver.RunTurn();
            return done();
        },
        30000);
}

TEST_F(MessageMilestone, ATappedNoticeOpensItsDetailPage) {
    shell::ScreenRegistry screens;
    messages::RegisterMessageScreens(screens, *m_bridgeLocator);
    messages::RegisterMessageDetailScreens(screens, *m_bridgeLocator, {});
    shell::ScreenRequest request;
    request.key = messages::ZavNoticeTableViewController::kClassName;
    auto list =
        std::dynamic_pointer_cast<messages::ZavNoticeTableViewController>(screens.Make(request));
    ASSERT_NE(list, nullptr);
    list->setAppdelegate(m_bridgeLocator.get());
    ShowRoot(list);
    ASSERT_TRUE(Until([&] { return list->notices().size() == 10; }));
    m_driver.Tap(*list->table()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(Until([&] { return m_nav->viewControllers().size() == 2; }));
    auto* page =
        dynamic_cast<messages::ZavMessageDetailViewController*>(m_nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->webTitle, list->notices()[1].title);
    ASSERT_TRUE(EngineUntil(m_driver, [&] { return page->didFinishLoad(); }));
    EXPECT_EQ(page->scripts().front().rfind("addtitle(", 0), 0u);
}

TEST_F(MessageMilestone, AMessageWithAPictureShowsItAndOpensItInTheViewer) {
    shell::ScreenRegistry screens;
    messages::RegisterMessageDetailScreens(screens, *m_bridgeLocator, [] {
        return std::vector<std::string>{"XXMORE_ZZAV", "XXMORE_SHOUCANG"};
    });
    auto list = std::make_shared<messages::ZavMessageCenterTableViewController>();
    list->setAppdelegate(m_bridgeLocator.get());
    list->setCategoryID(1);
    list->setPushDetailCallBack([&](const platform::Dictionary& content) {
        shell::ScreenRequest request;
        request.key = messages::kMessageDetailExtendKey;
        request.params = content;
        m_nav->pushViewController(screens.Make(request), false);
    });
    ShowRoot(list);
    ASSERT_TRUE(Until([&] { return !list->records().empty(); }));
    const std::string id = list->records().front().messageID;
    const std::string picture = m_caches + "/home/tmp/" + id + "0.png";
    EXPECT_FALSE(std::filesystem::exists(picture));
    list->didSelectRowAtIndexPath(*list->table(), {0, 0});
    ASSERT_TRUE(Until([&] { return m_nav->viewControllers().size() == 2; }));
    auto* page =
        dynamic_cast<messages::ZavMessageDetailExtendViewController*>(m_nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->imageUrl(), std::vector<std::string>{"msgpic0.png"});
    // The picture comes through the file service and goes into the page.
    ASSERT_TRUE(EngineUntil(m_driver,
                            [&] { return page->didFinishLoad() && page->presentPictures() == 1; }));
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
    const auto& scripts = page->scripts();
    ASSERT_TRUE(EngineUntil(m_driver, [&] {
        return std::any_of(scripts.begin(), scripts.end(),
                           [](const std::string& s) { return s.rfind("addimg(", 0) == 0; });
    }));

    // The page shows it (it reads no file outside its folder: the bytes came
    // with the call).
    std::string width;
    ASSERT_TRUE(EngineUntil(m_driver, [&] {
        page->webView()->evaluateJavaScript(
            "var p = document.querySelector('img.picture'); p ? String(p.naturalWidth) : '0'",
            [&](const std::string& w) { width = w; });
        return width == "240";
    })) << width;

    // A click on the picture in the page opens the viewer on its file.
    ASSERT_TRUE(EngineUntil(m_driver, [&] {
        page->webView()->evaluateJavaScript(
            "var p = document.querySelector('img.picture');"
            "if (p && !window.tapped) { window.tapped = true; p.click(); }");
        return m_nav->viewControllers().size() == 3;
    }));
    auto* viewer = dynamic_cast<messages::ZavImageViewController*>(m_nav->topViewController());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->imagePath, picture);
    ASSERT_NE(viewer->photoView()->image(), nullptr);
    EXPECT_EQ(viewer->photoView()->image()->PixelWidth(), 240);
}

TEST_F(MessageMilestone, MessageCentreTabsReadAllAndDelete) {
    auto centre =
        std::make_shared<messages::ZavMessageMainPageViewController>(m_bridgeLocator.get());
    ShowRoot(std::make_shared<ui::ViewController>());
    m_nav->pushViewController(centre, false);
    ASSERT_TRUE(Until([&] { return !centre->titles().empty(); }));
    // The notice tab, the fixed tabs, then the shown columns in order.
    EXPECT_EQ(centre->menuTitles,
              (std::vector<std::string>{"通告", "活动", "私信", "研报精选", "投资策略"}));
    EXPECT_EQ(centre->hideTitles, std::vector<std::string>{"路演活动"});
    EXPECT_FALSE(centre->activity()->isAnimating());

    // Switching to a column's tab by its title lists that column's messages.
    shell::MenuView& strip = *centre->menuView();
    m_driver.Tap(*strip.buttons()[4]);
    ASSERT_TRUE(Until([&] { return centre->DisplayedAt(4) != nullptr; }));
    auto* column =
        dynamic_cast<messages::ZavMessageCenterTableViewController*>(centre->DisplayedAt(4).get());
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(Until([&] { return column->records().size() == 12; }));
    EXPECT_EQ(column->records().front().messageID.substr(0, 1), "5");

    // Everything read: the server's unread counts fall to nothing.
    ASSERT_GT(m_server->centre->unread(1) + m_server->centre->unread(5), 0u);
    m_driver.Tap(*centre->readAllButton());
    ASSERT_TRUE(Until([&] {
        return m_server->centre->unread(2) + m_server->centre->unread(3) +
                   m_server->centre->unread(5) ==
               0;
    }));

    // One private message deleted through the edit footer.
    const size_t privates = m_server->centre->Category(3).size();
    m_driver.Tap(*strip.buttons()[2]);
    ASSERT_TRUE(Until([&] { return centre->DisplayedAt(2) != nullptr; }));
    auto* list =
        dynamic_cast<messages::ZavMessageCenterTableViewController*>(centre->DisplayedAt(2).get());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Until([&] { return list->records().size() == 20; }));
    ASSERT_FALSE(centre->rightButton()->isHidden());
    centre->btnEditPressed();
    list->didSelectRowAtIndexPath(*list->table(), {0, 0});
    centre->btnDeleteClick();
    ASSERT_TRUE(Until([&] { return m_server->centre->Category(3).size() == privates - 1; }));
    EXPECT_FALSE(list->isEditing());
}

}  // namespace
