// The first-run guide over the generated pack: picture names by screen,
// pages side by side with the close button on the last, the page indicator
// following a swipe, and closing writing a count of 0 before the delegate
// hears of it, so that the next start shows no guide.
#include "guide_pages.h"

#include "device/main_screen.h"
#include "skin_fixture.h"

namespace {

using shell::ControllerCustomSetting;
using shell::GuidePagesOver;
using shell::ZavGuideViewController;

class GuidePagesTest : public ScreenFixture {
protected:
    void TearDown() override {
        platform::SetMainScreen({});
        ui::ViewController::ClearRootViewController(m_driver);
        ScreenFixture::TearDown();
    }

    // The guide over a plain root screen, as over the launch screen.
    std::shared_ptr<GuidePagesOver> ShowOverRoot(ControllerCustomSetting& settings) {
        ui::ViewController::SetRootViewController(m_driver, m_root);
        m_driver.RunTurn();
        auto over = GuidePagesOver::Show(*m_root, settings, [this, &settings] {
            ++m_closed;
            m_countWhenClosed = ControllerCustomSetting().guideViewCount;
            m_countInMemory = settings.guideViewCount;
        });
        m_driver.RunTurn();
        return over;
    }

    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<ui::ViewController> m_root = std::make_shared<ui::ViewController>();
    int m_closed = 0;
    int64_t m_countWhenClosed = -1;
    int64_t m_countInMemory = -1;
};

TEST_F(GuidePagesTest, PictureNamesFollowTheScreen) {
    using platform::InterfaceIdiom;
    const struct {
        InterfaceIdiom idiom;
        double screenW, screenH, pageW, pageH;
        const char* name;
    } cases[] = {
        {InterfaceIdiom::kPhone, 375, 667, 375, 667, "750_1334_2"},
        {InterfaceIdiom::kPhone, 414, 736, 414, 736, "1242_2208_2"},
        {InterfaceIdiom::kPhone, 736, 414, 414, 736, "1242_2208_2"},
        {InterfaceIdiom::kUnanswered, 414, 736, 414, 736, "1242_2208_2"},
        {InterfaceIdiom::kPad, 414, 736, 414, 736, "828_1472_2"},
        {InterfaceIdiom::kPhone, 320, 568, 320.6, 568.9, "640_1136_2"},
    };
    for (const auto& c : cases) {
        platform::SetMainScreen({c.idiom, c.screenW, c.screenH});
        EXPECT_EQ(ZavGuideViewController::PictureName(c.pageW, c.pageH, 2), c.name);
    }
}

// A desktop window takes any height: where the bundle has no picture of the
// page's own size, the page shows the picture of the phone screen the window
// stands for, filling the page (not an empty page with a lone button).
TEST_F(GuidePagesTest, AWindowOfAnyHeightShowsThePicturesOfItsScreenClass) {
    const struct {
        double w, h, classLongSide;
        int pixelWidth;  // of the picture shown
        ui::ContentMode mode;
    } cases[] = {
        {375, 667, 0, 750, ui::ContentMode::kScaleToFill},  // the phone's own screen
        {375, 666.67, 667, 750, ui::ContentMode::kScaleAspectFill},
        {375, 900, 667, 750, ui::ContentMode::kScaleAspectFill},
        {414, 700, 736, 1242, ui::ContentMode::kScaleAspectFill},
        {320, 500, 568, 640, ui::ContentMode::kScaleAspectFill},
        {320, 480, 568, 640, ui::ContentMode::kScaleToFill},  // the 3.5-inch phone's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        platform::SetMainScreen({platform::InterfaceIdiom::kPhone, c.w, c.h, c.classLongSide});
        ControllerCustomSetting settings;
        settings.guideViewCount = 2;
        ZavGuideViewController guide(settings, {c.w, c.h});
        guide.view();
        ASSERT_EQ(guide.pictures().size(), 2u);
        for (const auto& picture : guide.pictures()) {
            ASSERT_NE(picture->image(), nullptr);
            EXPECT_EQ(picture->image()->PixelWidth(), c.pixelWidth);
            EXPECT_EQ(picture->contentMode(), c.mode);
            // Filling, not spilling onto the next page.
            EXPECT_EQ(picture->clipsToBounds(), c.mode == ui::ContentMode::kScaleAspectFill);
        }
    }
}

// A desktop window resized under the guide: the pages, the button and the
// dots follow the new size and the page shown stays, so the button is not
// left below the window's foot.
TEST_F(GuidePagesTest, AResizedWindowKeepsThePageAndTheButtonInView) {
    ControllerCustomSetting settings;
    settings.guideViewCount = 3;
    auto over = ShowOverRoot(settings);
    ZavGuideViewController* guide = over->guide();
    ASSERT_TRUE(m_driver.PressKey(ui::KeyCode::kRight));
    m_driver.AdvanceClock(1000);
    ASSERT_TRUE(m_driver.PressKey(ui::KeyCode::kRight));
    m_driver.AdvanceClock(1000);
    platform::SetMainScreen({platform::InterfaceIdiom::kPhone, 375, 560, 667});
    m_driver.SetScreen({375, 560}, 2);
    m_driver.RunTurn();
    ui::ScrollView* pager = guide->pager();
    EXPECT_EQ(guide->view()->frame(), ui::Rect(0, 0, 375, 560));
    EXPECT_EQ(pager->frame(), ui::Rect(0, 0, 375, 560));
    EXPECT_EQ(pager->contentSize(), (ui::Size{1125, 560}));
    EXPECT_EQ(pager->contentOffset().x, 750) << "the last page still shows";
    EXPECT_EQ(guide->pictures()[2]->frame(), ui::Rect(750, 0, 375, 560));
    ASSERT_NE(guide->pictures()[2]->image(), nullptr);
    EXPECT_EQ(guide->pictures()[2]->contentMode(), ui::ContentMode::kScaleAspectFill);
    ui::Button* button = guide->closeButton();
    EXPECT_EQ(button->frame().MaxY(), 560 - 55);
    EXPECT_EQ(guide->pageController()->frame().y(), 520);
    m_driver.Tap(*button);
    m_driver.RunTurn();
    EXPECT_EQ(m_closed, 1);
}

TEST_F(GuidePagesTest, PagesSideBySideWithTheButtonOnTheLast) {
    ControllerCustomSetting settings;
    settings.guideViewCount = 3;
    auto over = ShowOverRoot(settings);
    ZavGuideViewController* guide = over->guide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->view()->superview(), m_root->view());

    ui::ScrollView* pager = guide->pager();
    EXPECT_EQ(pager->frame(), ui::Rect(0, 0, 375, 667));
    EXPECT_EQ(pager->contentSize(), (ui::Size{1125, 667}));
    EXPECT_TRUE(pager->isPagingEnabled());
    EXPECT_FALSE(pager->bounces());
    ASSERT_EQ(guide->pictures().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(guide->pictures()[size_t(i)]->frame(), ui::Rect(i * 375.0, 0, 375, 667));
        ASSERT_NE(guide->pictures()[size_t(i)]->image(), nullptr) << i;
        EXPECT_EQ(guide->pictures()[size_t(i)]->image()->PixelWidth(), 750);
    }
    // The button: its image's size, centred on the third page, 55 above
    // the foot.
    ui::Button* button = guide->closeButton();
    ASSERT_NE(button->backgroundImageForState(ui::kControlStateNormal), nullptr);
    const ui::Size size = button->backgroundImageForState(ui::kControlStateNormal)->size();
    EXPECT_EQ(button->frame(), ui::Rect(750 + (375 - size.width) / 2, 667 - size.height - 55,
                                        size.width, size.height));
    EXPECT_NE(button->backgroundImageForState(ui::kControlStateHighlighted),
              button->backgroundImageForState(ui::kControlStateNormal));

    // The indicator: clear dots that still follow the pages.
    shell::ZavPageControl* dots = guide->pageController();
    EXPECT_EQ(dots->frame(), ui::Rect(137.5, 627, 100, 40));
    EXPECT_EQ(dots->numberOfPages, 3);
    EXPECT_EQ(dots->currentPageIndicatorTintColor.a, 0);
    EXPECT_EQ(dots->pageIndicatorTintColor.a, 0);

    // A tap where the button will be does nothing on the first page.
    m_driver.Tap({187, 667 - 55 - size.height / 2});
    m_driver.RunTurn();
    EXPECT_EQ(m_closed, 0);

    for (int page = 1; page <= 2; ++page) {
        m_driver.Drag({300, 300}, {60, 300});
        m_driver.AdvanceClock(1000);
        EXPECT_EQ(pager->contentOffset().x, page * 375.0);
        EXPECT_EQ(dots->currentPage, page);
    }
    EXPECT_EQ(m_driver.CenterOf(*button).x, 187.5);
}

// At a desk the keys do what swipes and the button do: Right and Left turn
// the pages (not past either end), Return turns to the next page and on the
// last closes the guide; the screen under the guide hears no key meanwhile.
TEST_F(GuidePagesTest, KeysTurnThePagesAndReturnOnTheLastCloses) {
    struct Screen : ui::ViewController {
        bool keyCommand(const ui::KeyEvent&) override { return ++heard, true; }
        int heard = 0;
    };
    auto screen = std::make_shared<Screen>();
    m_root = screen;
    ControllerCustomSetting settings;
    settings.guideViewCount = 3;
    auto over = ShowOverRoot(settings);
    ui::ScrollView* pager = over->guide()->pager();
    auto page = [&] {
        m_driver.AdvanceClock(1000);
        return int(pager->contentOffset().x / 375);
    };
    const struct {
        ui::KeyCode key;
        int page;
    } steps[] = {{ui::KeyCode::kLeft, 0},  {ui::KeyCode::kRight, 1}, {ui::KeyCode::kReturn, 2},
                 {ui::KeyCode::kRight, 2}, {ui::KeyCode::kLeft, 1},  {ui::KeyCode::kRight, 2}};
    for (const auto& step : steps) {
        EXPECT_TRUE(m_driver.PressKey(step.key));
        EXPECT_EQ(page(), step.page);
        EXPECT_EQ(over->guide()->pageController()->currentPage, step.page);
    }
    EXPECT_FALSE(m_driver.PressKey(ui::KeyCode::kDown)) << "no key of the guide's";
    EXPECT_EQ(screen->heard, 0);
    EXPECT_EQ(m_closed, 0);
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    m_driver.RunTurn();
    EXPECT_EQ(m_closed, 1);
    EXPECT_EQ(m_countWhenClosed, 0);
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kDown)) << "the screen hears keys again";
    EXPECT_EQ(screen->heard, 1);
}

TEST_F(GuidePagesTest, ClosingSavesACountOfZeroBeforeTheOwnerHears) {
    // The pack's settings of a first start carry one guide page.
    ControllerCustomSetting settings;
    ASSERT_EQ(settings.guideViewCount, 1);
    auto over = ShowOverRoot(settings);
    ASSERT_EQ(over->guide()->pictures().size(), 1u);
    ui::View* guideView = over->guide()->view();

    m_driver.Tap(*over->guide()->closeButton());
    m_driver.RunTurn();
    EXPECT_EQ(m_closed, 1);
    EXPECT_EQ(m_countInMemory, 0);
    EXPECT_EQ(m_countWhenClosed, 0);  // read back from the file
    EXPECT_EQ(over->guide(), nullptr);
    EXPECT_TRUE(m_root->view()->subviews().empty() ||
                std::find_if(m_root->view()->subviews().begin(), m_root->view()->subviews().end(),
                             [guideView](const auto& v) { return v.get() == guideView; }) ==
                    m_root->view()->subviews().end());

    // The next start reads 0: the guide is not offered again.
    EXPECT_EQ(ControllerCustomSetting().guideViewCount, 0);
}

TEST_F(GuidePagesTest, MissingPicturesAndButtonImageLeaveAWorkingGuide) {
    platform::Folders::SetResources(m_scratch.Path() + "/empty");  // an empty bundle
    ui::Image::ClearCache();
    ControllerCustomSetting settings;
    settings.guideViewCount = 2;
    ZavGuideViewController guide(settings, {375, 667});
    guide.view();
    ASSERT_EQ(guide.pictures().size(), 2u);
    EXPECT_EQ(guide.pictures()[0]->image(), nullptr);
    EXPECT_EQ(guide.closeButton()->frame().size, (ui::Size{0, 0}));
    EXPECT_EQ(guide.closeButton()->frame().origin, (ui::Point{375 + 187.5, 667 - 55}));
    guide.buttonPressed();  // no delegate: only the settings change
    EXPECT_EQ(settings.guideViewCount, 0);
}

TEST_F(GuidePagesTest, PicturesOfEachPage) {
    for (double scale : {1.0, 2.0})
        for (uint32_t scheme : {0u, 1u}) {
            UseSkin(scheme);
            ui::Image::SetScreenScale(scale);
            ui::Image::ClearCache();
            ui::TestDriver driver(ui::kScreen47Inch, scale);
            auto root = std::make_shared<ui::ViewController>();
            ui::ViewController::SetRootViewController(driver, root);
            ControllerCustomSetting settings;
            settings.guideViewCount = 3;
            auto over = GuidePagesOver::Show(*root, settings, [] {});
            driver.RunTurn();
            for (int page = 0; page < 3; ++page) {
                over->guide()->pager()->setContentOffset({page * 375.0, 0});
                driver.RunTurn();
                // The pictures are the same in every skin.
                const std::string path =
                    PictureFolder() + "/guide-page-" + std::to_string(page + 1) +
                    (scheme == 0 ? "-white@" : "-black@") + std::to_string(int(scale)) + "x.png";
                ui::Bitmap bitmap = driver.Render();
                EXPECT_TRUE(bitmap.SavePng(path)) << path;
                EXPECT_GT(bitmap.ColorAtPoint({10, 10}).a, 0.99) << path;
            }
            ui::ViewController::ClearRootViewController(driver);
        }
    ui::Image::SetScreenScale(2);
}

}  // namespace
