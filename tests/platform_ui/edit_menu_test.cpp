// The edit menu: where it stands over its target (above with the arrow
// down, below when there is no room, kept inside the host), a command's
// tap runs it and closes the menu, a tap elsewhere only closes it; and the
// silent audio output, which ends a sound after its length.
#include <gtest/gtest.h>

#include "ui/audio_output.h"
#include "ui/edit_menu.h"
#include "ui/test_driver.h"

namespace {

TEST(EditMenu, StandsOverItsTargetAndClosesOnAnyTap) {
    ui::TestDriver driver;
    auto root = std::make_shared<ui::View>(ui::Rect{{0, 0}, ui::kScreen47Inch});
    driver.setRootView(root);
    std::vector<std::string> ran;
    auto items = [&] {
        return std::vector<ui::EditMenu::Item>{{"复制", [&] { ran.push_back("copy"); }},
                                               {"删除", [&] { ran.push_back("delete"); }}};
    };
    const double w = 2 * ui::EditMenu::kItemWidth;
    struct Case {
        ui::Rect target;
        bool down;
        double x;  // the strip's left
    };
    const double right = ui::kScreen47Inch.width;
    for (const Case& c :
         {Case{{100, 300, 80, 40}, true, 140 - w / 2}, Case{{100, 10, 80, 40}, false, 140 - w / 2},
          Case{{right - 30, 300, 30, 40}, true, right - w}, Case{{0, 300, 20, 40}, true, 0}}) {
        auto menu = ui::EditMenu::Show(*root, c.target, items());
        driver.RunTurn();
        EXPECT_EQ(menu->pointsDown(), c.down);
        EXPECT_DOUBLE_EQ(menu->strip().MinX(), c.x);
        if (c.down)
            EXPECT_DOUBLE_EQ(menu->strip().MaxY(), c.target.MinY() - ui::EditMenu::kArrow);
        else
            EXPECT_DOUBLE_EQ(menu->strip().MinY(), c.target.MaxY() + ui::EditMenu::kArrow);
        menu->Dismiss();
    }

    auto menu = ui::EditMenu::Show(*root, {100, 300, 80, 40}, items());
    driver.RunTurn();
    driver.Tap(*menu->buttons()[1]);
    EXPECT_EQ(ran, std::vector<std::string>{"delete"});
    EXPECT_EQ(menu->superview(), nullptr);

    menu = ui::EditMenu::Show(*root, {100, 300, 80, 40}, items());
    driver.RunTurn();
    driver.Tap(ui::Point{10, 600});
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(menu->superview(), nullptr);
}

TEST(SilentAudioOutput, EndsASoundAfterItsLengthAndNotAfterStop) {
    ui::TestDriver driver;
    ui::SilentAudioOutput output;
    int ended = 0;
    // Half a second of stereo at 8 kHz.
    ASSERT_TRUE(output.Play(std::vector<int16_t>(8000, 0), {8000, 2}, [&] { ++ended; }));
    EXPECT_TRUE(output.isPlaying());
    driver.AdvanceClock(499);
    EXPECT_EQ(ended, 0);
    driver.AdvanceClock(1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(output.isPlaying());

    ASSERT_TRUE(output.Play(std::vector<int16_t>(8000, 0), {8000, 2}, [&] { ++ended; }));
    output.Stop();
    driver.AdvanceClock(1000);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(output.Play({}, {0, 2}, {}));
}

}  // namespace
