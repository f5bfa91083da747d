// The stock page controller and its shell over the fake session manager on
// the clock seam: the refresh cycle (which request at which second, none
// while one of its kind waits), the cache notices by view id, the pager
// across a list of securities, the full-screen states and chart switches,
// late answers, the trade hand-off's messages, the page router and the
// shell's self-selected toggle and close.
#include <algorithm>
#include <cstring>
#include <functional>

#include "../shell_screens/screen_fixture.h"
#include "kline_answer.h"
#include "le_data.h"
#include "notify/notification_center.h"
#include "position_info.h"
#include "stock_page_controller.h"
#include "stock_page_screen.h"
#include "trade_hand_off.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/navigation_controller.h"
#include "zxg_manager.h"

namespace {

using platform::Data;
using platform::Dictionary;
using quotes::EZavGgMainViewController;
using quotes::ZavNewGGViewController;

Dictionary StockPageAnswer(Data data, int err = 0) {
    return {{"ERR_CODE", err}, {"KEY_DATA", platform::Value(std::move(data))}};
}

Data QuoteData(float close, float now) {
    Data d(94 + 12, 0);
    const uint32_t mask = 0x80000011;
    for (int i = 0; i < 4; ++i) d[size_t(i)] = uint8_t(mask >> (8 * i));
    test_le::Put16(d, 24, 1);
    test_le::PutF(d, 94, close);
    test_le::PutF(d, 98, now);
    d[102] = 2;
    return d;
}

// A one-day minute answer of `n` points, no quote block.
Data MinuteData(int n) {
    Data d(35 + 18 * size_t(n), 0);
    test_le::Put16(d, 0, 1);
    test_le::Put16(d, 33, uint32_t(n));
    for (int i = 0; i < n; ++i) {
        test_le::Put16(d, 35 + 18 * size_t(i), uint32_t(571 + i));
        test_le::PutF(d, 37 + 18 * size_t(i), 10.0f);
        test_le::PutF(d, 41 + 18 * size_t(i), 10.0f);
    }
    return d;
}

using test_kline::KLineData;

Dictionary StockPageControllerSecu(const std::string& code, int setcode,
                                   const char* name = "样本股份") {
    return {{"ZQCODE", code}, {"ZQNAME", name}, {"ZQSETCODE", setcode}, {"TARGET", 0}};
}

class StockPageControllerTest : public ScreenTest {
protected:
    // The shell on a navigation stack, shown, over the securities.
    ZavNewGGViewController& Open(platform::Array list, std::vector<std::string> moreItems = {}) {
        ZavNewGGViewController::Options options;
        options.moreItems = std::move(moreItems);
        m_shell = quotes::MakeStockPage(m_locator, platform::Value(std::move(list)), options);
        EXPECT_TRUE(m_shell);
        m_nav = std::make_shared<ui::NavigationController>(m_shell);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        return *m_shell;
    }
    EZavGgMainViewController& Page() { return *m_shell->shown(); }
    std::vector<FakeSessionMgr::Call> CallsOf(uint16_t job) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == std::to_string(job)) out.push_back(c);
        return out;
    }
    size_t Count(uint16_t job) const { return CallsOf(job).size(); }
    uint32_t Last(uint16_t job) const { return CallsOf(job).back().jobNumber; }
    // The code field of a request record as the fake recorded it.
    static std::string CodeOf(const FakeSessionMgr::Call& c, size_t at) {
        return c.body.substr(at, 6);
    }
    void Advance(int64_t millis) {
        m_driver.AdvanceClock(millis);
        m_driver.RunTurn();
    }
    HQCacheNotifyProtocol* Receiver() const {
        return m_fake->CacheNotifyReceiver().Receiver().get();
    }

    std::shared_ptr<ZavNewGGViewController> m_shell;
    std::shared_ptr<ui::NavigationController> m_nav;
};

TEST_F(StockPageControllerTest, RefreshCycleAsksEachKindOnlyWhenNoneWaits) {
    Open({StockPageControllerSecu("600100", 1)});
    // The page's first refresh: its quote.
    ASSERT_EQ(Count(4651), 1u);
    // Unanswered, the next cycles send no second quote request ...
    Advance(5000);
    Advance(5000);
    EXPECT_EQ(Count(4651), 1u);
    // ... until the answer comes: then the chart shown and the levels follow
    // it, and the cycle 5 s on asks again.
    ASSERT_TRUE(m_fake->Answer(Last(4651), StockPageAnswer(QuoteData(10.0f, 10.5f))));
    EXPECT_EQ(Count(4653), 1u);
    EXPECT_EQ(Count(4650), 1u);
    Advance(5000);
    EXPECT_EQ(Count(4651), 2u);
    ASSERT_TRUE(m_fake->Answer(Last(4651), StockPageAnswer(QuoteData(10.0f, 10.6f))));
    // The minutes once a minute, the levels on every quote.
    EXPECT_EQ(Count(4653), 1u);
    EXPECT_EQ(Count(4650), 2u);
    // A request that never comes back counts as lost 30 s after it left.
    Advance(5000);
    EXPECT_EQ(Count(4651), 3u);
    for (int i = 0; i < 5; ++i) Advance(5000);
    EXPECT_EQ(Count(4651), 3u);
    Advance(5000);
    ASSERT_EQ(Count(4651), 4u);
    // A minute after the last minutes request, a quote answer asks again.
    ASSERT_TRUE(m_fake->Answer(Last(4651), StockPageAnswer(QuoteData(10.0f, 10.6f))));
    EXPECT_EQ(Count(4653), 1u) << "40 s after the minutes";
    for (int i = 0; i < 4; ++i) {
        Advance(5000);
        ASSERT_TRUE(m_fake->Answer(Last(4651), StockPageAnswer(QuoteData(10.0f, 10.6f))));
    }
    EXPECT_EQ(Count(4653), 2u) << "60 s after the minutes";
}

TEST_F(StockPageControllerTest, FullScreenChartsRefreshOnTheirOwnCycle) {
    Open({StockPageControllerSecu("600100", 1)});
    EZavGgMainViewController& c = Page();
    const size_t quotes = Count(4651);
    // Intraday full screen: the minutes at once, then once a minute; the
    // page's quote is not refreshed meanwhile.
    c.OnInnerZstSingleClick(StockPageControllerSecu("600100", 1), false);
    ASSERT_EQ(Count(4653), 1u);
    EXPECT_NE(CallsOf(4653).back().cacheOptions.find("/11/"), std::string::npos);
    ASSERT_TRUE(m_fake->Answer(Last(4653), StockPageAnswer(MinuteData(3))));
    EXPECT_EQ(c.zst()->minuteData().size(), 3u);
    for (int i = 0; i < 11; ++i) Advance(5000);
    EXPECT_EQ(Count(4653), 1u) << "55 s after the request";
    Advance(5000);
    EXPECT_EQ(Count(4653), 2u) << "60 s after the request";
    EXPECT_EQ(Count(4651), quotes);

    // K-line full screen: a request each 5 s, none while one waits (the
    // chart's own requests for older bars go without cache parameters).
    auto refreshes = [&] {
        const auto calls = CallsOf(4654);
        return std::count_if(calls.begin(), calls.end(),
                             [](const FakeSessionMgr::Call& x) { return !x.cacheOptions.empty(); });
    };
    c.OnZstDoubleClick();
    c.OnInnerFxtSingleClick(StockPageControllerSecu("600100", 1), 4);
    ASSERT_EQ(refreshes(), 1);
    Advance(5000);
    EXPECT_EQ(refreshes(), 1);
    m_fake->Answer(Last(4654), StockPageAnswer(KLineData(3)));
    Advance(5000);
    EXPECT_EQ(refreshes(), 2);
}

TEST_F(StockPageControllerTest, CacheNoticesReRequestByViewId) {
    Open({StockPageControllerSecu("600100", 1)});
    EZavGgMainViewController& c = Page();
    ASSERT_NE(Receiver(), nullptr);
    EXPECT_EQ(m_fake->CacheNotifyReceiver().pageID, c.PageId());
    const struct {
        uint64_t view;
        int job;  // 0: nothing is sent
        bool fullScreen;
    } cases[] = {{1, 4651, false}, {2, 4651, false}, {5, 4650, false}, {6, 4655, false},
                 {9, 4654, false}, {11, 4653, true}, {13, 4650, true}, {14, 4654, true},
                 {12, 0, true},    {0, 0, false},    {15, 0, false},   {10, 0, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.view);
        if (k.fullScreen && !c.IsFullScreen())
            c.OnInnerZstSingleClick(StockPageControllerSecu("600100", 1), false);
        const size_t before = m_fake->Calls().size();
        const HQCacheReqParam notice{c.PageId(), k.view, 77};
        Receiver()->OnHQViewRefresh(notice, platform::Value());
        if (k.job == 0) {
            EXPECT_EQ(m_fake->Calls().size(), before);
            continue;
        }
        ASSERT_GT(m_fake->Calls().size(), before);
        const auto& call = m_fake->Calls()[before];
        EXPECT_EQ(call.name, std::to_string(k.job));
        const std::string want = std::to_string(c.PageId()) + "/" + std::to_string(k.view) +
                                 "/77/" + (k.view == 14 ? "0" : "1");
        EXPECT_EQ(call.cacheOptions.substr(0, want.size()), want);
    }
}

TEST_F(StockPageControllerTest, PagerFollowsTheShownPage) {
    Open({StockPageControllerSecu("600100", 1, "甲"), StockPageControllerSecu("000200", 0, "乙"),
          StockPageControllerSecu("600300", 1, "丙")});
    EZavGgMainViewController& c = Page();
    ASSERT_EQ(c.PageCount(), 3u);
    EXPECT_EQ(c.ShownIndex(), 0u);
    EXPECT_EQ(c.GetCurrentView()->m_zqcode, "600100");
    EXPECT_EQ(c.PageAt(2), nullptr) << "pages are built when they show";
    c.selectIndex(2);
    EXPECT_EQ(c.GetCurrentView()->m_zqcode, "600300");
    EXPECT_DOUBLE_EQ(c.pager()->contentOffset().x, 2 * c.pager()->bounds().size.width);
    // Page operations and notices go to the shown page, not the last built.
    c.selectIndex(0);
    EXPECT_EQ(c.GetCurrentView()->m_zqcode, "600100");
    const size_t before = Count(4651);
    Receiver()->OnHQViewRefresh({c.PageId(), 1, 5}, platform::Value());
    ASSERT_EQ(Count(4651), before + 1);
    EXPECT_NE(CallsOf(4651).back().body.find("600100"), std::string::npos);
    // Past the last page nothing moves; the shown security is followed.
    c.selectIndex(3);
    EXPECT_EQ(c.ShownIndex(), 0u);
    c.selectIndex(1);
    const auto& calls = m_fake->Calls();
    auto it = std::find_if(calls.rbegin(), calls.rend(), [](const FakeSessionMgr::Call& x) {
        return x.op == "HQDataMaintainSubscribeStock";
    });
    ASSERT_NE(it, calls.rend());
    EXPECT_EQ(it->name, "000200");

    // A list of one pages nowhere.
    Open({StockPageControllerSecu("600100", 1)});
    Page().selectIndex(1);
    EXPECT_EQ(Page().ShownIndex(), 0u);
    EXPECT_EQ(Page().PageCount(), 1u);
}

TEST_F(StockPageControllerTest, PageDownAndPageUpSwipeToTheNextAndPreviousSecurity) {
    Open({StockPageControllerSecu("600100", 1, "甲"), StockPageControllerSecu("000200", 0, "乙"),
          StockPageControllerSecu("600300", 1, "丙")});
    EZavGgMainViewController& c = Page();
    const double w = c.pager()->bounds().size.width;
    m_driver.PressKey(ui::KeyCode::kPageUp);
    Advance(1000);
    EXPECT_EQ(c.ShownIndex(), 0u) << "before the first page nothing moves";
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kPageDown));
    // The pager glides as after a swipe; the page shows when it rests.
    Advance(1000);
    EXPECT_DOUBLE_EQ(c.pager()->contentOffset().x, w);
    EXPECT_EQ(c.ShownIndex(), 1u);
    EXPECT_EQ(c.GetCurrentView()->m_zqcode, "000200");
    m_driver.PressKey(ui::KeyCode::kPageDown);
    Advance(1000);
    m_driver.PressKey(ui::KeyCode::kPageDown);
    Advance(1000);
    EXPECT_EQ(c.ShownIndex(), 2u) << "the last page stays";
    m_driver.PressKey(ui::KeyCode::kPageUp);
    Advance(1000);
    EXPECT_EQ(c.GetCurrentView()->m_zqcode, "000200");
    // A full-screen chart has no pager to swipe; Escape is its close
    // button, which leaves the page where it was.
    for (bool kline : {false, true}) {
        if (kline)
            c.OnInnerFxtSingleClick(StockPageControllerSecu("000200", 0), 4);
        else
            c.OnInnerZstSingleClick(StockPageControllerSecu("000200", 0), false);
        Advance(1000);
        ASSERT_TRUE(c.IsFullScreen());
        m_driver.PressKey(ui::KeyCode::kPageDown);
        Advance(1000);
        EXPECT_EQ(c.ShownIndex(), 1u);
        EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape));
        Advance(1000);
        EXPECT_FALSE(c.IsFullScreen()) << kline;
        EXPECT_EQ(m_nav->topViewController(), m_shell.get());
    }
}

TEST_F(StockPageControllerTest, FullScreenStatesAndChartSwitches) {
    Open({StockPageControllerSecu("600100", 1)});
    EZavGgMainViewController& c = Page();
    c.OnZstDoubleClick();  // in the pager: ignored
    EXPECT_FALSE(c.IsFullScreen());

    c.OnInnerZstSingleClick(StockPageControllerSecu("600100", 1), true);
    EXPECT_TRUE(c.IsFullScreen());
    EXPECT_TRUE(m_nav->isNavigationBarHidden());
    EXPECT_EQ(c.maskView()->alpha(), 1.0);
    EXPECT_EQ(c.zst()->alpha(), 1.0);
    EXPECT_TRUE(c.zst()->m_bduorzst);
    EXPECT_FALSE(c.zst()->transform().IsIdentity());
    EXPECT_EQ(CallsOf(4670).size(), 1u) << "five days";
    // A second tap on a small chart is ignored in full screen.
    c.OnInnerFxtSingleClick(StockPageControllerSecu("600100", 1), 5);
    EXPECT_EQ(c.fxt()->alpha(), 0.0);

    // K-line with its period and indicator; the intraday chart and back
    // keep both.
    c.switchToFxt2(5);
    c.fxt()->changeZb(3);
    EXPECT_EQ(c.fxt()->alpha(), 1.0);
    EXPECT_EQ(c.zst()->alpha(), 0.0);
    EXPECT_TRUE(c.zst()->transform().IsIdentity());
    c.switchToZst();
    EXPECT_FALSE(c.zst()->m_bduorzst);
    EXPECT_EQ(c.zst()->alpha(), 1.0);
    c.switchToFxt();
    EXPECT_EQ(c.fxt()->periodIndex, 5);
    EXPECT_EQ(c.fxt()->calc().zbIndex, 3);
    const std::string k = CallsOf(4654).back().body;
    ASSERT_GE(k.size(), 28u);
    EXPECT_EQ(uint8_t(k[26]), 5) << "the K-line request carries the kept period";
    // A past day, then leaving it by its exit returns to the daily K-line.
    c.switchToHisZst(20260305);
    EXPECT_TRUE(c.zst()->m_bhisflag);
    EXPECT_NE(CallsOf(4653).back().cacheOptions.find("/12/"), std::string::npos);
    c.switchToFxt2(4);
    EXPECT_EQ(c.fxt()->periodIndex, 4);
    EXPECT_TRUE(c.IsFullScreen());

    c.OnFxtDoubleClick();
    EXPECT_FALSE(c.IsFullScreen());
    EXPECT_FALSE(m_nav->isNavigationBarHidden());
    EXPECT_EQ(c.fxt()->alpha(), 0.0);
    EXPECT_EQ(c.maskView()->alpha(), 0.0);
    EXPECT_TRUE(c.fullScreenSecurity().Empty());
}

// On a host that takes the landscape shape (the desktop window) the
// full-screen charts are not turned: the screen takes the landscape shape
// while one shows, the chart covers it unturned, the tab bar's place
// included, and its close control is where a click finds it; closing
// stands the screen up again.
TEST_F(StockPageControllerTest, OnADesktopTheFullScreenChartsLieUnturnedInALandscapeScreen) {
    m_driver.setTakesLandscapeShape(true);
    Open({StockPageControllerSecu("600100", 1)});
    EZavGgMainViewController& c = Page();
    const ui::Rect landscape(0, 0, 667, 375);
    auto coversTheScreen = [](ui::View& chart) {
        return chart.convertRectToView(chart.bounds(), nullptr);
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<ui::View*()> chart;
        std::function<ui::View*()> close;
    };
    const Case cases[] = {
        {"five-day intraday",
         [&] { c.OnInnerZstSingleClick(StockPageControllerSecu("600100", 1), true); },
         [&]() -> ui::View* { return c.zst(); },
         [&]() -> ui::View* { return c.zst()->closeButtonView(); }},
        {"one-day intraday",
         [&] { c.OnInnerZstSingleClick(StockPageControllerSecu("600100", 1), false); },
         [&]() -> ui::View* { return c.zst(); },
         [&]() -> ui::View* { return c.zst()->closeButtonView(); }},
        {"K-line", [&] { c.OnInnerFxtSingleClick(StockPageControllerSecu("600100", 1), 4); },
         [&]() -> ui::View* { return c.fxt(); },
         [&]() -> ui::View* { return c.fxt()->closeButton.get(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.open();
        Advance(1000);
        ASSERT_TRUE(c.IsFullScreen());
        EXPECT_TRUE(m_driver.isLandscape());
        EXPECT_EQ(m_driver.screenSize(), (ui::Size{667, 375}));
        ui::View* chart = k.chart();
        EXPECT_TRUE(chart->transform().IsIdentity());
        EXPECT_EQ(chart->alpha(), 1.0);
        EXPECT_EQ(coversTheScreen(*chart), landscape);
        ui::View* close = k.close();
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->alpha(), 1.0);
        const ui::Point middle = ui::TestDriver::CenterOf(*close);
        EXPECT_TRUE(landscape.Contains(middle));
        ui::View* hit = m_driver.rootView()->hitTest(middle, nullptr);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == close || hit->isDescendantOfView(close));
        m_driver.Tap(middle);
        Advance(1000);
        EXPECT_FALSE(c.IsFullScreen());
        EXPECT_FALSE(m_driver.isLandscape());
        EXPECT_EQ(m_driver.screenSize(), ui::kScreen47Inch);
        EXPECT_FALSE(m_nav->isNavigationBarHidden());
    }
}

TEST_F(StockPageControllerTest, LateAnswersForAnotherSecurityAreDropped) {
    Open({StockPageControllerSecu("600100", 1), StockPageControllerSecu("000200", 0)});
    EZavGgMainViewController& c = Page();
    c.OnInnerFxtSingleClick(StockPageControllerSecu("600100", 1), 4);
    const uint32_t first = Last(4654);
    c.OnFxtDoubleClick();
    c.OnInnerFxtSingleClick(StockPageControllerSecu("000200", 0), 4);
    ASSERT_TRUE(m_fake->Answer(first, StockPageAnswer(KLineData(5))));
    EXPECT_FALSE(c.fxt()->dataFlag) << "the first security's bars are not shown";
    ASSERT_TRUE(m_fake->Answer(Last(4654), StockPageAnswer(KLineData(5))));
    EXPECT_TRUE(c.fxt()->dataFlag);
}

TEST_F(StockPageControllerTest, BackBeforeFirstDisappearanceStopsTheRefresh) {
    ZavNewGGViewController& shell = Open({StockPageControllerSecu("600100", 1)});
    ASSERT_TRUE(m_fake->Answer(Last(4651), StockPageAnswer(QuoteData(10.0f, 10.5f))));
    ASSERT_TRUE(Page().timerRunning());
    auto under = std::make_shared<ui::ViewController>();
    m_nav->setViewControllers({under, m_shell}, false);
    m_driver.RunTurn();
    shell.buttonBack();
    m_driver.RunTurn();
    const size_t quotes = Count(4651);
    for (int i = 0; i < 4; ++i) Advance(5000);
    EXPECT_EQ(Count(4651), quotes);
    EXPECT_FALSE(shell.first()->timerRunning());
    EXPECT_EQ(m_fake->CacheNotifyReceiver().Receiver(), nullptr);
}

size_t CountViews(const ui::View& v) {
    size_t n = 1;
    for (const auto& s : v.subviews()) n += CountViews(*s);
    return n;
}

TEST_F(StockPageControllerTest, AThousandCyclesLeaveNothingBehind) {
    ZavNewGGViewController& shell = Open({StockPageControllerSecu("600100", 1)});
    const Dictionary quote = StockPageAnswer(QuoteData(10.0f, 10.5f));
    const Dictionary minutes = StockPageAnswer(MinuteData(100));
    auto answerAll = [&] {
        while (!m_fake->Pending().empty()) {
            const uint32_t job = m_fake->Pending().front();
            const auto& calls = m_fake->Calls();
            auto it =
                std::find_if(calls.rbegin(), calls.rend(),
                             [&](const FakeSessionMgr::Call& c) { return c.jobNumber == job; });
            m_fake->Answer(job, it->name == "4651"   ? quote
                                : it->name == "4653" ? minutes
                                                     : Dictionary{{"ERR_CODE", 1}});
        }
    };
    answerAll();
    const size_t views = CountViews(*shell.view());
    for (int i = 0; i < 1000; ++i) {
        Advance(5000);
        answerAll();
    }
    EXPECT_EQ(CountViews(*shell.view()), views);
    EXPECT_TRUE(m_fake->Pending().empty());
    EXPECT_EQ(Page().GetCurrentView()->zst()->minuteData().size(), 100u);
    EXPECT_EQ(Count(4651), 1001u) << "one quote request per cycle";
    EXPECT_EQ(Count(4653), 1000u / 12 + 1) << "the minutes once a minute";
}

class Switcher : public quotes::TradeViewSwitcher {
public:
    void SwitchTradeView(int kind, const std::string& code, const std::string& page) override {
        calls.push_back(std::to_string(kind) + " " + code + " " + page);
    }
    std::vector<std::string> calls;
};

TEST_F(StockPageControllerTest, TradeHandOffMessages) {
    Dictionary secu = StockPageControllerSecu("600100", 1);
    secu.Set("JYTARGET", 999);
    auto root = std::make_shared<ui::ViewController>();
    Open({secu});
    m_nav->setViewControllers({root, m_shell}, false);
    m_driver.RunTurn();
    EZavGgMainViewController& c = Page();
    EXPECT_TRUE(c.jySwitchFlag());
    auto trade = std::make_shared<Switcher>();
    m_locator.CenterSetObject(platform::Value(std::static_pointer_cast<platform::Object>(trade)),
                              quotes::kTradeViewKey);
    m_locator.CenterSetObject(platform::Value("x"), quotes::kTradeMainPageKey);
    std::vector<Dictionary> posted;
    auto watch = platform::NotificationCenter::Default().AddObserver(
        this, quotes::kStockPageTradeNotice,
        [&](const platform::Notification& n) { posted.push_back(n.object.Dict()); });

    // The bar's requests go to the trade screen with the code and market.
    c.TradeIt(3);
    c.TradeIt(7);
    ASSERT_EQ(posted.size(), 1u) << "a number past the table names no trade page";
    EXPECT_EQ(posted[0]["MSGTYPE"].StringValue(), "Trade_Cx");
    EXPECT_EQ(posted[0]["ZQDM"].StringValue(), "600100");
    EXPECT_EQ(posted[0]["ZQSETCODE"].IntValue(), 1);

    // A buy from a page opened from trading: the trade view takes the
    // security, the registry entry goes, and 0.5 s later the navigation is
    // back at its root.
    c.OnGgBuy();
    ASSERT_EQ(trade->calls.size(), 1u);
    EXPECT_EQ(trade->calls[0], "0 600100 TM_GGTRADE_BUY");
    EXPECT_FALSE(c.jySwitchFlag());
    EXPECT_TRUE(m_locator.CenterobjectForKey(quotes::kTradeMainPageKey).IsNull());
    Advance(500);
    EXPECT_EQ(m_nav->viewControllers().size(), 1u);
    platform::NotificationCenter::Default().RemoveObserver(this);
}

// The page's first table (its rows of quote, charts and panels).
ui::ScrollView* StockPageMoreMenuTable(ui::View& page) {
    if (page.className() == "TableView") return dynamic_cast<ui::ScrollView*>(&page);
    for (const auto& sub : page.subviews())
        if (ui::ScrollView* found = StockPageMoreMenuTable(*sub)) return found;
    return nullptr;
}

TEST_F(StockPageControllerTest, MoreMenuShowsTwoRowsAndItsRowsClose) {
    Open({StockPageControllerSecu("600100", 1)}, {"GGMORE_OPZXG", "GGMORE_TJTX"});
    EZavGgMainViewController& c = Page();
    EXPECT_EQ(c.popTipView(), nullptr) << "built on first use";
    for (int round = 0; round < 2; ++round) {
        c.More();
        Advance(300);
        quotes::PopTipView* tip = c.popTipView();
        ASSERT_NE(tip, nullptr);
        ASSERT_EQ(m_driver.FindByClass("PopTipView").size(), 1u);
        ui::View& menu = *tip->content();
        EXPECT_EQ(menu.tag(), EZavGgMainViewController::kMoreMenuTag);
        EXPECT_EQ(menu.frame().size, (ui::Size{100, 80})) << "two rows of four show";
        auto* flush = dynamic_cast<ui::Button*>(m_driver.FindByText("更新数据"));
        ASSERT_NE(flush, nullptr);
        EXPECT_EQ(flush->frame(), (ui::Rect{0, 0, 100, 40}));
        for (int tag :
             {EZavGgMainViewController::kMoreBuyTag, EZavGgMainViewController::kMoreSellTag})
            EXPECT_EQ(menu.viewWithTag(tag)->alpha(), 0.0) << "hidden every time, round " << round;
        // It points at the navigation bar's right-hand buttons, under them.
        ui::View* right = m_nav->navigationBar().rightCustomView();
        ASSERT_NE(right, nullptr);
        const ui::Rect anchor = right->convertRectToView(right->bounds(), nullptr);
        EXPECT_TRUE(tip->pointsUp());
        EXPECT_NEAR(tip->frame().y(), anchor.MaxY(), 0.01);
        const double tipX = tip->frame().x() + tip->pointer().frame().MidX();
        EXPECT_GE(tipX, anchor.MinX());
        EXPECT_LE(tipX, anchor.MaxX());
        EXPECT_LE(tip->frame().MaxX(), 375 - quotes::PopTipView::kScreenMargin + 0.01);
        // A tap on the untitled row leaves it open; one elsewhere closes it.
        m_driver.Tap(*menu.viewWithTag(EZavGgMainViewController::kMoreBlankTag));
        Advance(300);
        EXPECT_TRUE(tip->isShown());
        m_driver.Tap(ui::Point{20, 400});
        Advance(300);
        EXPECT_TRUE(m_driver.FindByClass("PopTipView").empty()) << "round " << round;
    }

    // "更新数据" closes the menu and scrolls the page back to its top.
    ui::ScrollView* table = StockPageMoreMenuTable(*c.GetCurrentView());
    ASSERT_NE(table, nullptr);
    table->setContentOffset({0, 120}, false);
    c.More();
    Advance(300);
    m_driver.Tap(*m_driver.FindByText("更新数据"));
    Advance(600);
    EXPECT_TRUE(m_driver.FindByClass("PopTipView").empty());
    EXPECT_EQ(table->contentOffset().y, 0.0);
    // The buy and sell operations only close it.
    c.More();
    Advance(300);
    c.OnBtnBuy();
    Advance(300);
    EXPECT_TRUE(m_driver.FindByClass("PopTipView").empty());
}

TEST_F(StockPageControllerTest, FloatingOrderButtonExpandsAndCollapses) {
    Open({StockPageControllerSecu("600100", 1)});
    EZavGgMainViewController& c = Page();
    // Without the buttons nothing changes and nothing fails.
    c.OnXd();
    c.OnGgCancel();
    auto make = [] { return ui::MakeView<ui::ImageView>(ui::Rect{0, 0, 40, 40}); };
    c.pxdview = make();
    c.pggcancelview = make();
    c.pggbuyview = make();
    c.pggsellview = make();
    c.pggcdview = make();
    c.pzxview = make();
    c.pzxview->setAlpha(0.5);
    const std::vector<ui::View*> four = {c.pggcancelview.get(), c.pggbuyview.get(),
                                         c.pggsellview.get(), c.pggcdview.get()};
    for (bool expanded : {true, false, true}) {
        expanded ? c.OnXd() : c.OnGgCancel();
        EXPECT_EQ(c.pxdview->alpha(), expanded ? 0.0 : 0.9);
        EXPECT_EQ(c.pxdview->isUserInteractionEnabled(), !expanded);
        for (ui::View* v : four) {
            EXPECT_EQ(v->alpha(), expanded ? 0.9 : 0.0) << expanded;
            EXPECT_EQ(v->isUserInteractionEnabled(), expanded);
        }
        EXPECT_EQ(c.pzxview->alpha(), 0.5) << "the list buttons are not the order button's";
    }

    // The embedded trade view collapses: gone, no frame, the page taller.
    c.m_ggjy = ui::MakeView<ui::View>(ui::Rect{0, 400, 375, 100});
    c.m_dropjyview = make();
    const double before = c.GetCurrentView()->frame().height();
    c.OnDropJyView();
    EXPECT_FALSE(c.jyExpandFlag());
    EXPECT_EQ(c.m_ggjy->alpha(), 0.0);
    EXPECT_EQ(c.m_ggjy->frame(), ui::Rect{});
    EXPECT_EQ(c.m_dropjyview->alpha(), 0.0);
    const auto sizes = m_locator.GetPosInfo();
    EXPECT_DOUBLE_EQ(c.GetCurrentView()->frame().height(), before + (sizes ? sizes->GG_JY_H() : 0));
}

TEST_F(StockPageControllerTest, TheShellsTitleAndToggleFollowTheShownPage) {
    const auto list = m_locator.GetZXGProtocol();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->AddZXG(platform::Value(StockPageControllerSecu("000200", 0, "乙"))));
    ZavNewGGViewController& shell =
        Open({StockPageControllerSecu("600100", 1, "甲"),
              StockPageControllerSecu("000200", 0, "乙"), StockPageControllerSecu("600300", 1, "")},
             {"GGMORE_OPZXG"});
    EZavGgMainViewController& c = Page();
    EXPECT_EQ(shell.titleName()->text(), "甲");
    EXPECT_FALSE(shell.zxgShowsListed());
    // A swipe to the second page: the bar names it and its toggle acts on it.
    c.pager()->setContentOffset({c.pager()->bounds().size.width, 0});
    c.scrollViewDidEndDecelerating(*c.pager());
    ASSERT_EQ(c.GetCurrentView()->m_zqcode, "000200");
    EXPECT_EQ(shell.titleName()->text(), "乙");
    EXPECT_EQ(shell.titleCode()->text(), "000200");
    EXPECT_EQ(shell.title(), "乙");
    EXPECT_EQ(shell.setcode(), "0");
    EXPECT_TRUE(shell.zxgShowsListed());
    shell.buttonZXG();
    EXPECT_FALSE(list->IsInZXG(platform::Value(StockPageControllerSecu("000200", 0))));
    EXPECT_FALSE(list->IsInZXG(platform::Value(StockPageControllerSecu("600100", 1))));
    EXPECT_FALSE(shell.zxgShowsListed());
    // The third page came without a name: its code titles it until its
    // quote names it.
    c.selectIndex(2);
    EXPECT_EQ(shell.titleCode()->text(), "600300");
    EXPECT_EQ(shell.title(), "600300");
    // And back on the first page the first security is the shell's again.
    c.selectIndex(0);
    EXPECT_EQ(shell.titleName()->text(), "甲");
    EXPECT_EQ(shell.setcode(), "1");
    shell.buttonZXG();
    EXPECT_TRUE(list->IsInZXG(platform::Value(StockPageControllerSecu("600100", 1))));
}

TEST_F(StockPageControllerTest, RouterOpensALinkedSecurityAndCloseReturns) {
    ZavNewGGViewController& shell =
        Open({StockPageControllerSecu("600100", 1, "甲")}, {"GGMORE_OPZXG", "GGMORE_TJTX"});
    shell.OnPushVC({{"MSGTYPE", "GGVIEW"},
                    {"PARAM0", platform::Array{StockPageControllerSecu("000200", 0, "乙"),
                                               StockPageControllerSecu("600300", 1, "丙")}}});
    ASSERT_NE(shell.second(), nullptr);
    EXPECT_EQ(shell.ShowGGView(), 2u);
    EXPECT_EQ(shell.second()->PageCount(), 2u);
    EXPECT_EQ(shell.first()->view()->alpha(), 0.0);
    EXPECT_EQ(shell.titleCode()->text(), "000200");
    EXPECT_EQ(shell.setcode(), "0");
    EXPECT_FALSE(shell.closeButton()->isHidden());
    EXPECT_EQ(m_fake->CacheNotifyReceiver().pageID, shell.second()->PageId());
    // Unknown types and an empty list change nothing.
    shell.OnPushVC({{"MSGTYPE", "QUIT_SDJY"}});
    shell.OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", platform::Array{}}});
    EXPECT_EQ(shell.ShowGGView(), 2u);

    shell.buttonClose();
    EXPECT_EQ(shell.ShowGGView(), 1u);
    EXPECT_EQ(shell.second(), nullptr);
    EXPECT_TRUE(shell.secu2().Empty()) << "the closed security is cleared";
    EXPECT_EQ(shell.setcode(), "1");
    EXPECT_EQ(shell.titleCode()->text(), "600100");
    EXPECT_TRUE(shell.closeButton()->isHidden());
    EXPECT_EQ(shell.first()->view()->alpha(), 1.0);
    EXPECT_EQ(m_fake->CacheNotifyReceiver().pageID, shell.first()->PageId());
    shell.buttonClose();
    EXPECT_EQ(shell.ShowGGView(), 1u);
}

TEST_F(StockPageControllerTest, SelfSelectedToggleShowsWhatTheListHolds) {
    ZavNewGGViewController& shell = Open({StockPageControllerSecu("600100", 1)}, {"GGMORE_OPZXG"});
    ASSERT_NE(shell.zxgButton(), nullptr);
    const auto list = m_locator.GetZXGProtocol();
    ASSERT_TRUE(list);
    shell.buttonZXG();
    EXPECT_TRUE(shell.zxgShowsListed());
    shell.buttonZXG();
    EXPECT_FALSE(shell.zxgShowsListed());
    // A full list refuses the add: the toggle keeps showing "add".
    for (int i = 0;
         list->AddZXG(platform::Value(StockPageControllerSecu(std::to_string(300000 + i), 0)));
         ++i) {
    }
    shell.buttonZXG();
    EXPECT_FALSE(list->IsInZXG(platform::Value(StockPageControllerSecu("600100", 1))));
    EXPECT_FALSE(shell.zxgShowsListed());
}

TEST_F(StockPageControllerTest, MoreMenuOpensAndClosesWithItsRows) {
    ZavNewGGViewController& shell =
        Open({StockPageControllerSecu("600100", 1)}, {"GGMORE_OPZXG", "GGMORE_TJTX"});
    ASSERT_NE(shell.menu(), nullptr);
    EXPECT_EQ(shell.zxgButton(), nullptr);
    shell.btnMoreClick();
    EXPECT_TRUE(shell.isMenuOpened());
    EXPECT_DOUBLE_EQ(shell.menu()->frame().size.height, 88);
    shell.btnMoreClick();
    EXPECT_FALSE(shell.isMenuOpened());
    EXPECT_DOUBLE_EQ(shell.menu()->frame().size.height, 0);
    // The mask is made once and reused.
    shell.showMaskView();
    shell.showMaskView();
    ASSERT_NE(shell.maskView(), nullptr);
    EXPECT_EQ(shell.maskView()->alpha(), 0.5);
    shell.hideMaskView();
    m_driver.AdvanceClock(600);
    EXPECT_EQ(shell.maskView()->alpha(), 0.0);
}

// The menu holds a row for each of the layout's items, in its order: the
// self-selected toggle, the reminder and the five shares. Every row but the
// first starts with a divider; the open menu has a border and a shadow to
// stand off the page's header under it. A share row closes the menu and
// hands a picture of the page, named for the security, to the kits.
TEST_F(StockPageControllerTest, MoreMenuRowsFollowTheLayoutAndTheSharesReachTheKits) {
    const std::vector<std::string> ids = {"GGMORE_OPZXG",   "GGMORE_TJTX",   "GGMORE_FXDQQ",
                                          "GGMORE_FXDQQKJ", "GGMORE_FXDPYQ", "GGMORE_FXDWX",
                                          "GGMORE_FXDWB"};
    ZavNewGGViewController& shell = Open({StockPageControllerSecu("600100", 1, "甲")}, ids);
    shell::RecordingSocialPlatform kits;
    quotes::AddShareRows(shell, kits);
    ASSERT_NE(shell.menu(), nullptr);
    EXPECT_FALSE(shell.menu()->shadow().IsVisible()) << "no shadow while closed";
    shell.btnMoreClick();
    Advance(300);
    ui::View& menu = *shell.menu();
    EXPECT_DOUBLE_EQ(menu.frame().size.height, 44.0 * double(ids.size()));
    EXPECT_GT(menu.borderWidth(), 0);
    EXPECT_TRUE(menu.shadow().IsVisible());
    const std::vector<std::string> titles = {"添加自选",     "添加提醒",     "分享到QQ",
                                             "分享到QQ空间", "分享到朋友圈", "分享到微信",
                                             "分享到微博"};
    ASSERT_EQ(menu.subviews().size(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        auto* row = dynamic_cast<ui::Button*>(menu.subviews()[i].get());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->titleForState(ui::kControlStateNormal), titles[i]);
        EXPECT_DOUBLE_EQ(row->frame().y(), 44.0 * double(i));
        const bool divided =
            std::any_of(row->subviews().begin(), row->subviews().end(), [](const ui::ViewPtr& v) {
                return v->frame() == ui::Rect{0, 0, 150, 0.5};
            });
        EXPECT_EQ(divided, i > 0) << titles[i] << ": the divider";
    }

    m_driver.Tap(*m_driver.FindByText("分享到微信"));
    Advance(300);
    EXPECT_FALSE(shell.isMenuOpened());
    ASSERT_EQ(kits.shares.size(), 1u);
    EXPECT_EQ(kits.shares[0].title, "甲");
    EXPECT_EQ(kits.shares[0].description, "甲详情界面");
    EXPECT_EQ(kits.shares[0].scene, 0);
    EXPECT_FALSE(kits.shares[0].image.empty()) << "the page's picture";
    for (const char* title : {"分享到朋友圈", "分享到QQ", "分享到微博"}) {
        shell.btnMoreClick();
        Advance(300);
        m_driver.Tap(*m_driver.FindByText(title));
        Advance(300);
    }
    ASSERT_EQ(kits.shares.size(), 2u);
    EXPECT_EQ(kits.shares[1].scene, 1);
    EXPECT_EQ(kits.qqShares.size(), 1u);
    EXPECT_EQ(kits.weiboShares.size(), 1u);
    EXPECT_FALSE(menu.shadow().IsVisible());
}

}  // namespace
