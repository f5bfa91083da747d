// The order form of the buy/sell screen: the chosen security, the price
// type, price and quantity with steppers, a keypad with position
// fractions, the limit prices and the capacity line, and the order button
// with its checks, risk prompt and confirmation dialog.
//
// It serves A shares (normal and credit accounts), Hong Kong connect and
// bonds. It sends nothing itself: the order data manager of the security
// (set for each security the screen shows) makes every request, and tells
// the form about new data with the notices "Manager_ShuaXin" and
// "Manager_GotData".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "notify/notification_center.h"
#include "order_form_manager.h"
#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/attributed_text.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"
#include "zav_alert_view.h"
#include "zav_keyboard_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

// The broker's display settings the form follows.
struct OrderFormSettings {
    bool isShowRZKY = false;       // funds line on a margin buy
    bool isHiddenDBPtoRZ = false;  // the product on the order button, no product button
    order::RiskSettings risk;
    // Bond quantities counted in tens on the Shanghai or the Shenzhen exchange.
    int32_t bondScaleShanghai = 0;
    int32_t bondScaleShenzhen = 0;
};

// What the form asks of the screen that hosts it.
struct OrderFormHost {
    std::function<void()> showSearchController;
    // Opens another trade function (menu id, title, page).
    std::function<void(int, const std::string&, const std::string&)> switchTradeView;
};

class OrderForm : public ui::ViewController,
                  public ui::TextFieldDelegate,
                  public ui::ActionSheetDelegate,
                  public ui::AlertViewDelegate,
                  public quotes::ZavKeyBoardViewDelegate,
                  public quotes::ZavAlertViewDelegate {
public:
    // Tags of the form's views.
    enum Tag {
        kCodeTag = 1000,
        kNameTag = 1001,
        kPriceTypeTag = 101,
        kPriceMinusTag = 1002,
        kPricePlusTag = 1003,
        kPriceTickDownTag = 55,
        kPriceTickUpTag = 56,
        kPriceTag = 1000000,
        kChangeTag = 102,
        kLimitDownTag = 1007,
        kLimitUpTag = 1008,
        kRateTag = 1131,
        kQuantityMinusTag = 2002,
        kQuantityPlusTag = 2003,
        kUnitDownTag = 57,
        kUnitUpTag = 58,
        kQuantityTag = 1000001,
        kCapacityTag = 105,
        kFundsTag = 106,
        kOrderTag = 1006,
        kProductTag = 99,
        kCodeRowTag = 1100,
        kPriceRowTag = 1101,
        kQuantityRowTag = 1102,
        kPriceTypeIndicatorTag = 1103,
        kProductIndicatorTag = 1104,
    };
    // Tags of the risk alerts.
    static constexpr int kAgreementAlert = 1001;
    static constexpr int kRiskConfirmAlert = 1002;
    static constexpr int kBlockedAlert = 1004;

    explicit OrderForm(core::ZAVCoreSDKDelegate* locator);
    ~OrderForm() override;

    // ---- What the buy/sell screen calls ----
    void setHost(OrderFormHost host) { m_host = std::move(host); }
    void setSettings(const OrderFormSettings& settings) { m_settings = settings; }
    void setManager(std::shared_ptr<OrderFormManager> manager) { m_manager = std::move(manager); }
    OrderFormManager* manager() const { return m_manager.get(); }
    // Resets the entries and applies the market profile of the manager's security.
    void initData();
    // Observes the manager's notices until cleandata.
    void setNotification();
    // A price from the order book or a limit label.
    void setPricetext(double price);
    void resignkeyboard();
    // The height of the rows from the code row's top to the order button's
    // foot, with the sizes the form builds them with.
    static double RowsHeight();
    // After a successful order when the screen is wiped.
    void cleanScreen();
    void cleandata();

    // ---- Notice handlers ----
    void Manager_ShuaXin();
    void Manager_GotData();

    // ---- User actions ----
    void codeLabelTouch();
    void XjBtnClick();
    void XYBtnClick();
    void buttonClick(int tag);
    void label_Click(int tag);
    void BuyBtnClick();

    // The label text of a value by index (change, limits, capacity, rate).
    ui::AttributedString getAttributedString(const std::string& value, int index) const;
    // One price step up (with an operation) or down from a price.
    float getPrice(float price, bool add) const;
    // The quantity for a fraction of the maximum quantity (its text, as the
    // manager keeps it); nothing without a trading unit.
    std::optional<std::string> getAmountValueby(const std::string& maximum, int32_t divisor);
    // Asks the manager for a new maximum quantity.
    void sendAgreement();

    // ---- Order button flow ----
    bool checkTextfield();
    bool alertRiskInfo();
    void showDetaiinformby(const std::string& operation, const std::string& price);
    void btnTSRiskClick();

    // ---- Views, for the host and tests ----
    ui::Label* codeField() const { return m_code; }
    ui::Label* nameLabel() const { return m_name; }
    ui::Button* priceTypeButton() const { return m_priceType; }
    ui::TextField* priceField() const { return m_price; }
    ui::TextField* quantityField() const { return m_quantity; }
    ui::Label* changeLabel() const { return m_change; }
    ui::Label* limitDownLabel() const { return m_limitDown; }
    ui::Label* limitUpLabel() const { return m_limitUp; }
    ui::Label* rateLabel() const { return m_rate; }
    ui::Label* capacityLabel() const { return m_capacity; }
    ui::Label* fundsLabel() const { return m_funds; }
    ui::Button* orderButton() const { return m_order; }
    ui::Button* productButton() const { return m_product; }
    quotes::ZavKeyBoardView* keypad() const { return m_keypad.get(); }
    ui::ActionSheet* priceTypeSheet() const { return m_priceTypeSheet.get(); }
    ui::ActionSheet* productSheet() const { return m_productSheet.get(); }
    quotes::ZavAlertView* confirmation() const { return m_alert.get(); }
    // The last refusal or notice the form showed, and the risk alert.
    quotes::ZavAlertView* notice() const { return m_notice.get(); }
    ui::AlertView* riskAlert() const { return m_riskAlert.get(); }
    const std::string& limitDownText() const { return m_dieTNum; }
    const std::string& limitUpText() const { return m_zhangTNum; }

    // ---- Platform hooks ----
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool shouldChangeCharactersInRange(ui::TextField& field, size_t location, size_t length,
                                       const std::string& replacement) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void ShowKeyValue(const std::string& text, uint8_t keyboardType) override;
    void DeleteWithKeyType(uint8_t keyboardType) override;
    void DidSelectKey(int16_t code, quotes::ZavKeyBoardView& keyboard) override;
    bool respondsToSureClick() const override { return true; }
    bool respondsToDragSelect() const override { return true; }
    void ZavAlertSureBtnClick() override;
    void dragSelect(quotes::ZavAlertView& alert, const std::string& choice) override;

private:
    // Building the view tree once (its own file).
    void BuildViews();
    void BuildKeypad(double width);
    void ApplySideBackgrounds();
    // The market profile parts of initData.
    void ApplyMarketRow();
    void ApplySideRow();
    void ApplyCreditAccount();
    void BuildPriceTypeSheet();
    void ApplyPriceType(int index);
    void ApplyProduct(int index);
    void ShowNotice(const std::string& title, const std::string& message,
                    const std::string& button);
    void Pulse(ui::View& view);
    std::string PriceTextForOrder() const;
    bool IsAShare() const;
    bool IsHongKong() const;
    bool IsBond() const;
    bool IsBuy() const;
    ui::ImagePtr Skin(const std::string& name) const;
    void SetStepper(ui::Button* button, const std::string& image, bool plus);
    void SetLabel(ui::Label* label, const std::string& value, int index);
    void SetQuantity(const std::string& text);

    core::ZAVCoreSDKDelegate* m_locator;
    std::shared_ptr<OrderFormManager> m_manager;
    OrderFormHost m_host;
    OrderFormSettings m_settings;

    int m_GPType = 0;
    bool m_firstPrice = false;
    std::string m_minMRChangePrice, m_minMQChangePrice, m_strMSGS;
    std::string m_ZFNum = "0.00", m_dieTNum = "0.00", m_zhangTNum = "0.00";
    std::string m_KMNum = "0", m_KYNum = "0";
    double m_LFONT = 12, m_CFONT = 16, m_BFONT = 18;
    std::vector<std::string> m_customXY;
    bool m_observing = false;

    ui::Label* m_code = nullptr;
    ui::Label* m_name = nullptr;
    ui::Button* m_priceType = nullptr;
    ui::Button* m_priceTypeIndicator = nullptr;
    ui::Button* m_priceMinus = nullptr;
    ui::Button* m_pricePlus = nullptr;
    ui::Label* m_priceTickDown = nullptr;
    ui::Label* m_priceTickUp = nullptr;
    ui::TextField* m_price = nullptr;
    ui::Label* m_change = nullptr;
    ui::Label* m_limitDown = nullptr;
    ui::Label* m_limitUp = nullptr;
    ui::Label* m_rate = nullptr;
    ui::Button* m_quantityMinus = nullptr;
    ui::Button* m_quantityPlus = nullptr;
    ui::Label* m_unitDown = nullptr;
    ui::Label* m_unitUp = nullptr;
    ui::TextField* m_quantity = nullptr;
    ui::Label* m_capacity = nullptr;
    ui::Label* m_funds = nullptr;
    ui::Button* m_order = nullptr;
    ui::Button* m_product = nullptr;
    ui::ImageView* m_codeRow = nullptr;
    ui::ImageView* m_priceRow = nullptr;
    ui::ImageView* m_quantityRow = nullptr;
    std::shared_ptr<quotes::ZavKeyBoardView> m_keypad;
    std::shared_ptr<ui::ActionSheet> m_priceTypeSheet;
    std::shared_ptr<ui::ActionSheet> m_productSheet;
    std::shared_ptr<quotes::ZavAlertView> m_alert;
    // The price type and price the confirmation shows: the confirmed order
    // goes out with these, whatever a refresh changed behind the dialog.
    struct ShownOrder {
        std::string priceWT;
        std::string price;
    } m_shown;
    std::shared_ptr<quotes::ZavAlertView> m_notice;
    std::shared_ptr<ui::AlertView> m_riskAlert;
};

}  // namespace trade
