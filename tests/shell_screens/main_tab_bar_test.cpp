// The main tab bar on an off-screen host with a manual clock: the tabs'
// places and parts, the pages' answers, selection by tap and by index, the
// delegate's re-tap, the bar sliding away under a pushed screen, and what
// the bar and the tabs draw in each skin.
#include "main_tab_bar.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "skin_fixture.h"
#include "ui/navigation_controller.h"
#include "ui/recording_context.h"

namespace {

using shell::AKTab;
using shell::AKTabBar;
using shell::AKTabBarController;

class TabPage : public ui::ViewController, public shell::AKTabPage {
public:
    TabPage(std::string image, std::string title,
            std::optional<std::string> imageTitle = std::nullopt)
        : m_image(std::move(image)), m_imageTitle(std::move(imageTitle)) {
        setTitle(std::move(title));
    }
    std::string tabImageName() const override { return m_image; }
    std::string tabTitle() const override { return title(); }
    std::optional<std::string> tabImageTitle() const override { return m_imageTitle; }

    std::string m_image;
    std::optional<std::string> m_imageTitle;
};

class RecordingDelegate : public shell::AKTabBarControllerDelegate {
public:
    void tabBarControllerDidTouchSelectTabAtIndex(AKTabBarController&, long index) override {
        touched.push_back(index);
    }
    std::vector<long> touched;
};

std::shared_ptr<TabPage> Page(const std::string& image, const std::string& title) {
    return std::make_shared<TabPage>(image, title);
}

class MainTabBarTest : public ScreenFixture {
protected:
    // The frame's set-up of the bar: 50 points, the skin's background, the
    // effects off, the bottom bar's text colours.
    std::shared_ptr<AKTabBarController> Show(std::vector<std::shared_ptr<ui::ViewController>> pages,
                                             bool effects = false) {
        auto c = std::make_shared<AKTabBarController>(50);
        c->backgroundImageName = "tab_back_0.png";
        c->drawTabEffect = effects;
        c->tabDalegate = &m_delegate;
        c->textColor = kText;
        c->selectedTextColor = kSelected;
        c->setViewControllers(std::move(pages));
        ui::ViewController::SetRootViewController(m_driver, c);
        m_driver.RunTurn();
        return c;
    }
    void TearDown() override {
        ui::ViewController::ClearRootViewController(m_driver);
        ScreenFixture::TearDown();
    }

    // The draw calls of one view alone.
    static std::vector<ui::DrawCall> DrawOf(ui::View& view) {
        ui::RecordingContext ctx;
        ui::ScopedCurrentContext scope(&ctx);
        view.drawRect(view.bounds());
        return ctx.calls();
    }
    static std::vector<ui::DrawCall> Only(const std::vector<ui::DrawCall>& calls,
                                          ui::DrawCall::Kind kind) {
        std::vector<ui::DrawCall> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [kind](const ui::DrawCall& c) { return c.kind == kind; });
        return out;
    }

    const ui::Color kText = ui::Color::FromBytes(150, 150, 150);
    const ui::Color kSelected = ui::Color::FromBytes(230, 60, 50);
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    RecordingDelegate m_delegate;
};

TEST_F(MainTabBarTest, TabsAreOnePointApartWithTheLeftoverToTheFirst) {
    const struct {
        double width;
        size_t tabs;
        std::vector<double> xs, widths;
    } cases[] = {
        {320, 5, {0, 65, 129, 193, 257}, {64, 63, 63, 63, 63}},
        {375, 5, {0, 76, 151, 226, 301}, {75, 74, 74, 74, 74}},
        {375, 4, {0, 94, 188, 282}, {93, 93, 93, 93}},
        {375, 1, {0}, {375}},
        {100, 3, {0, 34, 68}, {33, 33, 32}},
    };
    for (const auto& c : cases) {
        AKTabBar bar(ui::Rect(0, 0, c.width, 50));
        std::vector<std::shared_ptr<AKTab>> tabs;
        for (size_t i = 0; i < c.tabs; ++i) tabs.push_back(ui::MakeView<AKTab>());
        bar.setTabs(tabs);
        bar.layoutSubviews();
        for (size_t i = 0; i < c.tabs; ++i) {
            EXPECT_EQ(tabs[i]->frame().x(), c.xs[i]) << c.width << "/" << c.tabs << " tab " << i;
            EXPECT_EQ(tabs[i]->frame().width(), c.widths[i])
                << c.width << "/" << c.tabs << " tab " << i;
            EXPECT_EQ(tabs[i]->superview(), &bar);
        }
        EXPECT_LE(tabs.back()->frame().MaxX(), c.width);
    }
}

TEST_F(MainTabBarTest, TabLayoutShowsOrHidesTheTitleAndFitsTheIcon) {
    // A 30 by 20 icon and a 20 by 40 one from a loader of our own.
    auto loader = [](const std::string& name) -> ui::ImagePtr {
        if (name == "wide") return ui::Image::Solid(ui::Color::Black(), {30, 20});
        if (name == "tall") return ui::Image::Solid(ui::Color::Black(), {20, 40});
        return nullptr;
    };
    auto tab = ui::MakeView<AKTab>(ui::Rect(0, 0, 64, 50));
    tab->imageNamed = loader;
    tab->tabBarHeight = 50;
    tab->tabTitle = "行情";
    tab->tabImageWithName = "wide";

    AKTab::Layout l = tab->ComputeLayout();
    EXPECT_EQ(tab->minimumHeightToDisplayTitle, 49);  // 51 >= 49: shown
    EXPECT_TRUE(l.showsTitle);
    EXPECT_EQ(l.container, ui::Rect(4, 6, 56, 40));
    EXPECT_GT(l.titleHeight, 0);
    EXPECT_DOUBLE_EQ(l.title.MaxY(), l.content.MaxY());
    EXPECT_DOUBLE_EQ(l.iconArea.height(), l.content.height() - (l.titleHeight + 2));

    // Without a title: no space kept; the wide icon is as wide as it is
    // high (20) and 13 high, centred in the tab.
    tab->titleIsHidden = true;
    l = tab->ComputeLayout();
    EXPECT_FALSE(l.showsTitle);
    EXPECT_TRUE(l.title.IsEmpty());
    EXPECT_EQ(l.content, ui::Rect(4, 11, 56, 30));
    EXPECT_EQ(l.icon.size, (ui::Size{20, 13}));
    EXPECT_EQ(l.icon.x(), 22);
    // Shown upright at the place the flipped drawing puts it.
    EXPECT_EQ(l.flip, 52);
    EXPECT_EQ(l.icon.y(), 52 - std::floor(26 - 6.5) - 13);

    tab->tabImageWithName = "tall";
    l = tab->ComputeLayout();
    EXPECT_EQ(l.icon.size, (ui::Size{20, 40}));  // side 40, width floor(0.5 * 40)

    // A bar too low for titles: the tab derives 49 only once.
    auto low = ui::MakeView<AKTab>(ui::Rect(0, 0, 64, 40));
    low->imageNamed = loader;
    low->tabBarHeight = 50;
    low->tabTitle = "行情";
    EXPECT_FALSE(low->ComputeLayout().showsTitle);

    // No icon: nothing to place, no division by nothing.
    tab->tabImageWithName = "missing";
    EXPECT_TRUE(tab->ComputeLayout().icon.IsEmpty());
}

TEST_F(MainTabBarTest, TabsTakeThePagesAnswersThroughNavigationControllers) {
    auto quotes = Page("tab_hq", "行情");
    auto watch = Page("tab_zxg", "自选");
    auto text = std::make_shared<TabPage>("", "资讯", std::string("新"));
    auto plain = std::make_shared<ui::ViewController>();
    auto c = Show({std::make_shared<ui::NavigationController>(quotes), watch, text, plain});

    ASSERT_EQ(c->tabs().size(), 4u);
    EXPECT_EQ(c->tabs()[0]->tabImageWithName, "tab_hq");
    EXPECT_EQ(c->tabs()[0]->tabTitle, "行情");
    EXPECT_EQ(c->tabs()[1]->tabTitle, "自选");
    EXPECT_EQ(c->tabs()[2]->tabImgTitle, "新");
    EXPECT_EQ(c->tabs()[3]->tabTitle, "");
    EXPECT_EQ(c->tabs()[0]->tabBarHeight, 50);
    EXPECT_EQ(c->tabs()[0]->textColor, kText);
    EXPECT_EQ(c->tabs()[0]->selectedTextColor, kSelected);
    EXPECT_TRUE(c->tabs()[0]->isSelected());
    EXPECT_EQ(c->selectedViewController(), c->viewControllers()[0].get());

    // The bar sits at the foot, the page above it.
    EXPECT_EQ(c->tabBar()->frame(), ui::Rect(0, 617, 375, 50));
    EXPECT_EQ(c->tabBarView()->contentView()->frame(), ui::Rect(0, 0, 375, 617));

    // The controller's title settings reach every tab.
    auto hidden = std::make_shared<AKTabBarController>(50);
    hidden->tabTitleIsHidden = true;
    hidden->minimumHeightToDisplayTitle = 30;
    hidden->setViewControllers({Page("tab_hq", "行情")});
    hidden->view();
    ASSERT_EQ(hidden->tabs().size(), 1u);
    EXPECT_TRUE(hidden->tabs()[0]->titleIsHidden);
    EXPECT_EQ(hidden->tabs()[0]->minimumHeightToDisplayTitle, 30);
    EXPECT_FALSE(hidden->tabs()[0]->ComputeLayout().showsTitle);

    // A refresh takes new answers and colours; the tabs stay the same.
    const AKTab* first = c->tabs()[0].get();
    watch->setTitle("我的自选");
    text->m_imageTitle = "热";
    c->textColor = ui::Color::White();
    c->backgroundImageName = "tab_back_1.png";
    c->setTabNeedsDisplay();
    EXPECT_EQ(c->tabs()[0].get(), first);
    EXPECT_EQ(c->tabs()[1]->tabTitle, "我的自选");
    EXPECT_EQ(c->tabs()[2]->tabImgTitle, "热");
    EXPECT_EQ(c->tabs()[1]->textColor, ui::Color::White());
    EXPECT_EQ(c->tabBar()->backgroundImageName, "tab_back_1.png");
}

TEST_F(MainTabBarTest, TappingSelectsAndTheReTapGoesToTheDelegate) {
    auto c = Show({Page("tab_hq", "行情"), Page("tab_zxg", "自选"), Page("tab_jy", "交易")});
    auto& pages = c->viewControllers();

    m_driver.Tap(*c->tabs()[2]);
    m_driver.RunTurn();
    EXPECT_EQ(c->selectedViewController(), pages[2].get());
    EXPECT_EQ(c->tabBar()->selectedTab(), c->tabs()[2].get());
    EXPECT_FALSE(c->tabs()[0]->isSelected());
    EXPECT_EQ(c->title(), "交易");
    EXPECT_EQ(c->tabBarView()->contentView(), pages[2]->view());
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_TRUE(m_delegate.touched.empty());

    // The selected tab again: only the delegate hears of it.
    m_driver.Tap(*c->tabs()[2]);
    m_driver.RunTurn();
    EXPECT_EQ(m_delegate.touched, std::vector<long>{2});
    EXPECT_EQ(c->selectedViewController(), pages[2].get());

    // The highlight alone; then page and highlight but not the title.
    c->selectTabByIndex(1);
    EXPECT_EQ(c->tabBar()->selectedTab(), c->tabs()[1].get());
    EXPECT_EQ(c->selectedViewController(), pages[2].get());
    c->selectByIndex(0);
    EXPECT_EQ(c->selectedViewController(), pages[0].get());
    EXPECT_EQ(c->GetCurTabController(), pages[0].get());
    EXPECT_EQ(c->tabBar()->selectedTab(), c->tabs()[0].get());
    EXPECT_EQ(c->title(), "交易");

    // Indexes past the end and pages of another controller change nothing.
    c->selectByIndex(3);
    c->selectTabByIndex(99);
    auto stranger = Page("", "x");
    c->setSelectedViewController(stranger.get());
    c->tabBarDidSelectTabAtIndex(*c->tabBar(), 7);
    c->tabBarDidSelectTabAtIndex(*c->tabBar(), -1);
    EXPECT_EQ(c->selectedViewController(), pages[0].get());
    EXPECT_EQ(c->tabBar()->selectedTab(), c->tabs()[0].get());
}

TEST_F(MainTabBarTest, NoPagesShowAnEmptyBar) {
    auto c = Show({});
    EXPECT_TRUE(c->tabs().empty());
    EXPECT_EQ(c->selectedViewController(), nullptr);
    c->selectByIndex(0);
    c->selectTabByIndex(0);
    c->setTabNeedsDisplay();
    EXPECT_FALSE(m_driver.Record()->calls().empty());

    // Pages given later build their tabs.
    c->setViewControllers({Page("tab_hq", "行情"), Page("tab_zxg", "自选")});
    m_driver.RunTurn();
    ASSERT_EQ(c->tabs().size(), 2u);
    EXPECT_TRUE(c->tabs()[0]->isSelected());
    EXPECT_EQ(c->selectedViewController(), c->viewControllers()[0].get());
}

TEST_F(MainTabBarTest, APushedScreenThatHidesTheBarSlidesItAway) {
    auto root = Page("tab_hq", "行情");
    auto nav = std::make_shared<ui::NavigationController>(root);
    auto c = Show({nav, Page("tab_zxg", "自选")});
    AKTabBar* bar = c->tabBar();
    ui::View* content = c->tabBarView()->contentView();

    // Animated push: full height at once, the bar slides out to the left.
    auto detail = Page("", "详情");
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, true);
    EXPECT_TRUE(c->isTabBarHide());
    EXPECT_EQ(content->frame().height(), 667);
    EXPECT_EQ(bar->transform(), ui::AffineTransform::Translation(-375, 0));
    EXPECT_FALSE(bar->isHidden());
    m_driver.AdvanceClock(349);
    EXPECT_FALSE(bar->isHidden());
    m_driver.AdvanceClock(1);
    m_driver.RunTurn();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(bar->transform().IsIdentity());

    // A second such screen over the first changes nothing.
    auto more = Page("", "更多");
    more->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(more, true);
    m_driver.AdvanceClock(400);
    EXPECT_TRUE(bar->isHidden());
    nav->popViewControllerAnimated(true);
    m_driver.AdvanceClock(400);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(c->isTabBarHide());

    // Back to the root: the bar comes in from the left; the content shrinks
    // only once the slide has ended.
    nav->popViewControllerAnimated(true);
    EXPECT_FALSE(bar->isHidden());
    m_driver.RunTurn();
    EXPECT_EQ(content->frame().height(), 667);
    EXPECT_TRUE(c->isTabBarHide());
    m_driver.AdvanceClock(350);
    m_driver.RunTurn();
    EXPECT_FALSE(c->isTabBarHide());
    EXPECT_TRUE(bar->transform().IsIdentity());
    EXPECT_EQ(content->frame().height(), 617);
    EXPECT_EQ(bar->frame().y(), 617);
}

TEST_F(MainTabBarTest, SlidesWithoutAnimationEndThroughTheSameSteps) {
    auto root = Page("tab_hq", "行情");
    auto nav = std::make_shared<ui::NavigationController>(root);
    auto c = Show({nav});
    ui::View* content = c->tabBarView()->contentView();

    auto detail = Page("", "详情");
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, false);
    EXPECT_EQ(content->frame().height(), 667);
    m_driver.RunTurn();
    EXPECT_TRUE(c->tabBar()->isHidden());

    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(c->isTabBarHide());
    m_driver.RunTurn();
    EXPECT_FALSE(c->isTabBarHide());
    EXPECT_EQ(content->frame().height(), 617);

    // A hide cut short by a show leaves the bar shown, not hidden over a
    // shrunk page.
    c->hideTabBar(1, true);
    m_driver.AdvanceClock(100);
    c->showTabBar(0, true);
    m_driver.AdvanceClock(400);
    m_driver.RunTurn();
    EXPECT_FALSE(c->tabBar()->isHidden());
    EXPECT_FALSE(c->isTabBarHide());
    EXPECT_EQ(content->frame().height(), 617);
}

TEST_F(MainTabBarTest, TabsDrawTheSkinsIconsTintedAndTheirTitles) {
    for (uint32_t scheme : {0u, 1u}) {
        SCOPED_TRACE(scheme);
        UseSkin(scheme);
        auto c = Show({Page("tab_hq", "行情"), Page("tab_zxg", "自选")});
        const std::string skin = scheme == 0 ? "/skin/white/TabBar/" : "/skin/black/TabBar/";

        // The selected tab: the "_sel" icon in the selected colour.
        auto selected = DrawOf(*c->tabs()[0]);
        auto images = Only(selected, ui::DrawCall::Kind::kImage);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NE(images[0].imageName.find(skin + "tab_hq_sel.png-tinted"), std::string::npos)
            << images[0].imageName;
        const ui::Image& icon = *images[0].image;
        // An opaque pixel of the star's middle and a clear corner.
        const ui::Color middle = icon.PixelAt(icon.PixelWidth() / 2, icon.PixelHeight() / 2);
        EXPECT_NEAR(middle.r, kSelected.r, 0.02);
        EXPECT_NEAR(middle.g, kSelected.g, 0.02);
        EXPECT_EQ(icon.PixelAt(0, 0).a, 0);
        auto texts = Only(selected, ui::DrawCall::Kind::kText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "行情");
        EXPECT_EQ(texts[0].font, AKTab::TitleFont());
        EXPECT_EQ(texts[0].state.textColor, kSelected);
        EXPECT_EQ(texts[0].alignment, ui::TextAlignment::kCenter);
        EXPECT_EQ(texts[0].mode, ui::LineBreakMode::kTruncateMiddle);
        // Effects off: no gradient, no edge line.
        EXPECT_TRUE(Only(selected, ui::DrawCall::Kind::kGradient).empty());

        // The other tab: its plain icon in the text colour.
        auto other = DrawOf(*c->tabs()[1]);
        images = Only(other, ui::DrawCall::Kind::kImage);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NE(images[0].imageName.find(skin + "tab_zxg.png-tinted"), std::string::npos);
        EXPECT_EQ(Only(other, ui::DrawCall::Kind::kText)[0].state.textColor, kText);

        // The bar: its skin background tiled over the dirty part.
        auto bar = DrawOf(*c->tabBar());
        images = Only(bar, ui::DrawCall::Kind::kImage);
        ASSERT_FALSE(images.empty());
        EXPECT_EQ(images[0].image->name(), "tab_back_0.png");
        EXPECT_EQ(images[0].image->scale(), 2);
        ui::ViewController::ClearRootViewController(m_driver);
    }
}

TEST_F(MainTabBarTest, AnImageTitleTakesTheIconsPlaceAndLiftsTheTitle) {
    auto withText = std::make_shared<TabPage>("tab_hq", "资讯", std::string("新"));
    auto c = Show({Page("tab_hq", "资讯"), withText});
    auto plain = Only(DrawOf(*c->tabs()[0]), ui::DrawCall::Kind::kText);
    auto calls = DrawOf(*c->tabs()[1]);
    EXPECT_TRUE(Only(calls, ui::DrawCall::Kind::kImage).empty());
    auto texts = Only(calls, ui::DrawCall::Kind::kText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "新");
    EXPECT_EQ(texts[0].font, AKTab::ImageTitleFont());
    EXPECT_EQ(texts[0].state.textColor, kText);
    EXPECT_EQ(texts[1].text, "资讯");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_DOUBLE_EQ(texts[1].userRect.y(), plain[0].userRect.y() - 4);

    // With the pack's stand-in icon the text takes its box; with no icon
    // at all it takes the icon area rather than vanishing.
    for (const char* image : {"tab_self", ""}) {
        withText->m_image = image;
        c->setTabNeedsDisplay();
        texts = Only(DrawOf(*c->tabs()[1]), ui::DrawCall::Kind::kText);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_GT(texts[0].userRect.height(), 10) << image;
    }
}

TEST_F(MainTabBarTest, EffectsDrawGradientsEdgesAndSeparators) {
    auto c = Show({Page("tab_hq", "行情"), Page("tab_zxg", "自选"), Page("tab_jy", "交易")}, true);
    c->backgroundImageName.clear();
    c->setTabNeedsDisplay();
    c->tabBar()->edgeColor = std::nullopt;
    auto bar = DrawOf(*c->tabBar());

    // No name: the built-in noise pattern.
    auto images = Only(bar, ui::DrawCall::Kind::kImage);
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images[0].image->name(), AKTabBar::kNoisePattern);
    auto gradients = Only(bar, ui::DrawCall::Kind::kGradient);
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_EQ(gradients[0].stops[0].color, ui::Color::FromWhite(0.9, 1));
    EXPECT_EQ(gradients[0].stops[1].color, ui::Color::FromWhite(0.2, 0.8));
    // The edge line, the light line under it and one separator a tab.
    auto rects = Only(bar, ui::DrawCall::Kind::kFillRect);
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0].userRect, ui::Rect(0, 0, 375, 1));
    EXPECT_EQ(rects[0].state.fillColor, ui::Color::FromWhite(0.1, 0.8));
    EXPECT_EQ(rects[1].userRect, ui::Rect(0, 1, 375, 1));
    EXPECT_EQ(rects[3].userRect, ui::Rect(c->tabs()[1]->frame().x() - 1, 0, 1, 50));

    // Given colours: the bar's first on top; the selected tab's first at
    // its foot.
    c->tabBar()->tabColors = {ui::Color::Red(), ui::Color::Blue()};
    gradients = Only(DrawOf(*c->tabBar()), ui::DrawCall::Kind::kGradient);
    EXPECT_EQ(gradients[0].stops[0].color, ui::Color::Red());
    c->tabs()[0]->tabSelectedColors = {ui::Color::Red(), ui::Color::Blue()};
    gradients = Only(DrawOf(*c->tabs()[0]), ui::DrawCall::Kind::kGradient);
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_EQ(gradients[0].stops[0].color, ui::Color::Blue());
    EXPECT_EQ(gradients[0].stops[1].color, ui::Color::Red());
    // One colour is not a gradient: the defaults stand.
    c->tabs()[0]->tabSelectedColors = {ui::Color::Red()};
    gradients = Only(DrawOf(*c->tabs()[0]), ui::DrawCall::Kind::kGradient);
    EXPECT_EQ(gradients[0].stops[0].color, ui::Color::FromWhite(0.2, 0.4));
    // Unselected tabs draw no gradient.
    EXPECT_TRUE(Only(DrawOf(*c->tabs()[1]), ui::DrawCall::Kind::kGradient).empty());
}

TEST_F(MainTabBarTest, PicturesOfTheBarInBothSkins) {
    for (double scale : {1.0, 2.0}) {
        for (uint32_t scheme : {0u, 1u}) {
            UseSkin(scheme);
            ui::Image::SetScreenScale(scale);
            ui::Image::ClearCache();
            ui::TestDriver driver(ui::kScreen47Inch, scale);
            auto c = std::make_shared<AKTabBarController>(50);
            c->backgroundImageName = scheme == 0 ? "tab_back_1.png" : "tab_back_0.png";
            c->drawTabEffect = false;
            c->textColor = scheme == 0 ? ui::Color::FromBytes(120, 120, 120)
                                       : ui::Color::FromBytes(170, 170, 170);
            c->selectedTextColor = ui::Color::FromBytes(230, 60, 50);
            c->setViewControllers(
                {Page("tab_hq", "行情"), Page("tab_zxg", "自选"), Page("tab_gl", "概览"),
                 Page("tab_jy", "交易"),
                 std::make_shared<TabPage>("tab_self", "更多", std::string("···"))});
            ui::ViewController::SetRootViewController(driver, c);
            driver.RunTurn();
            const std::string path = PictureFolder() + "/main-tab-bar-" +
                                     (scheme == 0 ? "white" : "black") + "@" +
                                     std::to_string(int(scale)) + "x.png";
            ui::Bitmap bitmap = driver.Render();
            EXPECT_TRUE(bitmap.SavePng(path)) << path;
            // The bar's background shows at its foot.
            const ui::Color foot = bitmap.ColorAtPoint({2, 665});
            EXPECT_EQ(foot.r < 0.5, scheme == 1) << path;
            ui::ViewController::ClearRootViewController(driver);
        }
    }
    ui::Image::SetScreenScale(2);
}

}  // namespace
