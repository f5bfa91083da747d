// The first-run guide: full-screen pictures side by side that the user
// swipes through, with a button on the last one that closes the guide for
// good. The number of pictures is the shell settings' guideViewCount;
// closing sets it to 0 and writes the settings before the delegate hears
// of it, so the guide shows again only when the settings carry a new count.
//
// Pictures are the bundle's PNG files named "<w>_<h>_<i>": the page's
// width and height in pixels at scale 2 (3 on a phone-class screen whose
// longer side is 736 points) and the picture's number from 1. In a desktop
// window whose height differs from the phone screen it stands for, a page
// without a picture of its own size shows that screen's picture, filling
// the page. A missing picture leaves its page empty.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client_ui_settings.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"

namespace shell {

class ZavGuideViewControllerDelegate {
public:
    virtual ~ZavGuideViewControllerDelegate() = default;
    // The close button was pressed (the settings are already written).
    virtual void CloseGuideViewController() = 0;
};

// A row of dots for the pages, the current one in its own colour.
class ZavPageControl : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "ZavPageControl"; }

    int numberOfPages = 0;
    int currentPage = 0;
    ui::Color pageIndicatorTintColor = ui::Color::FromWhite(1, 0.3);
    ui::Color currentPageIndicatorTintColor = ui::Color::White();

    void drawRect(const ui::Rect& rect) override;
    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;
};

class ZavGuideViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    // The view takes pageSize when it loads (the screen's when empty).
    explicit ZavGuideViewController(ControllerCustomSetting& settings, ui::Size pageSize = {});

    // Not held.
    ZavGuideViewControllerDelegate* delegate = nullptr;

    // The picture name of page i (from 1) for a page of w by h points.
    static std::string PictureName(double w, double h, int i);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void buttonPressed();
    void scrollViewDidScroll(ui::ScrollView& pager) override;
    // At a desk: Right and Left turn the pages as a swipe does, Return turns
    // to the next page and on the last presses the button. The guide covers
    // the screen, so nothing behind it hears keys.
    bool keyCommand(const ui::KeyEvent& key) override;
    bool blocksKeysBehind() const override { return true; }

    ui::ScrollView* pager() const { return m_pager.get(); }
    ui::Button* closeButton() const { return m_button.get(); }
    ZavPageControl* pageController() const { return m_pageControl.get(); }
    const std::vector<std::shared_ptr<ui::ImageView>>& pictures() const { return m_pictures; }

    static constexpr double kButtonBottom = 55;

private:
    // The pages, their pictures, the button and the dots for the view's
    // size, the page shown kept.
    void PlacePages();

    ControllerCustomSetting& m_settings;
    ui::Size m_pageSize;
    ui::Size m_placedFor;  // the size the pages were placed for
    std::shared_ptr<ui::ScrollView> m_pager;
    std::shared_ptr<ui::Button> m_button;
    std::shared_ptr<ZavPageControl> m_pageControl;
    std::vector<std::shared_ptr<ui::ImageView>> m_pictures;
};

// The guide laid over a screen (the launch screen at start-up): its view
// covers the screen's view until the close button is pressed; then it is
// taken away and onClosed runs. The guide itself goes on the next turn of
// the main run loop, after the button's touch has finished.
class GuidePagesOver : public ZavGuideViewControllerDelegate,
                       public std::enable_shared_from_this<GuidePagesOver> {
public:
    static std::shared_ptr<GuidePagesOver> Show(ui::ViewController& screen,
                                                ControllerCustomSetting& settings,
                                                std::function<void()> onClosed);
    ZavGuideViewController* guide() const { return m_guide.get(); }
    void CloseGuideViewController() override;

private:
    std::shared_ptr<ZavGuideViewController> m_guide;
    std::function<void()> m_onClosed;
};

}  // namespace shell
