// The segment bar: the first cell size, the layout of fixed, fitted and
// filling cells along either axis, the scroll content, taps and program
// selection with scrolling, indexes that skip one, replacing the titles,
// clearing, the border lines of each style, and owners that replace or
// drop the cells while they hear a tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "efxt_segment.h"
#include "ui/test_driver.h"
#include "widgets_fixture.h"

using namespace charts;
using namespace widgetstest;

namespace {

const std::vector<std::string> kPeriods = {"分时", "多日", "5M",  "15M", "30M",
                                           "60M",  "日K",  "周K", "月K"};

class WidgetsSegmentOwner : public CheckViewDelegate {
public:
    std::vector<std::pair<int32_t, int32_t>> clicks;
    std::function<void()> onClick;
    void OnClick(int32_t tag, int32_t index) override {
        clicks.emplace_back(tag, index);
        if (onClick) onClick();
    }
};

std::vector<double> Extents(const EFxtSegment& bar) {
    std::vector<double> out;
    for (const auto& cell : bar.segviewarr())
        out.push_back(bar.vertical() ? cell->frame().height() : cell->frame().width());
    return out;
}

std::vector<int32_t> Checked(const EFxtSegment& bar) {
    std::vector<int32_t> out;
    for (const auto& cell : bar.segviewarr())
        if (cell->getCheck()) out.push_back(cell->m_nindex());
    return out;
}

// A bar on a driver's screen at (0, 100).
struct Screen {
    ui::TestDriver driver{{375, 667}, 1};
    std::shared_ptr<ui::View> root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 667});
    Screen() { driver.setRootView(root); }
    void Add(const std::shared_ptr<EFxtSegment>& bar) {
        root->addSubview(bar);
        driver.RunTurn();
    }
    // Taps the cell at an array position where it shows now.
    void TapCell(const EFxtSegment& bar, size_t position) {
        driver.Tap(*bar.segviewarr()[position]);
        driver.AdvanceClock(1000);
    }
};

TEST(SegmentBar, CreationSizesAndBorders) {
    auto bar = EFxtSegment::initWithFrame({0, 0, 320, 30}, false, kPeriods, widgetstest::TestColourData(), 6, 1,
                                          false, false);
    // 320 / 9 is about 35.6: the whole part; all cells at the origin.
    for (const auto& cell : bar->segviewarr()) EXPECT_EQ(cell->frame(), ui::Rect(0, 0, 35, 30));
    EXPECT_EQ(Checked(*bar), std::vector<int32_t>{6});
    EXPECT_EQ(bar->ncurindex(), 6);
    EXPECT_EQ(bar->GetSegNum(), 9);
    EXPECT_EQ(bar->GetTitle(6), "日K");
    EXPECT_EQ(bar->GetTitle(9), "");
    EXPECT_EQ(bar->GetTitle(-1), "");
    EXPECT_EQ(bar->viewWithTag(EFxtSegment::kScrollTag), bar->scrollview());
    EXPECT_EQ(bar->backgroundColor().ToArgb(), EntryColour("HQ_FXTZQSEG_BACKCOLOR").ToArgb());
    EXPECT_TRUE(bar->bscrollflag);
    EXPECT_FALSE(bar->bfillresetflag);
    EXPECT_TRUE(bar->dynamicWidth());

    auto one = EFxtSegment::initWithFrame({0, 0, 320, 30}, false, {"前复权"}, widgetstest::TestColourData(), 0,
                                          2, true, true);
    EXPECT_EQ(one->segviewarr()[0]->frame().width(), 100);
    EXPECT_EQ(one->backgroundColor().ToArgb(), EntryColour("HQ_FXTZQSEG_BACKCOLOR2").ToArgb());

    // The border lines by style and orientation, at their places.
    struct Case {
        int32_t style;
        bool vert, upvert;
        std::vector<std::pair<int, ui::Rect>> lines;
    } cases[] = {
        {1,
         false,
         false,
         {{718, {0, 0, 0.5, 40}},
          {719, {0.5, 0, 99, 0.5}},
          {720, {99.5, 0, 0.5, 40}},
          {721, {0.5, 39.5, 99, 0.5}}}},
        {1,
         true,
         true,
         {{718, {0, 0, 0.5, 40}},
          {719, {0.5, 0, 99, 0.5}},
          {720, {99.5, 0, 0.5, 40}},
          {721, {0.5, 39.5, 99, 0.5}}}},
        {0, true, true, {{722, {0, 39.5, 100, 0.5}}}},
        {0, true, false, {{723, {0, 0, 100, 0.5}}}},
        {0, false, true, {}},
    };
    for (const Case& c : cases) {
        auto b = EFxtSegment::initWithFrame({0, 0, 60, 20}, false, {"A", "B"},
                                            widgetstest::TestColourData(c.style), 0, 1, c.vert, c.upvert);
        b->setFrame({0, 0, 100, 40});
        for (int tag = 718; tag <= 723; ++tag) {
            ui::View* line = b->viewWithTag(tag);
            auto want = std::find_if(c.lines.begin(), c.lines.end(),
                                     [&](const auto& l) { return l.first == tag; });
            if (want == c.lines.end()) {
                EXPECT_EQ(line, nullptr) << c.style << c.vert << c.upvert << " " << tag;
                continue;
            }
            ASSERT_NE(line, nullptr) << c.style << c.vert << c.upvert << " " << tag;
            EXPECT_EQ(line->frame(), want->second) << tag;
            EXPECT_EQ(line->backgroundColor().ToArgb(),
                      EntryColour("HQ_FXTZQSEG_LINECOLOR").ToArgb());
        }
    }
}

TEST(SegmentBar, LayoutAlongTheBar) {
    ScopedScreen screen(platform::InterfaceIdiom::kPhone, 375, 667);
    ScopedFixedMeasurer measurer;
    struct Case {
        const char* what;
        std::vector<std::string> titles;
        bool vert;
        int32_t fixed;  // 0: sized by title
        bool fill;
        ui::Rect frame;
        std::vector<double> extents;
        ui::Size content;
    } cases[] = {
        {"three fixed, filling",
         {"A", "B", "C"},
         false,
         54,
         true,
         {0, 0, 200, 30},
         {54, 54, 92},
         {200, 30}},
        {"three fixed",
         {"A", "B", "C"},
         false,
         54,
         false,
         {0, 0, 200, 30},
         {54, 54, 54},
         {200, 30}},
        {"nine fixed, wider than the bar",
         kPeriods,
         false,
         54,
         false,
         {0, 0, 320, 30},
         std::vector<double>(9, 54),
         {486, 30}},
        {"nine fixed, filling past the bar: the last gets no room",
         kPeriods,
         false,
         54,
         true,
         {0, 0, 320, 30},
         {54, 54, 54, 54, 54, 54, 54, 54, 0},
         {432, 30}},
        // Title widths at 12 points: bytes * 1.2, plus 15, truncated.
        {"sized by title",
         {"AB", "ABCDEFGHIJ"},
         false,
         0,
         false,
         {0, 0, 320, 30},
         {17, 27},
         {320, 30}},
        // Heights: 15 + 15 each.
        {"vertical, sized by title",
         {"A", "B", "C"},
         true,
         0,
         false,
         {0, 0, 50, 60},
         {30, 30, 30},
         {50, 90}},
        {"vertical, filling",
         {"A", "B", "C"},
         true,
         0,
         true,
         {0, 0, 50, 100},
         {30, 30, 40},
         {50, 100}},
        {"zero frame", {"A", "B"}, false, 54, true, {0, 0, 0, 0}, {54, 0}, {54, 0}},
    };
    for (const Case& c : cases) {
        auto bar = EFxtSegment::initWithFrame({0, 0, 0, 0}, false, c.titles, widgetstest::TestColourData(), 0, 1,
                                              c.vert, false);
        if (c.fixed) bar->SetSegWidth(c.fixed);
        bar->bfillresetflag = c.fill;
        bar->setFrame(c.frame);
        EXPECT_EQ(Extents(*bar), c.extents) << c.what;
        EXPECT_EQ(bar->scrollview()->contentSize(), c.content) << c.what;
        EXPECT_EQ(bar->scrollview()->frame(), ui::Rect(0, 0, c.frame.width(), c.frame.height()))
            << c.what;
        // Cells follow one another from the start of the bar.
        double offset = 0;
        for (const auto& cell : bar->segviewarr()) {
            EXPECT_EQ(c.vert ? cell->frame().y() : cell->frame().x(), offset) << c.what;
            offset += c.vert ? cell->frame().height() : cell->frame().width();
        }
    }
    // A bar without titles lays out nothing.
    auto empty =
        EFxtSegment::initWithFrame({0, 0, 0, 0}, false, {}, widgetstest::TestColourData(), 0, 1, false, false);
    empty->setFrame({0, 0, 200, 30});
    EXPECT_EQ(empty->GetSegNum(), 0);
    EXPECT_EQ(empty->scrollview()->frame(), ui::Rect(0, 0, 200, 30));
}

TEST(SegmentBar, TapsSelectReportAndScroll) {
    Screen s;
    WidgetsSegmentOwner owner;
    auto bar = EFxtSegment::initWithFrame({0, 0, 320, 30}, false, kPeriods, widgetstest::TestColourData(), 6, 5,
                                          false, false);
    bar->setM_delegate(&owner);
    bar->SetSegWidth(54);
    bar->setFrame({0, 100, 320, 30});
    s.Add(bar);

    // Cell 5 (270 to 324) sticks out by 4: the tap brings it in.
    s.TapCell(*bar, 5);
    EXPECT_EQ(bar->ncurindex(), 5);
    EXPECT_EQ(Checked(*bar), std::vector<int32_t>{5});
    EXPECT_EQ(bar->scrollview()->contentOffset().x, 4);
    EXPECT_EQ(bar->segviewarr()[5]->backgroundColor().ToArgb(),
              EntryColour("HQ_FXTZQSEG_BACKCOLOR_SEL").ToArgb());
    EXPECT_EQ(bar->segviewarr()[6]->backgroundColor().ToArgb(),
              EntryColour("HQ_FXTZQSEG_BACKCOLOR").ToArgb());

    // The selected cell again: reported again.
    s.TapCell(*bar, 5);
    const std::vector<std::pair<int32_t, int32_t>> reports = {{5, 5}, {5, 5}};
    EXPECT_EQ(owner.clicks, reports);

    // A drag across the bar scrolls it and taps nothing.
    s.driver.Drag({300, 115}, {100, 115});
    s.driver.AdvanceClock(2000);
    EXPECT_EQ(owner.clicks.size(), 2u);
    EXPECT_GT(bar->scrollview()->contentOffset().x, 4);

    // From the program: selected and scrolled, not reported.
    bar->SelSegment(0);
    s.driver.AdvanceClock(1000);
    EXPECT_EQ(Checked(*bar), std::vector<int32_t>{0});
    EXPECT_EQ(bar->scrollview()->contentOffset().x, 0);
    bar->SelSegment(8);
    s.driver.AdvanceClock(1000);
    EXPECT_EQ(bar->scrollview()->contentOffset().x, 486 - 320);
    EXPECT_EQ(owner.clicks.size(), 2u);

    // The current index again: nothing moves.
    bar->scrollview()->setContentOffset({50, 0});
    bar->SelSegment(8);
    s.driver.AdvanceClock(1000);
    EXPECT_EQ(bar->scrollview()->contentOffset().x, 50);

    // An index no cell has: none checked, nothing scrolled.
    bar->SelSegment(20);
    s.driver.AdvanceClock(1000);
    EXPECT_EQ(bar->ncurindex(), 20);
    EXPECT_TRUE(Checked(*bar).empty());
    EXPECT_EQ(bar->scrollview()->contentOffset().x, 50);
    bar->SelSegment(-3);
    EXPECT_TRUE(Checked(*bar).empty());

    // Scrolling off: selected, not scrolled.
    bar->bscrollflag = false;
    bar->SelSegment(0);
    s.driver.AdvanceClock(1000);
    EXPECT_EQ(Checked(*bar), std::vector<int32_t>{0});
    EXPECT_EQ(bar->scrollview()->contentOffset().x, 50);

    // Cleared: none checked, -1; the selected state re-applied by
    // SelSegment2 follows the index.
    bar->clearAllCheckView();
    EXPECT_EQ(bar->ncurindex(), -1);
    EXPECT_TRUE(Checked(*bar).empty());
    bar->setNcurindex(3);
    bar->SelSegment2();
    EXPECT_EQ(Checked(*bar), std::vector<int32_t>{3});
}

TEST(SegmentBar, IndexesThatSkipOne) {
    Screen s;
    WidgetsSegmentOwner owner;
    auto bar = EFxtSegment::initWithFrame2({0, 100, 120, 30}, false, {"A", "B", "C", "D", "E"},
                                           widgetstest::TestColourData(), 3, 4, false, false);
    std::vector<int32_t> indexes;
    for (const auto& cell : bar->segviewarr()) indexes.push_back(cell->m_nindex());
    EXPECT_EQ(indexes, (std::vector<int32_t>{0, 2, 3, 4, 5}));
    EXPECT_EQ(Checked(*bar), std::vector<int32_t>{3});
    EXPECT_EQ(bar->GetTitle(2), "B");
    EXPECT_EQ(bar->GetTitle(1), "");
    bar->setM_delegate(&owner);
    bar->SetSegWidth(50);
    bar->setFrame({0, 100, 120, 30});
    s.Add(bar);

    // Index 5 sits at array position 4 (200 to 250): scrolled to 130.
    bar->SelSegment(5);
    s.driver.AdvanceClock(1000);
    EXPECT_EQ(bar->scrollview()->contentOffset().x, 130);
    bar->scrollview()->setContentOffset({0, 0});
    s.driver.RunTurn();
    s.TapCell(*bar, 1);
    EXPECT_EQ(owner.clicks, (std::vector<std::pair<int32_t, int32_t>>{{4, 2}}));
    EXPECT_EQ(Checked(*bar), std::vector<int32_t>{2});
}

TEST(SegmentBar, NewTitles) {
    ScopedFixedMeasurer measurer;
    auto bar = EFxtSegment::initWithFrame({0, 0, 300, 30}, false, kPeriods, widgetstest::TestColourData(), 6, 1,
                                          false, false);
    bar->SetSegWidth(60);
    bar->setFrame({0, 0, 300, 30});
    const auto old = bar->segviewarr();

    struct Case {
        std::vector<std::string> titles;
        int32_t index, want;
    } cases[] = {{{"不复权", "前复权", "后复权"}, 2, 2},
                 {{"不复权", "前复权", "后复权"}, 3, 0},
                 {{"不复权", "前复权", "后复权"}, -1, 0},
                 {{}, 4, 0}};
    for (const Case& c : cases) {
        bar->ResetTitle(c.titles, c.index);
        EXPECT_EQ(bar->GetSegNum(), int32_t(c.titles.size()));
        EXPECT_EQ(bar->ncurindex(), c.want);
        if (c.titles.empty()) continue;
        EXPECT_EQ(Checked(*bar), std::vector<int32_t>{c.want});
        EXPECT_EQ(bar->GetTitle(1), "前复权");
        EXPECT_EQ(Extents(*bar), (std::vector<double>{60, 60, 60}));
        EXPECT_EQ(bar->segviewarr()[2]->frame(), ui::Rect(120, 0, 60, 30));
        EXPECT_EQ(bar->scrollview()->contentSize(), ui::Size(300, 30));
    }
    // The old cells left the bar.
    for (const auto& cell : old) EXPECT_EQ(cell->superview(), nullptr);
    bar->bfillresetflag = true;
    bar->ResetTitle({"A", "B"}, 0);
    EXPECT_EQ(Extents(*bar), (std::vector<double>{60, 240}));
}

TEST(SegmentBar, OwnerMayReplaceCellsOrDropTheBarWhileHearingATap) {
    Screen s;
    WidgetsSegmentOwner owner;
    auto bar = EFxtSegment::initWithFrame({0, 100, 300, 30}, false, {"A", "B", "C"},
                                          widgetstest::TestColourData(), 0, 1, false, false);
    bar->SetSegWidth(60);
    bar->setFrame({0, 100, 300, 30});
    bar->setM_delegate(&owner);
    s.Add(bar);
    EFxtSegment* raw = bar.get();
    owner.onClick = [&] { raw->ResetTitle({"X", "Y"}, 1); };
    s.TapCell(*bar, 2);
    EXPECT_EQ(bar->GetSegNum(), 2);
    EXPECT_EQ(bar->ncurindex(), 1) << "the owner's choice stands";

    std::weak_ptr<EFxtSegment> weak = bar;
    owner.onClick = [&] {
        raw->removeFromSuperview();
        bar.reset();
    };
    s.TapCell(*raw, 0);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(owner.clicks.size(), 2u);
}

TEST(SegmentBar, FontBackgroundAndEdges) {
    ScopedScreen screen(platform::InterfaceIdiom::kPhone, 375, 667);
    auto bar = EFxtSegment::initWithFrame({0, 0, 300, 30}, true, {"A", "B"}, widgetstest::TestColourData(), 0, 1,
                                          false, false);
    EXPECT_TRUE(bar->topflag());
    bar->SetFontSize(14);
    for (const auto& cell : bar->segviewarr()) EXPECT_EQ(cell->checkLabel()->font().pointSize, 14);
    bar->setBackgroundColors(ui::Color::Clear());
    EXPECT_EQ(bar->backgroundColor().a, 0);
    for (const auto& cell : bar->segviewarr()) EXPECT_EQ(cell->backgroundColor().a, 0);

    ui::RecordingContext rec;
    bar->DrawRect({10, 20, 30, 40}, rec);
    bar->DrawRect1({10, 20, 30, 40}, rec);
    ASSERT_EQ(rec.calls().size(), 2u);
    const auto& right = rec.calls()[0].path.elements();
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0].points[0], ui::Point(40, 20));
    EXPECT_EQ(right[1].points[0], ui::Point(40, 60));
    const auto& bottom = rec.calls()[1].path.elements();
    ASSERT_EQ(bottom.size(), 2u);
    EXPECT_EQ(bottom[0].points[0], ui::Point(10, 60));
    EXPECT_EQ(bottom[1].points[0], ui::Point(40, 60));
    EXPECT_EQ(rec.calls()[0].state.strokeColor.ToArgb(),
              EntryColour("HQ_FXTZQSEG_LINECOLOR").ToArgb());
}

}  // namespace
