// The date picker: wheels showing the date, days following the month, the
// range holding, and the handler hearing only the user's picks.
#include <gtest/gtest.h>

#include "date/calendar.h"
#include "scoped_time_zone.h"
#include "ui/date_picker.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        picker = MakeView<DatePicker>(Rect(0, 451, 375, 216));
        auto root = MakeView<View>();
        root->addSubview(picker);
        driver.setRootView(root);
        picker->setValueChangedHandler([this](DatePicker& p) { picks.push_back(Text(p.date())); });
        driver.RunTurn();
    }
    double Date(int64_t y, int64_t m, int64_t d, int64_t h = 0) {
        return *platform::Calendar::Current().DateFromComponents({y, m, d, h, 0, 0});
    }
    static std::string Text(double date) {
        auto c = platform::Calendar::Current().Components(date);
        return std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
               std::to_string(c.day) + " " + std::to_string(c.hour);
    }
    // Turns a wheel by whole rows with a finger (positive: later rows) and
    // lets it settle.
    void Turn(int component, int rows) {
        ScrollView* wheel = picker->pickerView().wheel(component);
        const Point mid = TestDriver::CenterOf(*wheel);
        const double dy = -picker->pickerView().rowHeight() * rows;
        driver.TouchDown(1, mid);
        for (int i = 1; i <= 4; ++i) {
            driver.AdvanceClock(16);
            driver.TouchMove(1, {mid.x, mid.y + dy * i / 4});
        }
        driver.AdvanceClock(100);
        driver.TouchUp(1, {mid.x, mid.y + dy});
        driver.AdvanceClock(1000);
    }
    std::vector<int> Rows() {
        PickerView& p = picker->pickerView();
        return {p.selectedRowInComponent(0), p.selectedRowInComponent(1),
                p.selectedRowInComponent(2)};
    }

    ScopedTimeZone china{"CST-8"};
    TestDriver driver;
    std::shared_ptr<DatePicker> picker;
    std::vector<std::string> picks;
};

TEST_F(DatePickerTest, WheelsShowTheDateAndDaysFollowTheMonth) {
    picker->setMinimumDate(Date(2000, 1, 1));
    picker->setMaximumDate(Date(2024, 6, 15, 12));
    picker->setDate(Date(2024, 2, 29, 8));
    driver.RunTurn();
    EXPECT_EQ(Rows(), (std::vector<int>{24, 1, 28}));
    EXPECT_EQ(picker->pickerView().numberOfRowsInComponent(0), 25);
    EXPECT_EQ(picker->pickerView().numberOfRowsInComponent(2), 29);
    EXPECT_TRUE(driver.FindByText("2024年"));
    EXPECT_TRUE(picks.empty());  // set from code

    // A year back: 2023 has no 29 February, the last day of the month is
    // taken; the time of day stays.
    Turn(0, -1);
    EXPECT_EQ(picks, (std::vector<std::string>{"2023-2-28 8"}));
    EXPECT_EQ(picker->pickerView().numberOfRowsInComponent(2), 28);
    EXPECT_EQ(Rows(), (std::vector<int>{23, 1, 27}));
}

TEST_F(DatePickerTest, PicksOutsideTheRangeMoveToItsEnd) {
    picker->setMinimumDate(Date(2000, 1, 1));
    picker->setMaximumDate(Date(2024, 6, 15, 12));
    picker->setDate(Date(2024, 6, 10));
    driver.RunTurn();
    Turn(2, 10);  // the 20th lies past the latest date
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], "2024-6-15 12");
    EXPECT_EQ(Rows(), (std::vector<int>{24, 5, 14}));

    // From code: held to the range, the handler hears nothing.
    picker->setDate(Date(1999, 5, 5));
    EXPECT_EQ(Text(picker->date()), "2000-1-1 0");
    EXPECT_EQ(Rows(), (std::vector<int>{0, 0, 0}));
    // A narrower range moves the date into it.
    picker->setMinimumDate(Date(2010, 3, 1));
    EXPECT_EQ(Text(picker->date()), "2010-3-1 0");
    EXPECT_EQ(picker->pickerView().numberOfRowsInComponent(0), 15);
    EXPECT_EQ(picks.size(), 1u);
}

}  // namespace
