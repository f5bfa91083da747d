// The overview's zones on the fake session manager: the ranking tile's
// rows, dividers, routes and request bytes, answers reaching its rows; the
// sector tile's request and cells; the connect-quota tile through its zone
// unit; nothing sent or shown in the background where the tiles say so;
// and the small intraday panel's request and answers.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "connect_quota_tile.h"
#include "custom_setting.h"
#include "overview_records.h"
#include "position_info.h"
#include "ranking_tiles.h"
#include "sector_tile.h"
#include "sector_zone.h"
#include "small_intraday_panel.h"
#include "stock_tile.h"
#include "zone_info.h"
#include "zone_unit.h"

namespace {

using namespace overview_records;
using quotes::GgAnswerKind;
using quotes::GgRoute;

std::shared_ptr<core::Zone> RankingZone(const std::string& id, int shownum) {
    auto z = std::make_shared<core::Zone>();
    z->zoneID = id;
    z->type = "list";
    z->ndomainid = 6;
    z->nsortcolid = 14;
    z->nsorttype = 1;
    z->nshownum = shownum;
    z->ShowContList.resize(2);
    z->ShowContList[0].ncolid = 6;
    z->ShowContList[1].ncolid = 14;
    return z;
}

class OverviewZonesTest : public ScreenTest {
protected:
    template <class T>
    std::shared_ptr<T> Place(std::shared_ptr<T> tile) {
        auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 667));
        root->addSubview(tile);
        m_driver.setRootView(root);
        m_driver.RunTurn();
        return tile;
    }
    std::vector<FakeSessionMgr::Call> Requests(const std::string& job) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == job) out.push_back(c);
        return out;
    }
    static platform::Data Bytes(const FakeSessionMgr::Call& c) {
        return platform::Data(c.body.begin(), c.body.end());
    }
    bool AnswerLast(const platform::Data& data, int err = 0) {
        const auto pending = m_fake->Pending();
        if (pending.empty()) return false;
        return m_fake->Answer(pending.back(), {{"ERR_CODE", err}, {"KEY_DATA", data}});
    }
};

TEST(OverviewRankingRoutes, ListKeysChooseTargetSessionAndAnswer) {
    using S = GgRoute::Send;
    struct Case {
        const char* key;
        bool level2;
        S send;
        uint32_t target;
        int session;
        GgAnswerKind answer;
        int option;
    } cases[] = {
        {"hs_gg_zfb", false, S::kIndexed, 0, 0, GgAnswerKind::kChange, 0},
        {"cyb_gg_dfb", false, S::kIndexed, 0, 0, GgAnswerKind::kChange, 0},
        {"sha_gg_5fzdsb", false, S::kIndexed, 0, 0, GgAnswerKind::kChange, 2},
        {"bg_gg_zjeb", false, S::kIndexed, 0, 0, GgAnswerKind::kChange, 4},
        {"zxb_gg_lbb", false, S::kIndexed, 0, 0, GgAnswerKind::kChange, 5},
        {"sza_gg_hslb", false, S::kIndexed, 0, 0, GgAnswerKind::kTurnover, 6},
        {"gg_gg_xgzb", false, S::kIndexed, 1, 0, GgAnswerKind::kShown, 0},
        {"gg_gg_xgzb", true, S::kSession1, 3, 1, GgAnswerKind::kShown, 0},
        {"jj_gg_jysjj", false, S::kIndexed, 0, 0, GgAnswerKind::kShown, 0},
        {"jj_gg_kfsjj", false, S::kIndexed, 1, 0, GgAnswerKind::kShown, 0},
        {"jj_gg_hbjj", true, S::kIndexed, 1, 0, GgAnswerKind::kShown, 0},
        {"hgt_gg_hgt", false, S::kSectorForm, 0, 0, GgAnswerKind::kShown, 0},
        {"hgt_gg_ggt", false, S::kIndexed, 1, 0, GgAnswerKind::kShown, 0},
        {"gz_gg_sbzq", false, S::kSingle, 1, 0, GgAnswerKind::kShown, 0},
        {"bk_bk_hybk", false, S::kSectorForm, 0, 0, GgAnswerKind::kShown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.level2 ? " level-2" : ""));
        const auto r = quotes::RouteOfListKey(c.key, c.level2);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->send, c.send);
        EXPECT_EQ(r->target, c.target);
        EXPECT_EQ(r->sessionType, c.session);
        EXPECT_EQ(r->answer, c.answer);
        EXPECT_EQ(r->option, c.option);
    }
    for (const char* key : {"hs_zfb", "HS_GG_ZFB", "xx_gg_zfb", "hs_gg_", ""})
        EXPECT_FALSE(quotes::RouteOfListKey(key, false).has_value()) << key;
}

TEST_F(OverviewZonesTest, RankingTileRowsDividersAndRequestBytes) {
    const double H = m_locator.GetPosInfo()->SCGrid_Height();
    struct Case {
        int shownum;
        size_t rows, dividers;
        uint16_t asked;
    };
    for (const Case& c :
         {Case{0, 0, 0, 0}, Case{1, 1, 0, 1}, Case{5, 5, 4, 5}, Case{120, 120, 119, 80}}) {
        SCOPED_TRACE(c.shownum);
        auto zone = RankingZone("hs_gg_zfb", c.shownum);
        auto tile = Place(
            quotes::ZavGgScrollView::Create(m_locator, ui::Rect(0, 0, 375, c.shownum * H), zone));
        ASSERT_NE(tile, nullptr);
        size_t rows = 0, dividers = 0;
        for (int i = 1; i <= 200; ++i) rows += tile->Row(i) != nullptr;
        for (int i = 0; i < 200; ++i)
            dividers += tile->viewWithTag(quotes::ZavGgScrollView::kDividerTagBase + i) != nullptr;
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(dividers, c.dividers);
        if (c.rows > 1) {
            EXPECT_EQ(tile->Row(2)->frame(), ui::Rect(0, H, 375, H - 0.5));
            EXPECT_EQ(tile->viewWithTag(500)->frame(), ui::Rect(0, H - 0.5, 375, 0.5));
        }
        const size_t before = Requests("4652").size();
        tile->OnRefGg();
        const auto sent = Requests("4652");
        ASSERT_EQ(sent.size(), before + 1);
        platform::Data expected(45, 0);
        overview_records::Put16(expected, 0, 4652);
        overview_records::Put16(expected, 2, 6);
        overview_records::Put16(expected, 15, 14);
        overview_records::Put16(expected, 21, c.asked);
        overview_records::Put16(expected, 23, 1);
        overview_records::Put32(expected, 25, 0x80000011);
        EXPECT_EQ(Bytes(sent.back()), expected);
        EXPECT_EQ(sent.back().sessionType, 0);
        AnswerLast(platform::Data(), 1);
    }
    // The setting flag goes in byte 44, except in the sector form.
    m_locator.GetCustomSetting()->m_nggqsflag = 1;
    auto tile = Place(quotes::ZavGgScrollView::Create(m_locator, ui::Rect(0, 0, 375, 5 * H),
                                                      RankingZone("sha_gg_lbb", 5)));
    tile->OnRefGg();
    EXPECT_EQ(Requests("4652").back().body[44], 1);
    AnswerLast(platform::Data(), 1);
    tile = Place(quotes::ZavGgScrollView::Create(m_locator, ui::Rect(0, 0, 375, 5 * H),
                                                 RankingZone("bk_bk_gnbk", 5)));
    tile->OnRefGg();
    EXPECT_EQ(Requests("4652").back().body[44], 0);
    AnswerLast(platform::Data(), 1);
    // The Hong Kong lists go on session 1 under the level-2 flag; a key the
    // tiles do not serve sends nothing.
    m_locator.SetGgL2Hqflag(true);
    tile = Place(quotes::ZavGgScrollView::Create(m_locator, ui::Rect(0, 0, 375, 5 * H),
                                                 RankingZone("gg_gg_xgzb", 5)));
    tile->OnRefGg();
    EXPECT_EQ(Requests("4652").back().sessionType, 1);
    AnswerLast(platform::Data(), 1);
    const size_t before = Requests("4652").size();
    tile = Place(quotes::ZavGgScrollView::Create(m_locator, ui::Rect(0, 0, 375, 5 * H),
                                                 RankingZone("hs_gg_nothing", 5)));
    tile->OnRefGg();
    EXPECT_EQ(Requests("4652").size(), before);
    // Zones of the index and sector kinds get no ranking tile.
    auto sectors = RankingZone("hs_lzbk", 6);
    sectors->type = "lzbk";
    EXPECT_EQ(quotes::ZavGgScrollView::Create(m_locator, ui::Rect(), sectors), nullptr);
}

TEST_F(OverviewZonesTest, RankingAnswersFillTopRowsAndKeepTheRest) {
    const double H = m_locator.GetPosInfo()->SCGrid_Height();
    auto tile = Place(quotes::ZavGgScrollView::Create(m_locator, ui::Rect(0, 0, 375, 10 * H),
                                                      RankingZone("hs_gg_zfb", 10)));
    std::vector<GgRecord> ten(10);
    for (int i = 0; i < 10; ++i) {
        ten[size_t(i)].code = "60000" + std::to_string(i);
        ten[size_t(i)].floats = {{0, 10}, {4, 10.5f}};
        ten[size_t(i)].ints = {{31, 2}};
    }
    tile->OnRefGg();
    ASSERT_TRUE(AnswerLast(GgAnswer(tile->mask(), ten)));
    EXPECT_EQ(tile->Row(10)->priceLabel().text(), "10.50");
    std::vector<GgRecord> three(ten.begin(), ten.begin() + 3);
    for (auto& r : three) r.floats[4] = 9.0f;
    tile->OnRefGg();
    ASSERT_TRUE(AnswerLast(GgAnswer(tile->mask(), three)));
    m_driver.RunTurn();
    EXPECT_EQ(tile->Row(1)->priceLabel().text(), "9.00");
    EXPECT_EQ(tile->Row(1)->changeLabel().text(), "-10.00%");
    EXPECT_EQ(tile->Row(3)->priceLabel().text(), "9.00");
    EXPECT_EQ(tile->Row(4)->priceLabel().text(), "10.50");
    // An error, an empty answer or one in the background changes nothing.
    tile->OnRefGg();
    ASSERT_TRUE(AnswerLast(GgAnswer(tile->mask(), ten), 7));
    EXPECT_EQ(tile->Row(1)->priceLabel().text(), "9.00");
    m_core.isbackground = true;
    const size_t before = Requests("4652").size();
    tile->OnRefGg();
    EXPECT_EQ(Requests("4652").size(), before);
    tile->OnRecive({{"ERR_CODE", 0}, {"KEY_DATA", GgAnswer(tile->mask(), ten)}},
                   GgAnswerKind::kChange, platform::Value("0"));
    EXPECT_EQ(tile->Row(1)->priceLabel().text(), "9.00");
}

TEST_F(OverviewZonesTest, SectorTileRequestLayoutAndCells) {
    auto zone = std::make_shared<core::Zone>();
    zone->type = "lzbk";
    zone->nshownum = 6;
    zone->nblocktype = 2;
    auto tile = Place(quotes::ZavBkScrollView::Create(m_locator, ui::Rect(0, 0, 300, 0), zone));
    ASSERT_NE(tile, nullptr);
    const double h = m_locator.GetPosInfo()->SCBK_Height();
    EXPECT_EQ(tile->Cell(2)->frame(), ui::Rect(100, 0, 100, h - 0.5));
    EXPECT_EQ(tile->Cell(4)->frame(), ui::Rect(0, h, 100, h));
    EXPECT_TRUE(tile->Cell(3)->blastflag);
    EXPECT_FALSE(tile->Cell(4)->blastflag);
    tile->OnRefBk();
    auto sent = Requests("4657");
    ASSERT_EQ(sent.size(), 1u);
    platform::Data expected(20, 0);
    overview_records::Put16(expected, 0, 4657);
    overview_records::Put16(expected, 2, 6);
    expected[4] = 2;
    EXPECT_EQ(Bytes(sent[0]), expected);
    // A second refresh while the first is under way sends nothing.
    tile->OnRefBk();
    EXPECT_EQ(Requests("4657").size(), 1u);
    platform::Data answer(2 + 160 * 4, 0);
    overview_records::Put16(answer, 0, 6);
    for (size_t k = 0; k < 4; ++k) {
        SectorRecord(answer, 2 + 160 * k, 1, "BK090" + std::to_string(k),
                     "样本行业" + std::to_string(k), 1010, 1000);
        SectorRecord(answer, 82 + 160 * k, 1, "60000" + std::to_string(k), "样本股份", 9.5f, 10);
    }
    ASSERT_TRUE(AnswerLast(answer));
    m_driver.RunTurn();
    EXPECT_EQ(tile->Cell(4)->sectorName().text(), "样本行业3");
    EXPECT_EQ(tile->Cell(4)->sectorChange().text(), "+1.00%");
    EXPECT_EQ(tile->Cell(4)->stockChange().text(), "-5.00%");
    EXPECT_EQ(tile->Cell(5)->sectorName().text(), "");
    // Frames follow a new width.
    tile->SetFrame(ui::Rect(0, 0, 375, 2 * h));
    EXPECT_EQ(tile->Cell(3)->frame().origin.x, 250);
    // In the background nothing is sent.
    m_core.isbackground = true;
    tile->OnRefBk();
    EXPECT_EQ(Requests("4657").size(), 1u);
}

TEST_F(OverviewZonesTest, QuotaTileThroughItsUnit) {
    auto unit =
        Place(ui::MakeView<quotes::ZavUnitView>(m_locator, ui::Rect(0, 0, 375, 0), "hs_hgt"));
    unit->SetFrame(ui::Rect(0, 0, 375, unit->GetUnitHeight()));
    auto* tile = dynamic_cast<quotes::ZavHgtView*>(unit->tile());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->tag(), quotes::kQuotaTileTag);
    // Only "REFHQ" asks; the request goes in the background too.
    unit->callfunc({{"MSGTYPE", "OTHER"}});
    EXPECT_TRUE(Requests("4651").empty());
    m_core.isbackground = true;
    EXPECT_TRUE(unit->callfunc({{"MSGTYPE", "REFHQ"}}));
    ASSERT_EQ(Requests("4651").size(), 1u);
    EXPECT_EQ(Bytes(Requests("4651")[0]), quotes::QuotaRequest());
    // An answer listing the north quota first still fills each column.
    platform::Data answer(26 + 2 * 72, 0);
    overview_records::Put32(answer, 0, 0x00800000);
    overview_records::Put16(answer, 24, 2);
    overview_records::Put16(answer, 26, 27);
    std::memcpy(answer.data() + 28, "HSI", 3);
    PutF(answer, 26 + 68, 5.2e10f);
    overview_records::Put16(answer, 98, 71);
    std::memcpy(answer.data() + 100, "SHGGT", 5);
    PutF(answer, 98 + 68, 35000);
    ASSERT_TRUE(AnswerLast(answer));
    EXPECT_EQ(tile->hgtAmount().text(), "520.00亿");
    EXPECT_EQ(tile->ggtAmount().text(), "3.50万");
    // Cut at every length: whole entries only; nothing else changes.
    for (size_t n = 0; n < answer.size(); ++n) {
        tile->cleanscreen();
        tile->OnGgtRecive(
            {{"ERR_CODE", 0},
             {"KEY_DATA", platform::Data(answer.begin(), answer.begin() + std::ptrdiff_t(n))}});
        EXPECT_EQ(tile->hgtAmount().text(), n >= 26 + 72 ? "520.00亿" : "") << n;
        EXPECT_EQ(tile->ggtAmount().text(), "") << n;
    }
    // A mask without the quota bit or an error leaves the texts.
    tile->SetGgtEd("x");
    overview_records::Put32(answer, 0, 0x10);
    tile->OnGgtRecive({{"ERR_CODE", 0}, {"KEY_DATA", answer}});
    tile->OnGgtRecive({{"ERR_CODE", 3}, {"KEY_DATA", answer}});
    EXPECT_EQ(tile->ggtAmount().text(), "x");
    // After the unit sizes it, a width of 321 gives columns 140 wide.
    unit->SetFrame(ui::Rect(0, 0, 321, unit->GetUnitHeight()));
    m_driver.RunTurn();
    EXPECT_EQ(tile->ggtName().frame().origin.x, 10);
    EXPECT_EQ(tile->hgtName().frame().origin.x, 170);
    EXPECT_EQ(tile->hgtName().frame().size.width, 140);
}

TEST_F(OverviewZonesTest, SmallIntradayPanelRequestsAndAnswers) {
    auto panel = Place(ui::MakeView<quotes::ZavZstView>(ui::Rect(0, 0, 300, 200), m_locator));
    // No security: a refresh sends nothing, and any message answers true.
    EXPECT_TRUE(panel->callfunc({{"MSGTYPE", "REFHQ"}}));
    EXPECT_TRUE(Requests("4653").empty());
    panel->InitWithGGInfos({platform::Dictionary{
        {"ZQCODE", "00700"}, {"ZQNAME", "样本港股"}, {"ZQSETCODE", 71}, {"TARGET", 1}}});
    ASSERT_EQ(Requests("4653").size(), 1u);
    platform::Data expected(40, 0);
    overview_records::Put16(expected, 0, 4653);
    overview_records::Put16(expected, 2, 71);
    std::memcpy(expected.data() + 4, "00700", 5);
    expected[30] = 1;
    EXPECT_EQ(Bytes(Requests("4653")[0]), expected);
    EXPECT_EQ(Requests("4653")[0].sessionType, 0);
    // While it is under way, "REFHQ" sends nothing more; another message
    // never does.
    EXPECT_TRUE(panel->callfunc({{"MSGTYPE", "OTHER"}}));
    panel->callfunc({{"MSGTYPE", "REFHQ"}});
    EXPECT_EQ(Requests("4653").size(), 1u);
    // An answer cut inside its points changes nothing; a whole one draws.
    platform::Data answer(35 + 18 * 2, 0);
    overview_records::Put16(answer, 0, 71);
    overview_records::Put16(answer, 33, 2);
    for (int i = 0; i < 2; ++i) {
        overview_records::Put16(answer, 35 + 18 * size_t(i), uint32_t(571 + i));
        PutF(answer, 37 + 18 * size_t(i), 320.0f + float(i));
    }
    panel->OnHQZstRecive(
        {{"ERR_CODE", 0}, {"KEY_DATA", platform::Data(answer.begin(), answer.end() - 1)}},
        {{"CUSTOM_DATE", 0}});
    EXPECT_TRUE(panel->chart().minuteData().empty());
    ASSERT_TRUE(AnswerLast(answer));
    EXPECT_EQ(panel->chart().minuteData().size(), 2u);
    // The Hong Kong level-2 route: 71 goes as 31 on session 1.
    m_locator.SetGgL2Hqflag(true);
    panel->OnRefZst();
    ASSERT_EQ(Requests("4653").size(), 2u);
    EXPECT_EQ(Requests("4653")[1].body[2], 31);
    EXPECT_EQ(Requests("4653")[1].sessionType, 1);
    // A code of 22 bytes fills its field; a longer one is cut.
    const platform::Dictionary longCode{{"ZQCODE", std::string(30, '7')}, {"ZQSETCODE", 1}};
    const platform::Data r = quotes::SmallMinuteRequest(longCode, 0, false);
    EXPECT_EQ(std::string(r.begin() + 4, r.begin() + 26), std::string(22, '7'));
    EXPECT_EQ(r[26], 0);
}

}  // namespace
