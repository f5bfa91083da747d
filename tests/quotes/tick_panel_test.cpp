// The bid/ask and tick panel: the level rows' taps and the price message
// they send, which data calls redraw in which layout, and what each layout
// draws (rows, labels, the divider, tick columns, the "more" link) through
// the recording context.
#include "tick_panel.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "../shell_screens/screen_fixture.h"
#include "device/main_screen.h"
#include "ui/text.h"

namespace {

using quotes::DataFulltickComponent;
using quotes::MmpInfo;
using quotes::TickInfo;

std::vector<MmpInfo> Book(size_t n) {
    std::vector<MmpInfo> book;
    for (size_t i = 0; i < n; ++i) {
        MmpInfo m;
        m.buyp = 10.0f - 0.01f * float(i + 1);
        m.buyv = 100 * (i + 1);
        m.sellp = 10.0f + 0.01f * float(i + 1);
        m.sellv = 200 * (i + 1);
        book.push_back(m);
    }
    return book;
}

std::vector<TickInfo> Ticks(size_t n, uint32_t volume = 300) {
    std::vector<TickInfo> ticks;
    for (size_t i = 0; i < n; ++i) {
        TickInfo t;
        t.second = 34200 + 60 * int64_t(i);
        t.nowPrice = 10.0f;
        t.nowVol = volume;
        ticks.push_back(t);
    }
    return ticks;
}

class TickPanelTest : public ScreenTest {
protected:
    std::shared_ptr<DataFulltickComponent> Panel(double height = 215) {
        auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 667));
        auto panel =
            std::make_shared<DataFulltickComponent>(ui::Rect{0, 0, 375, height}, m_locator);
        panel->mySetcode = 1;
        panel->closep = 10;
        panel->m_zqdm = "600001";
        panel->m_zqname = "样本股份";
        panel->vcdelegate = [this](const platform::Dictionary& m) { sent.push_back(m); };
        panel->m_pktickdelegate = [this](int32_t i) { reports.push_back(i); };
        root->addSubview(panel);
        m_driver.setRootView(root);
        m_driver.RunTurn();
        return panel;
    }
    // The texts the panel drew, with their rectangles.
    std::vector<ui::DrawCall> Texts() {
        std::vector<ui::DrawCall> out;
        const auto recording = m_driver.Record();
        for (const ui::DrawCall& c : recording->calls())
            if (c.kind == ui::DrawCall::Kind::kText) out.push_back(c);
        return out;
    }
    const ui::DrawCall* Text(const std::string& text) {
        static std::vector<ui::DrawCall> kept;
        kept = Texts();
        for (const auto& c : kept)
            if (c.text == text) return &c;
        return nullptr;
    }
    std::vector<platform::Dictionary> sent;
    std::vector<int32_t> reports;
};

TEST_F(TickPanelTest, LevelRowsSendTheirSidesPriceWhileQuickTradeIsOpen) {
    auto panel = Panel();
    panel->bonlymmpflag = true;
    panel->m_bsmallpktickflag = true;
    panel->setFrame({0, 0, 375, 215});
    panel->showMmp(Book(5), 2);
    panel->SetSdjyShowFlag(true);
    m_driver.RunTurn();
    m_driver.Tap(*panel->levelRow(1000));
    m_driver.Tap(*panel->levelRow(1005));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["WTJG"].StringValue(), "10.05");  // ask level 5
    EXPECT_EQ(sent[1]["WTJG"].StringValue(), "9.99");   // bid level 1
    EXPECT_EQ(sent[0]["MSGTYPE"].StringValue(), "GGMMP_PRICE");
    EXPECT_EQ(sent[0]["ZQDM"].StringValue(), "600001");
    EXPECT_EQ(sent[0]["HERIFLAG"].StringValue(), "0");

    // One level (Hong Kong without level-2): the top row has no level.
    sent.clear();
    panel->showMmp(Book(1), 3);
    panel->OnClickPk(1004);
    panel->OnClickPk(1000);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["WTJG"].StringValue(), "10.010");
    EXPECT_FALSE(sent[1].Contains("WTJG"));

    // A level without a price sends nothing.
    sent.clear();
    auto empty = Book(5);
    empty[0].buyp = 0;
    panel->showMmp(empty, 2);
    panel->OnClickPk(1005);
    EXPECT_TRUE(sent.empty());

    // Quick trade closed: the tap reports the panel instead.
    panel->SetSdjyShowFlag(false);
    panel->m_npktickindex = 1;
    panel->OnClickPk(1002);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(reports, std::vector<int32_t>{1});
}

TEST_F(TickPanelTest, ExchangeAndTargetOfTheMarketAndPanelsWithoutReportingIgnoreTaps) {
    auto panel = Panel();
    panel->m_bsmallpktickflag = true;
    panel->SetSdjyShowFlag(true);
    panel->showMmp(Book(5), 2);
    for (auto [code, exchange, target] :
         {std::tuple{9, "0", "1"}, {8, "1", "1"}, {0, "0", "0"}, {1, "1", "0"}, {2, "-1", "1"}}) {
        sent.clear();
        panel->mySetcode = int16_t(code);
        panel->OnClickPk(1005);
        ASSERT_EQ(sent.size(), 1u) << code;
        EXPECT_EQ(sent[0]["EXCHANGEID"].StringValue(), exchange) << code;
        EXPECT_EQ(sent[0]["TARGET"].StringValue(), target) << code;
        EXPECT_EQ(sent[0]["ZQSETCODE"].StringValue(), std::to_string(code));
    }
    sent.clear();
    panel->m_bsmallpktickflag = false;
    panel->OnClickPk(1005);
    panel->OnClickTick();
    panel->OnClickTickMore();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(TickPanelTest, WhichDataRedrawsInWhichLayout) {
    auto panel = Panel();
    panel->setFrame({0, 0, 375, 215});
    // Combined: the level rows have no size, and a new book waits for ticks.
    EXPECT_EQ(panel->levelRow(1003)->frame(), ui::Rect(0, 0, 0, 0));
    m_driver.Record();
    panel->showMmp(Book(5), 2);
    EXPECT_FALSE(panel->needsDisplay());
    panel->showTick(Ticks(3));
    EXPECT_TRUE(panel->needsDisplay());
    EXPECT_EQ(panel->levelRow(1000), nullptr);  // the rows went with the ticks

    auto only = Panel();
    only->bonlymmpflag = true;
    only->setFrame({0, 0, 375, 215});
    EXPECT_EQ(only->levelRow(1009)->frame().height(), 21.5);
    m_driver.Record();
    only->showTick(Ticks(3));
    EXPECT_FALSE(only->needsDisplay());
    EXPECT_TRUE(only->ticks().empty());
    only->showMmp(Book(5), 2);
    EXPECT_TRUE(only->needsDisplay());
}

TEST_F(TickPanelTest, FiveLevelsFillTheirRowsFromTheDivider) {
    auto panel = Panel();
    panel->showMmp(Book(3), 2);
    panel->showTick(Ticks(12));
    m_driver.RunTurn();
    // Row height (215 - 5 - 10) / 10 = 20 from top 8: ask 3..1 in rows 2..4.
    const double top = 8, h = 20;
    for (auto [name, row] :
         {std::pair{"卖三", 2}, {"卖二", 3}, {"卖一", 4}, {"买一", 5}, {"买二", 6}, {"买三", 7}}) {
        const ui::DrawCall* c = Text(name);
        ASSERT_NE(c, nullptr) << name;
        // Each text centred on its row, so none crosses the divider.
        EXPECT_DOUBLE_EQ(c->userRect.y() + c->userRect.height() / 2, top + row * h + h / 2) << name;
    }
    EXPECT_EQ(Text("卖四"), nullptr);
    // Ten ticks at most in the right half.
    const auto texts = Texts();
    const auto times = std::count_if(texts.begin(), texts.end(), [](const ui::DrawCall& c) {
        return c.text.size() == 5 && c.text[2] == ':';
    });
    EXPECT_EQ(times, 10);
    ASSERT_NE(Text("09:30"), nullptr);
    EXPECT_EQ(Text("09:30")->userRect.x(), 187.5 + 5);
}

TEST_F(TickPanelTest, FuturesShowOneLevelAndSixLevelsDrawNoBook) {
    auto panel = Panel();
    panel->mySetcode = 28;
    panel->showMmp(Book(5), 2);
    panel->showTick(Ticks(1));
    m_driver.RunTurn();
    ASSERT_NE(Text("卖出"), nullptr);
    EXPECT_DOUBLE_EQ(Text("卖出")->userRect.y() + Text("卖出")->userRect.height() / 2,
                     8 + 4 * 20 + 10);
    ASSERT_NE(Text("买入"), nullptr);
    EXPECT_EQ(Text("卖二"), nullptr);
    EXPECT_EQ(Text("买一"), nullptr);

    panel->mySetcode = 1;
    panel->showMmp(Book(6), 2);
    panel->showTick(Ticks(2));
    m_driver.RunTurn();
    EXPECT_EQ(Text("卖一"), nullptr);
    EXPECT_NE(Text("09:31"), nullptr);
}

TEST_F(TickPanelTest, TenLevelsNeedAFullBook) {
    auto panel = Panel();
    panel->bLevel2 = true;
    panel->showMmp(Book(5), 2);
    panel->showTick(Ticks(2));
    m_driver.RunTurn();
    EXPECT_NE(Text("买盘十档"), nullptr);
    EXPECT_NE(Text("成交明细"), nullptr);
    EXPECT_EQ(Text("9.99"), nullptr);
    panel->showMmp(Book(10), 2);
    panel->showTick(Ticks(2));
    m_driver.RunTurn();
    ASSERT_NE(Text("9.90"), nullptr);  // bid level 10
    EXPECT_EQ(Text("9.90")->userRect.y(), 18 + 9 * 20);
    EXPECT_NE(Text("10.10"), nullptr);  // ask level 10
}

// The book beside the chart: a bid/ask-only panel as wide and as tall as
// the page leaves it at each phone class. Its tick half stays empty, so the
// two columns share the width; every price is drawn whole (its box at least
// as wide as its text), ends before its volume begins and lies on the
// panel, level 10 too.
TEST_F(TickPanelTest, TenLevelsBesideTheChartDrawEveryPriceWhole) {
    const platform::MainScreen screens[] = {{platform::InterfaceIdiom::kPhone, 320, 568},
                                            {platform::InterfaceIdiom::kPhone, 375, 667},
                                            {platform::InterfaceIdiom::kPhone, 414, 736}};
    for (const auto& screen : screens)
        for (int decimals : {2, 3}) {
            SCOPED_TRACE(std::to_string(int(screen.width)) + " " + std::to_string(decimals));
            platform::SetMainScreen(screen);
            // The page's chart takes three fifths (and 15 points from the
            // 667-point class up); the panel gets the rest.
            const double chart = 3 * screen.width / 5 + (screen.height < 660 ? 0 : 15);
            auto panel = Panel();
            panel->bLevel2 = true;
            panel->bonlymmpflag = true;
            // As tall as beside the page's chart: less than ten rows of 20.
            panel->setFrame({0, 0, screen.width - chart, 185});
            std::vector<MmpInfo> book = Book(10);
            std::set<std::string> shown;
            for (MmpInfo& m : book) {
                m.buyp += 100, m.sellp += 100, m.buyv *= 90, m.sellv *= 90;
                for (float v : {m.buyp, m.sellp}) {
                    char text[32];
                    std::snprintf(text, sizeof text, "%.*f", decimals, double(v));
                    shown.insert(text);
                }
            }
            panel->showMmp(book, decimals);
            m_driver.RunTurn();
            const ui::Font font = ui::Font::SystemFont(screen.height == 736 ? 11 : 9);
            const auto texts = Texts();
            int prices = 0;
            for (size_t i = 0; i < texts.size(); ++i) {
                const ui::DrawCall& c = texts[i];
                if (shown.count(c.text) == 0) continue;
                ++prices;
                const double need = ui::MeasureText(c.text, font).width;
                EXPECT_GE(c.userRect.width() + 0.01, need) << c.text;
                // Its volume follows it in the same row.
                ASSERT_LT(i + 1, texts.size());
                EXPECT_GE(texts[i + 1].userRect.x() + 0.01, c.userRect.x() + need) << c.text;
                EXPECT_LE(c.userRect.x() + need, screen.width - chart) << c.text;
                EXPECT_LE(c.userRect.y() + c.userRect.height(), 185) << c.text;
            }
            EXPECT_EQ(prices, 20);
            EXPECT_EQ(Text("成交明细"), nullptr);
        }
}

// Where a drawn text's ink lies along its row: from its box's left edge,
// or (right-aligned) ending at its box's right edge.
std::pair<double, double> Extent(const ui::DrawCall& c) {
    const double w = ui::MeasureText(c.text, c.font).width;
    const double x =
        c.alignment == ui::TextAlignment::kRight    ? c.userRect.x() + c.userRect.width() - w
        : c.alignment == ui::TextAlignment::kCenter ? c.userRect.x() + (c.userRect.width() - w) / 2
                                                    : c.userRect.x();
    return {x, x + w};
}

// The panels beside the page's chart, as wide and as tall as the page leaves
// them at each phone class: the book (five levels) and the tick list of one
// column with its link. In every row each text keeps apart from the next
// and stays on the panel; the ticks' rows and the link do not meet.
TEST_F(TickPanelTest, SidePanelsBesideTheChartKeepEveryTextOfARowApart) {
    const platform::MainScreen screens[] = {{platform::InterfaceIdiom::kPhone, 320, 568},
                                            {platform::InterfaceIdiom::kPhone, 375, 667},
                                            {platform::InterfaceIdiom::kPhone, 414, 736}};
    for (const auto& screen : screens)
        for (bool levels : {true, false}) {
            SCOPED_TRACE(std::to_string(int(screen.width)) + (levels ? " book" : " ticks"));
            platform::SetMainScreen(screen);
            const double chart = 3 * screen.width / 5 + (screen.height < 660 ? 0 : 15);
            const double width = screen.width - chart, height = 185;
            auto panel = Panel();
            panel->bonlymmpflag = levels;
            panel->bonlytickflag = !levels;
            panel->bsmallonlytickflag = !levels;
            panel->setFrame({0, 0, width, height});
            if (levels) {
                std::vector<MmpInfo> book = Book(5);
                for (MmpInfo& m : book) m.buyp += 118, m.sellp += 118, m.buyv *= 250, m.sellv *= 90;
                panel->showMmp(book, 2);
            } else {
                // Prices of three digits before the point, volumes from
                // hundreds to ten thousands, both marks.
                std::vector<TickInfo> ticks = Ticks(12);
                for (size_t i = 0; i < ticks.size(); ++i) {
                    ticks[i].nowPrice = 128.88f;
                    ticks[i].nowVol = uint32_t(i % 2 ? 98765 : 305);
                    ticks[i].inOutFlag = int32_t(i % 2);
                }
                panel->showTick(ticks);
            }
            m_driver.RunTurn();
            std::map<double, std::vector<ui::DrawCall>> rows;
            for (const ui::DrawCall& c : Texts())
                if (c.text != "点击查看更多明细") rows[c.userRect.y()].push_back(c);
            ASSERT_EQ(rows.size(), 10u);
            for (auto& [y, row] : rows) {
                std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) {
                    return Extent(a).first < Extent(b).first;
                });
                ASSERT_GE(row.size(), 3u) << y;
                for (size_t k = 0; k < row.size(); ++k) {
                    const auto [from, to] = Extent(row[k]);
                    EXPECT_GE(from, 0) << row[k].text;
                    EXPECT_LE(to, width) << row[k].text;
                    if (k + 1 < row.size()) {
                        EXPECT_LT(to, Extent(row[k + 1]).first)
                            << row[k].text << " touches " << row[k + 1].text;
                    }
                    if (!levels) {
                        EXPECT_LE(ui::LineHeight(row[k].font), row[k].userRect.height());
                        EXPECT_LE(y + ui::LineHeight(row[k].font), panel->moreLabel().frame().y())
                            << row[k].text;
                    }
                }
            }
            if (!levels) {
                EXPECT_LE(panel->moreLabel().frame().y() + panel->moreLabel().frame().height(),
                          height);
                EXPECT_LE(ui::LineHeight(panel->moreLabel().font()),
                          panel->moreLabel().frame().height());
            }
        }
}

TEST_F(TickPanelTest, TickListsDrawTwentyInTwoColumnsAndTheSmallOneItsLink) {
    auto panel = Panel(300);
    panel->bonlytickflag = true;
    panel->showTick(Ticks(25));
    m_driver.RunTurn();
    ASSERT_NE(Text("09:40"), nullptr);  // entry 10: right column, first row
    EXPECT_EQ(Text("09:40")->userRect.x(), 187.5 + 5);
    EXPECT_NE(Text("09:49"), nullptr);
    EXPECT_EQ(Text("09:50"), nullptr);  // entry 20 is not drawn

    auto small = Panel(240);
    small->bonlytickflag = true;
    small->bsmallonlytickflag = true;
    small->m_bsmallpktickflag = true;
    small->OnClickTickMore();
    EXPECT_TRUE(reports.empty());  // hidden link
    small->showTick(Ticks(12, 1500));
    m_driver.RunTurn();
    // The first drawing shows and places the link; off a 736-point phone the
    // price stands 10 + 35 in.
    ASSERT_NE(Text("10.00"), nullptr);
    EXPECT_EQ(Text("10.00")->userRect.x(), 45);
    EXPECT_EQ(small->moreLabel().alpha(), 1.0);
    EXPECT_EQ(small->moreLabel().frame(), ui::Rect(0, 235 - 20 - 5, 375, 20));
    m_driver.Tap(small->moreLabel());
    EXPECT_EQ(reports, std::vector<int32_t>{quotes::kTickMoreIndex});
}

TEST_F(TickPanelTest, HongKongTicksShowNoMarkAndStocksTheirSide) {
    auto panel = Panel();
    auto ticks = Ticks(2);
    ticks[0].inOutFlag = 1;
    panel->showTick(ticks);
    m_driver.RunTurn();
    EXPECT_NE(Text("S"), nullptr);
    EXPECT_NE(Text("B"), nullptr);
    panel->mySetcode = 71;
    ticks[0].inOutFlag = 0;
    ticks[0].hkinoutflag = 1;
    panel->showTick(ticks);
    m_driver.RunTurn();
    EXPECT_EQ(Text("S"), nullptr);
    EXPECT_EQ(Text("B"), nullptr);
}

}  // namespace
