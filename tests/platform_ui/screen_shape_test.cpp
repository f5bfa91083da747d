// The screen's shape on a desktop: the phone canvas fitted to the desktop,
// the screen class a resized window's width picks and the height it fills,
// the host taking a new size (the tree lays out again) and the landscape
// shape a screen asks for while it shows.
#include <gtest/gtest.h>

#include <memory>

#include "ui/navigation_controller.h"
#include "ui/screen_fit.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

TEST(ScreenFit, TheWidthPicksTheNearestScreenClass) {
    const struct {
        double width;
        Size expected;
    } cases[] = {
        {100, kScreen4Inch},    {320, kScreen4Inch},  {347.4, kScreen4Inch},
        {347.5, kScreen47Inch}, {375, kScreen47Inch}, {394.4, kScreen47Inch},
        {394.5, kScreen55Inch}, {414, kScreen55Inch}, {2000, kScreen55Inch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(NearestScreenClass(c.width), c.expected);
    }
}

TEST(ScreenFit, TheWholeClassFitsTheDesktopAtTheLargestScaleUpToTheOneAsked) {
    // A 1080-line desktop less its panel: the 667-point class is as tall as
    // the free area, not the 1334 pixels of scale 2.
    const double fit = FitScale(kScreen47Inch, {1904, 1032}, 2);
    EXPECT_DOUBLE_EQ(fit, 1032.0 / 667);
    EXPECT_LE(kScreen47Inch.height * fit, 1032);
    EXPECT_LE(kScreen47Inch.width * fit, 1904);
    // A large desktop keeps the scale asked for; a narrow one is bound by
    // its width; a tiny one stops at the smallest scale.
    EXPECT_DOUBLE_EQ(FitScale(kScreen55Inch, {3000, 3000}, 2), 2);
    EXPECT_DOUBLE_EQ(FitScale(kScreen47Inch, {375, 5000}, 2), 1);
    EXPECT_DOUBLE_EQ(FitScale(kScreen4Inch, {100, 100}, 2), kMinimumCanvasScale);
}

TEST(ScreenFit, AResizedWindowGetsTheClassOfItsWidthAndFillsItsHeight) {
    const double opened = 1.5;  // the 375 class opened 562.5 pixels across
    const struct {
        Size window;
        Size points;
        double scale;
        double originX;
    } cases[] = {
        // As opened.
        {{562.5, 1000.5}, {375, 667}, 1.5, 0},
        // Taller: the same class, more points down.
        {{562.5, 1200}, {375, 800}, 1.5, 0},
        // Wider: 414 points at the opening scale, the larger class, which
        // fills the width.
        {{621, 900}, {414, 900 / 1.5}, 1.5, 0},
        {{700, 900}, {414, 900 / (700.0 / 414)}, 700.0 / 414, 0},
        // Narrower: the smallest class.
        {{480, 900}, {320, 600}, 1.5, 0},
        // Flat and wide: the height holds 480 points and the class is
        // centred across.
        {{1900, 960}, {414, 480}, 2, (1900 - 828) / 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
        const CanvasShape shape = PortraitCanvas(c.window, opened);
        EXPECT_DOUBLE_EQ(shape.points.width, c.points.width);
        EXPECT_NEAR(shape.points.height, c.points.height, 1e-9);
        EXPECT_DOUBLE_EQ(shape.scale, c.scale);
        EXPECT_DOUBLE_EQ(shape.origin.x, c.originX);
        // The canvas never leaves the window.
        EXPECT_LE(shape.points.width * shape.scale + shape.origin.x, c.window.width + 1e-9);
        EXPECT_LE(shape.points.height * shape.scale, c.window.height + 1e-9);
    }
}

TEST(ScreenFit, LandscapeKeepsTheClassAcrossTheWindowsHeight) {
    // The 375 class on its side at 1.5: 375 points down, the width filled.
    CanvasShape shape = LandscapeCanvas({1000.5, 562.5}, kScreen47Inch);
    EXPECT_DOUBLE_EQ(shape.scale, 1.5);
    EXPECT_DOUBLE_EQ(shape.points.height, 375);
    EXPECT_DOUBLE_EQ(shape.points.width, 667);
    // Tall and narrow: the width holds 480 points, centred down.
    shape = LandscapeCanvas({960, 1200}, kScreen47Inch);
    EXPECT_DOUBLE_EQ(shape.scale, 2);
    EXPECT_DOUBLE_EQ(shape.points.width, 480);
    EXPECT_DOUBLE_EQ(shape.origin.y, (1200 - 750) / 2.0);
}

// A root screen whose bar sits on its bottom edge, as a tab bar does.
class BottomBarScreen : public ViewController {
public:
    void viewDidLoad() override {
        bar = MakeView<View>(Rect(0, view()->bounds().height() - 50, view()->bounds().width(), 50));
        view()->addSubview(bar);
    }
    void viewWillLayoutSubviews() override {
        const Rect b = view()->bounds();
        bar->setFrame(Rect(0, b.height() - 50, b.width(), 50));
    }
    ViewPtr bar;
};

TEST(ScreenShape, ANewScreenSizeLaysTheRootScreenOutAgain) {
    TestDriver driver(kScreen47Inch, 2);
    auto screen = std::make_shared<BottomBarScreen>();
    ViewController::SetRootViewController(driver, screen);
    driver.RunTurn();
    int told = 0;
    driver.onScreenChanged = [&told](RootHost&) { ++told; };
    driver.RecordChanges();

    driver.SetScreen({414, 800}, 1.25);
    driver.RunTurn();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(driver.screenSize(), (Size{414, 800}));
    EXPECT_DOUBLE_EQ(driver.scale(), 1.25);
    EXPECT_EQ(screen->view()->frame(), Rect(0, 0, 414, 800));
    EXPECT_EQ(screen->bar->frame(), Rect(0, 750, 414, 50));
    // The whole picture is painted again at the new size.
    Region repainted;
    driver.RecordChanges(&repainted);
    EXPECT_EQ(repainted.Bounds(), Rect(0, 0, 414, 800));
    // The same screen again is no change.
    driver.SetScreen({414, 800}, 1.25);
    EXPECT_EQ(told, 1);
    ViewController::ClearRootViewController(driver);
}

TEST(ScreenShape, ScreensLoadAtTheScreensUprightSize) {
    TestDriver driver(kScreen4Inch, 2);
    auto plain = std::make_shared<ViewController>();
    EXPECT_EQ(plain->view()->frame(), Rect(0, 0, 320, 568));
    driver.setTakesLandscapeShape(true);
    int owner = 0;
    ASSERT_TRUE(driver.RequestLandscape(&owner));
    // A phone's screens load upright whichever way it is held.
    auto later = std::make_shared<ViewController>();
    EXPECT_EQ(later->view()->frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(UprightScreenSize(), kScreen4Inch);
    RootHost::ReleaseLandscape(&owner);
}

TEST(ScreenShape, LandscapeIsTakenWhileAnyOwnerAsksAndOnlyWhereTheHostTakesIt) {
    TestDriver driver(kScreen47Inch, 2);
    auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    ViewController::SetRootViewController(driver, nav);
    driver.RunTurn();
    int chart = 0, other = 0;
    std::vector<Size> told;
    driver.onScreenChanged = [&told](RootHost& host) { told.push_back(host.screenSize()); };

    // A phone held upright keeps its shape: the screen turns its views.
    EXPECT_FALSE(driver.RequestLandscape(&chart));
    EXPECT_FALSE(driver.isLandscape());
    EXPECT_TRUE(told.empty());

    driver.setTakesLandscapeShape(true);
    ASSERT_TRUE(driver.RequestLandscape(&chart));
    driver.RunTurn();
    EXPECT_TRUE(driver.isLandscape());
    EXPECT_EQ(driver.screenSize(), (Size{667, 375}));
    EXPECT_EQ(driver.portraitScreenSize(), kScreen47Inch);
    EXPECT_EQ(nav->view()->frame(), Rect(0, 0, 667, 375));
    // A second owner, and the first asking again, change nothing; the
    // screen stands up once the last owner gave it back.
    EXPECT_TRUE(driver.RequestLandscape(&other));
    EXPECT_TRUE(driver.RequestLandscape(&chart));
    RootHost::ReleaseLandscape(&chart);
    EXPECT_TRUE(driver.isLandscape());
    RootHost::ReleaseLandscape(&chart);  // given back twice: nothing
    EXPECT_TRUE(driver.isLandscape());
    RootHost::ReleaseLandscape(&other);
    driver.RunTurn();
    EXPECT_FALSE(driver.isLandscape());
    EXPECT_EQ(driver.screenSize(), kScreen47Inch);
    EXPECT_EQ(nav->view()->frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(told, (std::vector<Size>{{667, 375}, {375, 667}}));
    ViewController::ClearRootViewController(driver);
}

}  // namespace
