// The picker pop-up: its construction, the frames of each use by width,
// height and platform version, the list the destination fills and the row
// selected, the answers of the two buttons in list and date mode, the date
// ranges of the two date modes, and the buttons' images.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "date/calendar.h"
#include "ui/test_driver.h"
#include "widgets_fixture.h"
#include "zav_action_view.h"

using namespace charts;
using namespace widgetstest;

namespace {

// The chart's side: three lists told apart by the picker's tag.
class Destination : public PopActionDelegate {
public:
    std::map<int, std::vector<std::string>> lists = {{1, {"VOL", "MACD", "KDJ", "RSI"}},
                                                     {2, {"5分钟", "15分钟", "日线"}},
                                                     {3, {"不复权", "前复权"}}};
    std::vector<std::string> answers;
    int picked = -1;
    int numberOfRowsInComponent(ui::PickerView& picker, int) override {
        return int(lists[picker.tag()].size());
    }
    std::string titleForRow(ui::PickerView& picker, int row, int) override {
        return lists[picker.tag()][size_t(row)];
    }
    void didSelectRow(ui::PickerView&, int row, int) override { picked = row; }
    void OnPopActionOk(int32_t tag) override { answers.push_back("ok " + std::to_string(tag)); }
    void OnPopActionDateOk(int32_t tag, double date) override {
        answers.push_back("date " + std::to_string(tag) + " " + std::to_string(int64_t(date)));
    }
    void OnPopActionCancel(int32_t tag) override {
        answers.push_back("cancel " + std::to_string(tag));
    }
};

// A destination that does not answer a cancel.
class OkOnly : public PopActionDelegate {
public:
    int oks = 0;
    void OnPopActionOk(int32_t) override { ++oks; }
    void OnPopActionDateOk(int32_t, double) override { ++oks; }
};

class Images : public ActionImageSource {
public:
    std::vector<std::string> asked;
    ui::ImagePtr ZavimageNamed(const std::string& name) override {
        asked.push_back(name);
        return ui::Image::Solid(ui::Color::FromBytes(200, 60, 40), {70, 40});
    }
};

double ActionDay(int64_t y, int64_t m, int64_t d) {
    platform::DateComponents c;
    c.year = y, c.month = m, c.day = d;
    return *platform::Calendar::Current().DateFromComponents(c);
}

TEST(PickerPopup, Construction) {
    ui::TestDriver driver({375, 667}, 1);
    auto panel = myZavActionView::initWithFrame({0, 0, 150, 220});
    EXPECT_EQ(panel->titleLabel()->frame(), ui::Rect(0, 5, 150, 17));
    EXPECT_EQ(panel->pickview()->frame(), ui::Rect(5, 10, 140, 150));
    EXPECT_EQ(panel->datepick()->frame(), ui::Rect(5, 10, 140, 150));
    EXPECT_TRUE(panel->pickview()->isHidden());
    EXPECT_TRUE(panel->datepick()->isHidden());
    // Gap 5: 0 to 70 and 80 to 150, 45 above the bottom.
    EXPECT_EQ(panel->confirmButton()->frame(), ui::Rect(0, 175, 70, 40));
    EXPECT_EQ(panel->cancelButton()->frame(), ui::Rect(80, 175, 70, 40));
    EXPECT_EQ(panel->viewWithTag(myZavActionView::kConfirmTag), panel->confirmButton());
    EXPECT_EQ(panel->viewWithTag(myZavActionView::kCancelTag), panel->cancelButton());
    EXPECT_EQ(panel->confirmButton()->currentTitle(), "确 定");
    EXPECT_EQ(panel->cancelButton()->currentTitle(), "取 消");
    EXPECT_EQ(panel->tagOfUse(), 0);
    EXPECT_EQ(panel->m_fiosverion, 7.0f);
    // Dates from 2000-01-01 to now.
    EXPECT_EQ(panel->datepick()->minimumDate(), ActionDay(2000, 1, 1));
    EXPECT_EQ(panel->datepick()->maximumDate(), platform::DateNow());
    // Without an image source the buttons have no backgrounds.
    EXPECT_EQ(panel->confirmButton()->backgroundImageForState(ui::kControlStateNormal), nullptr);
}

TEST(PickerPopup, FramesOfEachUse) {
    ui::TestDriver driver({375, 667}, 1);
    Destination dest;
    struct Case {
        float version;
        double w, h;
        ui::Rect list, confirm, cancel;
    } cases[] = {
        {7.0f, 150, 200, {5, 10, 140, 130}, {0, 165, 70, 40}, {80, 165, 70, 40}},
        {7.0f, 200, 200, {5, 10, 190, 130}, {10, 165, 70, 40}, {120, 165, 70, 40}},
        {6.1f, 230, 220, {5, 30, 220, 120}, {25, 190, 70, 40}, {135, 190, 70, 40}},
        // Narrower than the two buttons: they overlap rather than move off.
        {7.0f, 120, 200, {5, 10, 110, 130}, {0, 165, 70, 40}, {50, 165, 70, 40}},
    };
    for (const Case& c : cases) {
        auto panel = myZavActionView::initWithFrame({30, 40, 150, 220});
        panel->m_fiosverion = c.version;
        panel->SetInfo("周期选择", &dest, c.w, c.h, 1, 2, 0, 0);
        EXPECT_EQ(panel->frame(), ui::Rect(30, 40, c.w, c.h));
        EXPECT_EQ(panel->pickview()->frame(), c.list) << c.w;
        EXPECT_EQ(panel->confirmButton()->frame(), c.confirm) << c.w;
        EXPECT_EQ(panel->cancelButton()->frame(), c.cancel) << c.w;
        EXPECT_EQ(panel->titleLabel()->frame(), ui::Rect(0, 5, c.w, 17));
        // Date mode at the same version.
        panel->SetInfo("日期", &dest, c.w, c.h, 0, 4, 1, platform::DateNow());
        EXPECT_EQ(panel->datepick()->frame(), c.version >= 7 ? ui::Rect(5, 10, c.w - 10, c.h - 70)
                                                             : ui::Rect(5, 30, c.w - 10, c.h - 80));
    }
    // A panel's own frame change leaves its subviews.
    auto panel = myZavActionView::initWithFrame({0, 0, 150, 220});
    panel->setFrame({0, 0, 300, 300});
    EXPECT_EQ(panel->confirmButton()->frame(), ui::Rect(0, 175, 70, 40));
}

TEST(PickerPopup, ListUsesSelectAndAnswer) {
    ui::TestDriver driver({375, 667}, 1);
    auto root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 667});
    driver.setRootView(root);
    Destination dest;
    auto panel = myZavActionView::initWithFrame({0, 0, 150, 220});
    panel->setDestDelegate(&dest);
    root->addSubview(panel);

    struct Use {
        const char* title;
        int32_t tag, selrow, wantRow;
        const char* firstRow;
    } uses[] = {
        {"指标选择", 1, 2, 2, "VOL"},
        {"周期选择", 2, -1, 0, "5分钟"},  // negative: the first row
        {"复权选择", 3, 7, 0, "不复权"},  // past the list: the first row
        {"复权选择", 3, 1, 1, "不复权"},
    };
    for (const Use& u : uses) {
        panel->SetInfo(u.title, &dest, 150, 200, u.selrow, u.tag, 0, 0);
        driver.RunTurn();
        EXPECT_FALSE(panel->pickview()->isHidden());
        EXPECT_TRUE(panel->datepick()->isHidden());
        EXPECT_EQ(panel->titleLabel()->text(), u.title);
        EXPECT_EQ(panel->pickview()->tag(), u.tag);
        EXPECT_EQ(panel->pickview()->numberOfRowsInComponent(0), int(dest.lists[u.tag].size()));
        EXPECT_EQ(panel->pickview()->selectedRowInComponent(0), u.wantRow) << u.title;
        EXPECT_NE(driver.FindByText(u.firstRow), nullptr) << u.firstRow;

        dest.answers.clear();
        driver.Tap(*panel->confirmButton());
        driver.Tap(*panel->cancelButton());
        EXPECT_EQ(dest.answers, (std::vector<std::string>{"ok " + std::to_string(u.tag),
                                                          "cancel " + std::to_string(u.tag)}));
    }
    // A destination without a cancel answer hears only the confirm.
    OkOnly quiet;
    panel->SetInfo("周期选择", &quiet, 150, 200, 0, 2, 0, 0);
    driver.RunTurn();
    driver.Tap(*panel->cancelButton());
    driver.Tap(*panel->confirmButton());
    EXPECT_EQ(quiet.oks, 1);
    // With no destination the buttons do nothing.
    panel->setDestDelegate(nullptr);
    driver.Tap(*panel->confirmButton());
    driver.Tap(*panel->cancelButton());
    EXPECT_EQ(quiet.oks, 1);
}

TEST(PickerPopup, DateUsesAndTheirRanges) {
    ui::TestDriver driver({375, 667}, 1);
    const double now = platform::DateNow();
    Destination dest;
    auto panel = myZavActionView::initWithFrame({0, 0, 200, 220});

    // Past dates: from 2000-01-01 to now; a later date is held at now.
    panel->SetInfo("开始日期", &dest, 200, 220, 0, 7, myZavActionView::kPastDates, now + 86400 * 9);
    EXPECT_FALSE(panel->datepick()->isHidden());
    EXPECT_TRUE(panel->pickview()->isHidden());
    EXPECT_EQ(panel->datepick()->tag(), 7);
    EXPECT_EQ(panel->datepick()->minimumDate(), ActionDay(2000, 1, 1));
    EXPECT_EQ(panel->datepick()->maximumDate(), now);
    EXPECT_LE(panel->datepick()->date(), now);
    panel->SetInfo("开始日期", &dest, 200, 220, 0, 7, myZavActionView::kPastDates, ActionDay(1990, 5, 1));
    EXPECT_EQ(panel->datepick()->date(), ActionDay(2000, 1, 1));

    // Future dates: from now to 2034-01-01; an earlier date is held at now.
    panel->SetInfo("结束日期", &dest, 200, 220, 0, 8, myZavActionView::kFutureDates,
                   now - 86400 * 30);
    EXPECT_EQ(panel->datepick()->minimumDate(), now);
    EXPECT_EQ(panel->datepick()->maximumDate(), ActionDay(2034, 1, 1));
    EXPECT_GE(panel->datepick()->date(), now);

    // The confirm hands back the date the picker shows, not the one given.
    panel->SetInfo("结束日期", &dest, 200, 220, 0, 8, myZavActionView::kFutureDates,
                   ActionDay(2030, 3, 3));
    panel->datepick()->setDate(ActionDay(2031, 4, 4));
    panel->doneButtonClick();
    panel->cancelButtonClick();
    EXPECT_EQ(dest.answers, (std::vector<std::string>{
                                "date 8 " + std::to_string(int64_t(ActionDay(2031, 4, 4))), "cancel 8"}));

    // Another date mode keeps the range it had.
    panel->SetInfo("日期", &dest, 200, 220, 0, 9, 5, ActionDay(2030, 1, 1));
    EXPECT_EQ(panel->datepick()->maximumDate(), ActionDay(2034, 1, 1));
    EXPECT_EQ(panel->mode(), 5);
}

TEST(PickerPopup, ButtonImagesFromTheImageSource) {
    ui::TestDriver driver({375, 667}, 1);
    auto panel = myZavActionView::initWithFrame({0, 0, 150, 220});
    Images images;
    panel->SetFxtDelegate(&images);
    EXPECT_EQ(panel->m_delegate(), &images);
    EXPECT_EQ(images.asked, (std::vector<std::string>{"queding3.png", "queding4.png",
                                                      "queding3.png", "queding4.png"}));
    for (ui::Button* b : {panel->confirmButton(), panel->cancelButton()}) {
        EXPECT_NE(b->backgroundImageForState(ui::kControlStateNormal), nullptr);
        EXPECT_NE(b->backgroundImageForState(ui::kControlStateHighlighted), nullptr);
    }
}

}  // namespace
