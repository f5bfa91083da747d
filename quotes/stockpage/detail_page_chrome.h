// What the stock page's detail screens share: a navigation bar with a
// centred title and a back button, and the frame their content takes
// below it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/label.h"
#include "ui/view_controller.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace quotes {

// Puts a title label with `title` into the page's navigation item as its
// title view and a back button that runs `back` as its left item; answers
// the label, which FitDetailTitle sizes again after its text changes.
std::shared_ptr<ui::Label> SetDetailNavigation(ui::ViewController& page,
                                               core::ZAVCoreSDKDelegate& locator,
                                               const std::string& title,
                                               std::function<void()> back);
void FitDetailTitle(ui::Label& title);

// The page view's frame at y 0, less the navigation bar's 44 points and,
// on systems after 7.0, which draw the page under the status bar too, 20
// points more.
ui::Rect DetailContentFrame(const ui::View& pageView);

// A page's content frame, made when the page loaded for the screen then in
// force, that follows a screen of another size (a desk window resized to
// another class): as much wider and taller as the screen is now. The page
// sets its content to `Now()` whenever it lays out.
class ScreenFollowingFrame {
public:
    ScreenFollowingFrame() = default;
    explicit ScreenFollowingFrame(const ui::Rect& loaded);
    ui::Rect Now() const;

private:
    ui::Rect m_loaded;
    ui::Size m_screen;
};

}  // namespace quotes
