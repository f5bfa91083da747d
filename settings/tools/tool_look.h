// What the server tool's screens share: the bar's title and the small back
// button, the plain table on the warm grey without separators, the caption
// colour of the trade layer's colour set, the 1-point row line and the head
// rows' buttons.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"

namespace settings {

// The warm grey behind the tool's tables and spacer rows.
ui::Color ToolGrey();

// The bar's title and the back button (20 x 20,
// "navbar_back" / "navbar_back_p" on the skin's bar colour) running onBack.
std::shared_ptr<ui::Button> DressToolPage(ui::ViewController& page,
                                          core::ZAVCoreSDKDelegate* locator,
                                          const std::string& title, std::function<void()> onBack);

// The plain table filling the page's view (which stands below the bar).
std::shared_ptr<ui::TableView> MakeToolTable(ui::View& root, ui::TableViewDataSource* source,
                                             ui::TableViewDelegate* delegate);

// The captions' colour: "Grid_Up_Color" of the trade layer's colour set.
ui::Color CaptionColour(core::ZAVCoreSDKDelegate* locator);
// A named colour of that set, or the fallback.
ui::Color TradeColour(core::ZAVCoreSDKDelegate* locator, const char* name, ui::Color fallback);

// A row's white background and its 1-point grey line at y; a spacer row's
// grey background and line.
void DressToolRow(ui::TableViewCell& cell, double width, double lineY, bool spacer);

// A head row's button: the background picture ("bkok.png" or
// "bkcancel.png"), the title in the colour.
std::shared_ptr<ui::Button> ToolButton(const ui::Rect& frame, const std::string& title,
                                       const char* background, ui::Color titleColour,
                                       std::function<void()> action);

}  // namespace settings
