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

}  // namespace quotes
