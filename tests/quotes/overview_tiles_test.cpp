// The market overview's tiles over the generated pack: the index tile's
// texts and colours from its quote dictionary, the sector and stock tiles'
// lines, layouts and taps, the new-share tip tile's request, counts and
// answers cut at every length, and the index pager's pages, requests,
// answers and paging through the test driver.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "../shell_screens/screen_fixture.h"
#include "colour_info.h"
#include "index_pager.h"
#include "index_tile.h"
#include "new_share_tip_tile.h"
#include "position_info.h"
#include "ui/text.h"
#include "sector_tile.h"
#include "stock_tile.h"
#include "text/text_encoding.h"
#include "ui/recording_context.h"
#include "zone_info.h"

namespace {

struct Taps : quotes::BkTableDelegate {
    struct Tap {
        uint64_t setcode;
        std::string code, name;
        uint64_t target;
        bool operator==(const Tap&) const = default;
    };
    std::vector<Tap> taps;
    std::vector<platform::Dictionary> messages;
    void GotoGG(uint64_t setcode, const std::string& code, const std::string& name,
                uint64_t target) override {
        taps.push_back({setcode, code, name, target});
    }
    void OnPushVC(const platform::Dictionary& message) override { messages.push_back(message); }
};

ui::Color Skin(const std::optional<core::Colour>& c) {
    return c ? ui::Color::FromRgb(c->r, c->g, c->b, c->a) : ui::Color::Clear();
}

// One multiple-quotes answer record: market, code, name and the fields of
// the mask's bits in order (the values given by bit).
struct QuoteRecord {
    int16_t market;
    std::string code, name;
    std::map<int, uint32_t> fields;
};

uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

platform::Data QuoteAnswer(uint32_t mask, const std::vector<QuoteRecord>& records) {
    platform::Data d(26, 0);
    for (int i = 0; i < 4; ++i) d[size_t(i)] = uint8_t(mask >> (8 * i));
    d[24] = uint8_t(records.size());
    for (const QuoteRecord& r : records) {
        platform::Data rec(68, 0);
        rec[0] = uint8_t(r.market);
        std::memcpy(rec.data() + 2, r.code.data(), r.code.size());
        const std::string gb = platform::Utf8ToGb18030(r.name).text;
        std::memcpy(rec.data() + 24, gb.data(), std::min<size_t>(gb.size(), 44));
        for (int bit = 0; bit < 32; ++bit) {
            if ((mask >> bit & 1) == 0) continue;
            const auto it = r.fields.find(bit);
            const uint32_t v = it == r.fields.end() ? 0 : it->second;
            for (int i = 0; i < 4; ++i) rec.push_back(uint8_t(v >> (8 * i)));
        }
        d.insert(d.end(), rec.begin(), rec.end());
    }
    return d;
}

class OverviewTilesTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 667});
        m_driver.setRootView(m_root);
    }
    std::shared_ptr<core::ColourInfo> Colours() { return m_locator.GetColorInfo(); }
    std::vector<FakeSessionMgr::Call> Requests(const std::string& job = "4651") const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob" && c.name == job) out.push_back(c);
        return out;
    }
    int StrokesIn(const ui::Color& colour) {
        m_driver.RunTurn();
        auto rec = m_driver.Record();
        int n = 0;
        for (const ui::DrawCall& c : rec->calls())
            if (c.kind == ui::DrawCall::Kind::kStrokePath && c.state.strokeColor == colour) ++n;
        return n;
    }
    std::shared_ptr<ui::View> m_root;
    Taps m_taps;
};

TEST_F(OverviewTilesTest, IndexTileTextsAndColoursFromItsQuote) {
    auto tile = ui::MakeView<quotes::ZavZsView>(ui::Rect(0, 0, 125, 80), "000001", 1, m_locator);
    const auto c = Colours();
    const ui::Color up = Skin(c->Default_Up()), down = Skin(c->Default_Down()),
                    flat = Skin(c->Default_Level());
    const struct {
        const char *code, *name, *xs, *now, *close;
        bool reversed;
        const char *nameText, *price, *change;
        ui::Color colour;
    } cases[] = {
        {"000001", "上证指数", "2", "0", "3000.5", false, "上证指数", "3000.50", "0.00  0.00%",
         flat},
        {"000001", "上证指数", "2", "3010.0", "3000.0", false, "上证指数", "3010.00",
         "+10.00  +0.33%", up},
        {"000001", "上证指数", "2", "2990.0", "3000.0", false, "上证指数", "2990.00",
         "-10.00  -0.33%", down},
        {"000001", "上证指数", "2", "2990.0", "3000.0", true, "上证指数", "2990.00",
         "-10.00  -0.33%", up},
        {"CES100", "其他", "2", "0", "0", false, "港股通100", "", "  ", flat},
        {"CES300", "", "", "12.6", "12", false, "沪港通300", "13", "+1  +5.00%", up},
        {"000001", "x", "3", "3.14159", "3", false, "x", "3.142", "+0.142  +4.72%", up},
        // Decimals outside 0 to 6 are held to the range.
        {"000001", "x", "9", "1.5", "1", false, "x", "1.500000", "+0.500000  +50.00%", up},
        {"000001", "x", "-4", "1.5", "1", false, "x", "2", "+0  +50.00%", up},
        {"000001", "x", "%s%n", "1.5", "1", false, "x", "2", "+0  +50.00%", up},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.code) + " " + k.now + " " + k.xs);
        c->setBreverse_redgreen(k.reversed ? 1 : 0);
        const platform::Dictionary q{{"ZQDM", k.code}, {"ZQSETCODE", "1"}, {"ZQMC", k.name},
                                     {"XSFLAG", k.xs}, {"NOW", k.now},     {"CLOSE", k.close}};
        tile->OnReceiveHqMMp(&q);
        EXPECT_EQ(k.nameText, tile->nameLabel().text());
        EXPECT_EQ(k.price, tile->priceLabel().text());
        EXPECT_EQ(k.change, tile->changeLabel().text());
        EXPECT_EQ(k.colour, tile->priceLabel().textColor());
    }
    c->setBreverse_redgreen(0);
    // A missing price takes the first bid for its direction, and stays empty.
    const platform::Dictionary bid{
        {"ZQDM", "000001"}, {"ZQSETCODE", "1"},
        {"XSFLAG", "2"},    {"NOW", "0"},
        {"CLOSE", "0"},     {"MMP", platform::Array{platform::Dictionary{{"buyp", 5.0}}}}};
    tile->OnReceiveHqMMp(&bid);
    EXPECT_EQ("", tile->priceLabel().text());
    EXPECT_EQ(up, tile->priceLabel().textColor());
    tile->OnReceiveHqMMp(nullptr);
    EXPECT_EQ(up, tile->priceLabel().textColor());
    // A skin change recolours the price by the kept direction.
    SetSkin(1);
    tile->UpdateScheme();
    EXPECT_EQ(Skin(m_locator.GetColorInfo()->Default_Up()), tile->priceLabel().textColor());
}

TEST_F(OverviewTilesTest, IndexTileTapsOpenItsSecurityAndTheLastDrawsNoDivider) {
    auto a = ui::MakeView<quotes::ZavZsView>(ui::Rect(0, 0, 125, 80), "399001", 0, m_locator);
    auto b = ui::MakeView<quotes::ZavZsView>(ui::Rect(125, 0, 125, 80), "HSI", 31, m_locator);
    for (auto* t : {a.get(), b.get()}) {
        t->setAlpha(1);
        t->m_delegate = &m_taps;
        m_root->addSubview(t->shared_from_this());
    }
    const platform::Dictionary q{{"ZQDM", "HSI"}, {"ZQSETCODE", "31"}, {"ZQMC", "恒生指数"},
                                 {"XSFLAG", "2"}, {"NOW", "1"},        {"CLOSE", "1"}};
    b->OnReceiveHqMMp(&q);
    m_driver.RunTurn();
    m_driver.Tap(*a);
    m_driver.Tap(*b);
    m_driver.Drag(ui::Point(150, 40), ui::Point(240, 40));  // a moving touch opens nothing
    EXPECT_EQ((std::vector<Taps::Tap>{{0, "399001", "", 0}, {31, "HSI", "恒生指数", 1}}),
              m_taps.taps);
    const ui::Color line = Skin(Colours()->SC_ZsLineColor());
    EXPECT_EQ(2, StrokesIn(line));
    b->blastflag = true;
    b->setNeedsDisplay();
    EXPECT_EQ(1, StrokesIn(line));
    // Switching security empties the lines; the same one keeps them.
    b->SetInfo("HSI", 31);
    EXPECT_EQ("恒生指数", b->nameLabel().text());
    b->SetInfo("HSCEI", 31);
    EXPECT_EQ("", b->nameLabel().text());
}

TEST_F(OverviewTilesTest, SectorTileLinesColoursAndTaps) {
    auto tile = ui::MakeView<quotes::ZavBkView>(ui::Rect(0, 0, 125, 70), m_locator);
    tile->setAlpha(1);
    tile->m_delegate = &m_taps;
    m_root->addSubview(tile);
    const auto c = Colours();
    const ui::Color up = Skin(c->Default_Up()), down = Skin(c->Default_Down()),
                    flat = Skin(c->Default_Level());
    const struct {
        int direction;
        const char* change;
        bool reversed;
        const char* shown;
        ui::Color colour;
    } cases[] = {{1, "1.23%", false, "+1.23%", up},
                 {2, "-0.87%", false, "-0.87%", down},
                 {0, "0.00%", false, "0.00%", flat},
                 {7, "0.10%", false, "0.10%", flat},
                 {1, "1.23%", true, "+1.23%", down}};
    for (const auto& k : cases) {
        c->setBreverse_redgreen(k.reversed ? 1 : 0);
        quotes::SectorTileData d{"880001", "样本板块", k.change, k.direction, 1,
                                 "600001", "样本股份", k.change, 1,           k.direction};
        tile->SetBkDm(d);
        EXPECT_EQ(k.shown, tile->sectorChange().text());
        EXPECT_EQ(k.shown, tile->stockChange().text());
        EXPECT_EQ(k.colour, tile->sectorChange().textColor());
        EXPECT_EQ(k.colour, tile->stockChange().textColor());
    }
    c->setBreverse_redgreen(0);
    EXPECT_EQ("样本板块", tile->sectorName().text());
    tile->SetFrame(ui::Rect(0, 0, 125, 70));
    m_driver.RunTurn();
    m_driver.Tap(tile->sectorChange());
    m_driver.Tap(tile->stockChange());
    // After clearing, a tap still opens what was last shown (with the
    // emptied name).
    tile->cleanscreen();
    tile->onclickzq();
    EXPECT_EQ(
        (std::vector<Taps::Tap>{
            {1, "880001", "样本板块", 0}, {1, "600001", "样本股份", 0}, {1, "600001", "", 0}}),
        m_taps.taps);
    const ui::Color line = Skin(c->SCBK_DivideColor());
    EXPECT_EQ(1, StrokesIn(line));
    tile->blastflag = true;
    tile->setNeedsDisplay();
    EXPECT_EQ(0, StrokesIn(line));
}

// A leading stock's name wider than its half of the tile takes the room its
// change does not need; where the two do not fit side by side they are drawn
// smaller, only as far as they must: whole, never cut to "样本…", and clear
// of each other.
TEST_F(OverviewTilesTest, SectorTileShowsTheLeadingNameWhole) {
    for (double width : {106.0, 125.0, 138.0}) {
        SCOPED_TRACE(width);
        auto tile = ui::MakeView<quotes::ZavBkView>(ui::Rect(0, 0, width, 70), m_locator);
        m_root->addSubview(tile);
        tile->SetFrame(ui::Rect(0, 0, width, 70));
        for (const char* name : {"样本股份051", "样本", "样本港股01"}) {
            SCOPED_TRACE(name);
            quotes::SectorTileData d{"880001", "样本行业09", "0.91%", 1, 1,
                                     "600051", name,         "3.23%", 1, 1};
            tile->SetBkDm(d);
            const ui::Label& label = tile->stockName();
            const ui::Label& change = tile->stockChange();
            const ui::Font drawn = label.drawnFont();
            const double nameWidth = ui::MeasureText(label.text(), drawn).width;
            EXPECT_LE(nameWidth, label.frame().width() + 1e-6);
            EXPECT_GE(drawn.pointSize, 8);
            if (std::string(name) == "样本") {
                EXPECT_EQ(drawn, label.font());
            }
            const double changeWidth =
                ui::MeasureText(change.text(), change.drawnFont()).width;
            EXPECT_LE(changeWidth, change.frame().width() + 1e-6);
            EXPECT_GE(change.drawnFont().pointSize, 8);
            EXPECT_LE(label.frame().x() + label.frame().width(), change.frame().x());
            EXPECT_LE(change.frame().x() + change.frame().width(), width);
        }
        tile->removeFromSuperview();
    }
}

TEST_F(OverviewTilesTest, StockTileLayoutsFillingAndTaps) {
    auto tile = ui::MakeView<quotes::ZavGgView>(ui::Rect(0, 0, 320, 50), m_locator);
    EXPECT_EQ(ui::Rect(0, 0, 96, 37), tile->nameLabel().frame());
    EXPECT_EQ(ui::Rect(0, 25, 96, 12), tile->codeLabel().frame());
    EXPECT_EQ(ui::Rect(106, 0, 86, 50), tile->priceLabel().frame());
    EXPECT_EQ(ui::Rect(212, 6, 88, 38), tile->changeLabel().frame());
    const double E = m_locator.GetPosInfo()->SCGrid_Edge();
    const double C = std::trunc((320 - 2 * E) / 3);
    tile->SetFrame(ui::Rect(0, 0, 320, 50));
    EXPECT_EQ(ui::Rect(C + E, 0, C, 50), tile->priceLabel().frame());
    EXPECT_EQ(ui::Rect(2 * C + E, 0, C, 50), tile->changeLabel().frame());
    auto option = ui::MakeView<quotes::ZavGgView>(ui::Rect(0, 0, 320, 50), m_locator, true);
    option->SetFrame(ui::Rect(0, 0, 320, 50));
    EXPECT_EQ(ui::Rect(0, 0, 0, 0), option->codeLabel().frame());

    const auto c = Colours();
    c->setBreverse_redgreen(1);
    tile->SetGpInfo("600001", "样本股份", "+1.20%", "10.20", 1, 2, 1);
    EXPECT_EQ(Skin(c->Default_Down()), tile->changeLabel().textColor());
    c->setBreverse_redgreen(0);
    const ui::Color price = tile->priceLabel().textColor();
    // The skin's price colour follows the movement and has no colour of its
    // own: the tile, which does not use the direction, shows it flat (it was
    // black, unreadable on the black skin).
    EXPECT_EQ(Skin(c->GetUpDownColor("SCGrid_PriceColor", 2)), price);
    EXPECT_NE(ui::Color::Black(), price);
    tile->SetGpInfo2("600001", "样本股份", "-1.20%", "10.20", 2, 1, 1);
    EXPECT_EQ(Skin(c->Default_Down()), tile->changeLabel().textColor());
    EXPECT_EQ(price, tile->priceLabel().textColor());  // the price flag is not used

    tile->m_delegate = &m_taps;
    m_root->addSubview(tile);
    m_driver.RunTurn();
    for (int market : {0, 1, 2, 31}) {
        tile->SetGpInfo("600001", "样本股份", "", "", 0, 0, market);
        m_driver.Tap(*tile);
    }
    m_driver.Drag(ui::Point(10, 25), ui::Point(200, 25));
    EXPECT_TRUE(tile->flashing());
    m_driver.AdvanceClock(499);
    EXPECT_TRUE(tile->flashing());
    m_driver.AdvanceClock(2);
    EXPECT_FALSE(tile->flashing());
    tile->SetGpInfo("", "样本股份", "1%", "2", 1, 1, 1);  // an empty code empties the row
    EXPECT_EQ("", tile->nameLabel().text());
    EXPECT_EQ("", tile->priceLabel().text());
    m_driver.Tap(*tile);
    EXPECT_TRUE(tile->flashing());
    ASSERT_EQ(4u, m_taps.taps.size());
    EXPECT_EQ((std::vector<uint64_t>{0, 0, 1, 1}),
              (std::vector<uint64_t>{m_taps.taps[0].target, m_taps.taps[1].target,
                                     m_taps.taps[2].target, m_taps.taps[3].target}));
}

TEST_F(OverviewTilesTest, TipTileRequestsItsCountAndShowsIt) {
    for (bool hk : {false, true}) {
        platform::Data want(48, 0);
        want[0] = 0x2b;  // 4651
        want[1] = 0x12;
        want[4] = 0x40;  // 0x00400000
        want[22] = 1;
        want[24] = hk ? 0 : 1;
        std::memcpy(want.data() + 26, hk ? "399001" : "999999", 6);
        EXPECT_EQ(want, quotes::NewShareCountRequest(hk));
    }
    const struct {
        int32_t count;
        const char* text;
    } texts[] = {{2003001, "今日 新股3 申购2 中签1"},
                 {1000000, "今日 申购1"},
                 {5, "今日 中签5"},
                 {3000, "今日 新股3"},
                 {0, "今日无新股发行或上市"},
                 {-2003001, "今日无新股发行或上市"}};
    for (const auto& t : texts) EXPECT_EQ(t.text, quotes::NewShareCountText(t.count)) << t.count;

    auto tile = ui::MakeView<quotes::ZavXGTipView>(m_locator, ui::Rect(0, 0, 375, 44));
    tile->m_delegate = &m_taps;
    EXPECT_FALSE(tile->callfunc({{"MSGTYPE", "OTHER"}}));
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(tile->callfunc({{"MSGTYPE", "REFHQ"}}));
    EXPECT_TRUE(tile->callfunc({{"MSGTYPE", "REFHQ"}}));  // one in flight: nothing more
    ASSERT_EQ(1u, Requests().size());
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(quotes::NewShareCountRequest(false).data()), 48),
        Requests()[0].body);

    // An answer of two records whose last carries the count, cut at every
    // length: whole records only change the text.
    const QuoteRecord first{1, "999999", "上证指数", {{22, 1000000}}};
    const QuoteRecord last{1, "999999", "上证指数", {{22, 2003001}}};
    const platform::Data whole = QuoteAnswer(quotes::kNewShareCountBit, {first, last});
    ASSERT_EQ(26u + 2 * 72, whole.size());
    for (size_t n = 0; n <= whole.size(); ++n) {
        const platform::Data cut(whole.begin(), whole.begin() + long(n));
        const auto count = quotes::ReadNewShareCount(cut);
        if (n < 26 + 72)
            EXPECT_FALSE(count.has_value()) << n;
        else
            EXPECT_EQ(n < whole.size() ? 1000000 : 2003001, count.value_or(-1)) << n;
    }
    // A mask without the count field changes nothing.
    EXPECT_FALSE(quotes::ReadNewShareCount(QuoteAnswer(0x10, {first})).has_value());

    ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(), {{"ERR_CODE", 0}, {"KEY_DATA", whole}}));
    EXPECT_EQ("今日 新股3 申购2 中签1", tile->countsLabel().text());
    tile->FetchXGCount();
    ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(),
                               {{"ERR_CODE", 0}, {"KEY_DATA", platform::Data(30, 0)}}));
    EXPECT_EQ("今日 新股3 申购2 中签1", tile->countsLabel().text());
    EXPECT_EQ(2u, Requests().size());
    // A count that never comes holds the next request 30 seconds, not for
    // good.
    tile->FetchXGCount();
    EXPECT_EQ(3u, Requests().size());
    m_driver.AdvanceClock(29999);
    tile->FetchXGCount();
    EXPECT_EQ(3u, Requests().size());
    EXPECT_TRUE(tile->requestPending());
    m_driver.AdvanceClock(1);
    tile->FetchXGCount();
    EXPECT_EQ(4u, Requests().size());

    tile->m_zoneID = "hs_sj_xgrl";
    tile->OnButtonClick();
    tile->m_zoneID = "gg_sj_xgrl";
    tile->OnButtonClick();
    ASSERT_EQ(2u, m_taps.messages.size());
    EXPECT_EQ("PTXGRL", m_taps.messages[0]["MSGTYPE"].StringValue());
    EXPECT_EQ("GGXGRL", m_taps.messages[1]["MSGTYPE"].StringValue());
    EXPECT_NE(nullptr, tile->viewWithTag(quotes::ZavXGTipView::kDividerTag));
}

std::shared_ptr<core::Zone> IndexZone(const std::vector<std::pair<int, std::string>>& secus,
                                      std::vector<int> columns = {2, 6}) {
    auto zone = std::make_shared<core::Zone>();
    zone->type = "zst";
    for (const auto& [market, code] : secus) {
        core::StkInfo s;
        s.nsetcode = market;
        s.code = code;
        zone->StkInfoList.push_back(s);
    }
    for (int id : columns) {
        core::ShowCont c;
        c.ncolid = id;
        zone->ShowContList.push_back(c);
    }
    return zone;
}

TEST_F(OverviewTilesTest, IndexPagerBuildsPagesOfThreeTiles) {
    EXPECT_EQ(nullptr, quotes::ZavZsScrollView::Create(m_locator, ui::Rect(0, 0, 375, 80),
                                                       std::make_shared<core::Zone>()));
    auto two = quotes::ZavZsScrollView::Create(m_locator, ui::Rect(0, 0, 375, 80),
                                               IndexZone({{1, "999999"}, {0, "399001"}}));
    ASSERT_TRUE(two);
    EXPECT_EQ(1, two->pageCount());
    EXPECT_DOUBLE_EQ(187.5, two->Tile(2)->frame().width());
    EXPECT_EQ(nullptr, two->viewWithTag(quotes::ZavZsScrollView::kDotsTag));

    auto four = quotes::ZavZsScrollView::Create(
        m_locator, ui::Rect(0, 0, 375, 80),
        IndexZone({{1, "999999"}, {0, "399001"}, {0, "399006"}, {1, "000300"}}));
    ASSERT_TRUE(four);
    EXPECT_EQ(2, four->pageCount());
    EXPECT_DOUBLE_EQ(125, four->Tile(4)->frame().width());
    EXPECT_DOUBLE_EQ(0, four->Tile(4)->frame().x());
    EXPECT_EQ(ui::Rect(375, 0, 375, 80), four->viewWithTag(903)->frame());
    EXPECT_NE(nullptr, four->viewWithTag(quotes::ZavZsScrollView::kDotsTag));
    EXPECT_FALSE(four->Tile(3)->blastflag);
    EXPECT_TRUE(four->Tile(4)->blastflag);
    four->SetFrame(ui::Rect(0, 0, 300, 80));
    EXPECT_EQ(ui::Rect(300, 0, 300, 80), four->viewWithTag(903)->frame());
    EXPECT_DOUBLE_EQ(100, four->Tile(2)->frame().x());

    // Paging through the driver: a swipe to the left settles on page 1.
    four->SetFrame(ui::Rect(0, 0, 375, 80));
    four->SetBkDelegate(&m_taps);
    m_root->addSubview(four);
    m_driver.RunTurn();
    m_driver.Drag(ui::Point(300, 40), ui::Point(40, 40), 8);
    m_driver.AdvanceClock(2000);
    EXPECT_EQ(1, four->currentPage());
    EXPECT_DOUBLE_EQ(375, four->scrollView().contentOffset().x);
    m_driver.Tap(*four->Tile(4));
    ASSERT_EQ(1u, m_taps.taps.size());
    EXPECT_EQ("000300", m_taps.taps[0].code);
    four->changePage(0);
    m_driver.AdvanceClock(2000);
    EXPECT_EQ(0, four->currentPage());
    EXPECT_DOUBLE_EQ(0, four->scrollView().contentOffset().x);
}

TEST_F(OverviewTilesTest, IndexPagerRequestsInBatchesByTarget) {
    EXPECT_EQ(0x80000011u, quotes::IndexFieldMask(IndexZone({}, {2, 6})->ShowContList));
    EXPECT_EQ(0x80800000u, quotes::IndexFieldMask(IndexZone({}, {46, 999})->ShowContList));
    EXPECT_EQ(0x80000000u, quotes::IndexFieldMask({}));

    std::vector<std::pair<int, std::string>> many;
    for (int i = 0; i < 85; ++i) many.emplace_back(1, std::to_string(600000 + i));
    many.emplace_back(31, "HSI");
    auto pager =
        quotes::ZavZsScrollView::Create(m_locator, ui::Rect(0, 0, 375, 80), IndexZone(many));
    pager->OnRefZsHq();
    const auto r = Requests();
    ASSERT_EQ(3u, r.size());
    EXPECT_EQ(24u + 24 * 80, r[0].body.size());
    EXPECT_EQ(24u + 24 * 5, r[1].body.size());
    EXPECT_EQ(24u + 24, r[2].body.size());
    EXPECT_EQ("600080", r[1].body.substr(26, 6));
    EXPECT_EQ(31, uint8_t(r[2].body[24]));
    EXPECT_EQ("HSI", r[2].body.substr(26, 3));
    EXPECT_EQ(std::string("\x2b\x12\x11\x00\x00\x80", 6), r[0].body.substr(0, 6));
    EXPECT_EQ(0, r[0].sessionType);
    // No new refresh while answers are awaited.
    pager->OnRefZsHq();
    EXPECT_EQ(3u, Requests().size());
    for (uint32_t job : m_fake->Pending()) m_fake->Answer(job, {{"ERR_CODE", -1}});
    pager->OnRefZsHq();
    EXPECT_EQ(6u, Requests().size());
    // Answers that never come hold the strip 30 seconds, not for good.
    m_driver.AdvanceClock(29999);
    pager->OnRefZsHq();
    EXPECT_EQ(6u, Requests().size());
    m_driver.AdvanceClock(1);
    pager->OnRefZsHq();
    EXPECT_EQ(9u, Requests().size());
    EXPECT_EQ(3, pager->pendingRequests());
}

TEST_F(OverviewTilesTest, IndexPagerAnswersReachTheirTilesWholeRecordsOnly) {
    auto pager = quotes::ZavZsScrollView::Create(m_locator, ui::Rect(0, 0, 375, 80),
                                                 IndexZone({{1, "999999"}, {0, "399001"}}));
    const uint32_t mask = 0x80000011;
    const platform::Data whole = QuoteAnswer(
        mask, {{0, "399001", "深证成指", {{0, FloatBits(10000)}, {4, FloatBits(10100)}, {31, 2}}},
               {1, "999999", "上证指数", {{0, FloatBits(3)}, {4, FloatBits(3.14159f)}, {31, 3}}},
               {1, "888888", "别的", {{31, 2}}}});
    ASSERT_EQ(26u + 3 * (68 + 12), whole.size());
    EXPECT_FALSE(pager->OnReceiveHq2({{"ERR_CODE", -1}, {"KEY_DATA", whole}}, "0"));
    EXPECT_FALSE(pager->OnReceiveHq2({}, "0"));
    EXPECT_EQ("", pager->Tile(1)->priceLabel().text());
    EXPECT_TRUE(pager->OnReceiveHq2({{"ERR_CODE", 0}, {"KEY_DATA", platform::Data{}}}, "0"));
    for (size_t n = 0; n <= whole.size(); ++n) {
        pager->cleanscreen();
        const platform::Data cut(whole.begin(), whole.begin() + long(n));
        EXPECT_TRUE(pager->OnReceiveHq2({{"ERR_CODE", 0}, {"KEY_DATA", cut}}, "0"));
        const bool firstWhole = n >= 26 + 80, secondWhole = n >= 26 + 160;
        EXPECT_EQ(firstWhole ? "10100.00" : "", pager->Tile(2)->priceLabel().text()) << n;
        EXPECT_EQ(secondWhole ? "3.142" : "", pager->Tile(1)->priceLabel().text()) << n;
    }
    EXPECT_EQ("+100.00  +1.00%", pager->Tile(2)->changeLabel().text());
}

}  // namespace
