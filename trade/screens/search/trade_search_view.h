// What the two trade security pickers draw alike: the top bar with its
// search frame, the code field with the stock keyboard as its input view,
// the "进入" button, the list, and the name, code and add-to-self-selected
// parts of a security row. Colours are entries of the trade colour set of
// the skin in force; an entry the set lacks is clear.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "custom_input_field.h"
#include "ui/button.h"
#include "ui/table_view.h"
#include "ui/view.h"
#include "ui/view_controller.h"
#include "value/value.h"
#include "zav_keyboard_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

// The skin group of the trade core's pictures.
inline constexpr char kTradeResourceGroup[] = "ZavJyCoreV2_Resource";
// Tag of the first row's add-to-self-selected parts (plus the list index).
inline constexpr int kAddSelfSelectedTag = 20001;

// A colour of the trade colour set by entry name; clear when not configured.
ui::Color TradeSearchColour(core::ZAVCoreSDKDelegate& locator, const char* name);

// The parts of a picker's search area, built on `view`.
struct TradeSearchBar {
    std::shared_ptr<ui::View> topBar;
    std::shared_ptr<ui::Button> join;
    std::shared_ptr<quotes::CustomInputField> input;
    std::shared_ptr<quotes::ZavKeyBoardView> keyboard;
    std::shared_ptr<ui::TableView> table;
    // The screen's view the bar is built on.
    ui::View* root = nullptr;

    // Builds the bar, the button, the field (its placeholder as given) and
    // the list at (X, 44, W, listHeight).
    void Build(core::ZAVCoreSDKDelegate& locator, ui::View& view, const std::string& placeholder,
               double listHeight, quotes::ZavKeyBoardViewDelegate* keys);
    // Applies the colours again (a skin change).
    void ApplyScheme(core::ZAVCoreSDKDelegate& locator);
};

// The name of a row at (12, 1, W/4 - 12, 40), 11 points for names of six
// characters or more, with the Hong Kong mark after it for Hong Kong markets.
void AddNameLabel(core::ZAVCoreSDKDelegate& locator, ui::View& content,
                  const platform::Dictionary& entry, double width, bool hongKongMark);
// A label of the row in the code colour, "Effra" 14.
void AddCodeLabel(core::ZAVCoreSDKDelegate& locator, ui::View& content, const ui::Rect& frame,
                  const std::string& text, double size = 14);
// The add-to-self-selected tap area and picture at the row's right end when
// the entry is not in the self-selected list yet; `add` gets the tag.
void AddSelfSelectedButton(core::ZAVCoreSDKDelegate& locator, ui::View& content,
                           const platform::Dictionary& entry, double width, int tag,
                           std::function<void(int tag)> add);
// The back button of the other pushed screens, for a picker opened by
// itself (embedded in the buy/sell screen it has no bar).
void SetPushedBackButton(core::ZAVCoreSDKDelegate& locator, ui::ViewController& screen);
// Empties a cell for building anew.
ui::TableViewCellPtr FreshCell(ui::TableView& table);
// The title of a text through the display-text table.
std::string ShownText(std::string_view text);

}  // namespace trade
