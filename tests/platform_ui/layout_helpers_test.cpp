// Layout helpers and the window's top: autoresizing masks, keeping a form's
// field above the client's keyboard, the status-bar strip, the status
// banner beside the navigation bar and the alert's rounded corners.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "date/calendar.h"
#include "ui/alert_view.h"
#include "ui/keyboard_avoidance.h"
#include "ui/navigation_controller.h"
#include "ui/scroll_view.h"
#include "ui/status_banner.h"
#include "ui/status_bar_strip.h"
#include "ui/test_driver.h"
#include "ui/text_field.h"

namespace {

using namespace ui;

TEST(Autoresizing, SubviewsFollowTheSuperviewsSizeByTheirMasks) {
    // A 100 x 100 superview growing to 200 x 160; the child at
    // (20, 10, 40, 30) has 40 (width) and 60 (height) to its far edges.
    constexpr uint32_t L = kAutoresizingFlexibleLeftMargin, W = kAutoresizingFlexibleWidth,
                       R = kAutoresizingFlexibleRightMargin, T = kAutoresizingFlexibleTopMargin,
                       H = kAutoresizingFlexibleHeight, B = kAutoresizingFlexibleBottomMargin;
    struct Case {
        uint32_t mask;
        Rect want;
    } cases[] = {
        {kAutoresizingNone, Rect(20, 10, 40, 30)},
        {W, Rect(20, 10, 140, 30)},                       // the width takes all
        {L, Rect(120, 10, 40, 30)},                       // pinned to the right edge
        {R, Rect(20, 10, 40, 30)},                        // pinned to the left edge
        {L | R, Rect(20 + 100 * 20 / 60.0, 10, 40, 30)},  // shared 20 : 40
        {L | W | R, Rect(40, 10, 80, 30)},                // 20 : 40 : 40 of 100
        {W | H, Rect(20, 10, 140, 90)},                   // fills the new room
        {T | B, Rect(20, 10 + 60 * 10 / 70.0, 40, 30)},   // 10 : 60 of 60
        {T, Rect(20, 70, 40, 30)},                        // pinned to the bottom
        {L | T | W | H | R | B, Rect(40, 16, 80, 48)},
    };
    for (const Case& c : cases) {
        auto parent = MakeView<View>(Rect(0, 0, 100, 100));
        auto child = MakeView<View>(Rect(20, 10, 40, 30));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame(Rect(0, 0, 200, 160));
        Rect got = child->frame();
        EXPECT_NEAR(got.x(), c.want.x(), 1e-9) << c.mask;
        EXPECT_NEAR(got.y(), c.want.y(), 1e-9) << c.mask;
        EXPECT_NEAR(got.width(), c.want.width(), 1e-9) << c.mask;
        EXPECT_NEAR(got.height(), c.want.height(), 1e-9) << c.mask;
        // Back to the old size, back to the old frame.
        parent->setBounds(Rect(0, 0, 100, 100));
        EXPECT_NEAR(child->frame().x(), 20, 1e-9) << c.mask;
        EXPECT_NEAR(child->frame().width(), 40, 1e-9) << c.mask;
        EXPECT_NEAR(child->frame().height(), 30, 1e-9) << c.mask;
    }
}

// A bar sliding off the screen (a translation) when its superview is
// resized follows the new size in its own place and keeps its slide: once
// the slide is undone it sits where a bar that never slid would.
TEST(Autoresizing, AViewThatSlidesIsResizedInItsOwnPlace) {
    auto parent = MakeView<View>(Rect(0, 0, 375, 667));
    auto bar = MakeView<View>(Rect(0, 617, 375, 50));
    bar->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
    parent->addSubview(bar);
    bar->setTransform(AffineTransform::Translation(375, 0));
    parent->setFrame(Rect(0, 0, 667, 375));
    EXPECT_EQ(bar->transform(), AffineTransform::Translation(375, 0));
    bar->setTransform(AffineTransform::Identity());
    EXPECT_EQ(bar->frame(), Rect(0, 325, 667, 50));
}

TEST(Autoresizing, ReachesGrandchildrenAndCanBeTurnedOff) {
    auto root = MakeView<View>(Rect(0, 0, 320, 480));
    auto bar = MakeView<View>(Rect(0, 0, 320, 44));
    bar->setAutoresizingMask(kAutoresizingFlexibleWidth);
    auto button = MakeView<View>(Rect(270, 7, 44, 30));
    button->setAutoresizingMask(kAutoresizingFlexibleLeftMargin);
    bar->addSubview(button);
    root->addSubview(bar);
    root->setFrame(Rect(0, 0, 414, 736));
    EXPECT_EQ(bar->frame(), Rect(0, 0, 414, 44));
    EXPECT_EQ(button->frame(), Rect(364, 7, 44, 30));  // still 6 from the right
    // Shrinking below the margins keeps sizes from going negative.
    auto tiny = MakeView<View>(Rect(0, 0, 10, 10));
    auto fill = MakeView<View>(Rect(2, 2, 6, 6));
    fill->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    tiny->addSubview(fill);
    tiny->setFrame(Rect(0, 0, 1, 1));
    EXPECT_EQ(fill->frame().size, (Size{0, 0}));
    root->setAutoresizesSubviews(false);
    root->setFrame(Rect(0, 0, 320, 480));
    EXPECT_EQ(bar->frame().width(), 414);
}

// A panel laid out for one width (a keypad of three columns with a label in
// a key) stretched across another: every view inside keeps its share of
// the width and its place and size down; the panel's own mask stays.
TEST(Autoresizing, APanelStretchedAcrossInProportionKeepsItsColumns) {
    auto pad = MakeView<View>(Rect(0, 0, 300, 216));
    pad->setAutoresizingMask(kAutoresizingFlexibleTopMargin);
    std::vector<ViewPtr> keys;
    for (int c = 0; c < 3; ++c) {
        keys.push_back(MakeView<View>(Rect(c * 100, 54, 100, 54)));
        pad->addSubview(keys.back());
    }
    auto caption = MakeView<View>(Rect(10, 5, 80, 28));
    keys[2]->addSubview(caption);
    StretchAcrossInProportion(*pad);
    EXPECT_EQ(pad->autoresizingMask(), uint32_t(kAutoresizingFlexibleTopMargin));
    pad->setFrame(Rect(0, 0, 420, 216));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(keys[size_t(c)]->frame(), Rect(c * 140, 54, 140, 54));
    EXPECT_EQ(caption->frame(), Rect(14, 5, 112, 28));
}

// A form in a scroll view: fields down a tall content, the keyboard a
// 216-point input view.
struct AvoidanceForm {
    AvoidanceForm() {
        root = MakeView<View>(Rect(0, 0, 375, 667));
        scroll = MakeView<ScrollView>(Rect(0, 64, 375, 603));
        scroll->setContentSize({375, 1000});
        for (double y : {20.0, 400.0, 560.0, 900.0}) {
            auto field = MakeView<TextField>(Rect(20, y, 335, 36));
            auto keyboard = MakeView<View>(Rect(0, 0, 375, 216));
            field->setInputView(keyboard);
            scroll->addSubview(field);
            fields.push_back(field);
        }
        root->addSubview(scroll);
        driver.setRootView(root);
        driver.RunTurn();
    }
    TestDriver driver;
    ViewPtr root;
    std::shared_ptr<ScrollView> scroll;
    std::vector<std::shared_ptr<TextField>> fields;
};

TEST(KeyboardAvoidance, ScrollsExactlyEnoughToShowTheFieldAboveTheKeyboard) {
    AvoidanceForm form;
    KeyboardAvoidance avoid(form.scroll);
    ScrollView& scroll = *form.scroll;
    // The keyboard's top at 667 - 216 = 451 in the root: 387 points of the
    // scroll view stay visible.
    const double visible = 667 - 216 - 64;

    // A field already in sight does not move the content.
    ASSERT_TRUE(form.fields[0]->becomeFirstResponder());
    EXPECT_TRUE(avoid.IsAvoiding());
    EXPECT_EQ(scroll.contentOffset(), (Point{0, 0}));
    EXPECT_EQ(scroll.contentInset().bottom, 216);

    // A field under the keyboard: its foot lands on the keyboard's top.
    ASSERT_TRUE(form.fields[2]->becomeFirstResponder());
    EXPECT_DOUBLE_EQ(scroll.contentOffset().y, 560 + 36 - visible);
    form.driver.AdvanceClock(300);
    Point foot = form.fields[2]->convertPointToView({0, 36}, nullptr);
    EXPECT_DOUBLE_EQ(foot.y, 451);
    EXPECT_DOUBLE_EQ(form.fields[2]->inputView()->frame().y(), 451);

    // Near the content's end the inset lets the content scroll that far.
    ASSERT_TRUE(form.fields[3]->becomeFirstResponder());
    EXPECT_DOUBLE_EQ(scroll.contentOffset().y, 900 + 36 - visible);
    EXPECT_LE(scroll.contentOffset().y, scroll.MaximumOffset().y);

    // Going back: inset and offset as before the keyboard came.
    scroll.contentOffset();
    ASSERT_TRUE(form.fields[3]->resignFirstResponder());
    EXPECT_FALSE(avoid.IsAvoiding());
    EXPECT_EQ(scroll.contentInset(), EdgeInsets{});
    EXPECT_EQ(scroll.contentOffset(), (Point{0, 0}));
}

TEST(KeyboardAvoidance, LeavesOtherScrollViewsAndFieldsOutsideAlone) {
    AvoidanceForm form;
    auto other = MakeView<ScrollView>(Rect(0, 0, 375, 60));
    other->setContentSize({375, 600});
    form.root->addSubview(other);
    KeyboardAvoidance avoidOther(other);
    // A field outside the form's scroll view.
    auto loose = MakeView<TextField>(Rect(20, 620, 335, 36));
    loose->setInputView(MakeView<View>(Rect(0, 0, 375, 216)));
    form.root->addSubview(loose);
    ASSERT_TRUE(loose->becomeFirstResponder());
    EXPECT_EQ(other->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(other->contentInset().bottom, 0);  // not covered: above the keyboard
    // Once the form's own observer is gone, nothing reaches it.
    ASSERT_TRUE(loose->resignFirstResponder());
    { KeyboardAvoidance gone(form.scroll); }
    ASSERT_TRUE(form.fields[2]->becomeFirstResponder());
    EXPECT_EQ(form.scroll->contentOffset(), (Point{0, 0}));
}

TEST(StatusBarStrip, ShowsTheTimeFromTheClockAndABatteryInItsColours) {
    TestDriver driver(kScreen47Inch, 2);
    auto root = MakeView<View>(Rect());
    driver.setRootView(root);
    // A second before the minute ends.
    platform::DateComponents c = platform::Calendar::Current().Components(platform::DateNow());
    c.second = 59;
    auto date = platform::Calendar::Current().DateFromComponents(c);
    ASSERT_TRUE(date);
    driver.clock().SetWall(int64_t(*date * 1000));

    auto strip = MakeView<StatusBarStrip>();
    strip->setBackgroundColor(Color::FromBytes(20, 20, 30));
    strip->setForegroundColor(Color::FromBytes(230, 230, 230));
    strip->setBatteryLevel(0.5);
    strip->ShowAtTopOf(*root);
    EXPECT_EQ(strip->frame(), Rect(0, 0, 375, 20));
    auto rec = driver.Record();
    auto texts = rec->CallsOf(DrawCall::Kind::kText);
    ASSERT_EQ(texts.size(), 1u);
    char want[8];
    std::snprintf(want, sizeof want, "%02d:%02d", int(c.hour), int(c.minute));
    EXPECT_EQ(texts[0]->text, want);
    EXPECT_EQ(texts[0]->state.textColor, Color::FromBytes(230, 230, 230));
    EXPECT_NEAR(texts[0]->rect.MidX(), 187.5, 1e-9);
    // The battery outline on whole pixels, half filled.
    Rect body = strip->BatteryBody();
    EXPECT_EQ(body.x() * 2, std::round(body.x() * 2));
    EXPECT_LT(body.MaxX(), 375);
    Bitmap bmp = driver.Render();
    EXPECT_GT(bmp.ColorAtPoint({body.x() + 4, body.MidY()}).RedByte(), 200);
    EXPECT_LT(bmp.ColorAtPoint({body.MaxX() - 4, body.MidY()}).RedByte(), 40);

    // The next minute redraws it by itself, with the new time.
    driver.AdvanceClock(900);
    EXPECT_FALSE(strip->needsDisplay());
    driver.AdvanceClock(600);
    EXPECT_TRUE(strip->needsDisplay());
    EXPECT_NE(driver.Record()->Texts().front(), want);
    strip->removeFromSuperview();
}

TEST(StatusBanner, StaysOverTheStatusBarClearOfTheNavigationTitle) {
    TestDriver driver(kScreen47Inch, 2);
    auto screen = std::make_shared<ViewController>();
    screen->setTitle("自选股");
    auto nav = std::make_shared<NavigationController>(screen);
    ViewController::SetRootViewController(driver, nav);
    driver.RunTurn();
    Label& title = nav->navigationBar().titleLabel();
    Rect titleFrame = title.convertRectToView(title.bounds(), nullptr);
    auto banner = MakeView<StatusBarBanner>();
    banner->setBarHeight(44);  // asked taller than the status bar
    banner->Show(*driver.rootView(), "委托已成交", nullptr, 0);
    driver.RunTurn();
    EXPECT_LE(banner->frame().MaxY(), titleFrame.MinY());
    EXPECT_EQ(banner->frame().height(), StatusBarBanner::kMaxHeight);
    banner->Dismiss();
    ViewController::ClearRootViewController(driver);
}

TEST(Alerts, CornersAreRoundAndCutWhatIsInside) {
    TestDriver driver(kScreen47Inch, 2);
    auto root = MakeView<View>(Rect());
    root->setBackgroundColor(Color::White());
    driver.setRootView(root);
    auto alert = MakeView<AlertView>("版本升级", "检测到新版本", nullptr, "取消",
                                     std::vector<std::string>{"升级"});
    alert->show();
    driver.AdvanceClock(500);
    ASSERT_EQ(AlertView::Showing(), alert.get());
    EXPECT_GT(alert->cornerRadius(), 0);
    EXPECT_TRUE(alert->clipsToBounds());
    Rect box = alert->convertRectToView(alert->bounds(), nullptr);
    Bitmap bmp = driver.Render();
    // The very corner shows the dimmed screen, a little inside the alert.
    Color corner = bmp.ColorAtPoint({box.MinX() + 0.5, box.MinY() + 0.5});
    Color inside = bmp.ColorAtPoint({box.MinX() + 20, box.MinY() + 20});
    EXPECT_LT(corner.RedByte(), inside.RedByte() - 40) << ToString(corner) << ToString(inside);
    // So do the corners at the foot, where the buttons lie.
    Color foot = bmp.ColorAtPoint({box.MaxX() - 0.5, box.MaxY() - 0.5});
    EXPECT_LT(foot.RedByte(), inside.RedByte() - 40) << ToString(foot);
    alert->dismissWithClickedButtonIndex(0, false);
    driver.AdvanceClock(500);
}

}  // namespace
