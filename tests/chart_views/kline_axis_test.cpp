// The K-line chart's own layer and texts: pane frames and the dotted grid,
// the scale texts of the three panes, the window's dates, the data-source
// note and the highest and lowest price markers.
#include <gtest/gtest.h>

#include "kline_fixture.h"

using namespace charts;
using namespace klinetest;
using Kind = ui::DrawCall::Kind;

namespace {

std::vector<const ui::DrawCall*> Strokes(const ui::RecordingContext& rec, const ui::Color& colour) {
    std::vector<const ui::DrawCall*> out;
    for (const ui::DrawCall& c : rec.calls())
        if (c.kind == Kind::kStrokePath && c.state.strokeColor.ToArgb() == colour.ToArgb())
            out.push_back(&c);
    return out;
}

size_t Segments(const ui::Path& path) {
    size_t lines = 0;
    for (const auto& e : path.elements())
        if (e.kind == ui::PathElement::Kind::kLine) ++lines;
    return lines;
}

TEST(KLineFrames, EdgesAndGridByLayout) {
    const ui::Color axis = TestColours::Of(TestColours::kAxis);
    const ui::Color grid = TestColours::Of(TestColours::kGrid);
    struct Case {
        const char* name;
        bool twomode, dynamic, rightFlag, fromZero;
        size_t priceEdges, zbEdges, gridLines;
    } cases[] = {
        {"two panes at x 4, price scale on the right", true, false, true, false, 4, 4, 9},
        {"the same without the flag: no left edge", true, false, false, false, 3, 3, 9},
        {"panes at x 0 with the flag: right edges only", true, false, true, true, 1, 1, 9},
        {"three panes", false, false, true, false, 4, 4, 9},
        {"full-screen landscape", true, true, true, false, 4, 4, 3},
    };
    for (const Case& c : cases) {
        TestPage page;
        auto chart = MakeChart(page, {0, 0, 375, 304}, c.twomode);
        chart->setM_bdrawrightflag(c.rightFlag);
        chart->setM_bdynaMode(c.dynamic);
        if (c.fromZero) chart->setShowStyle(2);
        chart->setFrame({0, 0, c.dynamic ? 667.0 : 375.0, c.dynamic ? 375.0 : 304.0});
        auto rec = RecordChart(*chart);
        auto frames = Strokes(*rec, axis);
        ASSERT_EQ(frames.size(), 3u) << c.name;
        EXPECT_EQ(Segments(frames[0]->path), c.priceEdges) << c.name;
        EXPECT_EQ(Segments(frames[2]->path), c.zbEdges) << c.name;
        EXPECT_FALSE(frames[0]->state.antialias);
        EXPECT_EQ(frames[0]->state.lineWidth, 0.5);
        auto dotted = Strokes(*rec, grid);
        ASSERT_EQ(dotted.size(), 1u) << c.name << ": the grid is one stroke";
        EXPECT_EQ(Segments(dotted[0]->path), c.gridLines) << c.name;
        EXPECT_EQ(dotted[0]->state.dashLengths, std::vector<double>{1.0});
        EXPECT_DOUBLE_EQ(dotted[0]->state.alpha, 0.5);
        size_t fills = 0;
        for (const ui::DrawCall& call : rec->calls())
            if (call.kind == Kind::kFillRect) ++fills;
        EXPECT_EQ(fills, c.dynamic ? 2u : 0u) << c.name;
    }
    TestPage away;
    away.background = true;
    auto hidden = MakeChart(away, {0, 0, 375, 304}, false);
    EXPECT_TRUE(RecordChart(*hidden)->calls().empty());
}

class KLineAxis : public ::testing::Test {
protected:
    std::shared_ptr<EZavFxtView> Chart(bool twomode, EZavSinHqInfo info = Stock()) {
        auto chart = MakeChart(m_page, {0, 0, 375, 304}, twomode);
        chart->showAnalyse(SeededBars(100), info);
        return chart;
    }
    static std::vector<std::string> Texts(const EZavFxtView& chart, size_t from, size_t to) {
        std::vector<std::string> out;
        for (size_t i = from; i <= to; ++i) out.push_back(chart.axisArray()[i]->text());
        return out;
    }
    TestPage m_page;
};

TEST_F(KLineAxis, PriceScales) {
    auto three = Chart(false);
    three->calc().m_MaxPrice = 12;
    three->calc().m_MinPrice = 9;
    three->drawAxis();
    EXPECT_EQ(Texts(*three, 0, 4),
              (std::vector<std::string>{"11.50", "11.00", "10.50", "10.00", "9.50"}));
    // A static day chart of a stock hides label 4 (the adjustment switch
    // takes its place); the week period shows it.
    EXPECT_EQ(three->axisArray()[4]->alpha(), 0.0);
    three->periodIndex = 5;
    three->drawAxis();
    EXPECT_EQ(three->axisArray()[4]->alpha(), 1.0);

    auto two = Chart(true);
    two->calc().m_MaxPrice = 12;
    two->calc().m_MinPrice = 8;
    two->drawAxis();
    EXPECT_EQ(Texts(*two, 0, 7), (std::vector<std::string>{"11.50", "11.00", "10.50", "10.00",
                                                           "9.50", "9.00", "8.50", ""}));

    auto index = Chart(false, Stock(1, 2, true));
    index->calc().m_MaxPrice = 3012;
    index->calc().m_MinPrice = 2988;
    index->drawAxis();
    EXPECT_EQ(index->axisArray()[0]->text(), "3008");
    EXPECT_EQ(index->axisArray()[4]->alpha(), 1.0);

    // The full-screen chart labels every other row in its left blank;
    // labels 1 and 3 keep what they showed and label 6 shows the bottom.
    auto full = Chart(true);
    full->setM_bdynaMode(true);
    full->setFrame({0, 0, 667, 375});
    full->axisArray()[1]->setText("kept");
    const std::string third = full->axisArray()[3]->text();
    full->calc().m_MaxPrice = 16;
    full->calc().m_MinPrice = 8;
    full->drawAxis();
    EXPECT_EQ(Texts(*full, 0, 6), (std::vector<std::string>{"16.00", "kept", "14.00", third,
                                                            "12.00", "10.00", "8.00"}));
    EXPECT_DOUBLE_EQ(full->axisArray()[0]->frame().x(), 0);
    EXPECT_DOUBLE_EQ(full->axisArray()[0]->frame().width(), full->m_nleftblank - 4.0);
}

TEST_F(KLineAxis, VolumeScaleAndUnit) {
    struct Case {
        int64_t maxVol;
        float unit;
        std::vector<std::string> texts;  // labels 5, 6 and 7
    } cases[] = {
        {0, 1.0f, {"0", "0", ""}},
        {123456, 10.0f, {"12346", "6173", "X10"}},
        {5000000, 100.0f, {"50000", "25000", "X100"}},
        {20000000, 1000.0f, {"20000", "10000", "X1000"}},
        {100000000, 10000.0f, {"10000", "5000", "X1万"}},
    };
    auto chart = Chart(false);
    for (const Case& c : cases) {
        chart->calc().m_MaxVol = c.maxVol;
        chart->drawAxis();
        EXPECT_EQ(Texts(*chart, 5, 7), c.texts) << c.maxVol;
        EXPECT_FLOAT_EQ(chart->fVolUnit, c.unit) << c.maxVol;
    }
}

TEST_F(KLineAxis, IndicatorScales) {
    struct Case {
        int zbIndex;
        int32_t dataPre;
        float maxZb, minZb;
        std::vector<std::string> texts;
    } cases[] = {
        {kMACD, 2, 0.5f, -0.5f, {"0.50", "0.00", "-0.50"}},
        {kKDJ, 2, 100, 0, {"100.00", "50.00", "0.00"}},
        {kRSI, 3, 80, 20, {"80.000", "50.000", "20.000"}},
        {kOBV, 2, 250000000, 250000000, {"250百万", "250百万", "250百万"}},
        {kOBV, 2, 5000000, 5000000, {"500.00万", "500.00万", "500.00万"}},
        {kOBV, 2, -5000000, -5000000, {"-5000000.00", "-5000000.00", "-5000000.00"}},
        {kOBV, 1, 5000000, 5000000, {"500.0万", "500.0万", "500.0万"}},
    };
    for (const Case& c : cases) {
        auto chart = Chart(false, Stock(1, c.dataPre));
        chart->calc().zbIndex = c.zbIndex;
        chart->calc().m_MaxZb = c.maxZb;
        chart->calc().m_MinZb = c.minZb;
        chart->drawAxis();
        EXPECT_EQ(Texts(*chart, 8, 10), c.texts) << c.zbIndex << " " << c.maxZb;
    }
}

TEST_F(KLineAxis, DatesOfTheWindow) {
    auto chart = MakeChart(m_page, {0, 0, 375, 304}, false);
    std::vector<Analyse_Unit> bars = {Bar(1, 1, 1, 1, 1, 20250306), Bar(1, 1, 1, 1, 1, 20250307),
                                      Bar(1, 1, 1, 1, 1, 20251231)};
    chart->showAnalyse(bars, Stock());
    EXPECT_EQ(chart->minDate()->text(), "0306");
    EXPECT_EQ(chart->maxDate()->text(), "1231") << "the window runs past the end";
    chart->calc().m_LeftNum = 5;
    chart->drawAxis();
    EXPECT_EQ(chart->minDate()->text(), "");
}

TEST_F(KLineAxis, DataSourceNoteForHongKongOnly) {
    auto colours = klinetest::TestColourData();
    colours->m_nggqsflag = 1;
    auto chart = MakeChart(m_page, {0, 0, 375, 304}, false, colours);
    chart->showAnalyse(SeededBars(50), Stock(31));
    EXPECT_EQ(chart->ggtiplabel()->text(), "数据至少延迟15分钟(行情由Zav公司提供)");
    EXPECT_EQ(chart->ggtiplabel()->alpha(), 1.0);
    EXPECT_EQ(chart->ggtiplabel()->frame(),
              ui::Rect(chart->kLineRect.x() + 10, chart->kLineRect.y() + 20, 200, 13));
    m_page.realTime = true;
    chart->display();
    EXPECT_EQ(chart->ggtiplabel()->text(), "行情由Zav公司提供");
    chart->showAnalyse(SeededBars(50), Stock(1));
    EXPECT_EQ(chart->ggtiplabel()->alpha(), 0.0);
}

TEST(KLineMarkers, HighestAndLowestAtTheEdges) {
    TestPage page;
    // Highest at the first visible bar, lowest at the last.
    std::vector<Analyse_Unit> bars = SeededBars(80);
    bars.front().highp = 99.5f;
    bars.back().lowp = 0.6f;
    auto chart = MakeChart(page, {0, 0, 375, 304}, false);
    chart->showAnalyse(bars, Stock(1, 2));
    const ui::View* high = chart->viewWithTag(23);
    const ui::View* low = chart->viewWithTag(24);
    const ui::Rect& k = chart->kLineRect;
    EXPECT_FLOAT_EQ(float(high->frame().x()), float(k.x() + 1.0)) << "clamped at the left edge";
    EXPECT_DOUBLE_EQ(high->frame().y(), k.y()) << "never above the pane";
    EXPECT_FLOAT_EQ(float(low->frame().x()), float(k.x() + k.width() - 81.0))
        << "clamped at the right edge";
    EXPECT_DOUBLE_EQ(low->frame().y() + low->frame().height(), k.y() + k.height());
    EXPECT_EQ(static_cast<const ui::Label*>(high)->text(), "99.50");
    EXPECT_EQ(static_cast<const ui::Label*>(low)->text(), "0.60");
    EXPECT_EQ(high->frame().width(), 80);

    chart->NewSeries();  // another security: the answer replaces the bars
    chart->showAnalyse({Bar(9.5f, 9.5f, 9.25f, 9.5f, 1)}, Stock(1, 3));
    EXPECT_EQ(static_cast<const ui::Label*>(low)->text(), "9.250");

    // The full-screen chart shows no markers.
    auto full = MakeChart(page, {0, 0, 375, 304}, true);
    full->setM_bdynaMode(true);
    full->setFrame({0, 0, 667, 375});
    full->showAnalyse(bars, Stock(1, 2));
    EXPECT_EQ(static_cast<const ui::Label*>(full->viewWithTag(23))->text(), "");
}

}  // namespace
