// What the settings sub-pages share: the bar dressing (the title label and
// the skin's back button that pops the page), the grouped table with its
// 20-point section header, and their colours, which are the skin's settings
// colours the settings page itself shows in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/color.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"

namespace settings {

// The skin's background behind the sub-pages' tables and section headers.
ui::Color FrameGrey();
// The skin's rows and the texts on them.
ui::Color CellBackColour();
ui::Color CellTextColour();

// The background of a settings page's view (the skin's, as FrameGrey).
ui::Color TableBackColour(core::ZAVCoreSDKDelegate& locator);
// The skin's colour of detail texts in settings tables.
ui::Color DetailTextColour(core::ZAVCoreSDKDelegate& locator);

// Sets the page's title (shown through the display conversion unless
// convert is false) and the skin's back button, which pops the page or runs
// onBack when given; returns the button so that a skin change can dress it
// again.
std::shared_ptr<ui::Button> DressSubPage(ui::ViewController& page,
                                         core::ZAVCoreSDKDelegate& locator,
                                         const std::string& title, bool convert = true,
                                         std::function<void()> onBack = nullptr);

// The page's table: it fills the page's view (which stands below the bar),
// on the skin's background, single-line separators in the skin's divider
// colour and no lines after the last row.
std::shared_ptr<ui::TableView> MakeSubPageTable(ui::View& root, ui::TableViewDataSource* source,
                                                ui::TableViewDelegate* delegate);

// A section header: a plain view of the height in the skin's background.
ui::ViewPtr GreyHeader(ui::TableView& table, double height);

// Pops the page from its navigation controller, animated.
void PopPage(ui::ViewController& page);

}  // namespace settings
