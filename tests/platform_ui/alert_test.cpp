// Alerts and action sheets: button indices, the delegate's calls in order,
// touches kept from the screen under them, alerts waiting their turn, and a
// tap on an action sheet's backdrop counting as its cancel button.
#include <gtest/gtest.h>

#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

struct Recorder : AlertViewDelegate, ActionSheetDelegate {
    std::vector<std::string> calls;
    void alertViewClickedButtonAtIndex(AlertView& a, int i) override {
        calls.push_back(a.title() + " clicked " + std::to_string(i));
    }
    void alertViewWillDismissWithButtonIndex(AlertView& a, int i) override {
        calls.push_back(a.title() + " will dismiss " + std::to_string(i));
    }
    void alertViewDidDismissWithButtonIndex(AlertView& a, int i) override {
        calls.push_back(a.title() + " did dismiss " + std::to_string(i));
    }
    void actionSheetClickedButtonAtIndex(ActionSheet& s, int i) override {
        calls.push_back(s.title() + " clicked " + std::to_string(i));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheet& s, int i) override {
        calls.push_back(s.title() + " did dismiss " + std::to_string(i));
    }
};

class AlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = MakeView<View>();
        driver.setRootView(root);
        under = MakeView<Button>(Rect{0, 0, 375, 667});
        under->addTarget([this](Button&) { ++tapsUnder; }, kControlEventTouchUpInside);
        root->addSubview(under);
        driver.RunTurn();
    }
    // Lets the fade or slide run out.
    void Settle() { driver.AdvanceClock(1000); }

    TestDriver driver;
    ViewPtr root;
    std::shared_ptr<Button> under;
    int tapsUnder = 0;
    Recorder recorder;
};

TEST_F(AlertTest, ButtonsAreIndexedCancelFirstAndStandAsTheCountAsks) {
    struct Case {
        std::string cancel;
        std::vector<std::string> others;
        int cancelIndex, firstOther;
        bool sideBySide;
    } cases[] = {
        {"取消", {"升级"}, 0, 1, true},
        {"确定", {}, 0, -1, false},
        {"", {"是", "否"}, -1, 0, true},
        {"取消", {"一", "二"}, 0, 1, false},
    };
    for (const Case& c : cases) {
        auto alert = MakeView<AlertView>("t", "m", nullptr, c.cancel, c.others);
        EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(alert->firstOtherButtonIndex(), c.firstOther);
        ASSERT_EQ(alert->numberOfButtons(), int(c.others.size()) + (c.cancel.empty() ? 0 : 1));
        for (size_t i = 0; i < c.others.size(); ++i)
            EXPECT_EQ(alert->buttonTitleAtIndex(int(i) + (c.cancel.empty() ? 0 : 1)), c.others[i]);
        alert->show();
        driver.RunTurn();
        ASSERT_TRUE(alert->isVisible());
        Button* first = alert->buttonAtIndex(0);
        Button* last = alert->buttonAtIndex(alert->numberOfButtons() - 1);
        if (c.sideBySide) {
            EXPECT_EQ(first->frame().y(), last->frame().y());
            EXPECT_LT(first->frame().x(), last->frame().x());
        } else if (first != last) {
            // Stacked: the cancel button at the bottom.
            Button* bottom = c.cancelIndex >= 0 ? first : last;
            for (int i = 0; i < alert->numberOfButtons(); ++i)
                EXPECT_LE(alert->buttonAtIndex(i)->frame().y(), bottom->frame().y());
        }
        // The card sits in the middle of the screen.
        EXPECT_NEAR(alert->frame().Center().x, 375 / 2.0, 1);
        EXPECT_NEAR(alert->frame().Center().y, 667 / 2.0, 1);
        alert->dismissWithClickedButtonIndex(0, false);
        EXPECT_FALSE(alert->isVisible());
    }
}

TEST_F(AlertTest, TapTellsTheDelegateThenFadesAndKeepsTouchesFromTheScreen) {
    AlertView* shown = nullptr;
    {
        auto alert = MakeView<AlertView>("版本升级", "检测到新版本", &recorder, "取消",
                                         std::vector<std::string>{"升级"});
        alert->show();
        shown = alert.get();
    }  // the caller's reference is gone; the alert keeps itself
    driver.RunTurn();
    ASSERT_EQ(AlertView::Showing(), shown);
    ASSERT_NE(driver.FindByText("检测到新版本"), nullptr);
    // The screen under the alert does not react, nor does the dimmed part.
    driver.Tap({10, 10});
    EXPECT_EQ(tapsUnder, 0);
    EXPECT_TRUE(recorder.calls.empty());

    driver.Tap(*shown->buttonAtIndex(1));
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"版本升级 clicked 1", "版本升级 will dismiss 1"}));
    Settle();
    EXPECT_EQ(recorder.calls.back(), "版本升级 did dismiss 1");
    EXPECT_EQ(AlertView::Showing(), nullptr);
    EXPECT_EQ(driver.FindByClass("AlertView").size(), 0u);
    EXPECT_EQ(driver.FindByClass("ModalBackdrop").size(), 0u);
    driver.Tap({10, 10});
    EXPECT_EQ(tapsUnder, 1);
}

TEST_F(AlertTest, SecondAlertWaitsForTheFirst) {
    auto first = MakeView<AlertView>("一", "", &recorder, "确定");
    auto second = MakeView<AlertView>("二", "", &recorder, "确定");
    auto third = MakeView<AlertView>("三", "", &recorder, "确定");
    first->show();
    second->show();
    third->show();
    driver.RunTurn();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    // One waiting may be called off before it shows.
    third->dismissWithClickedButtonIndex(0, true);
    driver.Tap(*first->buttonAtIndex(0));
    Settle();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(AlertView::Showing(), second.get());
    driver.Tap(*second->buttonAtIndex(0));
    Settle();
    EXPECT_EQ(AlertView::Showing(), nullptr);
    EXPECT_FALSE(third->isVisible());
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"三 will dismiss 0", "三 did dismiss 0", "一 clicked 0",
                                        "一 will dismiss 0", "一 did dismiss 0", "二 clicked 0",
                                        "二 will dismiss 0", "二 did dismiss 0"}));
}

TEST_F(AlertTest, ActionSheetIndicesAndItsBackdropCancels) {
    auto sheet = MakeView<ActionSheet>(
        "自选股同步", &recorder, "取消", "",
        std::vector<std::string>{"上传到云端", "从云端下载", "合并手机和云端的自选股"});
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->destructiveButtonIndex(), -1);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 0);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "合并手机和云端的自选股");
    auto withDestructive =
        MakeView<ActionSheet>("", nullptr, "取消", "删除", std::vector<std::string>{"保留"});
    EXPECT_EQ(withDestructive->destructiveButtonIndex(), 0);
    EXPECT_EQ(withDestructive->firstOtherButtonIndex(), 1);
    EXPECT_EQ(withDestructive->cancelButtonIndex(), 2);

    sheet->showInView(*under);
    driver.RunTurn();
    // It slides up: after the slide its bottom is the screen's bottom, the
    // cancel button lowest.
    Settle();
    EXPECT_NEAR(sheet->frame().MaxY(), 667, 0.5);
    Rect cancel =
        sheet->buttonAtIndex(3)->convertRectToView(sheet->buttonAtIndex(3)->bounds(), nullptr);
    Rect other =
        sheet->buttonAtIndex(2)->convertRectToView(sheet->buttonAtIndex(2)->bounds(), nullptr);
    EXPECT_GT(cancel.y(), other.MaxY());

    driver.Tap(*sheet->buttonAtIndex(1));
    Settle();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"自选股同步 clicked 1", "自选股同步 did dismiss 1"}));
    EXPECT_FALSE(sheet->isVisible());

    // Above the sheet: the backdrop, which counts as cancel.
    recorder.calls.clear();
    sheet->showInView(*under);
    Settle();
    driver.Tap({100, 40});
    Settle();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"自选股同步 clicked 3", "自选股同步 did dismiss 3"}));
    EXPECT_EQ(tapsUnder, 0);
    EXPECT_EQ(driver.FindByClass("ActionSheet").size(), 0u);
}

}  // namespace

namespace {

using namespace ui;

// The text-input style: the field stands between the message and the
// buttons, takes the keyboard when the alert shows, and its text is there
// when the delegate hears of a button.
TEST_F(AlertTest, TextInputStyleTakesTypingAndHandsItToTheDelegate) {
    struct Reader : AlertViewDelegate {
        std::string typed;
        void alertViewClickedButtonAtIndex(AlertView& a, int) override {
            typed = a.textFieldAtIndex(0)->text();
        }
    } reader;
    auto alert =
        MakeView<AlertView>("请输入HostID", "", &reader, "取消", std::vector<std::string>{"确定"});
    EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
    alert->setAlertViewStyle(AlertViewStyle::kPlainTextInput);
    ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    alert->show();
    driver.RunTurn();
    TextField* field = alert->textFieldAtIndex(0);
    EXPECT_EQ(TextField::FirstResponder(), field);
    EXPECT_LT(field->frame().MaxY(), alert->buttonAtIndex(1)->frame().y());
    driver.TypeText("7a");
    driver.Tap(*alert->buttonAtIndex(1));
    EXPECT_EQ(reader.typed, "7a");
    Settle();
    EXPECT_EQ(AlertView::Showing(), nullptr);
}

}  // namespace
