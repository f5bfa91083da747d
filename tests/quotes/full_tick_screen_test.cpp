// The full tick list: its request byte for byte, the registry key while it
// is shown, answers into the table (error, empty and cut answers), one
// request at a time, refused requests, rows and their colours, scrolling
// through a long list with reused rows, and the stock page's panel that
// opens it.
#include "full_tick_screen.h"

#include <algorithm>
#include <cstring>

#include "../shell_screens/screen_fixture.h"
#include "stock_page_controller.h"
#include "stock_page_screen.h"
#include "stock_page_view.h"
#include "tick_panel.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace {

using platform::Data;

Data TickData(int n, uint32_t volume = 300, int16_t announced = -1) {
    Data d(39 + 18 * size_t(n), 0);
    const int16_t count = announced >= 0 ? announced : int16_t(n);
    d[29] = uint8_t(count);
    d[30] = uint8_t(uint16_t(count) >> 8);
    for (int i = 0; i < n; ++i) {
        const size_t at = 39 + 18 * size_t(i);
        const int32_t second = 34200 + i;
        std::memcpy(&d[at], &second, 4);
        const float price = 10.0f + 0.01f * float(i % 3);
        std::memcpy(&d[at + 4], &price, 4);
        std::memcpy(&d[at + 8], &volume, 4);
    }
    return d;
}

platform::Dictionary FullTickScreenAnswer(Data data, int err = 0) {
    return {{"ERR_CODE", err}, {"KEY_DATA", platform::Value(std::move(data))}};
}

platform::Array Security(const std::string& code = "600001", int setcode = 1,
                         const std::string& name = "样本股份") {
    return {platform::Dictionary{{"ZQCODE", code},
                                 {"ZQNAME", name},
                                 {"ZQSETCODE", setcode},
                                 {"TARGET", 0},
                                 {"CLOSEP", "10.00"},
                                 {"XSFLAG", "2"}}};
}

class LockIndex : public quotes::Level2LockIndex {
public:
    int64_t GetLockIndex() override { return 7; }
};

class FullTickScreenTest : public ScreenTest {
protected:
    std::shared_ptr<quotes::ZavFullTickController> Show(const platform::Array& list) {
        auto screen = quotes::MakeFullTickScreen(m_locator, platform::Value(list));
        if (!screen) return nullptr;
        m_nav = std::make_shared<ui::NavigationController>(screen);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        return screen;
    }
    std::vector<FakeSessionMgr::Call> Requests() const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == "4655") out.push_back(c);
        return out;
    }
    uint32_t Last() const { return Requests().back().jobNumber; }
    std::shared_ptr<ui::NavigationController> m_nav;
};

TEST_F(FullTickScreenTest, AsksForAThousandTicksFromTheStartEachTimeItAppears) {
    platform::Array list = Security(std::string(25, '7'));
    auto screen = Show(list);
    ASSERT_TRUE(screen);
    const auto calls = Requests();
    ASSERT_EQ(calls.size(), 1u);
    const std::string& b = calls[0].body;
    ASSERT_EQ(b.size(), 46u);
    EXPECT_EQ(uint8_t(b[0]) | uint8_t(b[1]) << 8, 4655);
    EXPECT_EQ(uint8_t(b[2]), 1);
    EXPECT_EQ(b.substr(4, 22), std::string(22, '7'));  // cut, no terminator
    EXPECT_EQ(b.substr(26, 8), std::string(8, '\0'));  // start 0
    EXPECT_EQ(uint8_t(b[34]) | uint8_t(b[35]) << 8, 1000);
    EXPECT_EQ(calls[0].sessionType, 0);
    EXPECT_TRUE(calls[0].cacheOptions.empty());
    EXPECT_TRUE(screen->loading());
    EXPECT_TRUE(screen->spinner()->isAnimating());
    EXPECT_TRUE(m_locator.CenterobjectForKey("ZavTickView_0").IsObject());

    // A refresh while the answer is out is dropped.
    screen->OnTime();
    EXPECT_EQ(Requests().size(), 1u);
    ASSERT_TRUE(m_fake->Answer(Last(), FullTickScreenAnswer(TickData(30))));
    EXPECT_FALSE(screen->loading());
    EXPECT_FALSE(screen->spinner()->isAnimating());
    EXPECT_EQ(screen->ticks().size(), 30u);
    EXPECT_EQ(screen->table()->numberOfRowsInSection(0), 30);
}

TEST_F(FullTickScreenTest, ErrorEmptyCutAndRefusedAnswers) {
    auto screen = Show(Security());
    ASSERT_TRUE(m_fake->Answer(Last(), FullTickScreenAnswer(TickData(5))));
    ASSERT_EQ(screen->ticks().size(), 5u);
    struct Case {
        const char* what;
        platform::Dictionary answer;
        size_t rows;
    };
    Data cut = TickData(5);
    cut.resize(cut.size() - 1);
    const Case cases[] = {
        {"error", FullTickScreenAnswer(Data{}, 3), 5},
        {"no data", platform::Dictionary{{"ERR_CODE", 0}}, 5},
        {"cut", FullTickScreenAnswer(cut), 5},
        {"negative count", FullTickScreenAnswer(TickData(0, 0, 0)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->OnTime();
        ASSERT_TRUE(screen->loading());
        ASSERT_TRUE(m_fake->Answer(Last(), c.answer));
        EXPECT_FALSE(screen->loading());
        EXPECT_EQ(screen->ticks().size(), c.rows);
    }
    m_fake->SetAccept(0);
    screen->OnTime();
    EXPECT_FALSE(screen->loading());
    EXPECT_FALSE(screen->spinner()->isAnimating());
}

// A list without ticks is not a blank page: once the answer (or a refused
// request) leaves it empty, the column titles and a line saying so are
// drawn; ticks arriving later take their place.
TEST_F(FullTickScreenTest, AnEmptyListShowsColumnTitlesAndALineSayingSo) {
    auto drawn = [this] {
        const std::vector<std::string> texts = m_driver.Record()->Texts();
        auto has = [&](const char* t) {
            return std::find(texts.begin(), texts.end(), t) != texts.end();
        };
        return has("时间") && has("价格") && has("成交量") && has(quotes::kNoTicksText);
    };
    struct Case {
        const char* what;
        platform::Dictionary answer;  // empty: the request is refused
    };
    const Case cases[] = {
        {"no ticks", FullTickScreenAnswer(TickData(0))},
        {"an error before any ticks", FullTickScreenAnswer(Data{}, 3)},
        {"refused", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_fake->SetAccept(c.answer.Empty() ? 0 : 1);
        auto screen = Show(Security());
        ASSERT_TRUE(screen);
        if (!c.answer.Empty()) {
            // Waiting for the answer: the spinner, no verdict yet.
            EXPECT_FALSE(drawn());
            ASSERT_TRUE(m_fake->Answer(Last(), c.answer));
        }
        m_driver.RunTurn();
        EXPECT_TRUE(drawn());
        EXPECT_TRUE(screen->ticks().empty());
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
    m_fake->SetAccept(1);
    auto screen = Show(Security());
    ASSERT_TRUE(m_fake->Answer(Last(), FullTickScreenAnswer(TickData(0))));
    m_driver.RunTurn();
    ASSERT_TRUE(drawn());
    screen->OnTime2();
    ASSERT_TRUE(m_fake->Answer(Last(), FullTickScreenAnswer(TickData(3))));
    m_driver.RunTurn();
    EXPECT_FALSE(drawn());
    EXPECT_EQ(screen->table()->numberOfRowsInSection(0), 3);
}

TEST_F(FullTickScreenTest, RegistryKeyFollowsTheLockIndexAndAnEmptyListOpensNothing) {
    m_locator.CenterSetObject(
        platform::Value(std::shared_ptr<platform::Object>(std::make_shared<LockIndex>())),
        quotes::kLevel2ComponentKey);
    auto screen = Show(Security());
    EXPECT_EQ(screen->lockIndex(), 7);
    EXPECT_TRUE(m_locator.CenterobjectForKey("ZavTickView_7").IsObject());
    screen->viewDidDisappear(false);
    EXPECT_TRUE(m_locator.CenterobjectForKey("ZavTickView_7").IsNull());
    EXPECT_EQ(quotes::MakeFullTickScreen(m_locator, platform::Value(platform::Array{})), nullptr);
}

TEST_F(FullTickScreenTest, BackButtonShowsTheSkinsPictureFittedAndPops) {
    auto home = std::make_shared<ui::ViewController>();
    auto screen = Show(Security());
    m_nav->setViewControllers({home, screen}, false);
    m_driver.RunTurn();
    const auto& item = screen->navigationItem().leftBarButtonItem;
    ASSERT_TRUE(item);
    auto* button = dynamic_cast<ui::Button*>(item->customView.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frame().size, (ui::Size{40, 40}));
    // The skin's pictures are larger than the 20-point square the button's
    // insets leave them.
    for (ui::ControlState state : {ui::kControlStateNormal, ui::kControlStateSelected}) {
        const ui::ImagePtr picture = button->imageForState(state);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), (ui::Size{20, 20}));
    }
    m_driver.Tap(*button);
    m_driver.RunTurn();
    EXPECT_EQ(m_nav->topViewController(), home.get());
}

TEST_F(FullTickScreenTest, RowsShowTimePriceVolumeAndMarkAndScrollWithReusedCells) {
    auto screen = Show(Security());
    Data d = TickData(1000, 600);
    // Row 0 a sell of 400 shares.
    const uint32_t small = 400;
    std::memcpy(&d[39 + 8], &small, 4);
    d[39 + 16] = 1;
    ASSERT_TRUE(m_fake->Answer(Last(), FullTickScreenAnswer(d)));
    ui::TableView* table = screen->table();
    table->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::kTop, false);
    m_driver.RunTurn();
    ui::TableViewCell* first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    auto label = [](ui::View* cell, int tag) {
        for (const auto& v : cell->subviews())
            if (v->tag() == tag) return static_cast<ui::Label*>(v.get());
        return static_cast<ui::Label*>(nullptr);
    };
    EXPECT_EQ(label(first, 101)->text(), "09:30");
    EXPECT_EQ(label(first, 102)->text(), "10.00");
    EXPECT_EQ(label(first, 103)->text(), "400");
    EXPECT_EQ(label(first, 104)->text(), "S");
    const ui::Color purple = ui::Color::FromRgb(192 / 255.0, 0, 192 / 255.0, 1);
    EXPECT_NE(label(first, 103)->textColor(), purple);
    // Scrolling down to the end reuses rows: never more cells than a screen
    // holds, and large volumes turn purple in a reused row.
    const size_t screenRows = size_t(table->bounds().height() / 20) + 2;
    for (int row = 0; row < 1000; row += 40) {
        table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::kTop, false);
        m_driver.RunTurn();
        EXPECT_LE(table->visibleCells().size(), screenRows);
    }
    table->scrollToRowAtIndexPath({0, 999}, ui::TableViewScrollPosition::kBottom, false);
    m_driver.RunTurn();
    ui::TableViewCell* last = table->cellForRowAtIndexPath({0, 999});
    ASSERT_NE(last, nullptr);
    EXPECT_GT(last->reuseCount(), 0);
    EXPECT_EQ(label(last, 103)->textColor(), purple);
}

TEST_F(FullTickScreenTest, ThePagesPanelOpensTheListWithCloseAndDecimals) {
    auto page = std::make_shared<quotes::EZavGgMainView>(ui::Rect{0, 0, 375, 600}, "600001",
                                                         "样本股份", 1, 0, m_locator);
    std::vector<platform::Dictionary> messages;
    page->vcdelegate = [&](const platform::Dictionary& m) { messages.push_back(m); };
    ASSERT_NE(page->tickPanel(), nullptr);
    page->tickPanel()->OnClickTick();
    ASSERT_FALSE(messages.empty());
    const platform::Dictionary& m = messages.back();
    EXPECT_EQ(m["MSGTYPE"].StringValue(), "HQ_TICK");
    ASSERT_EQ(m["PARAM0"].Elements().size(), 1u);
    const platform::Dictionary& s = m["PARAM0"].Elements()[0].Dict();
    EXPECT_EQ(s["ZQCODE"].StringValue(), "600001");
    EXPECT_TRUE(s.Contains("CLOSEP"));
    EXPECT_TRUE(s.Contains("XSFLAG"));
    // The list the message names opens.
    EXPECT_NE(quotes::MakeFullTickScreen(m_locator, m["PARAM0"]), nullptr);
}

}  // namespace

namespace {

TEST_F(FullTickScreenTest, TheStockPageShowsItsPanelAndPushesTheListOnATap) {
    shell::ScreenRegistry screens;
    quotes::RegisterStockPagePanelScreens(screens, m_locator);
    quotes::ZavNewGGViewController::Options options;
    options.screens = &screens;
    auto page = quotes::MakeStockPage(m_locator,
                                      platform::Value(platform::Array{platform::Dictionary{
                                          {"ZQCODE", "600001"}, {"ZQSETCODE", 1}, {"TARGET", 0}}}),
                                      options);
    m_nav = std::make_shared<ui::NavigationController>(page);
    ui::ViewController::SetRootViewController(m_driver, m_nav);
    m_driver.RunTurn();
    quotes::EZavGgMainView* shown = page->shown()->GetCurrentView();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->tickPanel(), nullptr);
    EXPECT_TRUE(shown->tickPanel()->isDescendantOfView(page->view()));
    shown->tickPanel()->OnClickTick();
    m_driver.AdvanceClock(600);
    EXPECT_NE(dynamic_cast<quotes::ZavFullTickController*>(m_nav->topViewController()), nullptr);
}

}  // namespace
