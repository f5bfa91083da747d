// The stock page view over the fake session manager: the quote request of
// a refresh and its 5-second limit, the cache parameters and routes of the
// fetchers, the quote answer into the header and the requests it starts,
// the minute answer into the intraday chart, the levels and ticks, and
// error, empty and cut answers that change nothing.
#include "stock_page_view.h"

#include <cstring>

#include "../shell_screens/screen_fixture.h"
#include "position_info.h"
#include "frame_theme.h"
#include "stock_page_screen.h"
#include "text/text_encoding.h"
#include "ui/navigation_controller.h"

namespace {

using platform::Data;
using quotes::EZavGgMainView;

void StockPageViewPut16(Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}
void StockPageViewPutF(Data& d, size_t at, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
}

platform::Dictionary StockPageViewAnswer(Data data, int err = 0) {
    return {{"ERR_CODE", err}, {"KEY_DATA", platform::Value(std::move(data))}};
}

// A quote answer with previous close, last price, quote date and time and
// decimals.
Data StockPageViewQuoteData(float close, float now, int decimals = 2) {
    Data d(94 + 20, 0);
    const uint32_t mask = 0x80180011;
    for (int i = 0; i < 4; ++i) d[size_t(i)] = uint8_t(mask >> (8 * i));
    StockPageViewPut16(d, 24, 1);
    StockPageViewPutF(d, 94, close);
    StockPageViewPutF(d, 98, now);
    StockPageViewPut16(d, 102, 20261215 & 0xFFFF);
    StockPageViewPut16(d, 104, 20261215 >> 16);
    StockPageViewPut16(d, 106, 101530);
    d[108] = uint8_t(101530 >> 16);
    d[110] = uint8_t(decimals);
    return d;
}

// A one-day minute answer with `n` points and the quote block.
Data StockPageViewMinuteData(int n) {
    Data d(35 + 18 * size_t(n) + 120, 0);
    StockPageViewPut16(d, 0, 1);
    d[28] = 1;
    StockPageViewPut16(d, 33, uint32_t(n));
    for (int i = 0; i < n; ++i) {
        StockPageViewPut16(d, 35 + 18 * size_t(i), uint32_t(571 + i));
        StockPageViewPutF(d, 37 + 18 * size_t(i), 10.0f + 0.01f * float(i));
        StockPageViewPutF(d, 41 + 18 * size_t(i), 10.0f);
    }
    const size_t block = 35 + 18 * size_t(n);
    d[block + 44] = 2;
    StockPageViewPutF(d, block + 64, 10.0f);
    StockPageViewPutF(d, block + 80, 10.2f);
    return d;
}

class StockPageViewTest : public ScreenTest {
protected:
    std::shared_ptr<EZavGgMainView> Make(const std::string& code, int setcode, int target = 0,
                                         std::optional<std::string> name = "样本股份") {
        auto page = std::make_shared<EZavGgMainView>(ui::Rect{0, 0, 375, 600}, code, name, setcode,
                                                     target, m_locator);
        page->m_pageid = 7;
        page->vcdelegate = [this](const platform::Dictionary& m) {
            messages.push_back(m["MSGTYPE"].StringValue());
        };
        return page;
    }
    // The calls of one job number, in order.
    std::vector<FakeSessionMgr::Call> CallsOf(uint16_t job) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == std::to_string(job)) out.push_back(c);
        return out;
    }
    uint32_t Last(uint16_t job) const { return CallsOf(job).back().jobNumber; }
    std::vector<std::string> messages;
};

TEST_F(StockPageViewTest, SecurityDictionaryAndHeaderRows) {
    auto page = Make("600100", 1, 0);
    const platform::Dictionary d = page->GetSecuAsDict();
    EXPECT_EQ(d["ZQCODE"].StringValue(), "600100");
    EXPECT_EQ(d["ZQNAME"].StringValue(), "样本股份");
    EXPECT_EQ(d["ZQSETCODE"].IntValue(), 1);
    EXPECT_EQ(d["TARGET"].IntValue(), 0);
    EXPECT_EQ(Make("600300", 1, 0, std::nullopt)->GetSecuAsDict().Find("ZQNAME"), nullptr);
    // A security viewed before with its name is known by it.
    EXPECT_EQ(Make("600100", 1, 0, std::nullopt)->GetSecuAsDict()["ZQNAME"].StringValue(),
              "样本股份");

    const struct {
        size_t fields;
        int rows;
    } rows[] = {{0, 0}, {7, 0}, {8, 1}, {10, 1}, {11, 2}, {16, 3}, {17, 4}, {40, 4}};
    for (const auto& r : rows)
        EXPECT_EQ(quotes::StockHeaderExtraRows(r.fields), r.rows) << r.fields;
    core::PositionInfo sizes;
    sizes.setGGHQ2_SpaceTop(5);
    sizes.setGGHQ2_FontNameHeight(10.5f);
    sizes.setGGHQ2_FontNumHeight(20);
    sizes.setGGHQ3_SpaceTop(4);
    sizes.setGGHQ3_SpaceBottom(4);
    sizes.setGGHQ2_Space1(2);
    sizes.setGGHQ2_Space2(3);
    sizes.setGGHQ3_FontNameHeight(15.5f);
    sizes.setGGHQ3_Space1(3);
    // 5 + 61 + 4 + 3 = 73, + 8 = 81; no rows takes one spacing off; four
    // rows add 62 and three spacings.
    EXPECT_EQ(quotes::StockHeaderHeight(&sizes, 5), 78);
    EXPECT_EQ(quotes::StockHeaderHeight(&sizes, 17), 81 + 62 + 9);
    EXPECT_EQ(quotes::StockHeaderHeight(&sizes, 8), 81 + 15);
}

TEST_F(StockPageViewTest, RefreshSendsOneQuoteRequestEachFiveSeconds) {
    auto page = Make("600100", 1);
    page->_FlushHQ();
    page->_FlushHQ();
    ASSERT_EQ(CallsOf(4651).size(), 1u);
    const auto first = CallsOf(4651)[0];
    EXPECT_EQ(
        first.body,
        std::string(reinterpret_cast<const char*>(quotes::PageQuoteRequest({1, "600100"}).data()),
                    48));
    EXPECT_EQ(first.cacheOptions, "7/1/" + std::to_string(page->m_nbatchid) + "/0");
    EXPECT_EQ(first.sessionType, 0);
    EXPECT_EQ(messages, std::vector<std::string>{"RefreshStart"});
    // While the request waits, no refresh sends another.
    m_driver.AdvanceClock(6000);
    page->_FlushHQ();
    EXPECT_EQ(CallsOf(4651).size(), 1u);
    ASSERT_TRUE(
        m_fake->Answer(first.jobNumber, StockPageViewAnswer(StockPageViewQuoteData(10.0f, 10.5f))));

    m_core.isbackground = true;
    m_driver.AdvanceClock(6000);
    page->_FlushHQ();
    EXPECT_EQ(CallsOf(4651).size(), 1u);
    m_core.isbackground = false;
    page->_FlushHQ();
    EXPECT_EQ(CallsOf(4651).size(), 2u);
    // Each refresh opens a new batch.
    EXPECT_NE(CallsOf(4651)[1].cacheOptions, first.cacheOptions);
}

TEST_F(StockPageViewTest, QuoteAnswerFillsTheHeaderAndAsksForTheChart) {
    auto page = Make("600100", 1);
    page->_FlushHQ();
    ASSERT_TRUE(
        m_fake->Answer(Last(4651), StockPageViewAnswer(StockPageViewQuoteData(10.0f, 10.55f))));
    EXPECT_TRUE(page->m_btickflag);
    const quotes::EZavBaseInfoView& h = *page->baseInfo();
    EXPECT_EQ(h.label(0)->text(), "10.55");
    EXPECT_EQ(h.label(2)->text(), "+0.55  +5.50%");
    EXPECT_EQ(messages.back(), "RefreshStop");
    // The shown intraday chart and the bid/ask panel follow.
    ASSERT_EQ(CallsOf(4653).size(), 1u);
    ASSERT_EQ(CallsOf(4650).size(), 1u);
    const uint64_t batch = page->m_nbatchid;
    EXPECT_EQ(CallsOf(4653)[0].cacheOptions, "7/4/" + std::to_string(batch) + "/0");

    ASSERT_TRUE(m_fake->Answer(Last(4653), StockPageViewAnswer(StockPageViewMinuteData(30))));
    EXPECT_TRUE(page->zst()->hasData());
    EXPECT_EQ(page->zst()->minuteData().size(), 30u);

    // Falling: the change signs and colours turn.
    m_driver.AdvanceClock(5000);
    page->_FlushHQ();
    ASSERT_TRUE(
        m_fake->Answer(Last(4651), StockPageViewAnswer(StockPageViewQuoteData(10.0f, 9.5f, 3))));
    EXPECT_EQ(h.label(0)->text(), "9.500");
    EXPECT_EQ(h.label(2)->text(), "-0.500  -5.00%");
    EXPECT_EQ(h.label(0)->textColor(), shell::ToUiColor(*m_core.colorInfo->GGHQ1_Down()));
    // Within a minute of the last one no minute request follows.
    EXPECT_EQ(CallsOf(4653).size(), 1u);

    // Under the red/green reversal a rise takes the falling colour.
    m_locator.reverse_redgreen(1);
    m_driver.AdvanceClock(5000);
    page->_FlushHQ();
    ASSERT_TRUE(
        m_fake->Answer(Last(4651), StockPageViewAnswer(StockPageViewQuoteData(10.0f, 10.55f))));
    EXPECT_EQ(h.label(0)->textColor(), shell::ToUiColor(*m_core.colorInfo->Default_Down()));
    EXPECT_EQ(h.label(2)->textColor(), shell::ToUiColor(*m_core.colorInfo->Default_Down()));
    m_locator.reverse_redgreen(0);
}

TEST_F(StockPageViewTest, APageOpenedWithoutANameFindsIt) {
    // The self-selected list knows the security.
    platform::Dictionary entry;
    entry.Set("ZQCODE", "600200");
    entry.Set("ZQNAME", "列表股份");
    entry.Set("ZQSETCODE", platform::Value(1));
    entry.Set("TARGET", platform::Value(0));
    ASSERT_TRUE(m_locator.GetZXGProtocol()->AddZXG(platform::Value(entry)));
    EXPECT_EQ(Make("600200", 1, 0, std::nullopt)->m_zqname.value_or(""), "列表股份");
    EXPECT_EQ(Make("600200", 0, 0, std::nullopt)->m_zqname, std::nullopt);

    // Else the quote answer's entry names it.
    auto page = Make("600100", 1, 0, std::nullopt);
    page->_FlushHQ();
    Data d = StockPageViewQuoteData(10.0f, 10.5f);
    const std::string gb = platform::Utf8ToGb18030("答案股份").text;
    std::copy(gb.begin(), gb.end(), d.begin() + 50);
    ASSERT_TRUE(m_fake->Answer(Last(4651), StockPageViewAnswer(d)));
    EXPECT_EQ(page->m_zqname.value_or(""), "答案股份");
    EXPECT_EQ(page->GetSecuAsDict()["ZQNAME"].StringValue(), "答案股份");
    // A page opened with its name keeps it.
    auto named = Make("600100", 1);
    named->_FlushHQ();
    ASSERT_TRUE(m_fake->Answer(Last(4651), StockPageViewAnswer(d)));
    EXPECT_EQ(named->m_zqname.value_or(""), "样本股份");
}

TEST_F(StockPageViewTest, ErrorEmptyAndCutAnswersChangeNothingShown) {
    auto page = Make("600100", 1);
    page->_FlushHQ();
    ASSERT_TRUE(m_fake->Answer(Last(4651), StockPageViewAnswer({}, 5)));
    EXPECT_EQ(page->m_nlasttick, 0);  // no quote yet: the next refresh is not held back
    page->_FlushHQ();
    ASSERT_TRUE(
        m_fake->Answer(Last(4651), StockPageViewAnswer(StockPageViewQuoteData(10.0f, 10.5f))));
    const std::string shown = page->baseInfo()->label(0)->text();
    const int64_t tick = page->m_nlasttick;
    m_driver.AdvanceClock(5000);
    page->_FlushHQ();
    Data cut = StockPageViewQuoteData(10.0f, 11.0f);
    cut.resize(100);
    ASSERT_TRUE(m_fake->Answer(Last(4651), StockPageViewAnswer(cut)));
    EXPECT_EQ(page->baseInfo()->label(0)->text(), shown);
    EXPECT_NE(page->m_nlasttick, 0);
    EXPECT_GE(page->m_nlasttick, tick);

    page->FetchZstInfo();
    ASSERT_TRUE(m_fake->Answer(Last(4653), StockPageViewAnswer(StockPageViewMinuteData(3))));
    for (size_t n : {size_t(0), size_t(20), size_t(35 + 18 * 5 + 119)}) {
        page->FetchZstInfo();
        Data d = StockPageViewMinuteData(5);
        d.resize(n);
        ASSERT_TRUE(m_fake->Answer(Last(4653), StockPageViewAnswer(d)));
        EXPECT_EQ(page->zst()->minuteData().size(), 3u) << n;
    }
}

TEST_F(StockPageViewTest, FetchersCarryTheirViewIdsBatchesAndCacheFlags) {
    auto page = Make("600100", 1);
    page->m_nbatchid = 40;
    page->OnCacheNotice(EZavGgMainView::kViewBase, 77);
    EXPECT_EQ(CallsOf(4651).back().cacheOptions, "7/1/77/1");
    EXPECT_EQ(page->m_nbatchid, 40u);
    page->OnCacheNotice(EZavGgMainView::kViewMinute, 78);
    EXPECT_EQ(CallsOf(4653).back().cacheOptions, "7/4/78/1/");
    page->FetchZstInfo2(5, true);
    EXPECT_EQ(CallsOf(4653).back().cacheOptions, "7/4/0/0/ZSTUpdate");
    page->FetchTickInfo2(true, 9, true);
    EXPECT_EQ(CallsOf(4655).back().cacheOptions, "7/7/0/0/TickUpdate");
    page->FetchTickInfo3(true, 9, false);
    EXPECT_EQ(CallsOf(4655).back().cacheOptions, "7/8/9/1/");
    page->zst()->m_bduorzst = true;
    page->FetchZstInfo();
    EXPECT_EQ(CallsOf(4670).back().cacheOptions, "7/3/40/0");
    page->ShowFxt(8);
    const auto bars = CallsOf(4654).back();
    EXPECT_EQ(bars.cacheOptions, "7/9/40/0");
    EXPECT_EQ(uint8_t(bars.body[28]), 45);
    EXPECT_TRUE(page->IsNeedRefreshKLine() == false);
    page->ShowFxt(4);
    EXPECT_TRUE(page->IsNeedRefreshKLine());
    page->FetchXxdlInfo(3);
    EXPECT_EQ(CallsOf(4630).back().cacheOptions, "");
}

TEST_F(StockPageViewTest, MinutePeriodChoiceShowsTheKLineAndAsksForItsBars) {
    auto page = Make("600100", 1);
    page->fxt()->calc().m_ReadNum = 240;
    page->OnSelFz(2);
    EXPECT_EQ(page->fxt()->calc().m_ReadNum, 0);  // the chart's next answer replaces its bars
    EXPECT_EQ(page->m_nfzindex, 2);
    EXPECT_EQ(page->fxt()->periodIndex, 2);
    EXPECT_EQ(page->fxt()->alpha(), 1.0);
    EXPECT_EQ(page->zst()->alpha(), 0.0);
    ASSERT_EQ(CallsOf(4654).size(), 1u);
    const std::string body = CallsOf(4654)[0].body;
    EXPECT_EQ(uint8_t(body[26]), 2);
    EXPECT_EQ(uint8_t(body[30]), 0);  // the read count starts again
    EXPECT_EQ(CallsOf(4654)[0].cacheOptions, "7/9/0/0");
    page->OnSelFz(4);
    EXPECT_EQ(CallsOf(4654).size(), 1u);
    // The chart asks its host for new bars after its own period change,
    // and for the indicator parameters of the locator's table.
    ASSERT_NE(page->fxt()->m_delegate(), nullptr);
    page->fxt()->m_delegate()->changeFXTPara();
    EXPECT_EQ(CallsOf(4654).size(), 2u);
    const auto table = m_locator.GetZbxxInfo();
    ASSERT_TRUE(table->loadZbxxFromFile());
    const auto macd = page->fxt()->m_delegate()->getZbmxfromZbType(0);
    ASSERT_NE(macd, nullptr);
    EXPECT_EQ(macd, table->getZbmxfromZbType(0));

    // The bars answer fills the chart; an empty answer after it keeps them.
    Data bars(33 + 36 + 120, 0);
    bars[26] = 1;
    StockPageViewPut16(bars, 27, 1);
    StockPageViewPutF(bars, 33 + 8, 10.0f);
    StockPageViewPutF(bars, 33 + 12, 10.5f);
    StockPageViewPutF(bars, 33 + 16, 9.8f);
    StockPageViewPutF(bars, 33 + 20, 10.2f);
    ASSERT_TRUE(m_fake->Answer(CallsOf(4654)[0].jobNumber, StockPageViewAnswer(Data{})));
    ASSERT_TRUE(m_fake->Answer(Last(4654), StockPageViewAnswer(bars)));
    EXPECT_TRUE(page->m_blastfxttick);
    EXPECT_EQ(page->fxt()->calc().m_AnalyseData.size(), 1u);
    page->FetchFxtInfo(false, 0);
    ASSERT_TRUE(m_fake->Answer(Last(4654), StockPageViewAnswer({})));
    EXPECT_EQ(page->fxt()->calc().m_AnalyseData.size(), 1u);
}

TEST_F(StockPageViewTest, HongKongLevel2RouteAndMarketCode) {
    m_locator.SetGgL2Hqflag(true);
    auto viaLevel2 = Make("00700", 71, 1);
    viaLevel2->FetchMmpInfo(false, 0);
    auto c = CallsOf(4650).back();
    EXPECT_EQ(c.sessionType, 1);
    EXPECT_EQ(uint8_t(c.body[2]), 31);
    EXPECT_EQ(uint8_t(c.body[31]), 5);
    auto plain = Make("00700", 71, 2);
    plain->FetchZstInfo();
    c = CallsOf(4653).back();
    EXPECT_EQ(c.sessionType, 0);
    EXPECT_EQ(uint8_t(c.body[2]), 31);
    // The information list keeps the market code as it is.
    plain->FetchXxdlInfo(1);
    EXPECT_EQ(uint8_t(CallsOf(4630).back().body[9]), 71);
}

TEST_F(StockPageViewTest, LevelsAnswerThenTicks) {
    auto page = Make("00700", 31, 0);
    page->FetchMmpInfo(false, 0);
    Data d(96 + 3 * 20, 0);
    d[5] = 3;
    d[76] = 3;
    StockPageViewPutF(d, 96, 300.2f);
    ASSERT_TRUE(m_fake->Answer(Last(4650), StockPageViewAnswer(d)));
    // A Hong Kong stock without level-2 quotes keeps its best level only.
    ASSERT_EQ(page->m_levels.size(), 1u);
    EXPECT_FLOAT_EQ(page->m_levels[0].buyp, 300.2f);
    EXPECT_EQ(page->m_levelDecimals, 3);
    ASSERT_EQ(CallsOf(4655).size(), 1u);
    Data t(39 + 18, 0);
    StockPageViewPut16(t, 29, 1);
    t[39 + 16] = 2;
    t[39 + 17] = 1;
    ASSERT_TRUE(m_fake->Answer(Last(4655), StockPageViewAnswer(t)));
    ASSERT_EQ(page->m_ticks2.size(), 1u);
    EXPECT_EQ(page->m_ticks2[0].hkttflag, 2);
}

TEST_F(StockPageViewTest, InformationListHeight) {
    auto page = Make("600100", 1);
    page->FetchXxdlInfo(1);
    Data none(10, 0);
    ASSERT_TRUE(m_fake->Answer(Last(4630), StockPageViewAnswer(none)));
    EXPECT_EQ(page->m_height2, 44);
    page->FetchXxdlInfo(1);
    Data three(10 + 3 * 372, 0);
    StockPageViewPut16(three, 8, 3);
    ASSERT_TRUE(m_fake->Answer(Last(4630), StockPageViewAnswer(three)));
    EXPECT_EQ(page->m_infos.size(), 3u);
    const auto sizes = m_locator.GetPosInfo();
    EXPECT_DOUBLE_EQ(page->m_height2, 3 * double(sizes->GG_ZX_H() > 0 ? sizes->GG_ZX_H() : 44));
}

TEST_F(StockPageViewTest, LateAnswersAfterThePageWentAreDropped) {
    auto page = Make("600100", 1);
    page->_FlushHQ();
    const uint32_t pending = Last(4651);
    page.reset();
    EXPECT_TRUE(m_fake->Answer(pending, StockPageViewAnswer(StockPageViewQuoteData(10.0f, 10.5f))));
}

}  // namespace

namespace {

class StockPageScreenTest : public StockPageViewTest {};

TEST_F(StockPageScreenTest, GgviewRouteOpensThePageThatRefreshesWhileShown) {
    shell::ScreenRegistry screens;
    quotes::RegisterStockPageScreens(screens, m_locator);
    shell::ScreenRequest request;
    request.key = "GGVIEW";
    request.params.Set(
        "PARAM0",
        platform::Array{platform::Dictionary{
            {"ZQCODE", "600001"}, {"ZQNAME", "样本一"}, {"ZQSETCODE", 1}, {"TARGET", 0}}});
    auto screen = screens.Make(request);
    ASSERT_TRUE(screen);
    auto* shell = dynamic_cast<quotes::ZavNewGGViewController*>(screen.get());
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->title(), "样本一");
    auto nav = std::make_shared<ui::NavigationController>(screen);
    ui::ViewController::SetRootViewController(m_driver, nav);
    m_driver.RunTurn();
    quotes::EZavGgMainView* page = shell->shown()->GetCurrentView();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_zqcode, "600001");
    EXPECT_EQ(CallsOf(4651).size(), 1u);
    m_fake->Answer(Last(4651), StockPageViewAnswer(StockPageViewQuoteData(10.0f, 10.5f)));
    m_driver.AdvanceClock(5000);
    m_driver.RunTurn();
    EXPECT_EQ(CallsOf(4651).size(), 2u);
    EXPECT_TRUE(shell->shown()->timerRunning());

    // Routed without a name: titled by the code until the quote names it.
    shell::ScreenRequest nameless;
    nameless.key = "GGVIEW";
    nameless.params.Set(
        "PARAM0", platform::Array{platform::Dictionary{
                      {"ZQCODE", "600002"}, {"ZQNAME", ""}, {"ZQSETCODE", 1}, {"TARGET", 0}}});
    auto second = screens.Make(nameless);
    EXPECT_EQ(second->title(), "600002");
    nav->pushViewController(second, false);
    m_driver.RunTurn();
    Data d = StockPageViewQuoteData(10.0f, 10.5f);
    const std::string gb = platform::Utf8ToGb18030("样本二").text;
    std::copy(gb.begin(), gb.end(), d.begin() + 50);
    ASSERT_TRUE(m_fake->Answer(Last(4651), StockPageViewAnswer(d)));
    m_driver.RunTurn();
    EXPECT_EQ(second->title(), "样本二");

    shell::ScreenRequest empty;
    empty.key = quotes::kStockPageScreenKey;
    empty.params.Set("ShowGG", platform::Array{});
    EXPECT_EQ(screens.Make(empty), nullptr);
}

}  // namespace
