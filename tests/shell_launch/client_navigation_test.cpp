// The client's navigation as a user takes it, over the fake session
// manager: the guide of a first start closing into the frame start with the
// services' hooks, the stock search's pop-up opening the stock page on its
// own navigation, the market overview in its tab strip routing to the
// frame, the frame's routes for addresses and trade pages, the trade kinds
// activating their account, a pushed message's detail page and the
// application's background.
#include "client_navigation_fixture.h"

#include "log/system_log.h"
#include "new_share_tip_tile.h"
#include "overview_page.h"
#include "page_frame.h"
#include "quote_list_shells.h"
#include "stock_page_shell.h"
#include "stock_search_screen.h"
#include "tab_strip.h"
#include "text/text_encoding.h"
#include "trade_core_access.h"
#include "ui/local_notifications.h"
#include "ui/url_opener.h"
#include "user_info.h"
#include "zone_unit.h"

namespace navtest {
namespace {

// A screen a test registers: it keeps what it was asked for.
class Recorded : public ui::ViewController {
public:
    explicit Recorded(shell::ScreenRequest request) : request(std::move(request)) {}
    shell::ScreenRequest request;
};

class NavigationTest : public ClientNavigationTest {
protected:
    void Record(const std::string& key) {
        m_client->screens().Register(key, [this](const shell::ScreenRequest& request) {
            auto page = std::make_shared<Recorded>(request);
            m_recorded.push_back(page);
            return page;
        });
    }
    void LaunchToFrame(const Start& start = {}) {
        Launch(start);
        if (HasFatalFailure()) return;
        ASSERT_NE(frame(), nullptr);
        ASSERT_TRUE(m_fake->Connection(0, Value()));
        Settle();
    }
    // The root page of the selected tab.
    shell::ZavFrameViewController* FramePage() const {
        auto nav = currentTab();
        if (!nav || nav->viewControllers().empty()) return nullptr;
        return dynamic_cast<shell::ZavFrameViewController*>(nav->viewControllers().front().get());
    }
    // The search pop-up's navigation controller, while it is shown.
    ui::NavigationController* SearchNavigation() const {
        for (const auto& child : frame()->childViewControllers()) {
            auto* nav = dynamic_cast<ui::NavigationController*>(child.get());
            if (nav && !nav->viewControllers().empty() &&
                dynamic_cast<quotes::ZavSearchController*>(nav->viewControllers().front().get()))
                return nav;
        }
        return nullptr;
    }
    std::vector<std::shared_ptr<Recorded>> m_recorded;
};

// A search answer of n securities 600901, 600902, ...
Dictionary SearchResults(int n) {
    std::string area;
    for (int i = 1; i <= n; ++i) {
        const std::string code = "60090" + std::to_string(i);
        area += std::string(1, char(1)) + code + '\0' +
                platform::Utf8ToGb18030("样本沪股0" + std::to_string(i)).text + '\0' + "X" + '\0' +
                std::string(4, '\0');
    }
    platform::Data d{uint8_t(n), 0, uint8_t(area.size()), uint8_t(area.size() >> 8)};
    d.insert(d.end(), area.begin(), area.end());
    return Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", Value(d)}};
}

TEST_F(NavigationTest, GuidePagesCloseIntoTheFrameStartWithTheServicesHooks) {
    // A message the client was launched from waits for the frame.
    Dictionary info{{"title", "通知"}, {"row", "0"}, {"refContent", "1"}, {"content", "42"}};
    Start start;
    start.guidePages = 1;
    start.queryNotice = true;
    start.launchOptions = Dictionary{
        {shell::kLaunchOptionsRemoteNotificationKey, Value(Dictionary{{"pushinfo", Value(info)}})}};
    Launch(start);
    ASSERT_NE(m_guide, nullptr);
    ASSERT_NE(m_guide->guide(), nullptr);
    EXPECT_EQ(frame(), nullptr);
    ASSERT_TRUE(m_fake->Connection(0, Value()));
    m_driver.RunTurn();
    Record(client::kMessageDetailKey);
    EXPECT_TRUE(CallsOf("CallKwL", "ACL.anonymlogin").empty());
    EXPECT_TRUE(CallsOf("CallKwL", "NOTICE:QueryNotice").empty());
    EXPECT_TRUE(m_delegate->locator()->bindAfterLoginHandler == nullptr);

    m_driver.Tap(*m_guide->guide()->closeButton());
    m_driver.RunTurn();
    ASSERT_NE(frame(), nullptr);
    EXPECT_TRUE(frame()->isBuilt());
    // The frame start's hooks: the anonymous device login, the binding
    // after a login, and the notice the guide held back.
    EXPECT_EQ(CallsOf("CallKwL", "ACL.anonymlogin").size(), 1u);
    EXPECT_TRUE(m_delegate->locator()->bindAfterLoginHandler != nullptr);
    EXPECT_EQ(CallsOf("CallKwL", "NOTICE:QueryNotice").size(), 1u);
    // The held message opens a second after the frame stands.
    m_driver.AdvanceClock(999);
    EXPECT_TRUE(CallsOf("CallKwL", "CMS:ClientPMContent").empty());
    m_driver.AdvanceClock(1);
    const auto content = CallsOf("CallKwL", "CMS:ClientPMContent");
    ASSERT_EQ(content.size(), 1u);
    EXPECT_NE(content[0].body.find("42"), std::string::npos);

    // Its content opens the detail page over the page the user is on.
    const std::string row =
        R"(["m42","标题","06-01","摘要","第一段","[\"https://example.com/a.png\"]","第二段","x","12:30"])";
    ASSERT_TRUE(m_fake->Answer(content[0].jobNumber,
                               Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", "[1,2,3," + row + "]"}}));
    m_driver.RunTurn();
    Settle();
    ASSERT_EQ(m_recorded.size(), 1u);
    const Dictionary& shown = m_recorded[0]->request.params;
    EXPECT_EQ(shown["title"].StringValue(), "标题");
    EXPECT_EQ(shown["date_and_sign"].StringValue(), "12:30 06-01");
    EXPECT_EQ(shown["content"].StringValue(), "第一段\n\n第二段");
    EXPECT_EQ(shown["imageURL"][0].StringValue(), "https://example.com/a.png");
    EXPECT_EQ(currentTab()->topViewController(), m_recorded[0].get());
    EXPECT_TRUE(m_recorded[0]->hidesBottomBarWhenPushed());
}

TEST_F(NavigationTest, AMessageDetailWithoutItsScreenLogsOnceAndOpensNothing) {
    LaunchToFrame();
    ASSERT_TRUE(m_services->currentPage);
    std::shared_ptr<platform::Object> page = m_services->currentPage();
    ASSERT_NE(page, nullptr);
    platform::LogCapture log;
    shell::MessageDetail detail;
    detail.msgId = "m1";
    detail.title = "标题";
    m_services->openMessageDetail(page, detail);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(currentTab()->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, SearchPopUpOpensTheStockPageOnItsOwnNavigation) {
    LaunchToFrame();
    shell::ZavFrameViewController* page = FramePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->navigationItem().rightBarButtonItem);
    m_driver.Tap(*page->navigationItem().rightBarButtonItem->customView);
    m_driver.RunTurn();
    ASSERT_TRUE(frame()->IsSearchControllerPoped());
    ui::NavigationController* searchNav = SearchNavigation();
    ASSERT_NE(searchNav, nullptr);
    auto* search = dynamic_cast<quotes::ZavSearchController*>(searchNav->topViewController());
    ASSERT_NE(search, nullptr);

    m_driver.Tap(*search->field());
    m_driver.RunTurn();
    m_driver.TypeText("60");
    m_driver.RunTurn();
    ASSERT_FALSE(m_fake->Pending().empty());
    ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(), SearchResults(3)));
    m_driver.RunTurn();
    ASSERT_EQ(search->tableView()->numberOfRowsInSection(0), 3);
    ui::TableViewCell* row = search->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(search->field()->isFirstResponder());
    m_driver.Tap(*row);
    m_driver.RunTurn();
    // A second tap while the page slides in opens no second page.
    m_driver.Tap(m_driver.CenterOf(*row));
    Settle();

    // The stock page lies on the pop-up's navigation, over the search; the
    // tab under the pop-up keeps its root page and the tab bar stays hidden.
    ASSERT_EQ(searchNav->viewControllers().size(), 2u);
    auto* stockPage = dynamic_cast<quotes::ZavNewGGViewController*>(searchNav->topViewController());
    ASSERT_NE(stockPage, nullptr);
    EXPECT_EQ(stockPage->secu1()["ZQCODE"].StringValue(), "600902");
    EXPECT_TRUE(stockPage->hidesBottomBarWhenPushed());
    EXPECT_FALSE(search->field()->isFirstResponder()) << "the keyboard stays with the search";
    EXPECT_EQ(currentTab()->viewControllers().size(), 1u);
    EXPECT_EQ(frame()->tabHost()->controller()->view()->alpha(), 0);

    // Back returns to the search, which is still up.
    ASSERT_TRUE(stockPage->navigationItem().leftBarButtonItem);
    stockPage->buttonBack();
    Settle();
    EXPECT_EQ(searchNav->topViewController(), search);
    EXPECT_TRUE(frame()->IsSearchControllerPoped());
}

TEST_F(NavigationTest, OverviewInTheTabStripRoutesToTheFrame) {
    LaunchToFrame();
    Record("ZavEMGridController");
    Record("ZavNewStockViewController");
    shell::ZavFrameViewController* quotes = FramePage();
    ASSERT_NE(quotes, nullptr);
    ASSERT_FALSE(quotes->subPages().empty());
    auto* strip = dynamic_cast<shell::ZavTabViewController*>(quotes->subPages()[0].vc.get());
    ASSERT_NE(strip, nullptr);
    auto* overview = dynamic_cast<quotes::ZavHQZoneViewController*>(strip->GetSelectedVC().get());
    ASSERT_NE(overview, nullptr);
    ASSERT_NE(overview->table(), nullptr);

    // The "more" of the first zone head that has one: the zone's full
    // ranking list, pushed on the quote tab with the tab bar kept.
    ui::TableView& table = *overview->table();
    quotes::ZavSCHeadCell* head = nullptr;
    for (int r = 0; r < table.numberOfRowsInSection(0) && head == nullptr; ++r) {
        table.scrollToRowAtIndexPath({0, r}, ui::TableViewScrollPosition::kTop, false);
        m_driver.RunTurn();
        auto* cell = dynamic_cast<quotes::ZavSCHeadCell*>(table.cellForRowAtIndexPath({0, r}));
        if (cell && cell->haveMoreBtn) head = cell;
    }
    ASSERT_NE(head, nullptr);
    const std::string zone = head->label().text();
    m_driver.Tap(head->moreButton());
    Settle();
    ASSERT_EQ(m_recorded.size(), 1u);
    EXPECT_EQ(m_recorded[0]->request.key, "ZavEMGridController");
    EXPECT_EQ(m_recorded[0]->request.params["title"].StringValue(), zone);
    EXPECT_EQ(currentTab()->topViewController(), m_recorded[0].get());
    EXPECT_FALSE(m_recorded[0]->hidesBottomBarWhenPushed());
    currentTab()->popToRootViewControllerAnimated(false);
    Settle();

    // The new-share tip: the new-share calendar.
    quotes::ZavUnitView* unit = overview->Unit("hs_sj_xgrl");
    ASSERT_NE(unit, nullptr);
    for (int r = 0; r < table.numberOfRowsInSection(0); ++r) {
        const auto& row = overview->rows()[size_t(r)];
        if (row.head || row.zoneID != "hs_sj_xgrl") continue;
        table.scrollToRowAtIndexPath({0, r}, ui::TableViewScrollPosition::kTop, false);
        m_driver.RunTurn();
    }
    ASSERT_FALSE(unit->subviews().empty());
    m_driver.Tap(*unit->subviews().front());
    Settle();
    ASSERT_EQ(m_recorded.size(), 2u);
    EXPECT_EQ(m_recorded[1]->request.key, "ZavNewStockViewController");
    EXPECT_EQ(m_recorded[1]->request.params["init2"].IntegerValue(), 0);
    EXPECT_EQ(currentTab()->topViewController(), m_recorded[1].get());
}

TEST_F(NavigationTest, FrameRoutesOpenAddressesAndTradePagesOfTheMainAccount) {
    shell::TradeCoreState trade;
    trade.accounts.push_back({1, "880001", 1, 0, "1"});
    m_hooks.tradeCore = &trade;
    m_hooks.mainTradeHostType = [] { return 1; };
    LaunchToFrame();
    // A device whose phone is verified: the broker's demand is met.
    m_delegate->ctrlSetting()->bindphone = "13800000001";
    Record("VovUruroWebViewController");
    Record("VovUruroLoginControllerV2");
    std::vector<std::string> opened;
    ui::UrlHandler before = ui::SetUrlHandler([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    shell::ZavFrameViewController* page = FramePage();
    ASSERT_NE(page, nullptr);
    page->OnPushVC(Value(Dictionary{
        {"MSGTYPE", "ZavOpenUrl"}, {"PARAM0", "标题"}, {"PARAM1", "https://example.com/page"}}));
    // The trade page opens on the main account's host type (1, logged in),
    // without asking for a login.
    page->OnPushVC(Value(
        Dictionary{{"MSGTYPE", "JyURL"}, {"PARAM0", "jyhtml/works/cd.html"}, {"PARAM1", "撤单"}}));
    Settle();
    ui::SetUrlHandler(std::move(before));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/page"});
    ASSERT_EQ(m_recorded.size(), 1u);
    EXPECT_EQ(m_recorded[0]->request.key, "VovUruroWebViewController");
    EXPECT_EQ(m_recorded[0]->request.params["hostType"].IntegerValue(), 1);
}

// A trade page asked for from a page pushed over the frame page (the
// new-share calendar's 中签查询): the gate's pop-up, the login and later the
// unlock, comes over what the user sees. Once it has done its work it goes,
// the page pushed is in front and takes taps again, and the page asked for
// opens when the user asks for it again, not before.
TEST_F(NavigationTest, AGatesPopUpLiesOverAPushedPageWhichWorksOnceItIsDone) {
    shell::TradeCoreState trade;
    m_hooks.tradeCore = &trade;
    LaunchToFrame();
    m_delegate->ctrlSetting()->bindphone = "13800000001";
    Record("VovUruroWebViewController");
    Record("VovUruroLoginControllerV2");
    Record("VovUruroLockController");
    shell::ZavFrameViewController* page = FramePage();
    ASSERT_NE(page, nullptr);
    // Pop-ups lie over the root of the window's tree, above the frame.
    ui::View* root = frame()->view()->rootView();
    auto calendar = std::make_shared<ui::ViewController>();
    currentTab()->pushViewController(calendar, false);
    Settle();
    const Value allotment(Dictionary{
        {"MSGTYPE", "JyURL"}, {"PARAM0", "jyhtml/works/xgsg/xgzqcx.html"}, {"PARAM1", "中签查询"}});
    // The view the middle of a screen's view hits.
    auto hitInTheMiddleOf = [root](ui::ViewController& screen) {
        const ui::Rect box = screen.view()->convertRectToView(screen.view()->bounds(), root);
        return root->hitTest({box.MidX(), box.MidY()}, nullptr);
    };
    struct Gate {
        const char* popup;
        std::function<void()> done;
    } gates[] = {
        {"VovUruroLoginControllerV2",
         [&] {
             trade.accounts.push_back({1, "10000002", 0, 0, "1"});
             m_client->frameServices()->handOver().OnLoginOK(0);
         }},
        {"VovUruroLockController",
         [&] {
             trade.locked = false;
             m_client->frameServices()->handOver().OnLockOK();
         }},
    };
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.popup);
        m_recorded.clear();
        page->OnPushVC(allotment);
        Settle();
        ASSERT_EQ(m_recorded.size(), 1u);
        std::shared_ptr<Recorded> popup = m_recorded[0];
        EXPECT_EQ(popup->request.key, gate.popup);
        ASSERT_TRUE(popup->isViewLoaded());
        ui::View* hit = hitInTheMiddleOf(*popup);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->isDescendantOfView(popup->view())) << hit->className();
        EXPECT_EQ(currentTab()->topViewController(), calendar.get());

        // Done: the pop-up goes, the calendar in front takes the taps; the
        // page asked for does not open by itself.
        gate.done();
        Settle();
        EXPECT_EQ(m_recorded.size(), 1u);
        EXPECT_EQ(currentTab()->topViewController(), calendar.get());
        hit = hitInTheMiddleOf(*calendar);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->isDescendantOfView(calendar->view())) << hit->className();

        // Asked again, it opens over the calendar.
        page->OnPushVC(allotment);
        Settle();
        ASSERT_EQ(m_recorded.size(), 2u);
        EXPECT_EQ(m_recorded[1]->request.key, "VovUruroWebViewController");
        EXPECT_EQ(m_recorded[1]->request.params["url"].StringValue(),
                  "jyhtml/works/xgsg/xgzqcx.html");
        EXPECT_EQ(currentTab()->topViewController(), m_recorded[1].get());
        ASSERT_EQ(currentTab()->viewControllers().size(), 3u);
        EXPECT_EQ(currentTab()->viewControllers()[1], calendar);
        currentTab()->popViewControllerAnimated(false);
        Settle();
        // Then the idle lock.
        trade.locked = true;
    }
}

TEST_F(NavigationTest, TradeKindsActivateTheirAccountAndTheTradeFrameReturnsToItsRoot) {
    std::vector<int> activated;
    std::function<bool()> popToRoot;
    m_hooks.activateTradeAccount = [&activated](int hostType) { activated.push_back(hostType); };
    m_hooks.setTradeFrameDelegate = [&popToRoot](std::function<bool()> pop) {
        popToRoot = std::move(pop);
    };
    LaunchToFrame();
    const auto& items = frame()->layout()->frameItems;
    size_t tradeTab = items.size();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->itemID == "Trade") tradeTab = i;
    ASSERT_LT(tradeTab, items.size());
    frame()->selectTabByIndex(tradeTab);
    Settle();
    ASSERT_TRUE(popToRoot);
    shell::ZavFrameViewController* trade = FramePage();
    ASSERT_NE(trade, nullptr);
    ASSERT_NE(trade->segmentedControl(), nullptr);
    activated.clear();
    for (const char* kind : {"Trade.Credit", "Trade.Stock", "Trade.QQ"}) trade->SelectSeg(kind);
    EXPECT_EQ(activated, (std::vector<int>{1, 0}));

    // The trade core's switch of the main account returns the trade frame
    // to its root page.
    currentTab()->pushViewController(std::make_shared<ui::ViewController>(), false);
    Settle();
    ASSERT_EQ(currentTab()->viewControllers().size(), 2u);
    EXPECT_TRUE(popToRoot()) << "a screen closed";
    EXPECT_EQ(currentTab()->viewControllers().size(), 1u);
    EXPECT_FALSE(popToRoot()) << "none left to close";
}

TEST_F(NavigationTest, TradeGatesReadThePhoneBoundToTheUser) {
    LaunchToFrame();
    shell::FrameServiceHost* host = m_client->frameServices();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->BindPhone(), "");
    m_delegate->ctrlSetting()->bindphone = "13800000001";
    EXPECT_EQ(host->BindPhone(), "13800000001");
}

TEST_F(NavigationTest, TheApplicationsBackgroundClosesTheQuoteSessionAndForegroundClearsIt) {
    LaunchToFrame();
    ui::Application& application = ui::Application::Shared();
    ASSERT_EQ(application.applicationState(), ui::Application::State::kActive);
    application.EnterBackground();
    EXPECT_EQ(application.applicationState(), ui::Application::State::kBackground);
    EXPECT_TRUE(m_delegate->zavcore()->isbackground);
    EXPECT_EQ(CallsOf("DisConnectSession").size(), 1u);
    EXPECT_EQ(CallsOf("DisConnectSession")[0].sessionType, 0);
    application.BecomeActive();
    EXPECT_EQ(application.applicationState(), ui::Application::State::kActive);
    EXPECT_FALSE(m_delegate->zavcore()->isbackground);
    EXPECT_EQ(CallsOf("DisConnectSession").size(), 1u);
}

}  // namespace
}  // namespace navtest
