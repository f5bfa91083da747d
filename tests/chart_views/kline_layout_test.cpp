// The K-line chart's construction, its static and dynamic layouts at the
// three screen classes, the show styles and the button slots.
#include <gtest/gtest.h>

#include <cmath>

#include "kline_fixture.h"
#include "ui/text.h"

using namespace charts;
using namespace klinetest;
using platform::InterfaceIdiom;

namespace {

void ExpectRect(const ui::Rect& got, const ui::Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x(), want.x(), 1e-3) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-3) << what;
    EXPECT_NEAR(got.width(), want.width(), 1e-3) << what;
    EXPECT_NEAR(got.height(), want.height(), 1e-3) << what;
}

TEST(KLineConstruction, StateOfANewChart) {
    TestPage page;
    auto two = MakeChart(page, {0, 0, 320, 300}, true);
    EXPECT_EQ(two->calc().m_DrawNum, 80);
    EXPECT_EQ(two->calc().zbIndex, 0) << "two panes show VOL";
    EXPECT_EQ(two->periodIndex, 4);
    EXPECT_TRUE(two->volRect.IsEmpty());
    EXPECT_FALSE(two->dataFlag);
    EXPECT_EQ(two->axisArray().size(), 11u);
    EXPECT_EQ(two->viewWithTag(12), two->axisArray()[7].get()) << "the unit label is element 7";
    EXPECT_NE(two->viewWithTag(23), nullptr);
    EXPECT_NE(two->viewWithTag(24), nullptr);
    // The drawing surface covers the chart and lies above the labels.
    EXPECT_EQ(two->drawView()->frame(), ui::Rect(0, 0, 320, 300));

    auto three = MakeChart(page, {0, 0, 320, 300}, false);
    EXPECT_EQ(three->calc().zbIndex, 1) << "three panes show MACD";
    EXPECT_FALSE(three->volRect.IsEmpty());
    EXPECT_EQ(three->axisArray().size(), 11u);
    EXPECT_EQ(three->axisArray()[5]->tag(), 10);
    EXPECT_EQ(three->axisArray()[6]->tag(), 11);
    EXPECT_EQ(three->axisArray()[7]->tag(), 12);
}

struct LayoutCase {
    const char* name;
    InterfaceIdiom idiom;
    double screenW, screenH;
    ui::Rect frame;
    bool twomode, dynamic, vertical;
    float unit, drawWidth;
    ui::Rect kline, vol, zb;
    float rightBlank;
};

// Static charts in the stock page's cell (portrait) and wider frames
// (landscape), and the full-screen charts, on a phone, a 736-point phone
// and a pad.
const LayoutCase kLayouts[] = {
    {"phone, two panes",
     InterfaceIdiom::kPhone,
     375,
     667,
     {0, 0, 375, 251},
     true,
     false,
     false,
     20.0f,
     333.0f,
     {4, 26, 328, 160},
     {},
     {4, 186, 328, 53},
     35},
    {"phone, three panes",
     InterfaceIdiom::kPhone,
     375,
     667,
     {0, 0, 375, 304},
     false,
     false,
     false,
     24.0f,
     333.0f,
     {4, 26, 328, 144},
     {4, 170, 328, 61},
     {4, 231, 328, 61},
     35},
    {"phone landscape frame, two panes",
     InterfaceIdiom::kPhone,
     667,
     375,
     {0, 0, 667, 251},
     true,
     false,
     false,
     20.0f,
     625.0f,
     {4, 26, 620, 160},
     {},
     {4, 186, 620, 53},
     35},
    {"736 phone, two panes",
     InterfaceIdiom::kPhone,
     414,
     736,
     {0, 0, 414, 251},
     true,
     false,
     false,
     20.0f,
     372.0f,
     {4, 26, 367, 160},
     {},
     {4, 186, 367, 53},
     35},
    {"pad, three panes",
     InterfaceIdiom::kPad,
     768,
     1024,
     {0, 0, 768, 300},
     false,
     false,
     false,
     23.6f,
     701.0f,
     {4, 26, 696, 141.6},
     {4, 167.6, 696, 60.2},
     {4, 227.8, 696, 60.2},
     60},
    {"phone, full-screen landscape",
     InterfaceIdiom::kPhone,
     375,
     667,
     {0, 0, 667, 375},
     true,
     true,
     false,
     23.5625f,
     609.0f,
     {45, 48, 611, 188.5},
     {},
     {45, 265.5, 611, 72},
     54.5},
    {"736 phone, full-screen landscape",
     InterfaceIdiom::kPhone,
     414,
     736,
     {0, 0, 736, 414},
     true,
     true,
     false,
     28.4375f,
     662.0f,
     {61, 48, 664, 227.5},
     {},
     {61, 304.5, 664, 72},
     89},
    {"pad, full-screen landscape",
     InterfaceIdiom::kPad,
     768,
     1024,
     {0, 0, 1024, 768},
     true,
     true,
     false,
     72.6875f,
     966.0f,
     {45, 48, 968, 581.5},
     {},
     {45, 658.5, 968, 72},
     54.5},
    {"phone, vertical full screen",
     InterfaceIdiom::kPhone,
     375,
     667,
     {0, 0, 375, 500},
     true,
     true,
     true,
     32.1875f,
     317.0f,
     {45, 0, 319, 257.5},
     {45, 302.5, 319, 72},
     {45, 390.5, 319, 72},
     54.5},
};

TEST(KLineLayout, PanesAtTheScreenClasses) {
    for (const LayoutCase& c : kLayouts) {
        ScreenClass screen(c.idiom, c.screenW, c.screenH);
        TestPage page;
        auto chart = MakeChart(page, {0, 0, 100, 100}, c.twomode);
        chart->setM_bdynaMode(c.dynamic);
        chart->setM_bzavvertmode(c.vertical);
        chart->setFrame(c.frame);
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(chart->calc().m_fPerUnitHeight, c.unit);
        EXPECT_FLOAT_EQ(chart->calc().drawWidth, c.drawWidth);
        ExpectRect(chart->kLineRect, c.kline, "price pane");
        ExpectRect(chart->volRect, c.vol, "volume pane");
        ExpectRect(chart->zbRect, c.zb, "indicator pane");
        EXPECT_FLOAT_EQ(chart->m_nrightblank, c.rightBlank);
        if (c.dynamic) {
            EXPECT_FLOAT_EQ(chart->titleHeight, 16.0f);
            EXPECT_FLOAT_EQ(chart->m_zbrectHeight, 72.0f);
            EXPECT_TRUE(chart->m_tiptimer);
            EXPECT_EQ(chart->calc().m_btwomode, !c.vertical);
            if (c.vertical) {
                EXPECT_EQ(chart->calc().zbIndex, 1);
            }
            // The price labels stand right-aligned in the left blank.
            const ui::Rect first = chart->axisArray()[0]->frame();
            ExpectRect(first, {2.0, c.kline.y() + c.unit - 11.0, chart->m_nleftblank - 5.0, 20.0},
                       "first price label");
            EXPECT_EQ(chart->axisArray()[0]->textAlignment(), ui::TextAlignment::kRight);
        } else {
            EXPECT_FLOAT_EQ(chart->m_zbrectHeight, 2 * c.unit);
            // Scale labels right of the panes, one per inner grid line.
            const ui::Rect first = chart->axisArray()[0]->frame();
            ExpectRect(first, {c.drawWidth + 2.0, 26.0 + c.unit - 11.0, c.rightBlank - 1.0, 20.0},
                       "first price label");
            const ui::Rect lastZb = chart->axisArray()[10]->frame();
            EXPECT_NEAR(lastZb.y(), c.zb.y() + 13.0 + 2 * c.unit - 11.0, 1e-3);
            ExpectRect(chart->minDate()->frame(), {3, c.zb.y() + c.zb.height(), 65, 12},
                       "left date");
        }
    }
}

TEST(KLineLayout, SegmentRowsOfTheFullScreenChart) {
    struct Case {
        double w, h, screenW, screenH;
        ui::Rect frame;
        float cell;
        bool fill;
    } cases[] = {
        {667, 375, 375, 667, {54, 342, 559, 33}, 50, true},
        {568, 320, 320, 568, {54, 287, 460, 33}, 50, false},
        {736, 414, 414, 736, {70, 381, 596, 33}, 54, true},
    };
    for (const Case& c : cases) {
        ScreenClass screen(InterfaceIdiom::kPhone, c.screenW, c.screenH);
        TestPage page;
        auto chart = MakeChart(page, {0, 0, 100, 100}, true);
        chart->setM_bdynaMode(true);
        chart->setFrame({0, 0, c.w, c.h});
        EXPECT_EQ(chart->segmentFrame, c.frame) << c.w;
        EXPECT_FLOAT_EQ(chart->segmentCellWidth, c.cell) << c.w;
        EXPECT_EQ(chart->segmentFillReset, c.fill) << c.w;
        EXPECT_FLOAT_EQ(chart->perSecHeight, float((c.h - 220) * 0.125)) << c.w;
        // Both bars sit in that row with that cell width; the period bar
        // shows, the indicator bar waits hidden under it.
        for (EFxtSegment* bar : {chart->m_zqsegment.get(), chart->m_zbsegment.get()}) {
            ASSERT_EQ(bar->superview(), chart.get()) << c.w;
            EXPECT_EQ(bar->frame(), c.frame) << c.w;
            EXPECT_NEAR(bar->segviewarr()[1]->frame().width(), c.cell, 1e-3) << c.w;
        }
        EXPECT_EQ(chart->m_zqsegment->bfillresetflag, c.fill) << c.w;
        EXPECT_FALSE(chart->m_zbsegment->bfillresetflag) << c.w;
        EXPECT_EQ(chart->m_zqsegment->GetSegNum(), 11);
        EXPECT_EQ(chart->m_zbsegment->GetSegNum(), 22);
        EXPECT_FALSE(chart->m_zqsegment->isHidden()) << c.w;
        EXPECT_TRUE(chart->m_zbsegment->isHidden()) << c.w;
        EXPECT_EQ(chart->m_zqsegment->ncurindex(), 6) << "day bars";
        EXPECT_EQ(chart->m_fqsegment->superview(), nullptr) << "made, not shown";
    }
}

TEST(KLineLayout, ScaleLabelsOfTheStaticStyles) {
    TestPage page;
    auto three = MakeChart(page, {0, 0, 375, 304}, false);
    const auto& axis = three->axisArray();
    const double priceY[] = {39, 63, 87, 111, 135};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(axis[size_t(i)]->frame().y(), priceY[i]) << i;
    EXPECT_DOUBLE_EQ(axis[5]->frame().y(), 172);
    EXPECT_DOUBLE_EQ(axis[6]->frame().y(), 196);
    EXPECT_EQ(three->viewWithTag(12)->frame(), ui::Rect(335, 218, 32, 20));
    EXPECT_DOUBLE_EQ(axis[8]->frame().y(), 233);
    EXPECT_DOUBLE_EQ(axis[9]->frame().y(), 257);
    EXPECT_DOUBLE_EQ(axis[10]->frame().y(), 281);

    auto two = MakeChart(page, {0, 0, 375, 251}, true);
    EXPECT_EQ(two->InfoRect, ui::Rect(1, 1, 315, 13));
    EXPECT_EQ(two->maxDate()->frame(), ui::Rect(286, 239, 45, 12));
    EXPECT_EQ(two->viewWithTag(12)->frame(), ui::Rect());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(two->axisArray()[size_t(i)]->frame(), ui::Rect(335, 35 + 20 * i, 34, 20)) << i;

    // The left scale mirrors the chart: labels at the left edge, panes
    // ending 2 points short of the right edge.
    two->setShowStyle(1);
    ExpectRect(two->kLineRect, {42, 26, 331, 160}, "left-scale price pane");
    EXPECT_EQ(two->InfoRect, ui::Rect(42, 1, 315, 17));
    EXPECT_EQ(two->minDate()->frame(), ui::Rect(42, 239, 65, 12));
    EXPECT_EQ(two->maxDate()->frame(), ui::Rect(328, 239, 45, 12));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(two->axisArray()[size_t(i)]->frame(), ui::Rect(1, 36 + 20 * i, 47, 20)) << i;

    // Another style value is kept but moves nothing; the next frame lays
    // the panes out from x 0.
    two->setShowStyle(0);
    two->setShowStyle(2);
    EXPECT_EQ(two->m_nShowStyle, 2);
    ExpectRect(two->kLineRect, {4, 26, 328, 160}, "style 2 keeps the panes");
    two->setFrame({0, 0, 375, 251});
    ExpectRect(two->kLineRect, {0, 26, 333, 160}, "style 2 after a frame");
    EXPECT_FLOAT_EQ(two->calc().drawWidth, 358.0f);
}

TEST(KLineLayout, CaptionRowsFollowTheirTexts) {
    TestPage page;
    auto chart = MakeChart(page, {0, 0, 375, 304}, false);
    chart->prezb->setText("MACD(12,26,9)");
    chart->zb1->setText("DIF:0.12");
    chart->zb2->setText("DEA:0.08");
    chart->vol1->setText("VOL:1234");
    chart->vol2->setText("MA5:1000");
    chart->setFrame({0, 0, 375, 304});
    const ui::Rect pre = chart->prezb->frame();
    EXPECT_DOUBLE_EQ(pre.x(), chart->zbRect.x());
    // In the page the indicator caption stands on its pane's title row.
    EXPECT_DOUBLE_EQ(pre.y(), chart->zbRect.y());
    EXPECT_DOUBLE_EQ(chart->zb1->frame().x(), pre.x() + pre.width()) << "no gap after the title";
    EXPECT_DOUBLE_EQ(chart->zb2->frame().x(),
                     chart->zb1->frame().x() + chart->zb1->frame().width() + 5.0);
    EXPECT_DOUBLE_EQ(chart->vol1->frame().y(), chart->volRect.y());
    EXPECT_DOUBLE_EQ(chart->vol2->frame().x(),
                     chart->vol1->frame().x() + chart->vol1->frame().width() + 5.0);
    EXPECT_DOUBLE_EQ(chart->vol1->frame().height(), 13.0);
}

// The indicator caption row has one place however the chart got there:
// as made, after the caption filled it and after relayouts. In the page it
// stands on its pane's title row (never in the volume or price pane above);
// full screen in the band between the price and the indicator pane.
TEST(KLineLayout, IndicatorCaptionKeepsToItsPaneThroughRelayouts) {
    for (bool twoPanes : {false, true}) {
        SCOPED_TRACE(twoPanes ? "two panes" : "three panes");
        TestPage page;
        auto chart = MakeChart(page, {0, 0, 375, twoPanes ? 251.0 : 304.0}, twoPanes);
        auto inTitleRow = [&](const char* when) {
            for (ui::Label* label : {chart->prezb.get(), chart->zb1.get(), chart->zb2.get()}) {
                EXPECT_DOUBLE_EQ(label->frame().y(), chart->zbRect.y()) << when;
                EXPECT_LE(label->frame().y() + label->frame().height(),
                          chart->zbRect.y() + chart->titleHeight + 1e-9)
                    << when;
            }
        };
        inTitleRow("as made");
        // MACD in the three-pane chart; the two-pane page chart keeps VOL.
        if (!twoPanes) chart->calc().zbIndex = 1;
        chart->showAnalyse(SeededBars(60), Stock());
        if (!twoPanes) {
            ASSERT_FALSE(chart->zb1->text().empty());
        }
        inTitleRow("filled");
        chart->setFrame(chart->frame());
        chart->display2();
        inTitleRow("laid out again");
        chart->setFrame({0, 0, 375, twoPanes ? 300.0 : 360.0});
        chart->showAnalyse(SeededBars(60), Stock());
        inTitleRow("resized");
    }
    TestPage page;
    auto chart = MakeChart(page, {0, 0, 100, 100}, true);
    chart->setM_bdynaMode(true);
    chart->setFrame({0, 0, 667, 375});
    chart->showAnalyse(SeededBars(60), Stock());
    const ui::Rect pre = chart->prezb->frame();
    EXPECT_GE(pre.y(), chart->kLineRect.y() + chart->kLineRect.height());
    EXPECT_DOUBLE_EQ(pre.y() + pre.height() + 1.0, chart->zbRect.y());
    EXPECT_DOUBLE_EQ(chart->zb1->frame().y(), pre.y());
}

// The stock page's daily chart of a share shows its adjustment in the
// scale column (the right blank less a point) in the scale labels' font:
// each name shows whole at every phone class. On the large phone the
// 12-point names (36 points) sit in a column about 37 points wide; on the
// others 11-point names (33 points) in one of about 34.
TEST(KLineLayout, AdjustmentNameFitsTheScaleColumn) {
    const struct { double w, h; } phones[] = {{320, 568}, {375, 667}, {414, 736}};
    for (const auto& phone : phones) {
        SCOPED_TRACE(phone.w);
        ScreenClass screen(InterfaceIdiom::kPhone, phone.w, phone.h);
        TestPage page;
        auto chart = MakeChart(page, {10, 0, phone.w - 20, 304}, false);
        chart->showAnalyse(SeededBars(60), Stock());
        for (int32_t fq : {0, 1, 2}) {
            chart->setfqFlagx(fq);
            chart->display2();
            ui::Label* label = chart->fqLabel();
            ASSERT_NE(label, nullptr);
            ASSERT_GT(label->alpha(), 0.5);
            ASSERT_FALSE(label->text().empty());
            EXPECT_LE(ui::MeasureText(label->text(), label->font()).width, label->frame().width())
                << label->text() << " at " << label->font().pointSize;
            EXPECT_GE(label->font().pointSize, 8);
        }
    }
}

TEST(KLineLayout, ButtonSlots) {
    TestPage page;
    auto chart = MakeChart(page, {0, 0, 375, 251}, true);
    EXPECT_EQ(chart->GetRectFromPos(0), ui::Rect());
    EXPECT_EQ(chart->GetRectFromPos(8), ui::Rect());
    const int bw = int(ui::MeasureText("不复权", ui::Font::SystemFont(12)).width + 10.0);
    const ui::Rect first = chart->GetRectFromPos(1);
    EXPECT_EQ(first.width(), bw);
    EXPECT_EQ(first.height(), 22) << "two caption lines less 4";
    // Slot 1 is centred in the right-hand blank; slot 2 ends where it begins.
    const int gap = int((35.0f - float(bw)) * 0.5f);
    EXPECT_EQ(first.x(), 340 + gap);
    EXPECT_EQ(chart->GetRectFromPos(2).x(), 340 - bw);
    chart->hidegnbut();
    EXPECT_TRUE(chart->m_bhidegnflag);
}

}  // namespace
