// The K-line chart's captions: the indicator pane's title and line values
// for every indicator, the volume figures, the compact price-pane caption
// and the quote header of the full-screen chart.
#include <gtest/gtest.h>

#include "kline_fixture.h"
#include "ui/text.h"

using namespace charts;
using namespace klinetest;

namespace {

class KLineCaption : public ::testing::Test {
protected:
    std::shared_ptr<EZavFxtView> Chart(bool twomode = false, EZavSinHqInfo info = Stock()) {
        auto chart = MakeChart(m_page, {0, 0, 375, 304}, twomode);
        chart->showAnalyse(SeededBars(60), info);
        return chart;
    }
    // The caption of an indicator with these line values at the cursor.
    static std::vector<std::string> Indicator(EZavFxtView& chart, int zbIndex,
                                              std::array<float, 4> values) {
        chart.calc().zbIndex = zbIndex;
        chart.display();
        zb_Unit& r = chart.calc().m_ZbData[size_t(chart.calc().cursor)];
        r.zb_1 = values[0];
        r.zb_2 = values[1];
        r.zb_3 = values[2];
        r.zb_4 = values[3];
        chart.drawCaption();
        return {chart.prezb->text(), chart.zb1->text(), chart.zb2->text(), chart.zb3->text(),
                chart.zb4->text()};
    }
    TestPage m_page;
};

TEST_F(KLineCaption, IndicatorTitlesAndLines) {
    struct Case {
        int zbIndex;
        std::vector<int16_t> params;
        std::array<float, 4> values;
        std::vector<std::string> texts;  // title, lines 1 to 4
    } cases[] = {
        {kMACD,
         {12, 26, 9},
         {0.1234f, -0.5f, 1, 0},
         {"MACD(12,26,9) ", "DIF 0.12", "DEA -0.50", "MACD 1.00", ""}},
        {kKDJ, {9, 3, 3}, {80, 70, 100, 0}, {"KDJ(9,3,3) ", "K 80.00", "D 70.00", "J 100.00", ""}},
        {kRSI,
         {6, 12, 24},
         {55, 50, 45, 0},
         {"RSI(6,12,24) ", "RSI1 55.00", "RSI2 50.00", "RSI3 45.00", ""}},
        {kBIAS,
         {6, 12, 24},
         {1, 2, 3, 0},
         {"BIAS(6,12,24) ", "BIAS1 1.00", "BIAS2 2.00", "BIAS3 3.00", ""}},
        // DMA is titled by its own name.
        {kDMA,
         {10, 50, 10},
         {0.5f, 0.25f, 9, 9},
         {"DMA(10,50,10) ", "DIF 0.50", "AMA 0.25", "", ""}},
        {kOBV, {30}, {1000, 900, 9, 9}, {"OBV(30) ", "OBV 1000.00", "MAOBV 900.00", "", ""}},
        {kROC, {12, 6}, {3, 2, 9, 9}, {"ROC(12,6) ", "ROC 3.00", "MAROC 2.00", "", ""}},
        // MTM's first line is its value at the cursor, not a parameter.
        {kMTM, {12, 6, 77}, {1.5f, 0.75f, 9, 9}, {"MTM(12,6) ", "MTM 1.50", "MAMTM 0.75", "", ""}},
        {kCR,
         {26, 5, 10},
         {110, 100, 90, 9},
         {"CR(26,5,10) ", "CR 110.00", "MA1 100.00", "MA2 90.00", ""}},
        {kDMI,
         {14, 6},
         {20, 10, 30, 25},
         {"DMI(14,6) ", "PDI 20.00", "MDI 10.00", "ADX 30.00", "ADXR 25.00"}},
        {kBRAR, {26}, {120, 80, 9, 9}, {"BRAR(26) ", "BR 120.00", "AR 80.00", "", ""}},
        {kVR, {26, 6}, {150, 140, 9, 9}, {"VR(26,6) ", "VR 150.00", "MAVR 140.00", "", ""}},
        {kTRIX, {12, 20}, {0.1f, 0.2f, 9, 9}, {"TRIX(12,20) ", "TRIX 0.10", "MATRIX 0.20", "", ""}},
        {kEMV, {14, 9}, {1, 2, 9, 9}, {"EMV(14,9) ", "EMV 1.00", "MAEMV 2.00", "", ""}},
        {kWR, {10, 6}, {30, 60, 9, 9}, {"WR(10,6) ", "WR1 30.00", "WR2 60.00", "", ""}},
        {kCCI, {14}, {-120, 9, 9, 9}, {"CCI(14) ", "CCI -120.00", "", "", ""}},
        {kPSY, {12, 6}, {50, 45, 9, 9}, {"PSY(12,6) ", "PSY 50.00", "MAPSY 45.00", "", ""}},
        {kDPO, {20, 6}, {0.3f, 0.2f, 9, 9}, {"DPO(20,6) ", "DPO 0.30", "MADOP 0.20", "", ""}},
        {kBOLL,
         {20},
         {12, 13, 11, 9},
         {"BOLL(20) ", "BOLL 12.00", "UPPER 13.00", "LOWER 11.00", ""}},
        {kASI, {26, 10}, {5, 4, 9, 9}, {"ASI(26) ", "ASI 5.00", "MAASI 4.00", "", ""}},
        {kSAR, {2, 20, 2, 4}, {11.5f, 9, 9, 9}, {"SAR(2,20,2,4) ", "SAR 11.50", "", "", ""}},
    };
    for (const Case& c : cases) {
        m_page.params[c.zbIndex - 1] = c.params;
        auto chart = Chart();
        EXPECT_EQ(Indicator(*chart, c.zbIndex, c.values), c.texts) << c.zbIndex;
        // The lines follow the title; each further line 5 points on.
        EXPECT_DOUBLE_EQ(chart->prezb->frame().x(), chart->zbRect.x());
        EXPECT_DOUBLE_EQ(chart->zb1->frame().x(),
                         chart->prezb->frame().x() + chart->prezb->frame().width());
        if (!c.texts[2].empty()) {
            EXPECT_DOUBLE_EQ(chart->zb2->frame().x(),
                             chart->zb1->frame().x() + chart->zb1->frame().width() + 5);
        }
    }
}

TEST_F(KLineCaption, NoValueAndMissingDefinitions) {
    auto chart = Chart();
    // A bar without a value shows the line's name alone, not the marker.
    EXPECT_EQ(Indicator(*chart, kMACD, {kNoValue, 0.5f, kNoValue, 0}),
              (std::vector<std::string>{"MACD(12,26,9) ", "DIF ", "DEA 0.50", "MACD ", ""}));
    m_page.params.erase(kSAR - 1);
    EXPECT_EQ(Indicator(*chart, kSAR, {1, 0, 0, 0})[0], "SAR(0,0,0,0) ");
    // VOL empties the indicator labels; a number out of range leaves them.
    EXPECT_EQ(Indicator(*chart, kVOL, {1, 2, 3, 4}),
              (std::vector<std::string>{"", "", "", "", ""}));
    Indicator(*chart, kRSI, {1, 2, 3, 4});
    EXPECT_EQ(Indicator(*chart, 22, {9, 9, 9, 9})[1], "RSI1 1.00");
}

TEST_F(KLineCaption, FewerLinesLeaveTheRestEmptyAndDmiFitsItsLastLine) {
    auto chart = Chart();
    Indicator(*chart, kDMI, {1, 2, 3, 4});
    EXPECT_EQ(Indicator(*chart, kBRAR, {1, 2, 3, 4})[3], "");
    EXPECT_EQ(chart->zb4->text(), "");
    // A narrow pane: DMI's last line shrinks and is cut to the room left.
    auto narrow = MakeChart(m_page, {0, 0, 250, 304}, false);
    narrow->showAnalyse(SeededBars(60), Stock());
    Indicator(*narrow, kDMI, {12345.67f, 23456.78f, 34567.89f, 45678.91f});
    const ui::Rect last = narrow->zb4->frame();
    EXPECT_LE(last.width(), std::max(0.0, narrow->calc().drawWidth - 1 - last.x()) + 1e-6);
    EXPECT_LT(narrow->zb4->font().pointSize, 12);
}

TEST_F(KLineCaption, VolumeFigures) {
    auto chart = Chart();
    chart->calc().zbIndex = kMACD;
    chart->display();
    const int32_t cursor = chart->calc().cursor;
    chart->calc().m_AnalyseData[size_t(cursor)].volumn = 123456789;
    chart->calc().m_ZbData[size_t(cursor)].vol_Five = 1000000;
    chart->calc().m_ZbData[size_t(cursor)].vol_Ten = 2000000;
    chart->fVolUnit = 10000;
    chart->drawCaption();
    EXPECT_EQ(chart->vol1->text(), "VOL 12345.68");
    EXPECT_EQ(chart->vol2->text(), "MA5 100.00");
    EXPECT_EQ(chart->vol3->text(), "MA10 200.00");
    EXPECT_DOUBLE_EQ(chart->vol1->frame().x(), chart->volRect.x() + 1);
    EXPECT_DOUBLE_EQ(chart->vol2->frame().x(),
                     chart->vol1->frame().x() + chart->vol1->frame().width() + 5);

    // Two panes showing another indicator: no volume figures.
    auto two = Chart(true);
    two->calc().zbIndex = kKDJ;
    two->display();
    EXPECT_EQ(two->vol1->text(), "");
    two->calc().zbIndex = kVOL;
    two->display();
    EXPECT_EQ(two->vol1->frame().y(), two->zbRect.y()) << "volume shown in the lower pane";
    EXPECT_NE(two->vol1->text(), "");
}

// The full-screen chart as the stock page lays it (landscape, dynamic,
// room on the right): the volume figures stay apart, whether the caption
// or a layout placed them last, each label as wide as its text in its own
// font and the next one at least the gap further.
TEST_F(KLineCaption, LandscapeVolumeFiguresStayApart) {
    auto chart = EZavFxtView::initWithFrame({0, 0, 667, 375}, 13, 12, 30, 9, 9, true,
                                            klinetest::TestColourData(), true);
    chart->setM_delegate(&m_page);
    chart->setM_bdynaMode(true);
    chart->setM_bdrawrightflag(true);
    chart->layoutButton();
    chart->showAnalyse(SeededBars(300), Stock());
    auto apart = [&](const char* when) {
        SCOPED_TRACE(when);
        ui::Label* labels[] = {chart->vol1.get(), chart->vol2.get(), chart->vol3.get()};
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_FALSE(labels[i]->text().empty());
            // Above the pane, where the tallest bars cannot reach them.
            EXPECT_LE(labels[i]->frame().y() + labels[i]->frame().height(),
                      chart->zbRect.y() + 0.01)
                << labels[i]->text();
            const double need = ui::MeasureText(labels[i]->text(), labels[i]->font()).width;
            EXPECT_GE(labels[i]->frame().width() + 0.01, need) << labels[i]->text();
            if (i == 0) continue;
            const ui::Rect before = labels[i - 1]->frame();
            EXPECT_GE(labels[i]->frame().x(), before.x() + before.width() + 4.99)
                << labels[i - 1]->text() << " | " << labels[i]->text();
        }
    };
    chart->drawCaption();
    apart("caption");
    chart->setFrame({0, 0, 667, 375});
    apart("layout");
    chart->OnSubView();
    apart("zoomed out");
}

TEST_F(KLineCaption, CompactPricePaneCaption) {
    auto chart = MakeChart(m_page, {0, 0, 375, 304}, false);
    std::vector<Analyse_Unit> bars = SeededBars(30);
    bars[28].closep = 10.0f;
    bars[29] = Bar(10.0f, 10.8f, 9.9f, 10.5f, 1000, 20240315);
    chart->showAnalyse(bars, Stock(1, 2));
    const auto& t = chart->titleArray();
    ASSERT_EQ(t.size(), 19u);
    EXPECT_EQ(t[0]->text(), "开 ");
    EXPECT_EQ(t[3]->text(), " 收 ");
    EXPECT_EQ(chart->lClose->text(), "10.50");
    EXPECT_EQ(chart->lOpen->text(), "10.00");
    EXPECT_EQ(chart->lClose->textColor().ToArgb(), TestColours::Of(TestColours::kUp).ToArgb());
    EXPECT_EQ(chart->preMa5->text(), "日线");
    EXPECT_EQ(chart->pMA5->text().substr(0, 4), "MA5 ");
    EXPECT_EQ(chart->lDate->text(), "20240315 ");
    EXPECT_EQ(chart->lZaf->text(), "5.00%");
    // Values sit against their names; pairs are a column gap apart.
    EXPECT_DOUBLE_EQ(chart->lOpen->frame().x(), t[0]->frame().x() + t[0]->frame().width());
    EXPECT_DOUBLE_EQ(t[1]->frame().x(),
                     chart->lOpen->frame().x() + chart->lOpen->frame().width() + 10);
    // Without the cross-hair the window's dates show and the cursor's hide.
    EXPECT_EQ(chart->lDate->alpha(), 0.0);
    EXPECT_EQ(chart->minDate()->alpha(), 1.0);

    chart->periodIndex = 0;
    chart->calc().m_AnalyseData[29].time = 34500;
    chart->drawCaption();
    EXPECT_EQ(chart->lDate->text(), "03/15 09:35 ");
    EXPECT_EQ(chart->preMa5->text(), "5分钟");
}

TEST_F(KLineCaption, FullScreenQuoteHeader) {
    auto chart = MakeChart(m_page, {0, 0, 375, 304}, true);
    chart->setM_bdynaMode(true);
    chart->setFrame({0, 0, 667, 375});
    EZavSinHqInfo info = Stock(0, 2);
    info.gpname = "示例科技";
    info.gpcode = "000999";
    std::vector<Analyse_Unit> bars = SeededBars(30);
    bars[28].closep = 10.0f;
    bars[29] = Bar(10.2f, 10.8f, 9.9f, 10.5f, 150000000, 20240315);
    bars[29].amount = 123456789.0f;
    chart->showAnalyse(bars, info);
    const auto& t = chart->titleArray();
    EXPECT_EQ(t[0]->text(), "今开");
    EXPECT_EQ(t[3]->text(), "昨收");
    EXPECT_EQ(chart->lClose->text(), "10.00") << "the previous close";
    EXPECT_EQ(t[18]->text(), "1.23亿");
    EXPECT_EQ(t[5]->text(), "2亿");
    EXPECT_EQ(t[8]->text(), "示例科技");
    EXPECT_EQ(t[9]->text(), "000999");
    EXPECT_EQ(t[10]->text(), "10.50");
    EXPECT_EQ(t[14]->text(), "+0.50");
    EXPECT_EQ(t[15]->text(), "+5.00%");
    EXPECT_EQ(t[11]->text(), "2024/03/15   10.50");
    EXPECT_EQ(chart->preMa5->text(), "MA5=");
    // The turnover column ends at the right-hand blank.
    EXPECT_DOUBLE_EQ(t[18]->frame().x() + t[18]->frame().width(), 667 - chart->m_nrightblank);
    // Name, code, large price and change keep their centres and are tall
    // enough for their lines: a label cuts a taller line at its bottom.
    const double tH = chart->titleHeight;
    const std::pair<size_t, double> centres[] = {{8, 3 + (tH + 5) / 2},
                                                 {9, tH + 6 + tH / 2},
                                                 {10, 3 + tH},
                                                 {14, 2 + tH / 2},
                                                 {15, 1.5 * tH + 5}};
    for (const auto& [i, centre] : centres) {
        EXPECT_DOUBLE_EQ(t[i]->frame().MidY(), centre) << t[i]->text();
        EXPECT_GE(t[i]->frame().height(), ui::MeasureText(t[i]->text(), t[i]->font()).height)
            << t[i]->text();
    }
}

// The chart's scheme is the client's shared one: when the root object
// reverses red and green in it and posts its notice, a chart already on
// screen re-colours its caption and draws its rising candles in the new rise
// colour, with no call of its page.
TEST_F(KLineCaption, RedGreenReversalReachesAnOpenChart) {
    auto colours = klinetest::TestColourData();
    charts::tagEZAVCLRCFG record = colours->colorcfg();
    *record.Find("HQ_KNCOLOR") = {TestColours::kDown[0], TestColours::kDown[1],
                                  TestColours::kDown[2], 1.0f};
    colours->setColorcfg(record);
    auto chart = MakeChart(m_page, {0, 0, 375, 304}, false, colours);
    std::vector<Analyse_Unit> bars = SeededBars(30);
    bars[28].closep = 10.0f;
    bars[29] = Bar(10.0f, 10.8f, 9.9f, 10.5f, 1000, 20240315);
    chart->showAnalyse(bars, Stock(1, 2));
    const ui::Color up = TestColours::Of(TestColours::kUp);
    const ui::Color down = TestColours::Of(TestColours::kDown);
    // Calls of the drawing surface's recorded content of a kind and colour
    // (rising bodies are stroked in the rise colour, falling ones filled in
    // the fall colour).
    using Kind = ui::DrawCall::Kind;
    auto drawn = [&](Kind kind, const ui::Color& c) {
        size_t count = 0;
        for (const ui::DrawCall& call : chart->drawView()->drawnContent()) {
            const ui::Color& used =
                kind == Kind::kStrokePath ? call.state.strokeColor : call.state.fillColor;
            if (call.kind == kind && used.ToArgb() == c.ToArgb()) ++count;
        }
        return count;
    };
    EXPECT_EQ(chart->lClose->textColor().ToArgb(), up.ToArgb());
    const size_t rising = drawn(Kind::kStrokePath, up), falling = drawn(Kind::kFillRect, down);
    ASSERT_GT(rising, 0u);
    ASSERT_GT(falling, 0u);
    ASSERT_FALSE(chart->drawView()->needsDisplay());

    colours->reverse_RedGreen();
    platform::NotificationCenter::Default().Post(core::kChartColoursChangedNotification);

    EXPECT_EQ(chart->lClose->textColor().ToArgb(), down.ToArgb());
    EXPECT_TRUE(chart->drawView()->needsDisplay());
    EXPECT_EQ(drawn(Kind::kStrokePath, down), rising);
    EXPECT_EQ(drawn(Kind::kFillRect, up), falling);
}

}  // namespace
