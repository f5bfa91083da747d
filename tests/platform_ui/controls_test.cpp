// The controls beyond buttons: activity indicator, status-bar banner and
// text-only progress overlay.
#include <gtest/gtest.h>

#include "ui/activity_indicator.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/status_banner.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

TEST(ActivityIndicator, TurnsOnTheClockWhileAnimating) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto spinner = MakeView<ActivityIndicator>(ActivityIndicatorStyle::kGray);
    root->addSubview(spinner);
    driver.setRootView(root);
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    driver.Render();
    int draws = spinner->drawCount();
    driver.AdvanceClock(ActivityIndicator::kStepMillis - 1);
    EXPECT_EQ(spinner->step(), 0);
    driver.AdvanceClock(1);
    EXPECT_EQ(spinner->step(), 1);
    // A clock jump of a whole turn is one step: missed steps are skipped.
    driver.AdvanceClock(ActivityIndicator::kStepMillis * 12);
    EXPECT_EQ(spinner->step(), 2);
    driver.Render();
    EXPECT_EQ(spinner->drawCount(), draws + 1);  // one drawing however many steps
    auto rec = driver.Record();
    EXPECT_EQ(rec->CallsOf(DrawCall::Kind::kStrokePath).size(), 12u);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    driver.AdvanceClock(1000);
    EXPECT_EQ(spinner->step(), 2);
}

TEST(StatusBarBanner, ShowsOverTheTopAndGoesAfterItsTime) {
    TestDriver driver;
    auto root = MakeView<View>();
    driver.setRootView(root);
    auto banner = MakeView<StatusBarBanner>();
    int taps = 0;
    banner->Show(*root, "新消息", Image::Solid(Color::Red(), {16, 16}, 2), 2.0, [&] { ++taps; });
    driver.RunTurn();
    EXPECT_EQ(banner->frame(), Rect(0, 0, 375, 20));
    View* title = driver.FindByText("新消息");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->className(), "Button");
    driver.Tap(*title);
    EXPECT_EQ(taps, 1);
    driver.AdvanceClock(2000 - 50 - 1);  // the tap took 50 ms
    EXPECT_TRUE(banner->IsShown());
    driver.AdvanceClock(1);
    EXPECT_FALSE(banner->IsShown());
    // Without an action the title takes no touches.
    banner->Show(*root, "连接成功", nullptr, 0);
    driver.Tap({100, 10});
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(banner->IsShown());
    banner->Dismiss();
    EXPECT_EQ(driver.FindByText("连接成功"), nullptr);
}

TEST(ProgressOverlay, CoversTheViewAndHidesAfterADelay) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto button = MakeView<Button>(Rect(0, 300, 375, 60));
    int pressed = 0;
    button->addTarget([&](Button&) { ++pressed; }, kControlEventTouchUpInside);
    root->addSubview(button);
    driver.setRootView(root);
    auto overlay = MakeView<ProgressOverlay>();
    overlay->setLabelText("此版本已经不可用");
    overlay->setDetailsText(
        "请安装最新版本！\n如果没有升级最新版本,\n请关闭app后重新打开进行升级！");
    overlay->setMargin(10);
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->ShowInView(*root);
    driver.Tap(*button);
    EXPECT_EQ(pressed, 0);
    auto rec = driver.Record();
    auto texts = rec->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "此版本已经不可用");
    Rect box = overlay->BoxRect();
    EXPECT_NEAR(box.MidX(), 187.5, 1e-9);
    EXPECT_NEAR(box.MidY(), 333.5, 1e-9);
    overlay->Hide(1.0);
    driver.AdvanceClock(999);
    EXPECT_NE(overlay->superview(), nullptr);
    driver.AdvanceClock(1);
    EXPECT_EQ(overlay->superview(), nullptr);
    driver.Tap(*button);
    EXPECT_EQ(pressed, 1);
}

TEST(Buttons, BackgroundOfTheStateFillsTheBoundsWhilePressed) {
    TestDriver driver(kScreen47Inch, 1);
    auto root = MakeView<View>();
    root->setBackgroundColor(Color::White());
    auto button = MakeView<Button>(Rect(20, 20, 200, 44));
    button->setBackgroundImage(Image::Solid(Color::Red(), {9, 9})->StretchableImage(4, 4),
                               kControlStateNormal);
    button->setBackgroundImage(Image::Solid(Color::Blue(), {9, 9}), kControlStateHighlighted);
    root->addSubview(button);
    driver.setRootView(root);
    auto colorAt = [&](Point p) { return driver.Render().ColorAtPoint(p); };
    EXPECT_EQ(colorAt({210, 60}), Color::Red());
    driver.TouchDown(1, {100, 40});
    EXPECT_EQ(colorAt({210, 60}), Color::Blue());
    EXPECT_EQ(colorAt({225, 60}), Color::White());
    driver.TouchUp(1, {100, 40});
    EXPECT_EQ(colorAt({21, 21}), Color::Red());
}

// A bar button's image room: a large image shrinks into the inset room,
// keeping its shape; a small one keeps its size; without insets the image
// is drawn at its own size (and may spill over the bounds).
TEST(Buttons, ImageInsetsBoundTheImageRoom) {
    struct Case {
        const char* name;
        Size image;
        EdgeInsets insets;
        Rect expected;
    };
    const Case cases[] = {
        {"large square into the back button's room", {80, 80}, {10, 0, 10, 20}, {0, 10, 20, 20}},
        {"wide image keeps its shape", {40, 20}, {10, 0, 10, 20}, {0, 15, 20, 10}},
        {"small image keeps its size", {10, 10}, {10, 0, 10, 20}, {5, 15, 10, 10}},
        {"no insets: natural size, spilling over", {80, 80}, {}, {0, -20, 80, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = MakeView<Button>(Rect(0, 0, 40, 40));
        button->setImage(Image::Solid(Color::Red(), c.image), kControlStateNormal);
        button->setImageEdgeInsets(c.insets);
        EXPECT_EQ(button->imageRect(), c.expected);
    }

    // What is painted: the shrunk image stays inside its room.
    TestDriver driver(kScreen47Inch, 1);
    auto root = MakeView<View>();
    root->setBackgroundColor(Color::White());
    auto button = MakeView<Button>(Rect(100, 100, 40, 40));
    button->setImage(Image::Solid(Color::Red(), {80, 80}), kControlStateNormal);
    button->setImageEdgeInsets({10, 0, 10, 20});
    root->addSubview(button);
    driver.setRootView(root);
    const auto picture = driver.Render();
    EXPECT_EQ(picture.ColorAtPoint({110, 120}), Color::Red());
    EXPECT_EQ(picture.ColorAtPoint({125, 120}), Color::White());
    EXPECT_EQ(picture.ColorAtPoint({110, 105}), Color::White());
    EXPECT_EQ(picture.ColorAtPoint({110, 135}), Color::White());
}

TEST(Label, LinesAlignmentAndTruncation) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto label = MakeView<Label>(Rect(0, 0, 60, 100));
    label->setText("请安装最新版本请关闭");
    label->setFont(Font::SystemFont(12));
    label->setTextAlignment(TextAlignment::kRight);
    root->addSubview(label);
    driver.setRootView(root);
    auto rec = driver.Record();
    auto one = rec->CallsOf(DrawCall::Kind::kText);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->mode, LineBreakMode::kTruncateTail);
    EXPECT_EQ(one[0]->alignment, TextAlignment::kRight);
    double line = LineHeight(label->font());
    EXPECT_NEAR(one[0]->rect.height(), line, 1e-9);
    EXPECT_NEAR(one[0]->rect.y(), (100 - line) / 2, 1e-9);
    label->setNumberOfLines(0);
    rec = driver.Record();
    auto many = rec->CallsOf(DrawCall::Kind::kText);
    EXPECT_EQ(many[0]->mode, LineBreakMode::kWordWrap);
    EXPECT_NEAR(many[0]->rect.height(), 2 * line, 1);
}

}  // namespace
