// The telephone-style keypad: its keys at each screen class, what each key
// reports with the field it serves, the back-space repeat at its exact
// edges on the clock seam, and the physical keyboard typing through the
// same reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "custom_input_field.h"
#include "numeric_keyboard.h"
#include "widget_fixture.h"

namespace {

using quotes::NumericKeyboard;

// A host as the trade screens are: it enters digits at the end of the
// field it is given, deletes the last character, and ends editing on hide.
class NumericKeypadHost : public quotes::NumericKeyboardDelegate {
public:
    void numberKeyboardInput(ui::TextField* target, int64_t digit) override {
        events.push_back("digit:" + std::to_string(digit) + (target ? "" : "/none"));
        if (target) target->insertText(std::to_string(digit));
    }
    void numberKeyboardBackspace(ui::TextField* target) override {
        events.push_back(target ? "back" : "back/none");
        if (target && target->hasText()) target->deleteBackward();
    }
    void changeKeyboardType(ui::TextField* target) override {
        events.push_back("hide");
        if (target) target->resignFirstResponder();
    }
    std::vector<std::string> events;
};

TEST(NumericKeypadLayout, KeysAtEachScreenClass) {
    for (ui::Size size : {ui::kScreen4Inch, ui::kScreen47Inch, ui::kScreen55Inch}) {
        WidgetScreen screen(size);
        NumericKeyboard keypad(ui::Rect{0, 200, 320, 100});
        EXPECT_EQ(keypad.bounds().size, (ui::Size{size.width, 216})) << size.width;
        const double C = (size.width - 2) / 3;
        for (int tag = 1; tag <= 12; ++tag) {
            const int row = (tag - 1) / 3, column = (tag - 1) % 3;
            ExpectRect(keypad.Key(tag)->frame(),
                       {column * C, 54.0 * row, column == 2 ? C + 1 : C, 54},
                       "key " + std::to_string(tag) + " at " + std::to_string(size.width));
        }
    }
    WidgetScreen narrow(ui::kScreen4Inch);
    NumericKeyboard keypad;
    EXPECT_EQ(keypad.Key(1)->frame().width(), 106);
    EXPECT_EQ(keypad.Key(3)->frame().width(), 107);
    EXPECT_EQ(keypad.Key(NumericKeyboard::kHideTag)->backgroundColor(),
              ui::Color::FromBytes(186, 189, 194));
    EXPECT_EQ(keypad.Key(5)->backgroundColor(), ui::Color::FromBytes(252, 252, 252));
}

struct KeypadOnScreen {
    KeypadOnScreen() {
        keypad = ui::MakeView<NumericKeyboard>(ui::Rect{0, 200, 320, 216});
        keypad->delegate = &host;
        field = ui::MakeView<quotes::CustomInputField>(ui::Rect{20, 80, 200, 30});
        field->setInputView(keypad);
        screen.root().addSubview(field);
        field->becomeFirstResponder();
        keypad->setTarget(field.get());
        screen.driver().AdvanceClock(300);
    }
    ui::Point KeyPoint(int tag) { return ui::TestDriver::CenterOf(*keypad->Key(tag)); }

    WidgetScreen screen;
    NumericKeypadHost host;
    std::shared_ptr<NumericKeyboard> keypad;
    std::shared_ptr<quotes::CustomInputField> field;
};

TEST(NumericKeypadKeys, TapsReportDigitsHideAndBackspace) {
    KeypadOnScreen k;
    for (int tag : {1, 11, 9, 12, 5}) k.screen.driver().Tap(k.KeyPoint(tag));
    EXPECT_EQ(k.host.events,
              (std::vector<std::string>{"digit:1", "digit:0", "digit:9", "back", "digit:5"}));
    EXPECT_EQ(k.field->text(), "105");
    k.screen.driver().Tap(k.KeyPoint(NumericKeyboard::kHideTag));
    EXPECT_EQ(k.host.events.back(), "hide");
    EXPECT_FALSE(k.field->isFirstResponder());
}

// The window made small with the keypad up (the 320-point class, 560
// down): the keypad lies across the narrower screen at its foot, its keys
// keep their thirds and a tap on a key there reports that key.
TEST(NumericKeypadKeys, KeysKeepTheirThirdsWhenTheScreenNarrowsUnderThem) {
    KeypadOnScreen k;
    k.screen.driver().SetScreen({320, 560}, 2);
    k.screen.driver().RunTurn();
    EXPECT_EQ(k.keypad->frame(), ui::Rect(0, 560 - 216, 320, 216));
    EXPECT_NEAR(k.keypad->Key(2)->frame().x(), 320.0 / 3, 1);
    EXPECT_NEAR(k.keypad->Key(3)->frame().MaxX(), 320, 1);
    for (int tag : {3, 12}) k.screen.driver().Tap(k.KeyPoint(tag));
    EXPECT_EQ(k.host.events, (std::vector<std::string>{"digit:3", "back"}));
}

TEST(NumericKeypadKeys, NoTargetStillReachesTheDelegate) {
    KeypadOnScreen k;
    k.keypad->setTarget(nullptr);
    k.screen.driver().Tap(k.KeyPoint(4));
    k.screen.driver().Tap(k.KeyPoint(12));
    EXPECT_EQ(k.host.events, (std::vector<std::string>{"digit:4/none", "back/none"}));
}

TEST(NumericKeypadKeys, PhysicalKeyboardTypesThroughTheSameReports) {
    KeypadOnScreen onScreen;
    for (int tag : {2, 11, 7, 12, 3}) onScreen.screen.driver().Tap(onScreen.KeyPoint(tag));
    KeypadOnScreen desk;
    desk.screen.driver().TypeText("207");
    desk.screen.driver().PressKey(ui::KeyCode::kBackspace);
    desk.screen.driver().TypeText("3x-");  // not keys of the keypad: swallowed
    EXPECT_EQ(desk.host.events, onScreen.host.events);
    EXPECT_EQ(desk.field->text(), "203");
    EXPECT_EQ(onScreen.field->text(), "203");
    desk.screen.driver().PressKey(ui::KeyCode::kEscape);
    EXPECT_EQ(desk.host.events.back(), "hide");
}

// Holding back-space: nothing until 0.5 s, then one delete, then one every
// 0.1 s; lifting the finger on the key deletes once more and ends it.
TEST(NumericKeypadRepeat, BackspaceRepeatsAtItsExactEdges) {
    KeypadOnScreen k;
    k.field->setText("1234567890");
    auto& driver = k.screen.driver();
    const ui::Point back = k.KeyPoint(NumericKeyboard::kBackspaceTag);
    driver.TouchDown(1, back);
    driver.RunTurn();
    EXPECT_TRUE(k.keypad->isRepeating());
    driver.AdvanceClock(499);
    EXPECT_TRUE(k.host.events.empty());
    driver.AdvanceClock(1);
    EXPECT_EQ(k.host.events.size(), 1u);
    driver.AdvanceClock(99);
    EXPECT_EQ(k.host.events.size(), 1u);
    driver.AdvanceClock(1);
    EXPECT_EQ(k.host.events.size(), 2u);
    for (int i = 0; i < 3; ++i) driver.AdvanceClock(100);
    EXPECT_EQ(k.host.events.size(), 5u);
    driver.TouchUp(1, back);
    driver.RunTurn();
    EXPECT_EQ(k.host.events.size(), 6u);
    EXPECT_FALSE(k.keypad->isRepeating());
    driver.AdvanceClock(1000);
    EXPECT_EQ(k.host.events.size(), 6u);
    EXPECT_EQ(k.field->text(), "1234");
}

TEST(NumericKeypadRepeat, QuickTapDeletesOnce) {
    KeypadOnScreen k;
    k.field->setText("12");
    k.screen.driver().Tap(k.KeyPoint(NumericKeyboard::kBackspaceTag));
    k.screen.driver().AdvanceClock(2000);
    EXPECT_EQ(k.host.events, (std::vector<std::string>{"back"}));
    EXPECT_EQ(k.field->text(), "1");
}

// A finger that slides off back-space (or a cancelled touch) ends the
// repeat: it does not go on deleting by itself.
TEST(NumericKeypadRepeat, FingerLiftedOffTheKeyEndsTheRepeat) {
    KeypadOnScreen k;
    k.field->setText("123456");
    auto& driver = k.screen.driver();
    driver.TouchDown(1, k.KeyPoint(NumericKeyboard::kBackspaceTag));
    driver.AdvanceClock(500);
    driver.AdvanceClock(100);
    const size_t deleted = k.host.events.size();
    EXPECT_EQ(deleted, 2u);
    driver.TouchMove(1, {10, 100});
    driver.TouchUp(1, {10, 100});
    driver.RunTurn();
    driver.AdvanceClock(1000);
    EXPECT_EQ(k.host.events.size(), deleted);
    EXPECT_FALSE(k.keypad->isRepeating());
}

}  // namespace
