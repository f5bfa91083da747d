// The cross-hair overlay: the lines of each drawing mode at their places,
// the clamping and the cases that draw nothing, the guarded segments for
// NaN and negative positions, the two labels' frames and visibility, the
// history button's tap and the volume label's font by screen class.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ezav_cross_view.h"
#include "ui/test_driver.h"
#include "widgets_fixture.h"

using namespace charts;
using namespace widgetstest;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class CrossChart : public CrossDelegate {
public:
    int32_t period = 4;
    int taps = 0;
    void OnHisZst() override { ++taps; }
    int32_t GetPeriod() override { return period; }
};

// A K-line overlay: panes at 0-200 (candles), 210-270 (volume), 280-340
// (indicator), 300 wide, title strip 12.
std::shared_ptr<EZavCrossView> KLineCross(CrossChart* chart, int mode) {
    auto view = EZavCrossView::initWithFrame({0, 0, 300, 340}, 0, widgetstest::TestColourData());
    view->typeFlag = mode;
    view->topRect = {0, 0, 300, 200};
    view->midRect = {0, 210, 300, 60};
    view->btmRect = {0, 280, 300, 60};
    view->titleHeight = 12;
    view->setM_crossdelegate(chart);
    return view;
}

// An intraday overlay: rows of 30, title strip 20, 300 wide.
std::shared_ptr<EZavCrossView> IntradayCross(int mode) {
    auto view = EZavCrossView::initWithFrame({0, 0, 300, 240}, 30, widgetstest::TestColourData());
    view->typeFlag = mode;
    view->m_bzstflag = true;
    view->titleHeight = 20;
    return view;
}

void ExpectLines(const std::vector<Line>& got, const std::vector<Line>& want,
                 const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].x0, want[i].x0) << what << " line " << i;
        EXPECT_DOUBLE_EQ(got[i].y0, want[i].y0) << what << " line " << i;
        EXPECT_DOUBLE_EQ(got[i].x1, want[i].x1) << what << " line " << i;
        EXPECT_DOUBLE_EQ(got[i].y1, want[i].y1) << what << " line " << i;
        EXPECT_EQ(got[i].colour.ToArgb(), want[i].colour.ToArgb()) << what << " line " << i;
    }
}

TEST(CrossView, EachModeDrawsItsLines) {
    CrossChart chart;
    const ui::Color grey = ui::Color::FromRgb(128 / 255.0, 128 / 255.0, 128 / 255.0);
    const ui::Color cross = EntryColour("HQ_CROSSLINECOLOR");
    {
        auto v = IntradayCross(1);
        v->xPos = 100, v->yPos = 50, v->showFlag = true;
        ExpectLines(StrokedLines(*v), {{100, 20, 100, 140, grey}, {100, 160, 100, 220, grey}},
                    "intraday: two verticals, no horizontal");
    }
    {
        auto v = IntradayCross(4);
        v->xPos = 100, v->yPos = 50, v->showFlag = true;
        ExpectLines(
            StrokedLines(*v),
            {{100, 25, 100, 145, cross}, {100, 150, 100, 210, cross}, {0, 50, 300, 50, cross}},
            "index caption mode: verticals and the horizontal");
    }
    {
        auto v = KLineCross(&chart, 2);
        v->xPos = 100, v->showFlag = true;
        ExpectLines(
            StrokedLines(*v),
            {{101, 0, 101, 200, grey}, {101, 222, 101, 270, grey}, {101, 292, 101, 340, grey}},
            "K-line at creation");
        v->m_btwomode = true;
        ExpectLines(StrokedLines(*v), {{101, 0, 101, 200, grey}, {101, 292, 101, 340, grey}},
                    "K-line at creation, two panes");
        // Laid over the panes from the price pane's top (26 under the
        // chart's): the panes' chart coordinates move up by that much.
        v->setFrame({0, 26, 300, 340});
        v->topRect = {0, 26, 300, 200};
        v->btmRect = {0, 306, 300, 60};
        ExpectLines(StrokedLines(*v), {{101, 0, 101, 200, grey}, {101, 292, 101, 340, grey}},
                    "K-line laid out over its panes, two panes");
    }
    {
        auto v = KLineCross(&chart, 3);
        v->xPos = 100, v->yPos = 80, v->showFlag = true;
        ExpectLines(StrokedLines(*v),
                    {{97, 0, 97, 200, cross},
                     {97, 210, 97, 268, cross},
                     {97, 280, 97, 338, cross},
                     {0, 80, 300, 80, cross}},
                    "K-line laid out");
        v->midRect = {0, 210, 300, 0};
        ExpectLines(StrokedLines(*v),
                    {{97, 0, 97, 200, cross}, {97, 280, 97, 338, cross}, {0, 80, 300, 80, cross}},
                    "K-line laid out without a volume pane");
    }
}

TEST(CrossView, EdgesAndPositionsThatDrawNothing) {
    CrossChart chart;
    auto v = KLineCross(&chart, 3);
    v->yPos = 80;
    v->showFlag = true;

    // The vertical line never goes left of the view.
    v->xPos = 2;
    std::vector<Line> lines = StrokedLines(*v);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].x0, 0);

    // At the price pane's right edge nothing is drawn; a point less, all.
    v->xPos = 300;
    EXPECT_TRUE(StrokedLines(*v).empty());
    v->xPos = 299;
    EXPECT_EQ(StrokedLines(*v).size(), 4u);
    v->typeFlag = 2;
    v->xPos = 300;
    EXPECT_TRUE(StrokedLines(*v).empty());

    // Hidden, or a mode that is none of the four.
    v->typeFlag = 3;
    v->xPos = 100;
    v->showFlag = false;
    EXPECT_TRUE(StrokedLines(*v).empty());
    v->showFlag = true;
    for (int mode : {0, 5, -1}) {
        v->typeFlag = mode;
        EXPECT_TRUE(StrokedLines(*v).empty()) << mode;
    }

    // A cursor that is not a number draws nothing; a horizontal line above
    // the view is skipped while the verticals stay.
    v->typeFlag = 3;
    v->xPos = float(kNaN);
    EXPECT_TRUE(StrokedLines(*v).empty());
    v->xPos = 100;
    v->yPos = -4;
    EXPECT_EQ(StrokedLines(*v).size(), 3u);
    auto i = IntradayCross(4);
    i->showFlag = true;
    i->xPos = float(kNaN);
    i->yPos = 50;
    lines = StrokedLines(*i);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].y0, 50);
    // Nor does a cursor at infinity; a horizontal line there is dropped.
    i->xPos = std::numeric_limits<float>::infinity();
    EXPECT_EQ(StrokedLines(*i).size(), 1u);
    i->xPos = 10;
    i->yPos = std::numeric_limits<float>::infinity();
    EXPECT_EQ(StrokedLines(*i).size(), 2u);
}

TEST(CrossView, LabelsFollowTheCursor) {
    CrossChart chart;
    auto k = KLineCross(&chart, 3);
    ui::Label* his = k->hisButton();
    ASSERT_EQ(k->viewWithTag(EZavCrossView::kHisButtonTag), his);
    EXPECT_EQ(his->text(), "历");
    EXPECT_EQ(his->alpha(), 0);
    EXPECT_EQ(his->backgroundColor().ToArgb(), EntryColour("HQ_ZQZBBACKCOLOR").ToArgb());
    EXPECT_EQ(his->textColor().ToArgb(), EntryColour("HQ_ZQZBTEXTCOLOR").ToArgb());

    struct Case {
        bool shown;
        int32_t period;
        float x;
        double wantX;
        double wantAlpha;
    } cases[] = {
        {true, 4, 100, 87, 1},         // the day chart shows it
        {true, 5, 100, 87, 0},         // other periods do not
        {false, 4, 100, 87, 0},        // nor a hidden cursor
        {true, 4, 2, 5, 1},            // kept off the left edge
        {true, 4, float(kNaN), 5, 1},  // a cursor that is no number: the left edge
    };
    for (const Case& c : cases) {
        chart.period = c.period;
        k->showFlag = c.shown;
        k->xPos = c.x;
        k->refreshShow();
        EXPECT_EQ(his->frame(), ui::Rect(c.wantX, 172, 20, 20)) << c.x << " " << c.period;
        EXPECT_EQ(his->alpha(), c.wantAlpha) << c.shown << " " << c.period;
        EXPECT_EQ(k->volLabel()->alpha(), 0);
        EXPECT_TRUE(std::isfinite(k->volLabel()->frame().x()));
    }
    // Both labels lie on top of anything the chart added.
    k->addSubview(ui::MakeView<ui::View>());
    k->refreshShow();
    EXPECT_EQ(k->subviews().back().get(), k->volLabel());

    auto i = IntradayCross(1);
    i->setM_crossdelegate(&chart);
    i->showFlag = true;
    i->xPos = 120;
    i->SetVol("1234手");
    i->setvolColor(ui::Color::Red());
    i->refreshShow();
    // In the volume pane's top row (rows of 30 under a title strip of 20),
    // right of the line: below the pane lie the time axis' labels.
    EXPECT_EQ(i->volLabel()->frame(), ui::Rect(123, 2 * 20 + 4 * 30 + 1, 200, 20));
    EXPECT_EQ(i->volLabel()->textAlignment(), ui::TextAlignment::kLeft);
    // Near the right edge it ends left of the line instead.
    i->xPos = 290;
    i->refreshShow();
    EXPECT_EQ(i->volLabel()->frame(), ui::Rect(290 - 3 - 200, 2 * 20 + 4 * 30 + 1, 200, 20));
    EXPECT_EQ(i->volLabel()->textAlignment(), ui::TextAlignment::kRight);
    // The index-caption pattern's volume pane starts 10 under its price
    // pane's rows.
    i->typeFlag = 4;
    i->xPos = 120;
    i->refreshShow();
    EXPECT_EQ(i->volLabel()->frame(), ui::Rect(123, 20 + 4 * 30 + 10 + 1, 200, 20));
    i->typeFlag = 1;
    EXPECT_EQ(i->volLabel()->alpha(), 1);
    EXPECT_EQ(i->volLabel()->text(), "1234手");
    EXPECT_EQ(i->volLabel()->textColor().ToArgb(), ui::Color::Red().ToArgb());
    EXPECT_EQ(i->hisButton()->alpha(), 0) << "the intraday chart has no history button";
    i->showFlag = false;
    i->refreshShow();
    EXPECT_EQ(i->volLabel()->alpha(), 0);

    // A new frame: the width and the labels follow.
    i->xPos = 3;
    i->setFrame({0, 0, 320, 240});
    EXPECT_EQ(i->viewWidth, 320);
    EXPECT_EQ(i->hisButton()->frame().x(), 5);
    EXPECT_EQ(i->volLabel()->frame(), ui::Rect(6, 161, 200, 20));
}

TEST(CrossView, HistoryButtonReachesTheChartOnlyWhileShown) {
    ui::TestDriver driver({375, 667}, 1);
    auto root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 667});
    driver.setRootView(root);
    CrossChart chart;
    auto k = KLineCross(&chart, 3);
    root->addSubview(k);
    k->showFlag = true;
    k->xPos = 100;
    k->refreshShow();
    driver.RunTurn();
    driver.Tap(*k->hisButton());
    driver.RunTurn();
    EXPECT_EQ(chart.taps, 1);

    k->showFlag = false;
    k->OnHisZst();
    EXPECT_EQ(chart.taps, 1);
    k->setM_crossdelegate(nullptr);
    k->showFlag = true;
    k->OnHisZst();  // no chart: nothing
    EXPECT_EQ(chart.taps, 1);
}

TEST(CrossView, VolumeFontByScreenClassAndNoColourData) {
    struct Case {
        platform::InterfaceIdiom idiom;
        double w, h, font;
    } cases[] = {
        {platform::InterfaceIdiom::kPhone, 414, 736, 14},
        {platform::InterfaceIdiom::kPhone, 375, 667, 12},
        {platform::InterfaceIdiom::kPad, 414, 736, 12},
        {platform::InterfaceIdiom::kUnanswered, 414, 736, 12},
    };
    for (const Case& c : cases) {
        ScopedScreen screen(c.idiom, c.w, c.h);
        auto v = EZavCrossView::initWithFrame({0, 0, 300, 200}, 30, nullptr);
        EXPECT_EQ(v->volLabel()->font().pointSize, c.font) << c.w << "x" << c.h;
        // Without colour data the crossing lines are transparent.
        v->typeFlag = 4;
        v->showFlag = true;
        v->xPos = 10;
        v->yPos = 10;
        for (const Line& l : StrokedLines(*v)) EXPECT_EQ(l.colour.a, 0);
        EXPECT_EQ(v->hisButton()->backgroundColor().a, 0);
    }
}

}  // namespace
