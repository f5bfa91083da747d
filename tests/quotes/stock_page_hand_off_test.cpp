// The stock page's side of the hand-off to trading: its trade requests
// and tapped prices posted with the page itself, what the trade side may
// ask of that page (intraday chart, tapped prices, navigation), leaving the
// page telling the trade side, the trade bar made by the maker the trade
// side leaves in the registry, and the information and web detail screens
// the page's parts open through the controller.
#include "../shell_screens/screen_fixture.h"
#include "info_detail_page.h"
#include "log/system_log.h"
#include "notify/notification_center.h"
#include "stock_page_controller.h"
#include "stock_page_screen.h"
#include "stock_page_shell.h"
#include "trade_hand_off.h"
#include "ui/navigation_controller.h"
#include "web_detail_page.h"

namespace {

using platform::Dictionary;

// Records the bars it made and the requests they were given a router for.
class HandOffBarMaker : public quotes::StockPageTradeBarMaker {
public:
    ui::ViewPtr MakeTradeBar(const Dictionary& secu,
                             std::function<void(const Dictionary&)> router) override {
        securities.push_back(secu);
        this->router = std::move(router);
        return std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
    }
    std::vector<Dictionary> securities;
    std::function<void(const Dictionary&)> router;
};

class StockPageHandOffTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_maker = std::make_shared<HandOffBarMaker>();
        m_locator.CenterSetObject(
            platform::Value(std::static_pointer_cast<platform::Object>(m_maker)),
            quotes::kStockPageTradeBarKey);
        auto& centre = platform::NotificationCenter::Default();
        m_requests = centre.AddObserver(this, quotes::kStockPageTradeNotice,
                                        [this](const platform::Notification& n) {
                                            posted.push_back(n.object.Dict());
                                            hosts.push_back(Host(n.userInfo));
                                        });
        m_hides = centre.AddObserver(
            this, quotes::kStockPageTradeHideNotice,
            [this](const platform::Notification& n) { hidden.push_back(Host(n.userInfo)); });
        Dictionary secu{
            {"ZQCODE", "600100"}, {"ZQNAME", "样本科技"}, {"ZQSETCODE", 1}, {"TARGET", 0}};
        m_shell = quotes::MakeStockPage(m_locator, platform::Value(platform::Array{secu}), {});
        m_nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_nav->pushViewController(m_shell, false);
        m_driver.RunTurn();
    }
    void TearDown() override {
        m_requests.Reset();
        m_hides.Reset();
        m_shell.reset();
        ScreenTest::TearDown();
    }
    static std::shared_ptr<quotes::StockPageTradeHost> Host(const platform::Value& info) {
        return std::dynamic_pointer_cast<quotes::StockPageTradeHost>(info.ObjectRef());
    }

    std::shared_ptr<HandOffBarMaker> m_maker;
    std::shared_ptr<quotes::ZavNewGGViewController> m_shell;
    std::shared_ptr<ui::NavigationController> m_nav;
    platform::Observation m_requests, m_hides;
    std::vector<Dictionary> posted;
    std::vector<std::shared_ptr<quotes::StockPageTradeHost>> hosts, hidden;
};

TEST_F(StockPageHandOffTest, RequestsGoOutWithThePageAndLeavingTellsTheTradeSide) {
    quotes::ZavNewGGViewController& page = *m_shell;
    page.OnPushVC({{"MSGTYPE", "SDPTMR"}, {"ZQCODE", "600100"}, {"ZQSETCODE", 1}});
    page.OnPushVC({{"MSGTYPE", "GGMMP_PRICE"}, {"WTJG", "10.05"}});
    page.OnPushVC({{"MSGTYPE", "QUIT_SDJY"}});
    ASSERT_EQ(2u, posted.size()) << "an unknown type goes nowhere";
    EXPECT_EQ("SDPTMR", posted[0]["MSGTYPE"].StringValue());
    EXPECT_EQ("10.05", posted[1]["WTJG"].StringValue());
    ASSERT_TRUE(hosts[0]);
    EXPECT_EQ(hosts[0], hosts[1]) << "one page, one host";

    // What the trade side asks of the page once its pop-up is up.
    quotes::StockPageTradeHost& host = *hosts[0];
    EXPECT_EQ(m_nav.get(), host.TradeNavigation());
    EXPECT_FALSE(page.first()->SdjyShowFlag());
    host.QuickTradeShown();
    EXPECT_TRUE(page.first()->SdjyShowFlag());
    host.showMaskView();
    ASSERT_NE(nullptr, page.maskView());
    EXPECT_DOUBLE_EQ(0.5, page.maskView()->alpha());
    host.OnPushVC({{"MSGTYPE", "SDJYHIDE"}});
    EXPECT_FALSE(page.first()->SdjyShowFlag());

    // Back: the trade side hears the page go; the host outlives the page
    // but asks nothing of it.
    page.buttonBack();
    ASSERT_EQ(1u, hidden.size());
    EXPECT_EQ(hosts[0], hidden[0]);
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    m_shell.reset();
    EXPECT_EQ(nullptr, host.TradeNavigation());
    host.QuickTradeShown();
}

TEST_F(StockPageHandOffTest, TheTradeBarComesFromTheRegistryAndRoutesToThePage) {
    ui::ViewPtr bar =
        m_shell->zavGetHqggNodesView2("ZAVOEMSDJY", 999, {{"ZQCODE", "600100"}, {"ZQSETCODE", 1}});
    ASSERT_TRUE(bar);
    EXPECT_EQ(nullptr, m_shell->zavGetHqggNodesView2("OTHER", 999, {}));
    ASSERT_TRUE(m_maker->router);
    m_maker->router({{"MSGTYPE", "SDPTMC"}, {"ZQCODE", "600100"}});
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ("SDPTMC", posted[0]["MSGTYPE"].StringValue());
    // Gone with its page, the bar's router sends nothing.
    auto router = m_maker->router;
    m_shell.reset();
    m_nav->popToRootViewControllerAnimated(false);
    m_driver.RunTurn();
    router({{"MSGTYPE", "SDPTMC"}});
    EXPECT_EQ(1u, posted.size());
}

TEST_F(StockPageHandOffTest, TheTradeBarLiesOnScreenUnderTheShownPageForItsSecurity) {
    Dictionary second{
        {"ZQCODE", "600200"}, {"ZQNAME", "样本二号"}, {"ZQSETCODE", 1}, {"TARGET", 0}};
    Dictionary first{{"ZQCODE", "600100"}, {"ZQNAME", "样本科技"}, {"ZQSETCODE", 1}, {"TARGET", 0}};
    m_shell = quotes::MakeStockPage(m_locator, platform::Value(platform::Array{first, second}), {});
    m_nav->pushViewController(m_shell, false);
    m_driver.RunTurn();
    quotes::EZavGgMainViewController& c = *m_shell->first();
    // The shell lies below the navigation bar; the page and its bar share
    // what is left, the bar at the foot, inside the screen.
    const double height = m_shell->view()->bounds().height();
    ASSERT_LT(height, m_nav->view()->bounds().height());
    ui::View* bar = c.quickTradeBar();
    ASSERT_NE(bar, nullptr);
    const ui::Rect page = c.PageAt(0)->frame();
    EXPECT_DOUBLE_EQ(page.origin.y + page.size.height, bar->frame().origin.y);
    EXPECT_DOUBLE_EQ(bar->frame().origin.y + bar->frame().size.height, height);
    ASSERT_FALSE(m_maker->securities.empty());
    EXPECT_EQ(m_maker->securities.back()["ZQCODE"].StringValue(), "600100");
    // The page of the next security gets a bar that trades that security,
    // under that page.
    c.selectIndex(1);
    ASSERT_NE(c.quickTradeBar(), nullptr);
    EXPECT_EQ(m_maker->securities.back()["ZQCODE"].StringValue(), "600200");
    EXPECT_DOUBLE_EQ(c.quickTradeBar()->frame().origin.x, c.PageAt(1)->frame().origin.x);
    EXPECT_DOUBLE_EQ(c.quickTradeBar()->frame().origin.y + c.quickTradeBar()->frame().size.height,
                     height);
}

TEST_F(StockPageHandOffTest, DetailScreensArePushedOnTheShellsNavigationWhateverIsOnTop) {
    quotes::EZavGgMainViewController& c = *m_shell->first();
    ASSERT_EQ(m_nav.get(), c.zavGGNavigationController);
    // Another screen over the page: the shell's navigation takes the
    // detail screens all the same.
    m_nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    m_driver.RunTurn();
    const size_t depth = m_nav->viewControllers().size();

    c.showZxinfoDetail("样本科技 600100", "样本公告\n正文");
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(depth + 1, m_nav->viewControllers().size());
    auto* info = dynamic_cast<quotes::EZavZxinfoDetailController*>(m_nav->topViewController());
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("样本科技 600100", info->navTitle());
    EXPECT_EQ("样本公告\n正文", info->detail());
    ASSERT_NE(nullptr, info->textView());
    EXPECT_EQ("样本公告\n正文", info->textView()->text());
    EXPECT_TRUE(info->hidesBottomBarWhenPushed());

    c.showWebDetail("公告", "https://news.example/1 a.html", "600100", 1);
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(depth + 2, m_nav->viewControllers().size());
    auto* web = dynamic_cast<quotes::EZavWebDetailController*>(m_nav->topViewController());
    ASSERT_NE(nullptr, web);
    EXPECT_EQ("公告", web->navTitle());
    EXPECT_EQ("公告", web->titleLabel()->text());
    EXPECT_EQ("https://news.example/1 a.html", web->html());
    EXPECT_EQ("600100", web->zqcode());
    EXPECT_EQ(1, web->setcode());
    EXPECT_TRUE(web->hidesBottomBarWhenPushed());
    ASSERT_NE(nullptr, web->webView());
    EXPECT_EQ("https://news.example/1%20a.html", web->loadedAddress());
}

TEST_F(StockPageHandOffTest, WithoutTheShellsNavigationOnlyTheTopPageOpensAWebDetail) {
    auto c = std::make_shared<quotes::EZavGgMainViewController>(m_locator);
    auto own = std::make_shared<ui::NavigationController>(c);
    ui::ViewController::SetRootViewController(m_driver, own);
    m_driver.RunTurn();
    ASSERT_EQ(nullptr, c->zavGGNavigationController);

    platform::LogCapture log;
    c->showWebDetail("公告", "https://news.example/1.html", "600100", 1);
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(2u, own->viewControllers().size()) << "on top of its own: pushed there";
    EXPECT_NE(nullptr, dynamic_cast<quotes::EZavWebDetailController*>(own->topViewController()));
    EXPECT_FALSE(log.Contains("web have error!"));

    // With the web detail over it, the page is no longer on top: refused and
    // logged; the information detail has no such rule.
    c->showWebDetail("公告", "https://news.example/2.html", "600100", 1);
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(2u, own->viewControllers().size());
    EXPECT_TRUE(log.Contains("web have error!"));
    c->showZxinfoDetail("样本科技 600100", "正文");
    m_driver.AdvanceClock(1000);
    ASSERT_EQ(3u, own->viewControllers().size());
    EXPECT_NE(nullptr, dynamic_cast<quotes::EZavZxinfoDetailController*>(own->topViewController()));
}

// Records what the page's parts ask of their controller.
class HandOffDetailRecorder : public quotes::GGControllerProtocol {
public:
    void showZxinfoDetail(const std::string& title, const std::string& info) override {
        infos.push_back(title + "|" + info);
    }
    void showWebDetail(const std::string& title, const std::string& html, const std::string& code,
                       int64_t setcode) override {
        webs.push_back(title + "|" + html + "|" + code + "|" + std::to_string(setcode));
    }
    std::vector<std::string> infos, webs;
};

TEST_F(StockPageHandOffTest, APagesWebPartsReachItsControllerWithThePagesSecurity) {
    quotes::EZavGgMainView* page = m_shell->first()->GetCurrentView();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(m_shell->first(), page->ggCtrlPro);
    HandOffDetailRecorder recorder;
    page->ggCtrlPro = &recorder;
    for (const auto& web : {page->m_xxdlweb, page->m_web3, page->m_web4}) {
        if (!web) continue;
        web->FollowLink("F10", "https://f10.example/600100.html");
    }
    ASSERT_FALSE(recorder.webs.empty()) << "the page table made its web parts";
    for (const std::string& w : recorder.webs)
        EXPECT_EQ("F10|https://f10.example/600100.html|600100|1", w);
    // Without a controller the link goes nowhere.
    page->ggCtrlPro = nullptr;
    const size_t before = recorder.webs.size();
    if (page->m_xxdlweb) page->m_xxdlweb->FollowLink("F10", "https://f10.example/x.html");
    EXPECT_EQ(before, recorder.webs.size());
}

}  // namespace
