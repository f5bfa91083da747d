// The market overview through the test driver on the fake session manager:
// which units refresh for the visible band, on the timer and after a
// scroll comes to rest; no second request of a tile while one is under
// way; sections closing and opening; the zone unit's tiles and heights; the
// ranking tile's rows, requests and answers; and the messages taps send.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "connect_quota_tile.h"
#include "custom_setting.h"
#include "overview_page.h"
#include "overview_records.h"
#include "position_info.h"
#include "ranking_tiles.h"
#include "sector_zone.h"
#include "stock_tile.h"
#include "zone_info.h"
#include "zone_unit.h"

namespace {

using namespace overview_records;

constexpr char kZones[] = "hs_zs,hs_lzbk,hs_hgt,hs_sj_xgrl,hs_gg_zfb,hs_gg_dfb,hs_gg_hslb";

class Router : public shell::ZavVCProtocol {
public:
    void OnPushVC(const platform::Value& message) override { messages.push_back(message.Dict()); }
    std::vector<platform::Dictionary> messages;
};

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        out.push_back(text.substr(start, comma - start));
    out.push_back(text.substr(start));
    return out;
}

class OverviewPageTest : public ScreenTest {
protected:
    void Show(const std::string& zones = kZones) {
        m_page = std::make_shared<quotes::ZavHQZoneViewController>(m_locator, Split(zones));
        m_page->setVcdelegate(m_router);
        ui::ViewController::SetRootViewController(m_driver, m_page);
        m_driver.RunTurn();
    }
    // The requests sent so far of a job, and those of one ranking list
    // (told apart by sort column and sort type).
    size_t Sent(const std::string& job) const {
        size_t n = 0;
        for (const auto& c : m_fake->Calls()) n += c.op == "CallRedirectJob" && c.name == job;
        return n;
    }
    size_t RankingSent(int sortColumn, int sortType) const {
        size_t n = 0;
        for (const auto& c : m_fake->Calls())
            n += c.name == "4652" && uint8_t(c.body[15]) == sortColumn &&
                 uint8_t(c.body[23]) == sortType;
        return n;
    }
    size_t QuotaSent() const {
        size_t n = 0;
        for (const auto& c : m_fake->Calls())
            n += c.name == "4651" && c.body.find("SHGGT") != std::string::npos;
        return n;
    }
    // Answers every request still waiting with an error (the tiles keep
    // what they show and may ask again).
    void FailPending() {
        for (uint32_t job : m_fake->Pending())
            m_fake->Answer(job, platform::Dictionary{{"ERR_CODE", -1}});
    }
    double RowTop(const std::string& zoneID) const {
        const auto& rows = m_page->rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].head && rows[i].zoneID == zoneID)
                return m_page->table()->rectForRowAtIndexPath({0, int(i)}).origin.y;
        return -1;
    }

    std::shared_ptr<Router> m_router = std::make_shared<Router>();
    std::shared_ptr<quotes::ZavHQZoneViewController> m_page;
};

TEST_F(OverviewPageTest, RowsHeadsAndUnitHeightsFollowTheZoneModel) {
    Show(std::string(kZones) + ",no_such_zone");
    const auto& rows = m_page->rows();
    // The index strip has no head ("notitle", no tool bar); the unknown
    // zone is left out.
    std::vector<std::string> kinds;
    for (const auto& r : rows) kinds.push_back((r.head ? "H:" : "V:") + r.zoneID);
    EXPECT_EQ(kinds, (std::vector<std::string>{"V:hs_zs", "H:hs_lzbk", "V:hs_lzbk", "H:hs_hgt",
                                               "V:hs_hgt", "H:hs_sj_xgrl", "V:hs_sj_xgrl",
                                               "H:hs_gg_zfb", "V:hs_gg_zfb", "H:hs_gg_dfb",
                                               "V:hs_gg_dfb", "H:hs_gg_hslb", "V:hs_gg_hslb"}));
    const auto sizes = m_locator.GetPosInfo();
    struct Case {
        const char* zone;
        double height;
        const char* tile;
    } cases[] = {{"hs_gg_zfb", 5 * sizes->SCGrid_Height(), "ZavGgScrollView"},
                 {"hs_lzbk", 2 * sizes->SCBK_Height(), "ZavBkScrollView"},
                 {"hs_hgt", sizes->SCZS_HGT_Height(), "ZavHgtView"},
                 {"hs_zs", sizes->SCZS_Height(), "ZavZsScrollView"},
                 {"hs_sj_xgrl", -1, "ZavXGTipView"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        quotes::ZavUnitView* unit = m_page->Unit(c.zone);
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(unit->tile(), nullptr);
        EXPECT_EQ(unit->tile()->className(), c.tile);
        if (c.height >= 0) {
            EXPECT_FLOAT_EQ(unit->GetUnitHeight(), float(c.height));
        }
        EXPECT_GT(unit->GetUnitHeight(), 0);
        EXPECT_EQ(unit->frame().size.height, unit->GetUnitHeight());
        EXPECT_EQ(unit->tile()->frame().size.height, unit->GetUnitHeight());
    }
    // A unit of an unknown zone has no tile and no height, and takes
    // messages without effect.
    quotes::ZavUnitView lone(m_locator, ui::Rect(0, 0, 375, 0), "no_such_zone");
    EXPECT_EQ(lone.tile(), nullptr);
    EXPECT_EQ(lone.GetUnitHeight(), 0);
    EXPECT_TRUE(lone.callfunc(platform::Dictionary{{"MSGTYPE", "REFHQ"}}));
    EXPECT_EQ(Sent("4651") + Sent("4652") + Sent("4657"), 0u);
}

TEST_F(OverviewPageTest, VisibleBandDecidesWhichUnitsRefresh) {
    Show();
    // Nothing before the page has been on screen for 0.1 s.
    EXPECT_EQ(Sent("4657"), 0u);
    m_driver.AdvanceClock(100);
    const double height = m_page->table()->bounds().size.height;
    ASSERT_LT(RowTop("hs_zs"), height);
    EXPECT_EQ(Sent("4657"), 1u);
    EXPECT_EQ(QuotaSent(), 1u);
    EXPECT_EQ(RankingSent(14, 1), RowTop("hs_gg_zfb") < height ? 1u : 0u);
    // The turnover list lies below the band and is not asked.
    ASSERT_GE(RowTop("hs_gg_hslb"), height);
    EXPECT_EQ(RankingSent(36, 1), 0u);
    FailPending();
    // Scrolled so that only the last units meet the band: once the scroll
    // comes to rest they refresh and the ones above do not.
    const double bottom = m_page->table()->contentSize().height - height;
    ASSERT_GT(bottom, RowTop("hs_hgt") + m_page->Unit("hs_hgt")->frame().size.height);
    m_page->table()->setContentOffset(ui::Point(0, bottom));
    m_driver.RunTurn();
    const size_t sectors = Sent("4657"), quotas = QuotaSent();
    m_page->scrollViewDidEndDecelerating(*m_page->table());
    EXPECT_EQ(RankingSent(36, 1), 1u);
    EXPECT_EQ(Sent("4657"), sectors);
    EXPECT_EQ(QuotaSent(), quotas);
}

TEST_F(OverviewPageTest, UnitsAtTheBandsEdgesAreNotRefreshed) {
    Show("hs_gg_zfb,hs_gg_dfb");
    m_driver.AdvanceClock(100);
    FailPending();
    // The table scrolled so that the first list's bottom edge lies exactly
    // at the offset: only the second list is refreshed.
    const double first = m_page->Unit("hs_gg_zfb")->frame().size.height +
                         m_page->table()->rectForRowAtIndexPath({0, 0}).size.height;
    m_page->table()->setContentOffset(ui::Point(0, first));
    m_page->flushZoneData();
    EXPECT_EQ(RankingSent(14, 1), 1u);  // the one on coming on screen
    EXPECT_EQ(RankingSent(14, 2), 2u);
    FailPending();
    // One point less: the first list shows its last point and refreshes.
    m_page->table()->setContentOffset(ui::Point(0, first - 1));
    m_page->flushZoneData();
    EXPECT_EQ(RankingSent(14, 1), 2u);
}

TEST_F(OverviewPageTest, TimerRefreshesAtTheIntervalAndNeverOverAnAnswerUnderWay) {
    Show();
    m_driver.AdvanceClock(100);
    const size_t sectors = Sent("4657");
    ASSERT_EQ(sectors, 1u);
    // Five seconds on, the first answers have not come: nothing is sent
    // twice.
    m_driver.AdvanceClock(5000);
    EXPECT_EQ(Sent("4657"), 1u);
    EXPECT_EQ(QuotaSent(), 1u);
    // Answered, the next step asks again.
    FailPending();
    m_driver.AdvanceClock(4999);
    EXPECT_EQ(Sent("4657"), 1u);
    m_driver.AdvanceClock(1);
    EXPECT_EQ(Sent("4657"), 2u);
    // A stopped page refreshes once more by timer, then never.
    FailPending();
    m_page->stopTimer();
    m_driver.AdvanceClock(5000);
    EXPECT_EQ(Sent("4657"), 3u);
    FailPending();
    m_driver.AdvanceClock(20000);
    EXPECT_EQ(Sent("4657"), 3u);
}

TEST_F(OverviewPageTest, ShortIntervalsRunNoTimerAndOffScreenNothingRefreshes) {
    m_locator.GetCustomSetting()->nHQReflushTime = 2;
    Show();
    m_driver.AdvanceClock(100);
    ASSERT_EQ(Sent("4657"), 1u);
    FailPending();
    m_driver.AdvanceClock(20000);
    EXPECT_EQ(Sent("4657"), 1u);
    // Pull-down and the frame's flush still refresh; off screen nothing.
    m_page->OnHeadFlushData();
    EXPECT_EQ(Sent("4657"), 2u);
    FailPending();
    m_page->viewDidDisappear(false);
    m_page->flush();
    EXPECT_EQ(Sent("4657"), 2u);
}

TEST_F(OverviewPageTest, HeadTapsCloseAndReopenTheSameUnit) {
    Show("hs_gg_zfb,hs_gg_dfb");
    m_driver.AdvanceClock(100);
    FailPending();
    quotes::ZavUnitView* unit = m_page->Unit("hs_gg_zfb");
    ASSERT_EQ(m_page->rows().size(), 4u);
    auto* head =
        dynamic_cast<quotes::ZavSCHeadCell*>(m_page->table()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->isOpen);
    m_driver.Tap(*head);
    m_driver.AdvanceClock(400);
    ASSERT_EQ(m_page->rows().size(), 3u);
    EXPECT_TRUE(m_page->rows()[1].head);
    head = dynamic_cast<quotes::ZavSCHeadCell*>(m_page->table()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->isOpen);
    // The arrow turned a quarter back.
    EXPECT_NEAR(head->arrow().transform().b, -1, 1e-9);
    EXPECT_EQ(m_page->Unit("hs_gg_zfb"), unit);  // kept while closed
    // Closing refreshed what moved into view: the second list.
    EXPECT_EQ(RankingSent(14, 2), 2u);
    m_driver.Tap(*m_page->table()->cellForRowAtIndexPath({0, 0}));
    m_driver.AdvanceClock(400);
    ASSERT_EQ(m_page->rows().size(), 4u);
    EXPECT_EQ(m_page->rows()[1].unit.get(), unit);
    EXPECT_TRUE(dynamic_cast<quotes::ZavSCHeadCell*>(m_page->table()->cellForRowAtIndexPath({0, 0}))
                    ->isOpen);
}

// At a desk the arrows pass from zone head to zone head (a zone's own row
// takes no tap: its tiles do), Return folds the zone under the head, and the
// next arrow goes on from that head.
TEST_F(OverviewPageTest, KeysGoFromHeadToHeadAndReturnFoldsInPlace) {
    Show("hs_zs,hs_gg_zfb,hs_gg_dfb");
    m_driver.AdvanceClock(100);
    FailPending();
    ui::TableView& table = *m_page->table();
    auto chosen = [&] {
        return table.indexPathForSelectedRow().value_or(ui::IndexPath{0, -1}).row;
    };
    // Rows: the index strip (no head), head, list, head, list.
    ASSERT_EQ(m_page->rows().size(), 5u);
    ASSERT_TRUE(m_driver.PressKey(ui::KeyCode::kDown));
    EXPECT_EQ(chosen(), 1) << "the index strip is passed over";
    m_driver.PressKey(ui::KeyCode::kDown);
    EXPECT_EQ(chosen(), 3) << "the list under the head is passed over";
    m_driver.PressKey(ui::KeyCode::kUp);
    EXPECT_EQ(chosen(), 1);
    ASSERT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    m_driver.AdvanceClock(400);
    ASSERT_EQ(m_page->rows().size(), 4u) << "folded";
    m_driver.PressKey(ui::KeyCode::kDown);
    EXPECT_EQ(chosen(), 2) << "on from the folded head to the next";
}

TEST_F(OverviewPageTest, MoreButtonAndRowTapSendTheirMessages) {
    Show("hs_gg_dfb");
    m_driver.AdvanceClock(100);
    auto* head =
        dynamic_cast<quotes::ZavSCHeadCell*>(m_page->table()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(head, nullptr);
    ASSERT_TRUE(head->haveMoreBtn);
    head->btnMoreClick();
    ASSERT_EQ(m_router->messages.size(), 1u);
    const platform::Dictionary& more = m_router->messages[0];
    EXPECT_EQ(more["MSGTYPE"].StringValue(), "MULTIHQVIEW");
    EXPECT_EQ(more["PARAM0"].StringValue(), "跌幅榜");
    EXPECT_EQ(more["PARAM1"].StringValue(), "1");
    EXPECT_EQ(more["PARAM2"].StringValue(), "HSGRID");
    EXPECT_EQ(more["PARAM4"].StringValue(), "14");
    EXPECT_EQ(more["PARAM5"].StringValue(), "1");
    EXPECT_EQ(more["PARAM6"].StringValue(), "2");
    core::Zone level;
    level.nsorttype = 0;
    EXPECT_EQ(quotes::MoreMessage(level)["PARAM5"].StringValue(), "0");
    EXPECT_EQ(quotes::MoreMessage(level)["PARAM6"].StringValue(), "0");
    // A filled row's tap opens the stock page of its security.
    auto* tile = dynamic_cast<quotes::ZavGgScrollView*>(m_page->Unit("hs_gg_dfb")->tile());
    ASSERT_NE(tile, nullptr);
    GgRecord r;
    r.code = "600002";
    r.floats = {{0, 10}, {4, 9.5f}};
    r.ints = {{31, 2}};
    ASSERT_EQ(m_fake->Pending().size(), 1u);
    ASSERT_TRUE(m_fake->Answer(m_fake->Pending()[0],
                               {{"ERR_CODE", 0}, {"KEY_DATA", GgAnswer(tile->mask(), {r})}}));
    m_driver.RunTurn();
    EXPECT_EQ(tile->Row(1)->priceLabel().text(), "9.50");
    m_driver.Tap(*tile->Row(1));
    m_driver.AdvanceClock(600);
    ASSERT_EQ(m_router->messages.size(), 2u);
    const platform::Dictionary& open = m_router->messages[1];
    EXPECT_EQ(open["MSGTYPE"].StringValue(), "GGVIEW");
    const platform::Dictionary security = open["PARAM0"].Elements().at(0).Dict();
    EXPECT_EQ(security["ZQCODE"].StringValue(), "600002");
    EXPECT_EQ(security["ZQSETCODE"].IntValue(), 1);
    EXPECT_EQ(security["TARGET"].IntValue(), 0);
    EXPECT_EQ(open["PARAM1"].IntValue(), 0);
}

TEST(OverviewStockPageMessage, TradeTargetChoosesTheHostByCodeLength) {
    struct Case {
        const char* code;
        uint64_t target;
        int64_t sent;
    };
    for (const Case& c : {Case{"00700", 999, 1}, Case{"600000", 999, 0}, Case{"600000", 1, 1},
                          Case{"00700", 0, 0}}) {
        SCOPED_TRACE(c.code);
        const auto m = quotes::StockPageMessage(31, c.code, "样本", c.target);
        const platform::Dictionary s = m["PARAM0"].Elements().at(0).Dict();
        EXPECT_EQ(s["TARGET"].IntValue(), c.sent);
        EXPECT_EQ(s["JYTARGET"].IntValue(), int64_t(c.target));
        EXPECT_EQ(s["ZQSETCODE"].IntValue(), 31);
    }
    // Zero padding of a fixed field is cut off.
    const auto m = quotes::StockPageMessage(1, std::string("600001\0\0\0", 9), "x", 0);
    EXPECT_EQ(m["PARAM0"].Elements().at(0).Dict()["ZQCODE"].StringValue(), "600001");
}

}  // namespace
