// The notice of the user's own input: the root host posts it for a touch
// that begins, a key, a wheel move and committed text, and never for what
// the client does by itself (turns of the run loop, timers, the pointer
// passing over the screen, the moves and ends of a touch already counted).
#include <gtest/gtest.h>

#include "notify/notification_center.h"
#include "notify/user_input_notice.h"
#include "ui/test_driver.h"
#include "ui/text_field.h"

namespace {

using namespace ui;

struct UserInputNoticeCount {
    int count = 0;
    platform::Observation observation = platform::NotificationCenter::Default().AddObserver(
        this, platform::kUserInputNotice, [this](const platform::Notification&) { ++count; });
    int Take() { return std::exchange(count, 0); }
};

TEST(UserInputNotice, PostedForTheUsersInputOnly) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto field = MakeView<TextField>(Rect(10, 10, 200, 40));
    root->addSubview(field);
    driver.setRootView(root);
    driver.RunTurn();
    UserInputNoticeCount notices;

    driver.RunTurn();
    driver.AdvanceClock(60'000);
    driver.PointerMoved({100, 300});
    EXPECT_EQ(notices.Take(), 0) << "time passing and hover are no input";

    driver.Tap({300, 600});  // on no control at all
    EXPECT_EQ(notices.Take(), 1);
    driver.Drag({100, 300}, {100, 100});
    EXPECT_EQ(notices.Take(), 1) << "one touch, however far it moves";
    driver.WheelStep({100, 300}, {0, -40});
    EXPECT_EQ(notices.Take(), 1);
    driver.TouchpadStroke({100, 300}, {{0, -10}, {0, -10}});
    EXPECT_EQ(notices.Take(), 2);

    driver.Tap(*field);
    notices.Take();
    driver.PressKey(KeyCode::kCharacter, kModifierNone, "6");
    EXPECT_EQ(notices.Take(), 1);
    driver.InputMethodEvent("zheng", 5, "");
    EXPECT_EQ(notices.Take(), 0) << "composing is not yet input";
    driver.InputMethodEvent("", 0, "证");
    EXPECT_EQ(notices.Take(), 1);
}

}  // namespace
