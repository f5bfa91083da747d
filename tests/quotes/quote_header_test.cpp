// The stock page's quote header: the field catalogue's texts and colours
// (rising, falling, unchanged, suspended, missing prices, unit bands, the
// red/green reversal), the market types, and the header itself over the
// generated pack: its slots laid out at the screen classes and drawn, the
// change line, refills against rebuilds, the industry box with its tap, and
// the badges.
#include "quote_header.h"

#include <cmath>
#include <functional>

#include "../shell_screens/screen_fixture.h"
#include "colour_info.h"
#include "device/main_screen.h"
#include "frame_theme.h"
#include "zav_header_helpers.h"
#include "position_info.h"
#include "quote_field_format.h"

namespace {

using charts::EZavSinHqInfo;
using quotes::EZavBaseInfoView;
using quotes::FieldPlace;
using quotes::QuoteFieldColour;
using quotes::QuoteFieldText;
using Fill = std::function<void(EZavSinHqInfo&)>;

EZavSinHqInfo Quote(const Fill& setup) {
    EZavSinHqInfo s;
    s.hqdate = 20261215;
    s.hqtime = 101530;
    s.xsflag = 2;
    if (setup) setup(s);
    return s;
}

void Levels(EZavSinHqInfo& s, const char* buyP, const char* buyV, const char* sellV) {
    *s.buyP = {buyP};
    *s.buyV = {buyV};
    *s.sellV = {sellV};
}

TEST(QuoteFieldText, CatalogueTable) {
    const quotes::IndustryDict industries{{"T0012", "样本行业"}, {"T0012_code", "880012"}};
    const struct {
        int index;
        Fill setup;
        const char* text;
    } cases[] = {
        // Prices in the snapshot's decimals; a missing price prints as 0.
        {6, [](auto& s) { s.xsflag = 3, s.nowP = 10.5f; }, "10.500"},
        {6, [](auto& s) { s.xsflag = 3; }, "0.000"},
        {3, [](auto& s) { s.openP = 0.00005f; }, "0.00"},
        {2, [](auto& s) { s.closeP = 9.87f; }, "9.87"},
        // Decimals from the answer are held to 0 to 6.
        {6, [](auto& s) { s.xsflag = 9, s.nowP = 10.5f; }, "10.500000"},
        {6, [](auto& s) { s.xsflag = -3, s.nowP = 10.25f; }, "10"},
        {6, [](auto& s) { s.xsflag = 1000000, s.nowP = 1.5f; }, "1.500000"},
        // Change and change percent: rising, falling, before the first
        // trade against the best bid, and without a previous close.
        {12, [](auto& s) { s.closeP = 10, s.nowP = 10.55f; }, "0.55"},
        {14, [](auto& s) { s.closeP = 10, s.nowP = 10.55f; }, "5.50%"},
        {12, [](auto& s) { s.closeP = 10, s.nowP = 9.5f; }, "-0.50"},
        {14, [](auto& s) { s.closeP = 10, s.nowP = 9.5f; }, "-5.00%"},
        {12, [](auto& s) { s.closeP = 10, Levels(s, "10.20", "1", "1"); }, "0.20"},
        {14, [](auto& s) { s.closeP = 10, Levels(s, "10.20", "1", "1"); }, "2.00%"},
        {12, [](auto& s) { s.nowP = 10; }, "0.00"},
        {14, [](auto& s) { s.nowP = 10; }, "0.00%"},
        {15, [](auto& s) { s.closeP = 10, s.nowP = 10, s.maxP = 11, s.minP = 9.5f; }, "15.00%"},
        {15, [](auto& s) { s.closeP = 10, s.maxP = 11; }, "0.00%"},
        // Volume bands (no display conversion), amount, last trade volume.
        {9, [](auto& s) { s.volume = 100000000; }, "1亿"},
        {9, [](auto& s) { s.volume = 123456; }, "12万"},
        {9, [](auto& s) { s.volume = 99999; }, "99999"},
        {9, [](auto& s) { s.volume = 0; }, "0"},
        {10, [](auto& s) { s.amount = 100000000; }, "10000.0万"},
        {10, [](auto& s) { s.amount = 250000000; }, "2.5亿"},
        {10, [](auto& s) { s.amount = 0; }, "0.00"},
        {11, [](auto& s) { s.nowVol = 100000; }, "100000"},
        {11, [](auto& s) { s.nowVol = 100001; }, "10.0万"},
        {11, [](auto& s) { s.nowVol = 0; }, "0"},
        // Inner volume: the band follows the last trade's volume.
        {19, [](auto& s) { s.inside = 12345678, s.nowVol = 500; }, "12345678"},
        {19, [](auto& s) { s.inside = 12345678, s.nowVol = 200000; }, "1234.6万"},
        {20, [](auto& s) { s.outside = 300; }, "300"},
        // Open interest for futures-like markets, else the P/E or "--".
        {17, [](auto& s) { s.setcode = 5, s.volInstock = 1234; }, "1234"},
        {17, [](auto& s) { s.setcode = 0; }, "--"},
        {17, [](auto& s) { s.setcode = 0, s.J_syl = 15.5f; }, "15.50"},
        // Shares in units of 10,000 and the market value.
        {37, [](auto& s) { s.ActiveCapital = 2500000; }, "250亿"},
        {37, [](auto& s) { s.ActiveCapital = 500000; }, "50.0亿"},
        {37, [](auto& s) { s.ActiveCapital = 25000; }, "2.50亿"},
        {37, [](auto& s) { s.ActiveCapital = 10000; }, "10000万"},
        {52, [](auto& s) { s.J_zgb = 800; }, "800万"},
        {38, [](auto& s) { s.ActiveCapital = 2700, s.nowP = 10; }, "3亿"},
        {38, [](auto& s) { s.ActiveCapital = 10000, s.nowP = 10; }, "0.00"},
        {38, [](auto& s) { s.ActiveCapital = 50, s.nowP = 10; }, "500万"},
        {39, [](auto& s) { s.J_zsz = 123456789; }, "1亿"},
        {39, [](auto& s) { s.J_zsz = 12345; }, "1万"},
        {39, [](auto& s) { s.J_zsz = 999; }, "999"},
        {39, [](auto& s) { s.J_zsz = 0; }, "0.00"},
        {36, [](auto& s) { s.hsl = 3.5f; }, "0.00%"},
        {36, [](auto& s) { s.hsl = 3.5f, s.ActiveCapital = 1; }, "3.50%"},
        // Bid/ask level 1; empty lists read as missing.
        {25, nullptr, ""},
        {23, nullptr, ""},
        {25, [](auto& s) { Levels(s, "10.2", "150000", "35"); }, "10.20"},
        {23, [](auto& s) { Levels(s, "10.2", "150000", "35"); }, "15.0万"},
        {24, [](auto& s) { Levels(s, "10.2", "150000", "35"); }, "35"},
        {1001, [](auto& s) { Levels(s, "10.2", "150000", "35"); }, "150000"},
        // Net assets per share guards against a missing or NaN value.
        {110, [](auto& s) { s.J_jzc = 2, s.nowP = 10; }, "5.00"},
        {110, [](auto& s) { s.J_jzc = 2, s.closeP = 9; }, "4.50"},
        {110, [](auto& s) { s.J_jzc = NAN, s.nowP = 10; }, ""},
        {85, [](auto& s) { s.J_jzc = NAN; }, ""},
        {107, [](auto& s) { s.volInstock = 500, s.preVolInstock = 800; }, "-300"},
        {1, [](auto& s) { s.gpname = "样本股份"; }, "样本股份"},
        {1003, [](auto& s) { s.belonghy = 12; }, "样本行业"},
        {1003, [](auto& s) { s.belonghy = 13; }, ""},
        {1004, [](auto& s) { s.hyzaf = 1.234f; }, "1.23%"},
        {7, [](auto& s) { s.nowP = 10; }, ""},
        {9999, [](auto& s) { s.nowP = 10; }, ""},
        // A suspended or empty snapshot without date and time shows nothing.
        {6, [](auto& s) { s.nowP = 10, s.hqdate = 0, s.hqtime = 0; }, ""},
        {14, [](auto& s) { s.closeP = 10, s.nowP = 11, s.hqdate = 0, s.hqtime = 0; }, ""},
    };
    for (const auto& c : cases) {
        const EZavSinHqInfo s = Quote(c.setup);
        EXPECT_EQ(QuoteFieldText(c.index, s, &industries), c.text) << "index " << c.index;
    }
}

TEST(QuoteFieldText, MarketTypes) {
    const struct {
        int16_t setcode;
        int type;
    } cases[] = {{0, 1},  {1, 1},   {44, 1}, {71, 2}, {13, 3},  {20, 3},  {60, 3},
                 {10, 4}, {27, 5},  {57, 8}, {58, 9}, {38, 10}, {46, 11}, {4, 12},
                 {8, 12}, {74, 13}, {2, 0},  {9, 0},  {75, 0},  {-1, 0},  {1000, 0}};
    for (const auto& c : cases) EXPECT_EQ(quotes::GetBigSCType(c.setcode), c.type) << c.setcode;
}

class QuoteHeaderTest : public ScreenTest {
protected:
    const core::ColourInfo& Colours() { return *m_core.colorInfo; }
    std::optional<core::Colour> Colour(int index, const Fill& setup,
                                       FieldPlace place = FieldPlace::kOther) {
        return QuoteFieldColour(index, Quote(setup), Colours(), place);
    }
    // A field set for a category, and the industries.
    void Fields(const std::string& breed, const std::string& items) {
        WriteAt(Home("config/breedhq.xml"),
                "<Nodes><NodesLx ID=\"" + breed + "\">" + items + "</NodesLx></Nodes>");
        WriteAt(Home("config/breedconst.xml"),
                "<Nodes><ConstNodes><Node ID=\"T0012\" Name=\"样本行业\" BKCode=\"880012\"/>"
                "</ConstNodes></Nodes>");
        m_core.LoadPzxx();
        m_core.InitHyDict();
    }
    static std::string Item(const char* name, int col, int pos) {
        return std::string("<Item Name=\"") + name + "\" ColID=\"" + std::to_string(col) +
               "\" Width=\"5\" Pos=\"" + std::to_string(pos) + "\"/>";
    }
    std::shared_ptr<EZavBaseInfoView> Header(double width = 375) {
        auto header = std::make_shared<EZavBaseInfoView>(ui::Rect{0, 0, width, 160}, m_locator);
        header->vcdelegate = [this](const platform::Dictionary& m) { messages.push_back(m); };
        return header;
    }
    std::vector<platform::Dictionary> messages;
};

TEST_F(QuoteHeaderTest, MovementColoursFollowTheReversal) {
    const auto rising = [](auto& s) { s.closeP = 10, s.nowP = 10.5f; };
    const auto falling = [](auto& s) { s.closeP = 10, s.nowP = 9.5f; };
    const auto flat = [](auto& s) { s.closeP = 10, s.nowP = 10; };
    ASSERT_TRUE(Colours().Default_Up() && Colours().GGHQ1_Down());
    ASSERT_NE(*Colours().Default_Up(), *Colours().GGHQ1_Down());
    for (int index : {6, 12, 14}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Colour(index, rising), Colours().Default_Up());
        EXPECT_EQ(Colour(index, falling), Colours().GGHQ1_Down());
        EXPECT_EQ(Colour(index, flat), Colours().GGHQ1_Level());
        // The right block colours them alike.
        EXPECT_EQ(Colour(index, rising, FieldPlace::kRightBlock), Colours().Default_Up());
    }
    // A last price against no previous close counts as rising; before the
    // first trade the change follows the best bid.
    EXPECT_EQ(Colour(6, [](auto& s) { s.nowP = 10; }), Colours().Default_Up());
    EXPECT_EQ(Colour(12, [](auto& s) { s.closeP = 10, Levels(s, "9.8", "1", "1"); }),
              Colours().GGHQ1_Down());
    EXPECT_EQ(quotes::MovementColour(Colours(), "GGHQ1_PriceColor", NAN), Colours().GGHQ1_Down());
    // Open, high and low carry no movement colour.
    EXPECT_EQ(Colour(3, rising), Colours().GGHQ3_NumColor());
    EXPECT_EQ(Colour(3, rising, FieldPlace::kRightBlock), Colours().GGHQ2_NumColor());
    EXPECT_EQ(Colour(25, rising), Colours().Default_Level());

    m_locator.reverse_redgreen(1);
    EXPECT_EQ(Colour(6, rising), Colours().Default_Down());
    EXPECT_EQ(Colour(14, falling), Colours().Default_Up());
    EXPECT_EQ(Colour(12, flat), Colours().GGHQ1_Level());
    m_locator.reverse_redgreen(0);
    EXPECT_EQ(Colour(6, rising), Colours().Default_Up());
}

TEST_F(QuoteHeaderTest, TraditionalDisplayConvertsTheUnitsButNotTheVolumes) {
    core::ZavUtil::InitJTFTDict();
    core::ZavUtil::SetFTFlag(true);
    EXPECT_EQ(QuoteFieldText(37, Quote([](auto& s) { s.ActiveCapital = 2500000; }), nullptr),
              "250億");
    EXPECT_EQ(QuoteFieldText(9, Quote([](auto& s) { s.volume = 200000000; }), nullptr), "2亿");
    core::ZavUtil::SetFTFlag(false);
}

TEST_F(QuoteHeaderTest, SlotsAreLaidOutFromTheSizeTable) {
    core::PositionInfo& p = *m_core.posInfo;
    p.setGGHQ1_Edge(10);
    p.setGGHQ1_SpaceTop(8);
    p.setGGHQ1_FontPriceHeight(30);
    p.setGGHQ1_Space(4);
    p.setGGHQ1_FontUpDownHeight(16);
    p.setGGHQ2_Edge(5);
    p.setGGHQ2_FontNameHeight(14);
    p.setGGHQ2_FontNumHeight(16);
    p.setGGHQ2_Space1(2);
    p.setGGHQ2_Space2(3);
    p.setGGHQ3_Edge(12);
    p.setGGHQ3_Space2(6);
    p.setGGHQ3_SpaceTop(7);
    p.setGGHQ3_FontNameHeight(15);
    p.setGGHQ3_Space1(4);
    std::string items;
    for (int pos = 0; pos <= 18; ++pos) items += Item("项", pos == 0 ? 6 : 2, pos);
    Fields("ABGG", items);
    auto header = Header(375);
    header->showBase(Quote([](auto& s) { s.closeP = 10, s.nowP = 10.5f; }), "ABGG");
    // W 375: half = 177, quarter = 88, xR = 192, xR2 = 280; yR2 = 24,
    // yR3 = 43, yR4 = 59; grid: colW = 113, x 12/131/250, y 82/101/120/139.
    const struct {
        int tag;
        ui::Rect frame;
        ui::TextAlignment align;
    } cases[] = {
        {0, {10, 8, 177, 30}, ui::TextAlignment::kCenter},
        {1, {0, 0, 0, 0}, ui::TextAlignment::kCenter},
        {2, {10, 42, 177, 16}, ui::TextAlignment::kCenter},
        {3, {192, 8, 83, 14}, ui::TextAlignment::kLeft},
        {4, {192, 24, 83, 16}, ui::TextAlignment::kLeft},
        {6, {280, 24, 88, 16}, ui::TextAlignment::kLeft},
        {9, {280, 43, 88, 14}, ui::TextAlignment::kLeft},
        {10, {280, 59, 88, 16}, ui::TextAlignment::kLeft},
        {11, {12, 82, 113, 15}, ui::TextAlignment::kLeft},
        {14, {131, 82, 113, 15}, ui::TextAlignment::kRight},
        {17, {12, 101, 113, 15}, ui::TextAlignment::kLeft},
        {34, {250, 139, 113, 15}, ui::TextAlignment::kRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(header->label(c.tag)->frame(), c.frame);
        EXPECT_EQ(header->label(c.tag)->textAlignment(), c.align);
    }
    EXPECT_EQ(header->label(1)->alpha(), 0);
    EXPECT_EQ(header->labels().size(), 35u);
    EXPECT_EQ(header->industryImage(), nullptr);

    // Made narrower (a resized window), the slots are laid out again across
    // the new width with their values: W 300: half = 140, quarter = 70,
    // xR = 155, xR2 = 225; grid: colW = 88, x 12/106/200.
    header->setFrame({0, 0, 300, 160});
    header->layoutIfNeeded();
    const struct {
        int tag;
        ui::Rect frame;
    } narrower[] = {{0, {10, 8, 140, 30}},
                    {3, {155, 8, 65, 14}},
                    {6, {225, 24, 70, 16}},
                    {14, {106, 82, 88, 15}},
                    {34, {200, 139, 88, 15}}};
    for (const auto& c : narrower) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(header->label(c.tag)->frame(), c.frame);
    }
    EXPECT_EQ(header->label(0)->text(), "10.50");
    EXPECT_EQ(header->labels().size(), 35u);

    // Drawn: the price, captions and values where the slots are.
    m_driver.setRootView(header);
    m_driver.RunTurn();
    const auto recording = m_driver.Record();
    const auto texts = recording->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "10.50"), texts.end());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "项"), 16);  // captions of 3 to 18
}

// With the pack's own sizes at each screen class, a busy quote's texts fit
// their slots, the slots do not overlap and all of them lie in the header
// row the page gives it.
TEST_F(QuoteHeaderTest, PackSizesFitAtEveryScreenClass) {
    const platform::MainScreen screens[] = {{platform::InterfaceIdiom::kPhone, 320, 568},
                                            {platform::InterfaceIdiom::kPhone, 375, 667},
                                            {platform::InterfaceIdiom::kPhone, 414, 736},
                                            {platform::InterfaceIdiom::kPad, 768, 1024}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        platform::SetMainScreen(screen);
        m_core.posInfo = std::make_shared<core::PositionInfo>();
        const core::PositionInfo& p = *m_core.posInfo;
        // The row height the page gives a header of one grid row.
        const double row = int(
            int(int(p.GGHQ2_SpaceTop() + 2 * (p.GGHQ2_FontNameHeight() + p.GGHQ2_FontNumHeight()) +
                    2 * p.GGHQ2_Space1() + p.GGHQ2_Space2()) +
                p.GGHQ3_SpaceTop() + p.GGHQ3_SpaceBottom()) +
            p.GGHQ3_FontNameHeight());
        auto header =
            std::make_shared<EZavBaseInfoView>(ui::Rect{0, 0, screen.width, row}, m_locator);
        header->showBase(Quote([](auto& s) {
                             s.closeP = 1234.56f, s.nowP = 1288.88f, s.openP = 1240.01f;
                             s.maxP = 1299.99f, s.minP = 1230.5f, s.volume = 987654321;
                             s.amount = 123456789012.f, s.hsl = 12.34f, s.ActiveCapital = 1;
                         }),
                         "ABGG");
        std::vector<const ui::Label*> shown;
        for (const auto& slot : header->labels()) {
            if (slot->text().empty()) continue;
            const ui::Rect f = slot->frame();
            EXPECT_LE(shell::sizeWithMyFont(slot->text(), slot->font()).width, f.size.width)
                << slot->tag() << " " << slot->text();
            EXPECT_GE(f.origin.x, 0);
            EXPECT_LE(f.origin.x + f.size.width, screen.width) << slot->tag();
            EXPECT_LE(f.origin.y + f.size.height, row) << slot->tag();
            for (const ui::Label* other : shown) {
                // A grid place's caption (left) and value (right) share a
                // frame: together they must fit it.
                if (slot->tag() >= 11 && other->tag() == slot->tag() - 1) {
                    EXPECT_LE(shell::sizeWithMyFont(slot->text(), slot->font()).width +
                                  shell::sizeWithMyFont(other->text(), other->font()).width,
                              f.size.width)
                        << slot->tag();
                    continue;
                }
                EXPECT_FALSE(other->frame().Intersects(f)) << slot->tag() << "/" << other->tag();
            }
            shown.push_back(slot.get());
        }
        EXPECT_EQ(header->label(0)->text(), "1288.88");
        EXPECT_EQ(shown.size(), 16u);  // price, change line, seven pairs
    }
}

TEST_F(QuoteHeaderTest, ChangeLineRefillAndRebuild) {
    Fields("ABGG", Item("最新", 6, 0) + Item("涨跌", 12, 1) + Item("涨幅", 14, 2) +
                       Item("今开", 3, 3) + Item("成交量", 9, 7));
    auto header = Header();
    const struct {
        float now;
        const char* line;
    } lines[] = {{10.12f, "+0.12  +1.20%"}, {9.88f, "-0.12  -1.20%"}, {10, "0.00  0.00%"}};
    for (const auto& l : lines) {
        header->showBase(Quote([&](auto& s) { s.closeP = 10, s.nowP = l.now; }), "ABGG");
        EXPECT_EQ(header->label(2)->text(), l.line);
        EXPECT_EQ(header->label(1)->text(), "");
    }
    EXPECT_EQ(header->buildCount(), 1);
    EXPECT_EQ(header->label(3)->text(), "今开");
    EXPECT_EQ(header->label(11)->text(), "成交量");
    EXPECT_EQ(header->label(0)->textColor(), shell::ToUiColor(*Colours().GGHQ1_Level()));

    // Suspended: the captions stay, every value is empty.
    header->showBase(Quote([](auto& s) { s.hqdate = 0, s.hqtime = 0, s.nowP = 10; }), "ABGG");
    EXPECT_EQ(header->label(0)->text(), "");
    EXPECT_EQ(header->label(2)->text(), "  ");
    EXPECT_EQ(header->label(3)->text(), "今开");
    EXPECT_EQ(header->label(4)->text(), "");

    // Another category without a field set: rebuilt, all empty.
    header->showBase(Quote([](auto& s) { s.nowP = 10; }), "NONE");
    EXPECT_EQ(header->buildCount(), 2);
    for (const auto& slot : header->labels())
        EXPECT_TRUE(slot->text().empty() || slot->text() == "  ");
}

TEST_F(QuoteHeaderTest, PriceFontFitsTheNarrowerPlaceOnSmallPhonesWithABadge) {
    m_core.posInfo->setGG_G1_W1(120);
    m_core.posInfo->setGGHQ1_FontPrice(40);
    m_core.posInfo->setGGHQ1_Edge(10);
    Fields("ABGG", Item("最新", 6, 0));
    const auto priceSize = [&](platform::MainScreen screen, int zqflag) {
        platform::SetMainScreen(screen);
        auto header = Header(375);
        header->showBase(Quote([&](auto& s) { s.nowP = 1234.56f, s.zqflag = zqflag; }), "ABGG");
        const ui::Label& price = *header->label(0);
        EXPECT_LE(shell::sizeWithMyFont(price.text(), price.font()).width, 118);
        return price.font().pointSize;
    };
    const double wide = priceSize({platform::InterfaceIdiom::kPhone, 375, 667}, 4);
    const double small = priceSize({platform::InterfaceIdiom::kPhone, 320, 568}, 4);
    const double plain = priceSize({platform::InterfaceIdiom::kPhone, 320, 568}, 0);
    const double pad = priceSize({platform::InterfaceIdiom::kPad, 768, 1024}, 4);
    EXPECT_LT(small, wide);
    EXPECT_EQ(plain, wide);
    EXPECT_EQ(pad, wide);
    // The 38 points of badge room come off the place.
    platform::SetMainScreen({platform::InterfaceIdiom::kPhone, 320, 568});
    auto header = Header(375);
    header->showBase(Quote([](auto& s) { s.nowP = 1234.56f, s.zqflag = 2; }), "ABGG");
    EXPECT_LE(shell::sizeWithMyFont(header->label(0)->text(), header->label(0)->font()).width, 80);
    EXPECT_TRUE(header->m_bgqrflag());
}

TEST_F(QuoteHeaderTest, IndustryBoxOfAStockAndItsTap) {
    Fields("ABGG", Item("最新", 6, 0) + Item("行业", 1003, -5) + Item("行业涨幅", 1004, -6) +
                       Item("今开", 3, 3));
    auto header = Header();
    header->showBase(Quote([](auto& s) { s.nowP = 10, s.belonghy = 12, s.hyzaf = 1.234f; }),
                     "ABGG");
    ASSERT_NE(header->industryImage(), nullptr);
    EXPECT_EQ(header->industryImage()->alpha(), 1);
    EXPECT_EQ(header->label(8)->text(), "样本行业");
    EXPECT_EQ(header->label(10)->text(), "+1.23%");
    EXPECT_EQ(header->label(3)->frame(), ui::Rect{});  // the right block gives way
    EXPECT_EQ(header->GetPosFromIndex(7), -5);
    EXPECT_EQ(header->GetPosFromIndex(10), -6);
    EXPECT_EQ(header->GetPosFromIndex(11), 7);
    EXPECT_EQ(header->GetPosFromIndex(39), -1);

    m_driver.setRootView(header);
    m_driver.RunTurn();
    m_driver.Tap(*header->label(8));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["MSGTYPE"].StringValue(), "DESTROY_SDJY");
    EXPECT_EQ(messages[1]["MSGTYPE"].StringValue(), "GGVIEW");
    const platform::Value& security = messages[1]["PARAM0"].Elements()[0];
    EXPECT_EQ(security["ZQCODE"].StringValue(), "880012");
    EXPECT_EQ(security["ZQNAME"].StringValue(), "样本行业");
    EXPECT_EQ(security["ZQSETCODE"].IntValue(), 1);
    EXPECT_EQ(messages[1]["PARAM1"].IntValue(), 0);

    // An unknown industry: the box hides, and its tap opens nothing.
    messages.clear();
    header->showBase(Quote([](auto& s) { s.nowP = 10, s.belonghy = 77, s.hyzaf = 2; }), "ABGG");
    EXPECT_EQ(header->industryImage()->alpha(), 0);
    EXPECT_EQ(header->label(10)->text(), "");
    header->OnclickHy();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["MSGTYPE"].StringValue(), "DESTROY_SDJY");
}

TEST_F(QuoteHeaderTest, SectorIndexBoxAndBadges) {
    Fields("BKZS", Item("最新", 6, 0) + Item("行业", 1003, -5) + Item("行业涨幅", 1004, -6));
    auto header = Header();
    header->showBase(Quote([](auto& s) { Levels(s, "1", "35", "12"), s.zqflag = 6; }), "BKZS");
    EXPECT_EQ(header->label(8)->text(), "涨: 35");
    EXPECT_EQ(header->label(10)->text(), "跌: 12");
    EXPECT_EQ(header->industryImage()->alpha(), 1);
    header->OnclickHy();
    EXPECT_TRUE(messages.empty());

    const auto g = header->badge(EZavBaseInfoView::kBadgeGTag);
    const auto r = header->badge(EZavBaseInfoView::kBadgeRTag);
    EXPECT_EQ(g->alpha(), 1);
    EXPECT_EQ(r->alpha(), 1);
    EXPECT_EQ(r->frame().origin.y, 11);
    EXPECT_EQ(g->frame().origin.y, 34);
    header->showBase(Quote([](auto& s) { s.setcode = 71; }), "BKZS");
    EXPECT_EQ(g->alpha(), 1);
    EXPECT_EQ(r->alpha(), 0);
    EXPECT_EQ(g->frame().origin.y, 11);
    header->showBase(Quote([](auto& s) { s.zqflag = 2; }), "BKZS");
    EXPECT_EQ(g->alpha(), 0);
    EXPECT_EQ(r->alpha(), 1);
    EXPECT_EQ(r->frame().origin.y, 11);
    header->showBase(Quote(nullptr), "BKZS");
    EXPECT_FALSE(header->m_bgqrflag());
}

}  // namespace
