// The on-screen keypad of the quick-trade pop-up: two pages on a strip, the
// price page (number and function keys) and the amount page (position
// fractions beside the same keys). It types into the field being edited,
// slides to the page that fits it, fills the amount with a fraction of the
// maximum orderable quantity in whole trading units, and carries the
// order's confirm key.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "numeric_keyboard.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/scroll_view.h"
#include "ui/table_view.h"
#include "ui/text_field.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

// What the keypad reads of the order it serves.
struct QuickInputOrder {
    int32_t vtype = 1;                     // 1 buy, other sell
    uint64_t hostType = 0;                 // 0 ordinary, other credit
    int32_t sttype = 0;                    // 5 margin, 6 collateral
    std::string labelMaxNum;               // the maximum orderable quantity
    std::optional<std::string> m_strMSGS;  // shares in one trading unit
};

class ZavQuickInputView : public ui::View,
                          public ui::PhysicalKeyHandler,
                          public quotes::NumericKeyboardDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
public:
    // Tags of the pop-up's fields and of the function keys.
    static constexpr int kPriceFieldTag = 975;
    static constexpr int kAmountFieldTag = 1244;
    static constexpr int kBackspaceTag = 1234;
    static constexpr int kClearTag = 1235;
    static constexpr int kConfirmTag = 1236;

    // Builds the keys on a later turn of the main loop, so that the caller
    // sets the spacing, the locator, the order and the delegate first.
    explicit ZavQuickInputView(const ui::Rect& frame);
    ~ZavQuickInputView() override;
    std::string className() const override { return "ZavQuickInputView"; }

    std::vector<std::string> menulist{"全仓", "半仓", "1/3仓", "1/4仓", "1/5仓"};
    std::vector<std::string> numberArray{"1", "2", "3", "4",  "5", "6",
                                         "7", "8", "9", "00", "0", "."};
    std::vector<std::string> funcArray{"退格", "清空", "确认"};
    std::shared_ptr<QuickInputOrder> manager;
    core::ZAVCoreSDKDelegate* m_sdkdelegate = nullptr;
    double magin = 5;
    // Called when the confirm key is pressed; none is skipped.
    std::function<void()> sureBtnClick;
    // Called when the target's text may have changed; none is skipped.
    std::function<void()> valueDidChange;
    // At a desk, Escape with the keypad up: the pop-up it serves closes
    // (none set: the keypad closes as any field's).
    std::function<void()> closeRequested;

    // The desk's keys: Return is the confirm key, Escape the close; the
    // others type into the field as it does by itself.
    bool HandlePhysicalKey(const ui::KeyEvent& key) override;

    // The field the keys type into; slides to the price page for the price
    // field, to the amount page for the amount field.
    void setTarget(std::shared_ptr<ui::TextField> field);
    ui::TextField* target() const { return m_target.get(); }

    std::string getSureBtnText() const;
    // The share of the maximum quantity's text in whole trading units
    // (order::ShareOfMaximum) as text; none without a trading unit.
    std::optional<std::string> getAmountValueby(const std::string& maxNum, int32_t rate);

    // The numeric keyboard's calls, working on the field given.
    void numberKeyboardInput(ui::TextField* field, int64_t num) override;
    void numberKeyboardBackspace(ui::TextField* field) override;
    // The keypad has no other keyboard to change to.
    void changeKeyboardType(ui::TextField*) override {}

    void numBtnClick(const std::string& key);
    void funcBtnClick(int tag);
    // A row of the fraction list chosen.
    void SelectFraction(int row);

    ui::ScrollView* scrollView() const { return m_scroll.get(); }
    ui::TableView* myKeytable() const { return m_table.get(); }
    // The price page's confirm key.
    ui::Button* sureButton() const { return m_sure; }
    // The confirm title's left and right inset (credit accounts only).
    std::optional<double> sureTitleInset() const { return m_sureInset; }
    // Whether the keys are built yet.
    bool built() const { return m_built; }

    int numberOfRowsInSection(ui::TableView&, int) override { return int(menulist.size()); }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

    void layoutSubviews() override;

private:
    // Where a key (or the fractions' backdrop) stands: its page, column,
    // first row and the rows it covers (0: the whole page's height).
    struct KeyPlace {
        ui::View* view;
        int page, column, row, rows;
    };
    void BuildPages();
    void initViewbybtnWidth(double bw, int page, double x0);
    // A key's frame on the strip for a keypad of the width.
    ui::Rect KeyFrame(const KeyPlace& place, double width) const;
    ui::ImagePtr Skin(const char* name) const;
    void Changed() const {
        if (valueDidChange) valueDidChange();
    }

    std::shared_ptr<ui::ScrollView> m_scroll;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::TextField> m_target;
    ui::Button* m_sure = nullptr;
    std::optional<double> m_sureInset;
    bool m_built = false;
    std::vector<KeyPlace> m_places;
    // The width the keys stand for, and the page shown (0 price, 1 amount).
    double m_placedWidth = 0;
    int m_page = 0;
};

}  // namespace trade
