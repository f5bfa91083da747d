// The time axis: clock texts, the five-day dates, and the per-market
// layouts with their overlap and right-edge rules.
#include <gtest/gtest.h>

#include "zst_fixture.h"

using namespace zst_test;

namespace {

struct Shown {
    double x;
    std::string text;
};

Shown At(EZavZstView& v, int tag) {
    ui::Label* l = v.timeLabel(tag);
    return {l->frame().width() == 0 ? -1.0 : l->frame().x(), l->text()};
}

}  // namespace

TEST(ZstTimeAxis, ClockTexts) {
    const std::pair<int, const char*> cases[] = {{0, "00:00"},    {545, "09:05"},  {570, "09:30"},
                                                 {600, "10:00"},  {1259, "20:59"}, {1439, "23:59"},
                                                 {1440, "00:00"}, {1590, "02:30"}, {2880, "24:00"}};
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(EZavZstView::getTimeFromMinute(minutes), text) << minutes;
}

TEST(ZstTimeAxis, FiveDayDates) {
    Chart c(true, true);
    c.view->m_bduorzst = true;
    c.view->setFrame(c.view->frame());
    charts::mp_5zst_ans h;
    h.recentnum = 5;
    h.jyminlen = 2;
    h.num = 10;
    // Newest first as the answer gives them; a month of 13 and a day of 0
    // leave their labels empty.
    h.ldate = {20260108, 20261300, 20260104, 20260103, 20260102};
    c.view->show5Minute(Day(10, 10.0f), h, Snapshot(1, "600001", 10.0f));
    c.view->setTimeAxiesLabel();
    const char* want[] = {"01-02", "01-03", "01-04", "", "01-08"};
    const int tags[] = {108, 101, 102, 103, 104};
    const float L = float(c.view->leftBlank()), C = c.view->sectionWidth();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.view->timeLabel(tags[i])->text(), want[i]) << i;
        EXPECT_FLOAT_EQ(float(c.view->timeLabel(tags[i])->frame().x()), L + float(i) * C);
    }
    EXPECT_EQ(c.view->timeLabel(105)->frame().width(), 0);
}

TEST(ZstTimeAxis, AShareLayoutAndRowTop) {
    Chart c(false, false, {0, 0, 400, 300});
    c.view->SetGeometryForTesting(3, 97, 20, 30);  // C = 50
    c.view->showMinute(Day(3, 10.0f), Snapshot(1, "600001", 10.0f));
    c.view->SetGeometryForTesting(3, 97, 20, 30);
    c.view->setTimeAxiesLabel();
    ui::Label* mid = c.view->timeLabel(102);
    EXPECT_EQ(mid->text(), "11:30/13:00");
    EXPECT_EQ(mid->frame(), ui::Rect(120, 220, 66, 17));
    EXPECT_EQ(c.view->timeLabel(104)->frame().x(), 253);
    EXPECT_EQ(c.view->timeLabel(104)->textAlignment(), ui::TextAlignment::kRight);
    // Caption layout, live and not live.
    Chart d(true, true, {0, 0, 400, 300});
    d.view->showMinute(Day(3, 10.0f), Snapshot(1, "600001", 10.0f));
    d.view->SetGeometryForTesting(3, 97, 20, 30);
    d.view->setTimeAxiesLabel();
    EXPECT_EQ(d.view->timeLabel(108)->frame().y(), 210);
    d.view->m_bdynaMode = false;
    d.view->setTimeAxiesLabel();
    EXPECT_EQ(d.view->timeLabel(108)->frame().y(), 190);
}

TEST(ZstTimeAxis, HongKongLayoutEmptiesLabelsWhenNarrow) {
    // a0 = 570, a1 = 720, D = 330, PW = 330: M = 30.
    Chart c(false, false, {0, 0, 320, 300});
    c.host->sessionsOverride = std::vector<std::string>{"570", "720", "780", "960"};
    c.host->distanceOverride = 330;
    c.view->showMinute(Day(3, 10.0f), Snapshot(31, "00700", 10.0f));
    c.view->SetGeometryForTesting(0, -10, 16, 20);  // PW = 330
    c.view->setTimeAxiesLabel();
    EXPECT_FLOAT_EQ(c.view->unitWidth(), 30);
    EXPECT_EQ(At(*c.view, 103).x, 5 * 30 - 25);  // centred on 5M
    EXPECT_EQ(At(*c.view, 101).text, "");
    EXPECT_EQ(At(*c.view, 103).text, "");
    EXPECT_EQ(At(*c.view, 102).text, "11:30");
    // Label 106 (e 11 = 280) lies left of 105's end (245 + 50).
    EXPECT_EQ(At(*c.view, 106).x, 280);
    EXPECT_EQ(At(*c.view, 106).text, "");
}

TEST(ZstTimeAxis, ForeignLayoutsKeepLabelsInsideThePlot) {
    // Market type 103, D = 390 (U = 30), PW = 390: M = 30.
    Chart c(false, false, {0, 0, 400, 300});
    c.host->sessionsOverride = std::vector<std::string>{"570", "960"};
    c.host->distanceOverride = 390;
    c.view->showMinute(Day(3, 70.0f), Snapshot(40, "CL", 70.0f));
    c.view->SetGeometryForTesting(0, 10, 16, 20);
    c.view->setTimeAxiesLabel();
    EXPECT_EQ(At(*c.view, 108).x, 0);
    EXPECT_EQ(At(*c.view, 101).x, 95);
    EXPECT_EQ(At(*c.view, 102).x, 215);
    EXPECT_EQ(At(*c.view, 103).x, 335);
    for (int tag : {104, 105, 106, 107}) EXPECT_EQ(At(*c.view, tag).x, -1) << tag;
    // Market type 105, code "C13": the times after the second jump 90 minutes.
    Chart d(false, false, {0, 0, 2000, 300});
    d.host->sessionsOverride = std::vector<std::string>{"570", "960"};
    d.host->distanceOverride = 390;
    d.view->showMinute(Day(3, 70.0f), Snapshot(12, "C13", 70.0f));
    d.view->setTimeAxiesLabel();
    EXPECT_EQ(At(*d.view, 108).text, "09:30");
    EXPECT_EQ(At(*d.view, 101).text, "11:30");
    EXPECT_EQ(At(*d.view, 102).text, "15:00");
    EXPECT_EQ(At(*d.view, 103).text, "17:00");
}

TEST(ZstTimeAxis, NightSessionLayoutsHideOverlappingLabels) {
    struct Case {
        const char* what;
        std::vector<std::string> sessions;
        int16_t D;
        float right;  // R for the plot width wanted
        std::vector<std::pair<int, double>> want;
    } cases[] = {
        {"ends 23:30, M = 16",
         {"1260", "1410", "540", "615", "630", "690", "810", "900"},
         375,
         0,
         {{108, 0},
          {101, 39},
          {102, 103},
          {103, -1},
          {104, 160},
          {105, -1},
          {106, 279},
          {107, 343}}},
        {"ends 23:00, narrow",
         {"1260", "1380", "540", "615", "630", "690", "810", "900"},
         345,
         280,
         {{101, -1}, {105, -1}, {106, -1}, {107, -1}}},
    };
    for (const Case& k : cases) {
        Chart c(false, false, {0, 0, 400, 300});
        c.host->sessionsOverride = k.sessions;
        c.host->distanceOverride = k.D;
        c.view->showMinute(Day(3, 100.0f), Snapshot(28, "ru", 100.0f));
        c.view->SetGeometryForTesting(0, k.right, 16, 20);
        c.view->setTimeAxiesLabel();
        for (const auto& [tag, x] : k.want)
            EXPECT_NEAR(At(*c.view, tag).x, x, 0.5) << k.what << " " << tag;
    }
}

TEST(ZstTimeAxis, DayLayoutWithFourEntriesDoesNotReadPastTheList) {
    Chart c(false, false, {0, 0, 400, 300});
    c.host->sessionsOverride = std::vector<std::string>{"540", "690", "810", "900"};
    c.host->distanceOverride = 240;
    c.view->showMinute(Day(3, 100.0f), Snapshot(29, "ag", 100.0f));
    c.view->setTimeAxiesLabel();
    // The fifth bound is missing: the last one present stands in for it.
    EXPECT_EQ(At(*c.view, 103).text, "15:00");
    EXPECT_EQ(At(*c.view, 102).text, "13:30");
}

TEST(ZstTimeAxis, LayoutsThatDoNotApplyLeaveTheLabels) {
    Chart c(false, false, {0, 0, 400, 300});
    c.view->showMinute(Day(3, 100.0f), Snapshot(66, "zz", 100.0f));
    const std::string before = At(*c.view, 101).text;
    c.view->setTimeAxiesLabel();
    EXPECT_EQ(At(*c.view, 101).text, before);
    EXPECT_EQ(At(*c.view, 106).x, -1);
    EXPECT_EQ(At(*c.view, 107).x, -1);
}
