// The stock search screen: the search bar with its text field (the
// stock-code keyboard as the field's input view, physical keys going
// through the same keyboard), and the result list with its history title,
// security rows and clear-history row. What keys and rows do is the
// controller's; this screen shows its lists and forwards the input.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "custom_input_field.h"
#include "detail_page_chrome.h"
#include "search_routes.h"
#include "stock_search_controller.h"
#include "ui/image.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "zav_keyboard_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
}

namespace quotes {

class StockSearchScreen : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::TextFieldDelegate,
                          public ZavKeyBoardViewDelegate {
public:
    StockSearchScreen(core::ZAVCoreSDKDelegate& locator,
                      std::shared_ptr<StockSearchController> controller);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // A window resized while the search showed, or while it lay under a
    // page, gives it a new width: the bar, the field and the list follow.
    void viewDidLayoutSubviews() override;

    StockSearchController& controller() { return *m_controller; }
    ui::TableView* tableView() const { return m_tableView.get(); }
    CustomInputField* field() const { return m_input.get(); }

    // ui::TableViewDataSource / ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    // Up and Down pass over the title rows.
    bool canChooseRowByKeys(ui::TableView&, ui::IndexPath path) override;
    // Return with no row chosen by the keys opens the first result of the
    // query typed; with none listed (the history shows) it is the
    // keyboard's 确定: the field gives up the focus. (Up, Down and Return
    // with a row chosen are the list's; the field leaves them to it.)
    bool keyCommand(const ui::KeyEvent& key) override;

    // ui::TextFieldDelegate: in the trade mode's credit-sell state the
    // field taking the focus or being edited brings the holdings back.
    bool textFieldShouldBeginEditing(ui::TextField&) override;
    bool shouldChangeCharactersInRange(ui::TextField&, size_t location, size_t length,
                                       const std::string& text) override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;

    // ZavKeyBoardViewDelegate
    void ShowKeyValue(const std::string& text, uint8_t keyboardType) override;
    void DeleteWithKeyType(uint8_t keyboardType) override;
    void DidSelectKey(int16_t code, ZavKeyBoardView& keyboard) override;

    // The field gives up the focus (the keyboard goes away).
    void clearFocus();
    // Dismisses the screen when it was presented modally.
    void dissmisspop();
    void dissmisspop2() { dissmisspop(); }
    void back() { dissmisspop(); }
    // The security of the row under a point of the screen's view (a
    // preview by a firm press); kept in the history in the quote mode.
    std::optional<platform::Dictionary> GetGpInfoFrom3DTouch(ui::Point point);

private:
    // Places the bar, the field's frame, the field and the list in the
    // screen's width; the list's height is the view's at load, changed by
    // as much as the screen's height changed since.
    void PlaceViews();
    void Reload(bool toTop);
    // A picture of the trade resources in the skin in force, read from its
    // file once per skin (rows ask for it at every reload).
    ui::ImagePtr Picture(const std::string& name);
    void BuildSecurityRow(class SearchRowCell& cell, size_t row, const platform::Dictionary& entry);
    void BuildCreditTitle(class SearchRowCell& cell);
    void BuildCreditEntry(class SearchRowCell& cell, size_t row, const platform::Dictionary& entry);

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<StockSearchController> m_controller;
    std::shared_ptr<CustomInputField> m_input;
    std::shared_ptr<ZavKeyBoardView> m_keyboard;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::View> m_bar, m_fieldFrame;
    ui::Size m_placedFor;               // the screen last placed in
    ScreenFollowingFrame m_loadBounds;  // the view's bounds at load, followed
    std::map<std::pair<uint32_t, std::string>, ui::ImagePtr> m_pictures;
};

// The stock search as the pop-up the root screen lays over the window: the
// screen under the navigation bar's title "股票查询" and a back button.
class ZavSearchController : public StockSearchScreen {
public:
    ZavSearchController(core::ZAVCoreSDKDelegate& locator,
                        std::shared_ptr<StockSearchController> controller);

    void viewDidLoad() override;
    // The field has the focus whenever the search shows, so that keys
    // typed at a desk search at once.
    void viewDidAppear(bool animated) override;
    // Escape is the back button.
    bool keyCommand(const ui::KeyEvent& key) override;
    // Closes the pop-up as a whole through the root screen; pushed over
    // another page instead (the self-selected list's add entry), it goes
    // back to that page, which no root screen call would do.
    void buttonBack();
    // Opens a page the search's router made: pushed, animated, on the
    // search's own navigation controller (the pop-up's), with the tab bar
    // hidden, the field's keyboard gone; one page a tap: while a page
    // already lies over the search, another is dropped. A search outside
    // any navigation controller hands the page to `elsewhere`.
    void PushPage(std::shared_ptr<ui::ViewController> page, const ScreenPresenter& elsewhere);

private:
    core::ZAVCoreSDKDelegate& m_appDelegate;
};

// Registers the search screen under its key: each screen gets a controller
// whose page router opens screens through the same table, on the search's
// own navigation controller (`present` takes them when the search stands
// in none).
void RegisterSearchScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                          ScreenPresenter present);

}  // namespace quotes
