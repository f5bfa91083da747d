// The stock page's table and tabs: the first row's height and the chart's
// width at the screen classes, the list domain of configured grids, the
// chart keys and entry kinds of the tab file, the information pages'
// addresses (only pages under home/ or https, values escaped); on the fake
// session manager the sections and header titles per tab file, the chart
// tabs' charts and requests, the minute-period list, the side panel and the
// information list's first fill.
#include "stock_page_table.h"

#include <cstring>

#include "../shell_screens/screen_fixture.h"
#include "kline_answer.h"
#include "page_tab_bar.h"
#include "page_tabs.h"
#include "position_info.h"
#include "ranking_list_screen.h"
#include "stock_page_records.h"
#include "stock_page_view.h"
#include "ui/recording_context.h"
#include "zav_header_helpers.h"

namespace {

using quotes::EZavGgMainView;

TEST(StockPageTableLayout, TopRowHeightsAndChartWidthsByScreenClass) {
    core::PositionInfo p;
    p.setGGBAR_Height(30);
    p.setGGK_Height(200.5f);
    const struct {
        quotes::TopRowLayout layout;
        int height;
    } rows[] = {
        {{100, false, true, true, true, 600}, 330},     // compact: the chart row only
        {{100, false, false, false, false, 600}, 330},  // no bid/ask area counted
        {{100, false, false, true, false, 600}, 531},   // a bid/ask area as tall as the chart
        {{100, false, false, true, true, 600}, 545},    // level-2 A-share: 215 points
        {{100, true, false, true, true, 600.7}, 600},   // the chart fills the page
        {{0, false, true, false, false, 0}, 230},       // no header: the bar still counts
    };
    for (const auto& r : rows)
        EXPECT_EQ(quotes::StockPageTopRowHeight(p, r.layout), r.height) << r.height;

    using platform::InterfaceIdiom;
    const struct {
        platform::MainScreen screen;
        double W;
        bool compact, index;
        double width;
    } charts[] = {
        {{InterfaceIdiom::kPhone, 320, 568}, 320, true, false, 192},
        {{InterfaceIdiom::kPhone, 414, 736}, 414, true, false, 263.4},
        {{InterfaceIdiom::kPhone, 375, 667}, 375, true, false, 240},
        {{InterfaceIdiom::kPad, 768, 1024}, 768, true, false, 475.8},
        {{InterfaceIdiom::kPhone, 375, 667}, 375, true, true, 375},
        {{InterfaceIdiom::kPhone, 375, 667}, 375, false, false, 375},
    };
    for (const auto& c : charts)
        EXPECT_DOUBLE_EQ(quotes::StockPageChartWidth(c.W, c.compact, c.index, c.screen), c.width)
            << c.screen.width;
}

TEST(StockPageTableLayout, ConfiguredGridDomainsCompareWholeCodes) {
    const struct {
        const char* code;
        long setcode;
        int32_t domain;
    } cases[] = {
        {"399001", 0, 30001},
        {"600000", 1, 31000},
        {"880301", 1, 20301},
        {"880301", 0, 20301},
        {"600880", 1, 31880},  // "880" inside a share's code is no sector
        {"08800", 2, 0},
        {"12", 0, 30000},
        {"00700", 31, 0},
        // A number that would take the domain past the 32-bit range gives
        // none; one just inside it counts.
        {"8802147483647", 1, 0},
        {"8802147463647", 1, INT32_MAX},
        {"60099999999999999999999", 1, 0},
        {"600-2147483648", 0, INT32_MIN + 30000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quotes::ConfiguredGridDomain(c.code, c.setcode), c.domain) << c.code;
}

TEST(PageTabs, ChartKeysAndEntryKinds) {
    const struct {
        const char* key;
        quotes::ChartTab tab;
        int period;
    } keys[] = {
        {"LAB_ZST", quotes::ChartTab::kIntraday, -1},
        {"LAB_FXT_DUORZST", quotes::ChartTab::kFiveDay, -1},
        {"LAB_FXT_5", quotes::ChartTab::kKLine, 0},
        {"LAB_FXT_15", quotes::ChartTab::kKLine, 1},
        {"LAB_FXT", quotes::ChartTab::kKLine, 4},
        {"LAB_FXT_Z", quotes::ChartTab::kKLine, 5},
        {"LAB_FXT_Y", quotes::ChartTab::kKLine, 6},
        {"LAB_XXPK", quotes::ChartTab::kLevelsAndTicks, -1},
        {"dayk", quotes::ChartTab::kNone, -1},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(quotes::ChartTabOf(k.key).tab, k.tab) << k.key;
        EXPECT_EQ(quotes::ChartTabOf(k.key).period, k.period) << k.key;
    }
    core::EZavSegDict e;
    e.boemaction = true;
    e.bcfgflag = true;
    EXPECT_EQ(quotes::InfoTabOf(e), quotes::InfoTab::kNative);
    e.boemaction = false;
    EXPECT_EQ(quotes::InfoTabOf(e), quotes::InfoTab::kGrid);
    e.bcfgflag = false;
    e.ntypeid = -1;
    EXPECT_EQ(quotes::InfoTabOf(e), quotes::InfoTab::kPlainPage);
    e.ntypeid = 0;
    EXPECT_EQ(quotes::InfoTabOf(e), quotes::InfoTab::kInfoList);
    e.html = "zx/f10.html";
    EXPECT_EQ(quotes::InfoTabOf(e), quotes::InfoTab::kTypedPage);

    for (const char* breed : {"JYSZS", "BKZS", "FOREZS", "MGGG", "SIMPLEMG"})
        EXPECT_TRUE(quotes::IsIndexBreed(breed)) << breed;
    for (const char* breed : {"ABGG", "HKGG", "JYSJJ", "NONE"})
        EXPECT_FALSE(quotes::IsIndexBreed(breed)) << breed;
}

TEST(PageTabs, FirstGroupHeightAfterLoading) {
    core::EZavSegDict list, grid, typed;
    list.ntypeid = 1;
    grid.bcfgflag = true;
    typed.ntypeid = 2;
    typed.html = "zx/f10.html";
    using Groups = std::array<std::vector<core::EZavSegDict>, 4>;
    EXPECT_EQ(quotes::FirstGroupHeight(Groups{}, 264), 264);
    EXPECT_EQ(quotes::FirstGroupHeight(Groups{{{}, {list}, {grid}, {}}}, 264), 631);
    EXPECT_EQ(quotes::FirstGroupHeight(Groups{{{}, {list}, {}, {grid}}}, 264), 631);
    EXPECT_EQ(quotes::FirstGroupHeight(Groups{{{}, {typed}, {grid}, {}}}, 264), 290);
    EXPECT_EQ(quotes::FirstGroupHeight(Groups{{{grid}, {list}, {}, {}}}, 264), 264);
}

class StockPageTableTest : public ScreenTest {
protected:
    void WriteTabs(const std::string& breed, const std::string& nodes) {
        WriteAt(Home("config/breedlable_" + breed + ".xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Nodes>" + nodes + "</Nodes>");
    }
    std::shared_ptr<EZavGgMainView> Open(const std::string& code, int setcode) {
        page = std::make_shared<EZavGgMainView>(ui::Rect{0, 0, 375, 603}, code, "样本股份", setcode,
                                                0, m_locator);
        page->m_pageid = 7;
        host = std::make_shared<ui::ViewController>();
        host->view()->addSubview(page);
        ui::ViewController::SetRootViewController(m_driver, host);
        m_driver.RunTurn();
        return page;
    }
    size_t CallsOf(uint16_t job) const {
        size_t n = 0;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == std::to_string(job)) ++n;
        return n;
    }
    // The request number of the last request of a job.
    uint32_t LastOf(uint16_t job) const {
        uint32_t last = 0;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == std::to_string(job)) last = c.jobNumber;
        return last;
    }
    bool AnswerBars(uint32_t request, std::vector<uint8_t> bars) {
        return m_fake->Answer(request,
                              {{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(std::move(bars))}});
    }
    std::shared_ptr<EZavGgMainView> page;
    std::shared_ptr<ui::ViewController> host;
};

constexpr char kChartTabs[] =
    "<FxNodes><Menu Name='分时' ShowType='1' Action='LAB_ZST'/>"
    "<Menu Name='五日' ShowType='1' Action='LAB_FXT_DUORZST'/>"
    "<Menu Name='日K' ShowType='3' Action='LAB_FXT'/>"
    "<Menu Name='周K' ShowType='3' Action='LAB_FXT_Z'/></FxNodes>";

TEST(PageTabs, AddressesStayUnderHomeOrHttpsWithEscapedValues) {
    const std::string caches = "/c";
    EXPECT_EQ(quotes::TypedPageAddress(caches, "https://h.example/f10.html", 12, "600000", 1),
              "https://h.example/f10.html?typeid=12&code=600000&setcode=1&shownum=5&digest=1");
    EXPECT_EQ(quotes::TypedPageAddress(caches, "http://h.example/f10.html", 12, "600000", 1),
              std::nullopt);
    EXPECT_EQ(quotes::TypedPageAddress(caches, "https://h/x", 1, "60&0 1", 0),
              "https://h/x?typeid=1&code=60%260%201&setcode=0&shownum=5&digest=1");
    for (const char* bad : {"../x.html", "zx/../../x.html", "/etc/passwd", "file:/x"})
        EXPECT_EQ(quotes::MainPageAddress(caches, bad), std::nullopt) << bad;
    EXPECT_EQ(quotes::MainPageAddress(caches, ""), std::nullopt);
}

TEST_F(StockPageTableTest, SectionsHeadersAndTheFirstInformationEntry) {
    WriteTabs("ABGG", std::string(kChartTabs) +
                          "<Cw1Nodes><Menu Name='新闻' TypeID='7'/>"
                          "<Menu Name='公告' TypeID='8'/></Cw1Nodes>"
                          "<Cw2Nodes><Menu Name='财务' Webpage='f10/finance.html'/></Cw2Nodes>");
    Open("600100", 1);
    ASSERT_NE(page->m_TVContainer, nullptr);
    EXPECT_EQ(page->m_TVContainer->numberOfSections(), 3);
    ASSERT_NE(page->m_xxdlseg, nullptr);
    EXPECT_EQ(page->m_xxdlseg->titles(), (std::vector<std::string>{"新闻", "公告"}));
    // The list entry asks for its type at once; the list shows, its page not.
    EXPECT_EQ(CallsOf(4630), 1u);
    ASSERT_NE(page->m_xxdltable, nullptr);
    EXPECT_EQ(page->m_xxdltable->alpha(), 1.0);
    EXPECT_EQ(page->m_xxdlweb->alpha(), 0.0);
    page->m_TVContainer->scrollToRowAtIndexPath({2, 0}, ui::TableViewScrollPosition::kTop, false);
    m_driver.RunTurn();
    ASSERT_NE(page->m_web3, nullptr);
    EXPECT_EQ(page->m_web3->address(), m_caches + "/home/webApp/app/mainhtml/f10/finance.html");
    // Chart tabs with "日K": one more segment under the minute label.
    ASSERT_NE(page->m_fxzstseg, nullptr);
    EXPECT_EQ(page->m_fxzstseg->numberOfSegments(), 5);
    ASSERT_NE(page->m_fxzstseg->viewWithTag(909), nullptr);
    const auto sizes = m_locator.GetPosInfo();
    const auto& rows = *page->m_TVContainer;
    EXPECT_EQ(rows.rectForRowAtIndexPath({1, 0}).size.height, page->m_height2);
    EXPECT_EQ(rows.rectForHeaderInSection(1).size.height, sizes->GGBAR_Height());
    EXPECT_EQ(rows.rectForHeaderInSection(0).size.height, 0);

    // Choosing the second information tab asks for its type.
    page->m_xxdlseg->setSelectedSegmentIndex(1);
    EXPECT_EQ(CallsOf(4630), 2u);
}

TEST_F(StockPageTableTest, ATapOnAnInformationTabSurvivesAReloadUnderTheFinger) {
    // The sections reload while their pages load (their heights change);
    // a tab tapped meanwhile must still be chosen, so its bar stays in the
    // tree across the reload instead of moving to a new header.
    WriteTabs("ABGG", std::string(kChartTabs) +
                          "<Cw1Nodes><Menu Name='新闻' TypeID='7'/>"
                          "<Menu Name='公告' TypeID='8'/></Cw1Nodes>");
    Open("600100", 1);
    ASSERT_NE(page->m_xxdlseg, nullptr);
    ui::View* header = page->m_xxdlseg->superview();
    const ui::Point p =
        page->m_xxdlseg->convertPointToView(page->m_xxdlseg->segmentRect(1).Center(), nullptr);
    m_driver.TouchDown(1, p);
    page->m_TVContainer->reloadData();
    m_driver.RunTurn();
    m_driver.TouchUp(1, p);
    m_driver.RunTurn();
    EXPECT_EQ(page->m_xxdlseg->superview(), header);
    EXPECT_EQ(page->m_xxdlseg->selectedSegmentIndex(), 1);
}

TEST_F(StockPageTableTest, EmptyGroupsLeaveOnlyTheQuoteAndChartRow) {
    WriteTabs("ABGG", "<FxNodes/>");
    Open("600100", 1);
    EXPECT_EQ(page->m_TVContainer->numberOfSections(), 1);
    EXPECT_EQ(page->m_fxzstseg, nullptr);
    EXPECT_EQ(CallsOf(4630), 0u);
    // A typed page first: the list hides and the page's height is 290.
    WriteTabs("HKGG", "<Cw1Nodes><Menu Name='F10' TypeID='12' Webpage='zx/f10.html'/></Cw1Nodes>");
    Open("00700", 31);
    EXPECT_EQ(page->m_height2, 290);
    EXPECT_EQ(page->m_xxdltable->alpha(), 0.0);
    EXPECT_EQ(
        page->m_xxdlweb->address(),
        m_caches +
            "/home/webApp/app/zx/f10.html?typeid=12&code=00700&setcode=31&shownum=5&digest=1");
}

TEST_F(StockPageTableTest, ChartTabsShowTheirChartAndRequestItsData) {
    WriteTabs("ABGG", kChartTabs);
    Open("600100", 1);
    auto& bar = *page->m_fxzstseg;
    const size_t klines = CallsOf(4654);
    bar.setSelectedSegmentIndex(2);  // 日K
    EXPECT_EQ(page->fxt()->alpha(), 1.0);
    EXPECT_EQ(page->zst()->alpha(), 0.0);
    EXPECT_EQ(page->fxt()->periodIndex, 4);
    EXPECT_EQ(CallsOf(4654), klines + 1);
    // Compact mode: no side panel beside a K-line chart.
    EXPECT_EQ(page->m_etick->alpha(), 0.0);
    EXPECT_EQ(page->m_pkmxseg->alpha(), 0.0);

    const size_t fiveDays = CallsOf(4670);
    bar.setSelectedSegmentIndex(1);  // 五日
    EXPECT_TRUE(page->zst()->m_bduorzst);
    EXPECT_EQ(CallsOf(4670), fiveDays + 1);

    const size_t minutes = CallsOf(4653), levels = CallsOf(4650);
    bar.setSelectedSegmentIndex(0);  // back to one day
    EXPECT_FALSE(page->zst()->m_bduorzst);
    EXPECT_EQ(CallsOf(4653), minutes + 1);
    EXPECT_EQ(page->m_etick->alpha(), 1.0);  // the bid/ask side panel returns
    EXPECT_EQ(CallsOf(4650), levels + 1);

    // The tick side of the switch stays chosen across chart tabs.
    page->m_pkmxseg->setSelectedSegmentIndex(1);
    EXPECT_EQ(page->m_npkmxindex, 1);
    bar.setSelectedSegmentIndex(2);
    bar.setSelectedSegmentIndex(0);
    EXPECT_EQ(page->m_etick3->alpha(), 1.0);
    EXPECT_EQ(page->m_etick->alpha(), 0.0);

    // A refresh within a minute of the intraday request: only the panel.
    const size_t before = CallsOf(4653), ticks = CallsOf(4655);
    m_driver.AdvanceClock(30000);
    page->segmentAction11();
    EXPECT_EQ(CallsOf(4653), before);
    EXPECT_EQ(CallsOf(4655), ticks + 1);
}

TEST_F(StockPageTableTest, AChartTabShowsOnlyTheBarsOfItsOwnPeriod) {
    using test_kline::KLineData;
    WriteTabs("ABGG", kChartTabs);
    Open("600100", 1);
    auto& bar = *page->m_fxzstseg;
    auto& calc = page->fxt()->calc();
    bar.setSelectedSegmentIndex(2);  // 日K
    const uint32_t days = LastOf(4654);
    ASSERT_TRUE(AnswerBars(days, KLineData(30, 20261101)));
    ASSERT_EQ(calc.m_ReadNum, 30);
    // A refresh of the day bars is still under way when the user picks 周K.
    page->FetchFxtInfo(false, 0);
    const uint32_t dayRefresh = LastOf(4654);
    bar.setSelectedSegmentIndex(3);  // 周K
    EXPECT_EQ(page->fxt()->periodIndex, 5);
    EXPECT_EQ(calc.m_ReadNum, 0);  // the chart, not only the page, starts anew
    const uint32_t weeks = LastOf(4654);
    ASSERT_NE(weeks, dayRefresh);
    // The week answer replaces the day bars whole.
    ASSERT_TRUE(AnswerBars(weeks, KLineData(8, 20260901, 7, 50.0f)));
    ASSERT_EQ(calc.m_ReadNum, 8);
    ASSERT_EQ(calc.m_AnalyseData.size(), 8u);
    EXPECT_EQ(calc.m_AnalyseData.front().date, 20260901u);
    EXPECT_EQ(calc.m_AnalyseData.back().closep, 57.0f);
    // The late day answer is not the week chart's: no day bar joins it.
    ASSERT_TRUE(AnswerBars(dayRefresh, KLineData(30, 20261101)));
    EXPECT_EQ(calc.m_ReadNum, 8);
    EXPECT_EQ(calc.m_AnalyseData.back().date, 20260901u + 7 * 7);
    EXPECT_EQ(calc.m_AnalyseData.back().closep, 57.0f);
    // Back on 日K the day bars come back whole, and the request counts from
    // the newest bar, not from the bars the chart held.
    bar.setSelectedSegmentIndex(2);
    EXPECT_EQ(calc.m_ReadNum, 0);
    const std::string body = m_fake->Calls().back().body;
    EXPECT_EQ(uint8_t(body[26]), 4);
    EXPECT_EQ(uint8_t(body[30]) | uint8_t(body[31]) << 8, 0);
    ASSERT_TRUE(AnswerBars(LastOf(4654), KLineData(30, 20261101)));
    EXPECT_EQ(calc.m_ReadNum, 30);
    EXPECT_EQ(calc.m_AnalyseData.back().date, 20261130u);
}

TEST_F(StockPageTableTest, MinuteLabelOpensTheListAndAPeriodShowsItsBars) {
    WriteTabs("ABGG", kChartTabs);
    Open("600100", 1);
    EXPECT_FALSE(page->isOpened);
    // The first tap selects the minute tab, opens the list and shows the
    // period chosen before (5 minutes at first).
    const size_t klines = CallsOf(4654);
    page->OnClickFz1();
    m_driver.RunTurn();
    EXPECT_EQ(page->m_fxzstseg->selectedSegmentIndex(), 4);
    EXPECT_TRUE(page->isOpened);
    EXPECT_GT(page->m_dropdownList->frame().size.height, 0);
    EXPECT_EQ(page->fxt()->periodIndex, 0);
    EXPECT_EQ(CallsOf(4654), klines + 1);
    // A row of the list: "30分".
    page->OnSelFz(2);
    m_driver.RunTurn();
    EXPECT_FALSE(page->isOpened);
    EXPECT_EQ(page->m_dropdownList->frame().size.height, 0);
    EXPECT_EQ(page->fxt()->periodIndex, 2);
    EXPECT_EQ(page->fxt()->alpha(), 1.0);
    EXPECT_EQ(page->m_nfzindex, 2);
    EXPECT_EQ(CallsOf(4654), klines + 2);
    auto* label = dynamic_cast<ui::Label*>(page->m_fxzstseg->viewWithTag(909));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "30分");
    // Another chart tab resets the label and forgets the period.
    page->m_fxzstseg->setSelectedSegmentIndex(0);
    EXPECT_EQ(label->text(), "分钟");
    EXPECT_EQ(page->m_nfzindex, -1);
}

// As a user taps: the minute tab's label opens the list of minute periods
// over the chart, its rows shown, and a row's tap shows that period.
TEST_F(StockPageTableTest, TappedMinuteTabOpensItsListAndARowChoosesThePeriod) {
    WriteTabs("ABGG", kChartTabs);
    Open("600100", 1);
    auto& bar = *page->m_fxzstseg;
    bar.setSelectedSegmentIndex(3);  // 周K first: the minute tab has no period yet
    m_driver.RunTurn();
    auto* label = dynamic_cast<ui::Label*>(bar.viewWithTag(909));
    ASSERT_NE(label, nullptr);
    const size_t klines = CallsOf(4654);
    m_driver.Tap(*label);
    m_driver.RunTurn();
    EXPECT_EQ(bar.selectedSegmentIndex(), 4);
    EXPECT_TRUE(page->isOpened);
    EXPECT_EQ(CallsOf(4654), klines) << "nothing chosen yet";
    auto& list = *page->m_dropdownList;
    const ui::Rect shown = list.convertRectToView(list.bounds(), nullptr);
    const ui::Rect tabs = bar.convertRectToView(bar.bounds(), nullptr);
    EXPECT_NEAR(shown.MinY(), tabs.MaxY(), 1) << "under the tab bar";
    std::vector<std::string> rows;
    for (ui::TableViewCell* cell : list.visibleCells())
        for (const auto& v : cell->contentView().subviews())
            if (auto* text = dynamic_cast<ui::Label*>(v.get())) rows.push_back(text->text());
    EXPECT_EQ(rows, (std::vector<std::string>{"5分", "15分", "30分", "60分"}));
    ui::View* row = m_driver.FindByText("15分");
    ASSERT_NE(row, nullptr);
    m_driver.Tap(*row);
    m_driver.RunTurn();
    EXPECT_FALSE(page->isOpened);
    EXPECT_EQ(page->fxt()->periodIndex, 1);
    EXPECT_EQ(label->text(), "15分");
    EXPECT_EQ(CallsOf(4654), klines + 1);
}

TEST_F(StockPageTableTest, IndexesHaveNoSidePanel) {
    WriteTabs("JYSZS", kChartTabs);
    Open("999999", 1);
    EXPECT_TRUE(page->IsZsFlag());
    EXPECT_EQ(page->zst()->frame().size.width + m_locator.GetPosInfo()->GGK_Edge(), 375);
    for (int i : {0, 2, 0}) {
        page->m_fxzstseg->setSelectedSegmentIndex(i);
        EXPECT_EQ(page->m_etick->alpha(), 0.0) << i;
        EXPECT_EQ(page->m_pkmxseg->alpha(), 0.0) << i;
    }
}

TEST_F(StockPageTableTest, ConfiguredGridsAreMadeOnceAndLetGoWithThePage) {
    WriteTabs("JYSZS", std::string(kChartTabs) +
                           "<Cw1Nodes><Menu Name='新闻' TypeID='7'/></Cw1Nodes>"
                           "<Cw2Nodes><Menu Name='跌幅' Action='LAB_CFG_DFB' ReqNum='3'/>"
                           "<Menu Name='换手' Action='LAB_CFG_HSLB' ReqNum='8'/></Cw2Nodes>");
    Open("399001", 0);
    // A grid in any group makes the first group 631 high.
    EXPECT_EQ(page->m_height2, 631);
    // The grids' row is made when it scrolls into view.
    EXPECT_TRUE(page->m_cfgarr.empty());
    page->m_TVContainer->scrollToRowAtIndexPath({2, 0}, ui::TableViewScrollPosition::kTop, false);
    m_driver.RunTurn();
    ASSERT_EQ(page->m_cfgarr.size(), 2u);
    const quotes::EZavGridController& fall = *page->m_cfgarr[0];
    EXPECT_EQ(fall.setDomain, 30001);
    EXPECT_EQ(fall.coltypeID, "ZavCfgZS");
    EXPECT_EQ(fall.sortColID, 14u);
    EXPECT_EQ(fall.sortType, 2u);
    EXPECT_EQ(fall.m_nPageSize, 5u);
    EXPECT_TRUE(fall.bcfgflag);
    const quotes::EZavGridController& turnover = *page->m_cfgarr[1];
    EXPECT_EQ(turnover.sortColID, 36u);
    EXPECT_TRUE(turnover.bhslflag);
    EXPECT_EQ(turnover.m_nPageSize, 8u);
    // Entry 0 shows, the others wait hidden; a reload makes nothing twice.
    auto first = std::static_pointer_cast<ui::View>(page->m_segarr3[0].poemview);
    auto second = std::static_pointer_cast<ui::View>(page->m_segarr3[1].poemview);
    EXPECT_EQ(first->tag(), 101);
    EXPECT_EQ(first->alpha(), 1.0);
    EXPECT_EQ(second->alpha(), 0.0);
    page->m_TVContainer->reloadData();
    m_driver.RunTurn();
    EXPECT_EQ(page->m_cfgarr.size(), 2u);
    page->m_seg3->setSelectedSegmentIndex(1);
    EXPECT_EQ(first->alpha(), 0.0);
    EXPECT_EQ(second->alpha(), 1.0);

    auto kept = page->m_cfgarr[0];
    page->ProcessCfgView();
    EXPECT_TRUE(page->m_cfgarr.empty());
    EXPECT_FALSE(kept->bcfgflag);
    EXPECT_TRUE(kept->m_bFirstAppear);
}

TEST_F(StockPageTableTest, PullToRefreshAsksOncePerFiveSecondsAndSpringsBack) {
    WriteTabs("ABGG", kChartTabs);
    Open("600100", 1);
    const size_t quotes0 = CallsOf(4651);
    auto& header = *page->m_RefreshTableHeadeView;
    for (int pull = 0; pull < 2; ++pull) {
        SCOPED_TRACE(pull);
        page->table()->pullRefreshDidTrigger(header);
        EXPECT_TRUE(page->table()->pullRefreshIsLoading(header));
        EXPECT_EQ(page->table()->pullRefreshCaption(header), "");
        m_driver.AdvanceClock(1000);
        EXPECT_FALSE(page->m_bRefreshTableHeadeReloading);
    }
    // Two pulls within 5 s ask for the quote once; a later one again.
    EXPECT_EQ(CallsOf(4651), quotes0 + 1);
    // Once the first quote has been answered (no request of a kind waits
    // while another is out), a pull 5 s later asks again.
    page->m_baseSentAt = 0;
    m_driver.AdvanceClock(4000);
    page->table()->pullRefreshDidTrigger(header);
    EXPECT_EQ(CallsOf(4651), quotes0 + 2);
}

TEST_F(StockPageTableTest, ReusedTopRowsOnlyMoveTheirViews) {
    WriteTabs("ABGG", kChartTabs);
    Open("600100", 1);
    const double W = 375, E = m_locator.GetPosInfo()->GGK_Edge();
    const double C = quotes::StockPageChartWidth(W, true, false, platform::GetMainScreen());
    // A new row: the K-line chart inside both edges, the side panel from
    // the intraday chart's right edge.
    EXPECT_EQ(page->fxt()->frame().size.width, W - 2 * E);
    EXPECT_EQ(page->zst()->frame().origin.x, E);
    EXPECT_EQ(page->zst()->frame().size.width, C - E);
    EXPECT_EQ(page->m_etick->frame().origin.x, C);
    auto* header = page->baseInfo();
    auto* chartBar = page->m_fxzstseg.get();
    // A reload reuses the row: the same views, the K-line chart still
    // inside both edges (at the full width from the left edge it reached
    // past the page and its scale texts and adjustment label were cut).
    page->m_TVContainer->reloadData();
    m_driver.RunTurn();
    EXPECT_EQ(page->baseInfo(), header);
    EXPECT_EQ(page->m_fxzstseg.get(), chartBar);
    EXPECT_EQ(page->fxt()->frame().origin.x, E);
    EXPECT_EQ(page->fxt()->frame().size.width, W - 2 * E);
    // The side panel stays at the intraday chart's right edge, clear of the
    // chart's time labels (moved left by the edge it covered "15:00").
    EXPECT_EQ(page->m_etick->frame().origin.x, C);
    const ui::Rect panel = page->m_etick->convertRectToView(page->m_etick->bounds(), page.get());
    int beside = 0;
    for (const auto& sub : page->zst()->subviews()) {
        if (sub->bounds().size.width <= 0 || sub->className() != "Label") continue;
        const ui::Rect shown = sub->convertRectToView(sub->bounds(), page.get());
        if (shown.MaxY() <= panel.y() || shown.y() >= panel.MaxY()) continue;
        ++beside;
        EXPECT_LE(shown.MaxX(), panel.x() + 1e-6) << sub->accessibilityText();
    }
    EXPECT_GT(beside, 0) << "the chart's labels beside the panel were checked";
    // Each of its labels lies on the page: the scale texts right of the
    // panes, the adjustment label among them.
    for (const auto& sub : page->fxt()->subviews()) {
        if (sub->bounds().size.width <= 0 || sub->className() != "Label") continue;
        const ui::Rect shown = sub->convertRectToView(sub->bounds(), page.get());
        EXPECT_LE(shown.MaxX(), W + 1e-6) << sub->accessibilityText();
    }

    // The chart-full layout: the row is the page's height and the chart
    // tab bar folds away.
    page->m_bvertfullmode = true;
    page->m_TVContainer->reloadData();
    m_driver.RunTurn();
    EXPECT_EQ(page->m_TVContainer->rectForRowAtIndexPath({0, 0}).size.height, 603);
    EXPECT_EQ(page->m_fxzstseg->alpha(), 0.0);
    EXPECT_EQ(page->fxt()->frame().size.height, 603 - page->m_gghqheight);
}

// The minute label lies over the chart tab bar's last segment, its
// triangle just right of the text, at the width the page was made at and
// after the window is made narrower or wider.
TEST_F(StockPageTableTest, TheMinuteLabelStaysOverTheLastTabAtEveryWidth) {
    WriteTabs("ABGG", kChartTabs);
    Open("600100", 1);
    for (double W : {375.0, 300.0, 420.0}) {
        SCOPED_TRACE(W);
        page->setFrame({0, 0, W, 603});
        m_driver.RunTurn();
        ASSERT_EQ(page->m_fxzstseg->numberOfSegments(), 5);
        EXPECT_EQ(page->m_fxzstseg->frame().size.width, W);
        auto* label = dynamic_cast<ui::Label*>(page->m_fxzstseg->viewWithTag(909));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->frame(), page->m_fxzstseg->segmentRect(4));
        EXPECT_EQ(label->frame().MaxX(), W);
        if (label->subviews().empty()) continue;
        const double text = shell::sizeWithMyFont("分钟", label->font()).width;
        EXPECT_EQ(label->subviews().front()->frame().x(), (W / 5 + text) / 2);
    }
}

void PageTablePut(std::vector<uint8_t>& d, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void PageTablePutF(std::vector<uint8_t>& d, size_t at, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    PageTablePut(d, at, v, 4);
}

// A five-day answer as the server sends it: the dates newest first, each
// with a close of 10, then for each day that has minutes (newest first)
// `perDay` minutes at its price.
std::vector<uint8_t> PageTableFiveDays(const std::vector<uint32_t>& dates, int perDay,
                                       const std::vector<float>& dayPrices) {
    const size_t n = dayPrices.size() * size_t(perDay);
    std::vector<uint8_t> d(71 + 14 * n, 0);
    PageTablePut(d, 0, 1, 2);
    std::memcpy(&d[2], "600100", 6);
    for (size_t i = 0; i < dates.size(); ++i) {
        PageTablePut(d, 24 + 4 * i, dates[i], 4);
        PageTablePutF(d, 44 + 4 * i, 10.0f);
    }
    PageTablePut(d, 64, uint32_t(dates.size()), 2);
    PageTablePut(d, 67, uint32_t(perDay), 2);
    PageTablePut(d, 69, uint32_t(n), 2);
    size_t at = 71;
    for (float price : dayPrices)
        for (int j = 0; j < perDay; ++j, at += 14) {
            PageTablePut(d, at, uint32_t(571 + j), 2);
            PageTablePutF(d, at + 2, price);
            PageTablePutF(d, at + 6, price);
            PageTablePut(d, at + 10, 100, 4);
        }
    return d;
}

// A one-day answer without minutes (a day not open yet) and its quote block:
// close 10, no volume.
std::vector<uint8_t> PageTableDayNotOpen() {
    std::vector<uint8_t> d(35 + 120, 0);
    PageTablePut(d, 0, 1, 2);
    d[28] = 1;
    d[35 + 44] = 2;
    PageTablePutF(d, 35 + 64, 10.0f);
    return d;
}

// The strokes of the intraday chart's price line in one drawing of it.
size_t PageTablePriceLineStrokes(charts::EZavZstView& zst) {
    ui::RecordingContext rec;
    {
        ui::ScopedCurrentContext current(&rec);
        zst.drawRect(zst.bounds());
    }
    const core::Colour c =
        core::EZavGetData::GetUIColor(zst.eGetData()->colorcfg().Get("HQ_NOWLINECOLOR"));
    const ui::Color line = ui::Color::FromRgb(c.r, c.g, c.b, c.a);
    size_t n = 0;
    for (const ui::DrawCall* call : rec.CallsOf(ui::DrawCall::Kind::kStrokePath))
        if (call->state.strokeColor == line) ++n;
    return n;
}

// Before the day's open the five-day answer lists the last five sessions,
// each with its minutes: each day stands in its own column under its own
// date, and the cross-hair's columns are the drawing's. An answer that still
// lists a day its points do not reach leaves that day out: no column is
// labelled without minutes under it. Back on 分时 the one-day chart shows
// none of the five days, and a one-day answer without minutes leaves it
// empty on the scale of its own quote.
TEST_F(StockPageTableTest, FiveDaysLabelEachDayWithItsDateAndLeaveNothingToTheOneDayChart) {
    WriteTabs("ABGG", kChartTabs);
    Open("600100", 1);
    auto& bar = *page->m_fxzstseg;
    charts::EZavZstView& zst = *page->zst();
    bar.setSelectedSegmentIndex(1);  // 五日
    const std::vector<uint32_t> dates = {20261215, 20261214, 20261211, 20261210, 20261209};
    ASSERT_TRUE(AnswerBars(LastOf(4670), PageTableFiveDays(dates, 240, {11, 12, 13, 14, 15})));
    m_driver.RunTurn();
    EXPECT_EQ(zst.fiveDayHeader().recentnum, 5);
    auto labels = [&zst] {
        std::vector<std::string> out;
        for (int tag : {108, 101, 102, 103, 104}) out.push_back(zst.timeLabel(tag)->text());
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"12-09", "12-10", "12-11", "12-14", "12-15"}));
    // Oldest first, 240 minutes a column: 12-09 at 15 ... 12-15 at 11.
    ASSERT_EQ(zst.minuteData().size(), 1200u);
    for (size_t day = 0; day < 5; ++day) {
        EXPECT_FLOAT_EQ(zst.minuteData()[day * 240].now, 15.0f - float(day)) << day;
        EXPECT_FLOAT_EQ(zst.minuteData()[day * 240 + 239].now, 15.0f - float(day)) << day;
    }
    // The cross-hair spreads five days over the width as the drawing does.
    EXPECT_EQ(int(zst.fiveDayHeader().recentnum) * zst.fiveDayHeader().jyminlen, 5 * 240);
    EXPECT_GT(PageTablePriceLineStrokes(zst), 0u);
    EXPECT_GT(zst.maxPrice(), 15.0f);

    // Five dates over four days of minutes: the four days the points fill
    // keep their dates, the fifth is not shown.
    page->FetchZstInfo();
    ASSERT_TRUE(AnswerBars(LastOf(4670), PageTableFiveDays(dates, 240, {11, 12, 13, 14})));
    m_driver.RunTurn();
    EXPECT_EQ(zst.fiveDayHeader().recentnum, 4);
    ASSERT_EQ(zst.minuteData().size(), 960u);
    EXPECT_EQ(labels(), (std::vector<std::string>{"12-10", "12-11", "12-14", "12-15", ""}));

    bar.setSelectedSegmentIndex(0);  // 分时
    m_driver.RunTurn();
    ASSERT_FALSE(zst.m_bduorzst);
    EXPECT_EQ(PageTablePriceLineStrokes(zst), 0u);
    ASSERT_TRUE(AnswerBars(LastOf(4653), PageTableDayNotOpen()));
    m_driver.RunTurn();
    EXPECT_TRUE(zst.minuteData().empty());
    EXPECT_EQ(PageTablePriceLineStrokes(zst), 0u);
    // The scale is the quote's, not the five days'.
    EXPECT_LT(zst.maxPrice(), 10.5f);
    EXPECT_GT(zst.minPrice(), 9.5f);
}

}  // namespace
