// The main tab bar: the top-level pages side by side, the selected one shown
// above a bar that the client draws itself (a pattern image, optional
// gradient effects and separators) with one tab per page (an icon used as
// a mask and tinted with the text colour, or a short text in its place, and
// a title under it).
//
//   AKTabBarController  holds the pages, shows the selected one, builds the
//                       tabs, hides the bar (sliding) while a page has
//                       pushed a screen that asks for it, and tells its
//                       delegate when the selected tab is tapped again
//   AKTabBarView        the controller's view: the content above the bar
//   AKTabBar            the bar: lays the tabs out 1 point apart and draws
//                       the background
//   AKTab               one tab, drawn from its page's answers
//
// Images are found by name through a loader (the pack's skin images of the
// "TabBar" group under the current skin first, then the bundle's). Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/color.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/view.h"
#include "ui/view_controller.h"

namespace shell {

class AKTab;
class AKTabBar;
class AKTabBarController;

// What a page tells its tab. A page controller that does not derive from
// this answers nothing; a navigation controller answers with its root page.
class AKTabPage {
public:
    virtual ~AKTabPage() = default;
    // The icon's image name ("" for none).
    virtual std::string tabImageName() const { return {}; }
    // The title under the icon.
    virtual std::string tabTitle() const { return {}; }
    // A short text drawn in the icon's place; nullopt when the page does
    // not answer this (the tab keeps what it had).
    virtual std::optional<std::string> tabImageTitle() const { return std::nullopt; }
};

struct AKTabAnswers {
    std::string imageName;
    std::string title;
    std::optional<std::string> imageTitle;
};
AKTabAnswers TabAnswersOf(ui::ViewController* page);

// Finds an image by name: a skin image or a bundle image.
using AKImageLoader = std::function<ui::ImagePtr(const std::string& name)>;
// The pack's image of the "TabBar" group under the current skin when there
// is one, else the bundle's image of that name. Kept per file.
ui::ImagePtr AKSkinImageNamed(const std::string& name);

class AKTabBarDelegate {
public:
    virtual ~AKTabBarDelegate() = default;
    virtual void tabBarDidSelectTabAtIndex(AKTabBar& bar, long index) = 0;
};

class AKTabBarControllerDelegate {
public:
    virtual ~AKTabBarControllerDelegate() = default;
    // The tab of the page already shown was tapped again.
    virtual void tabBarControllerDidTouchSelectTabAtIndex(AKTabBarController& controller,
                                                          long index) = 0;
};

class AKTab : public ui::Button {
public:
    explicit AKTab(const ui::Rect& frame = {});
    std::string className() const override { return "AKTab"; }
    std::string accessibilityText() const override { return tabTitle; }

    std::string tabImageWithName;
    std::string tabTitle;
    std::string tabImgTitle;
    std::optional<ui::Color> textColor;
    std::optional<ui::Color> selectedTextColor;
    // Two colours of the selected tab's gradient: the first at the foot.
    std::vector<ui::Color> tabSelectedColors;
    std::optional<ui::Color> edgeColor;
    double tabBarHeight = 0;
    // 0 until the first draw, which derives it from tabBarHeight.
    double minimumHeightToDisplayTitle = 0;
    bool titleIsHidden = false;
    bool drawTabEffect = true;
    // Handed on by the controller; no drawing reads them.
    std::string backgroundImageName;
    std::string selectedBackgroundImageName;
    std::vector<ui::Color> tabIconColors;
    std::vector<ui::Color> tabIconColorsSelected;
    bool glossyIsHidden = false;
    std::optional<ui::Color> strokeColor;
    AKImageLoader imageNamed;

    // Where the parts go in the tab's bounds. icon is the rectangle the
    // icon shows in (upright); title is empty when no title shows.
    struct Layout {
        bool showsTitle = false;
        ui::Rect container;
        ui::Rect content;
        ui::Rect title;
        ui::Rect iconArea;
        ui::Rect icon;
        double titleHeight = 0;
        double flip = 0;
    };
    // Fixes minimumHeightToDisplayTitle when it is still 0, as a draw does.
    Layout ComputeLayout();

    void drawRect(const ui::Rect& rect) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    // Redraws the tab (the new look replaces the old at once).
    void animateContentWithDuration(double seconds);

    static ui::Font TitleFont();
    static ui::Font ImageTitleFont();

private:
    ui::ImagePtr Load(const std::string& name) const;
    // The icon as a mask filled with a colour, kept per image and colour.
    ui::ImagePtr Tinted(const ui::ImagePtr& image, ui::Color color);

    struct TintKey {
        const ui::Image* image;
        ui::Color color;
    };
    static constexpr size_t kKeptTints = 4;
    std::vector<std::pair<TintKey, ui::ImagePtr>> m_tints;
    std::vector<ui::ImagePtr> m_tintSources;
};

class AKTabBar : public ui::View {
public:
    explicit AKTabBar(const ui::Rect& frame);
    std::string className() const override { return "AKTabBar"; }

    const std::vector<std::shared_ptr<AKTab>>& tabs() const { return m_tabs; }
    void setTabs(std::vector<std::shared_ptr<AKTab>> tabs);
    AKTab* selectedTab() const { return m_selected; }
    void setSelectedTab(AKTab* tab);
    // A tab's touch-up-inside: tells the delegate the tab's index.
    void tabSelected(AKTab& tab);

    // Not held.
    AKTabBarDelegate* delegate = nullptr;
    std::optional<ui::Color> edgeColor;
    // Two colours of the bar's gradient, top first.
    std::vector<ui::Color> tabColors;
    std::string backgroundImageName;
    bool drawTabEffect = true;
    AKImageLoader imageNamed;

    void layoutSubviews() override;
    void drawRect(const ui::Rect& rect) override;

    static constexpr const char* kNoisePattern = "AKTabBarController.bundle/noise-pattern";

private:
    std::vector<std::shared_ptr<AKTab>> m_tabs;
    AKTab* m_selected = nullptr;
};

class AKTabBarView : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "AKTabBarView"; }

    AKTabBar* tabBar() const { return m_tabBar.get(); }
    void setTabBar(std::shared_ptr<AKTabBar> bar);
    ui::View* contentView() const { return m_content.get(); }
    void setContentView(ui::ViewPtr content);
    bool isTabBarHidding() const { return m_hidding; }
    void setIsTabBarHidding(bool hidding) { m_hidding = hidding; }

    void layoutSubviews() override;

private:
    std::shared_ptr<AKTabBar> m_tabBar;
    // The bar's height as it was given: a window resized stretches the bar
    // with the container, and the layout gives it this height back.
    double m_barHeight = 0;
    ui::ViewPtr m_content;
    bool m_hidding = false;
};

class AKTabBarController : public ui::ViewController, public AKTabBarDelegate {
public:
    explicit AKTabBarController(unsigned tabBarHeight = 50);
    ~AKTabBarController() override;

    // Stores the pages and selects the first. An empty list shows nothing
    // and builds no tabs.
    void setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> pages);
    const std::vector<std::shared_ptr<ui::ViewController>>& viewControllers() const {
        return m_pages;
    }
    // A page that is not one of the controller's is ignored.
    void setSelectedViewController(ui::ViewController* page);
    ui::ViewController* selectedViewController() const { return m_selectedPage; }
    ui::ViewController* GetCurTabController() const { return m_selectedPage; }
    // Selects the page at the index (page and highlight); past the end:
    // nothing.
    void selectByIndex(size_t index);
    // Moves only the highlight to the tab of the page at the index.
    void selectTabByIndex(size_t index);
    // Refreshes the bar's image and each tab's answers and colours.
    void setTabNeedsDisplay();

    // side 0 slides to (or from) the right, any other side to the left.
    void showTabBar(int32_t side, bool animated);
    void hideTabBar(int32_t side, bool animated);
    bool isTabBarHide() const;

    AKTabBar* tabBar() const { return m_tabBar.get(); }
    AKTabBarView* tabBarView() const { return m_tabBarView.get(); }
    const std::vector<std::shared_ptr<AKTab>>& tabs() const;

    void tabBarDidSelectTabAtIndex(AKTabBar& bar, long index) override;
    // The report of a page's navigation controller before it shows a
    // screen: hides or shows the bar when exactly one of the previous top
    // screen and the coming one hides the bottom bar.
    void navigationControllerWillShow(ui::NavigationController& navigation,
                                      ui::ViewController& shown, bool animated);

    void loadView() override;

    unsigned tabBarHeight = 50;
    // Not held.
    AKTabBarControllerDelegate* tabDalegate = nullptr;
    double minimumHeightToDisplayTitle = 0;
    bool tabTitleIsHidden = false;
    std::vector<ui::Color> tabColors;
    std::vector<ui::Color> selectedTabColors;
    std::vector<ui::Color> iconColors;
    std::vector<ui::Color> selectedIconColors;
    std::optional<ui::Color> tabEdgeColor;
    std::optional<ui::Color> tabStrokeColor;
    bool iconGlossyIsHidden = false;
    std::string backgroundImageName;
    std::string selectedBackgroundImageName;
    std::optional<ui::Color> textColor;
    std::optional<ui::Color> selectedTextColor;
    bool drawTabEffect = true;
    // How tabs and the bar find images (AKSkinImageNamed by default).
    AKImageLoader imageNamed = AKSkinImageNamed;

    static constexpr double kSlideDuration = 0.35;

protected:
    std::vector<ui::ViewController*> VisibleChildren() const override;

private:
    void loadTabs();
    void ShowPage(ui::ViewController* page);
    long IndexOf(const ui::ViewController* page) const;
    // The remembered stack of a navigation controller (its current stack
    // the first time).
    std::vector<const ui::ViewController*>& RememberStack(
        const ui::NavigationController& navigation);

    std::vector<std::shared_ptr<ui::ViewController>> m_pages;
    ui::ViewController* m_selectedPage = nullptr;
    std::shared_ptr<AKTabBarView> m_tabBarView;
    std::shared_ptr<AKTabBar> m_tabBar;
    // The page stack of the last navigation report, per navigation
    // controller (the first report takes the stack as it stands).
    std::vector<std::pair<const ui::NavigationController*, std::vector<const ui::ViewController*>>>
        m_prevStacks;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Counts the bar's hides and shows: a slide's end acts only when no
    // later hide or show came after it (their ends may run in either order).
    std::shared_ptr<uint64_t> m_barMoves = std::make_shared<uint64_t>(0);
};

// The first two colours of a list, or none when it holds fewer.
std::vector<ui::Color> FirstTwoColours(const std::vector<ui::Color>& colours);

}  // namespace shell
