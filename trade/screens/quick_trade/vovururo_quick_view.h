// The quick-trade pop-up: a panel that slides up from the bottom edge over
// the stock page so that the user can buy or sell the security shown
// without leaving the page. In its order modes it shows the limit prices
// (a tap takes one into the price), the orderable amount, the order's
// value, a price row and an amount row with steppers, and the quick input
// keypad as the fields' keyboard. Its other two modes show the cancel-order
// page or the positions list in the same panel.
//
// The pop-up owns its own order data manager, which polls the quote,
// works out the limit prices, the steps and the maximum quantity, and
// places the order. The confirm key checks the entries the way the order
// form does (a refusal says what is wrong and sends nothing), then shows
// the order in a confirmation box; only the box's confirm sends it, once.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "notify/notification_center.h"
#include "position_list_view.h"
#include "ui/attributed_text.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/key_commands.h"
#include "ui/label.h"
#include "ui/text_field.h"
#include "ui/view.h"
#include "value/value.h"
#include "zav_quick_input_view.h"
#include "zav_rising_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class StockOrderFormManager;
class TradeAccountRegistry;
class ZavAStockManager;

class VovUruroQuickView : public ui::View,
                          public ui::KeyCommandTarget,
                          public ui::TextFieldDelegate,
                          public quotes::ZavRisingViewDelegate,
                          public StockDisplayListViewDelegate {
public:
    // Tags of the controls (the keypad knows the amount field by its tag).
    enum Tag {
        kLimitUpTag = 1355,
        kLimitDownTag = 1455,
        kAmountLabelTag = 103,
        kPriceMinusTag = 1056,
        kPriceFieldTag = 975,
        kPricePlusTag = 1085,
        kAmountMinusTag = 1057,
        kAmountFieldTag = 1244,
        kAmountPlusTag = 1086,
        kConfirmBoxTag = 845,
        // The pop-up's own further controls.
        kCloseTag = 1360,
        kMoneyTag = 1361,
        kUpArrowTag = 1362,
        kDownArrowTag = 1363,
    };

    // A pop-up over the process's trade core unless a registry is given.
    VovUruroQuickView();
    explicit VovUruroQuickView(TradeAccountRegistry& registry);
    ~VovUruroQuickView() override;
    std::string className() const override { return "VovUruroQuickView"; }

    // ---- Settings, before initOnTradeGp ----
    void setM_sdkdelegate(core::ZAVCoreSDKDelegate* locator) { m_sdkdelegate = locator; }
    // The page router that hears "SDJYHIDE" when the pop-up hides.
    std::function<void(const platform::Dictionary&)> vcdelegate;
    uint64_t hostType = 0;  // 0 normal account, 1 credit account
    int32_t stockType = 0;  // 5 margin, 6 collateral, 7 Hong Kong; 0 the manager's choice
    int32_t viewType = 1;   // 1 buy, 2 sell, 3 cancel-order page, 4 positions
    // Makes the cancel-order page's view for mode 3 (the page path, the
    // host type); without it mode 3 shows an empty panel.
    std::function<ui::ViewPtr(const ui::Rect&, const std::string&, uint64_t)> makeWebContent;
    // A position tapped in mode 4 (its record: field number texts to values).
    std::function<void(const platform::Dictionary&)> positionChosen;

    // ---- What the creator calls ----
    // Prepares the pop-up for the first security of the list ("ZQCODE",
    // "ZQSETCODE"); later calls change nothing.
    void initOnTradeGp(const platform::Array& securities);
    // Puts the pop-up on the key window (unless one is there already) and
    // slides it up.
    void VovUruroQuickViewShow();
    // A price from the page's book, as it is.
    void setPrice(const std::string& price);
    // Tells the router, slides the pop-up away and cleans up.
    void VovUruroQuickViewHide();

    // ---- User actions and call-backs ----
    void quitBtnClick();
    // At a desk: Escape closes the pop-up (the page under it stays), Return
    // is its buy or sell, on to the confirmation.
    bool keyCommand(const ui::KeyEvent& key) override;
    void AddCutbuttonClick(int tag);
    void ZDLabelClick(bool limitUp);
    // The keypad's confirm key.
    void sureBtnClick();
    void valueDidChange() { changeNeedMoney(); }
    void Manager_ShuaXin();
    void Manager_GotData();

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldEndEditing(ui::TextField& field) override;
    bool respondsToClickedIndex() const override { return true; }
    bool respondsToDragSelect() const override { return true; }
    void clickedButtonAtIndex(quotes::ZavRisingView& box, int index) override;
    void dragSelect(quotes::ZavRisingView& box, const std::string& choice) override;
    void passCellData(const platform::Dictionary& record) override;

    // ---- Label texts, price steps and the order value ----
    ui::AttributedString getAttributedString(const std::string& value, int index) const;
    float getPrice(float price, bool add) const;
    void changeNeedMoney();
    void changeBuyAmount();

    // ---- State, for the host and tests ----
    const std::shared_ptr<ZavAStockManager>& manager() const { return m_manager; }
    StockOrderFormManager* formManager() const { return m_formManager.get(); }
    ui::Label* limitUpLabel() const { return m_ztLable; }
    ui::Label* limitDownLabel() const { return m_dtLable; }
    ui::Label* amountLabel() const { return m_kmLabel; }
    ui::Button* moneyButton() const { return m_moneyBtn; }
    ui::TextField* priceField() const { return m_priceField; }
    ui::TextField* amountField() const { return m_amountField; }
    ZavQuickInputView* keypad() const { return m_inputView.get(); }
    quotes::ZavRisingView* confirmBox() const { return m_box.get(); }
    quotes::ZavRisingView* refusal() const { return m_refusal.get(); }
    StockDisplayListView* positions() const { return m_positions.get(); }
    ui::View* webContent() const { return m_web.get(); }
    double viewHeight() const { return m_viewHeight; }
    double margin() const { return m_margin; }
    bool built() const { return m_ztLable != nullptr; }

    // The sizes for a screen (its longer side, and whether it is a pad):
    // the base sizes scaled by the screen class.
    struct Sizes {
        double itemFont = 12, margin = 10, textFont = 15, fieldHeight = 35, viewHeight = 270;
    };
    static Sizes SizesFor(double longSide, bool pad);

    // A window resized while the pop-up shows: its parts placed again.
    void layoutSubviews() override;

private:
    // vovururo_quick_view_layout.cpp: the parts built and placed.
    void initView();
    void BuildOrderPanel();
    void BuildRow(double x, bool price);
    void PlacePanel();
    // The limit labels and the up arrow, after the limit texts.
    void PlaceLimitLabels();
    // The pop-up's width: the screen's until it has a frame.
    double Width() const;
    void ShowOrderValueBadge(const std::string& title);
    ui::Rect OrderValueBadgeFrame(const ui::Rect& placed) const;
    void RefreshKeypadOrder();
    void textFieldAnimation(ui::View& field);
    void clickOK(const std::string& operation);
    void showDetaiinformby(const std::string& operation);
    void ShowRefusal(const std::string& message);
    void SendConfirmed();
    void SlideTo(double y, double duration, std::function<void()> done = {});
    void VovUruroQuickViewShowAgain();
    void cleanData();
    void resignKeyBoard();
    double TextWidth(const std::string& text) const;
    std::string OperationName() const;
    ui::ImagePtr Skin(const char* name) const;
    bool IsBuy() const;

    TradeAccountRegistry& m_registry;
    core::ZAVCoreSDKDelegate* m_sdkdelegate = nullptr;
    std::shared_ptr<ZavAStockManager> m_manager;
    std::shared_ptr<StockOrderFormManager> m_formManager;
    std::shared_ptr<QuickInputOrder> m_keypadOrder = std::make_shared<QuickInputOrder>();
    double m_itemFont = 12, m_margin = 10, m_textFont = 15, m_fieldHeight = 35, m_viewHeight = 270;
    std::string m_minMRChangePrice, m_minMQChangePrice, m_strMSGS;
    std::string m_zhangTNum = "0.00", m_dieTNum = "0.00";
    bool m_isfirstPrice = false;

    ui::ImageView* m_background = nullptr;
    // The width its parts were placed for.
    double m_placedWidth = 0;
    ui::Label* m_ztLable = nullptr;
    ui::Label* m_dtLable = nullptr;
    ui::ImageView* m_ztView = nullptr;
    ui::Label* m_kmLabel = nullptr;
    ui::Button* m_moneyBtn = nullptr;
    ui::TextField* m_priceField = nullptr;
    ui::TextField* m_amountField = nullptr;
    std::shared_ptr<ZavQuickInputView> m_inputView;
    std::shared_ptr<quotes::ZavRisingView> m_box;
    std::shared_ptr<quotes::ZavRisingView> m_refusal;
    std::shared_ptr<StockDisplayListView> m_positions;
    ui::ViewPtr m_web;
    platform::Observation m_quotes, m_data;
    int m_keyboardObserver = -1;
};

}  // namespace trade
