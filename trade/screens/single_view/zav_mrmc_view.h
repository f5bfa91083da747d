// The trade panel's one-view order form: a buy form (view type 1) or a sell
// form (view type 2) for one security on the classic trade layer. The left
// half is a seven-row table with a price stepper, a quantity stepper and the
// confirm button; the right half a four-by-three keypad typing the price.
//
// Given a code, the form asks for the security's price and steps (102), then
// the buy form for the available funds (1124) and the maximum buyable
// quantity (110), the sell form for the positions (1114). Confirming checks
// the price and quantity, asks the user, and sends a limit order (202).
// Every request is a key=value text sent through the classic trade data
// object, whose parsed replies come back to OnReceiveData.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parse_recv.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/table_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class EGetData;

class ZavMRMCView : public ui::View,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate,
                    public ui::AlertViewDelegate {
public:
    // The functions the form sends.
    static constexpr uint32_t kSecurityInfo = 102;
    static constexpr uint32_t kPositions = 1114;
    static constexpr uint32_t kFunds = 1124;
    static constexpr uint32_t kMaxQuantity = 110;
    static constexpr uint32_t kOrder = 202;

    // The form over the frame; the trade data object sends its requests and
    // the locator gives the key pictures (both may be null in tools).
    static std::shared_ptr<ZavMRMCView> Create(const ui::Rect& frame,
                                               std::shared_ptr<EGetData> data,
                                               core::ZAVCoreSDKDelegate* locator);
    ~ZavMRMCView() override;
    std::string className() const override { return "ZavMRMCView"; }

    // 1 buy form, 2 sell form.
    int32_t viewType() const { return m_viewType; }
    void setViewType(int32_t type);
    const ui::Color& viewBackgroudColor() const { return m_viewBackgroudColor; }
    // Also colours the view and its table at once.
    void setViewBackgroudColor(ui::Color colour);
    const ui::Color& lineColor() const { return m_lineColor; }
    void setLineColor(ui::Color colour);
    const ui::Color& btnOKClickedColor() const { return m_btnOKClickedColor; }
    void setBtnOKClickedColor(ui::Color colour) { m_btnOKClickedColor = colour; }

    // Sets the security: "code" or "code:market".
    void SetGpInfo(const std::string& text);
    // Sets the security of the first entry's "ZQCODE" (entries hold "ZQCODE",
    // "ZQSETCODE" and "ZQNAME").
    void OnTradeGp(const std::vector<std::map<std::string, std::string>>& list);
    void KillTextFocus() {}
    void cleandata() {}
    void cleanscreen() {}

    // A parsed reply of one of the form's functions; always true.
    bool OnReceiveData(int32_t nReqIndex, ParseRecv* parser);

    // The buttons' actions.
    void btnSubtractPriceClicked();
    void btnAddPriceClicked();
    void btnSubtractNumClicked();
    void btnAddNumClicked();
    void btnKeyboardClick(int tag);
    void btnOKClick();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    // What the form holds (for the panel and the tests).
    const std::string& code() const { return m_code; }
    int32_t exchangeNameCode() const { return m_exchangeNameCode; }
    const std::optional<std::string>& shareholderCode() const { return m_strGDDM; }
    const std::string& maxNum() const { return m_MaxNum; }
    int32_t maxPurchasingPower() const { return m_MaxPurchasingPower; }
    int32_t quantityStep() const { return m_GSNum; }
    // The price and quantity texts; empty until the table made their rows.
    std::string priceText() const { return m_labelPrice ? m_labelPrice->text() : std::string(); }
    std::string numText() const { return m_labelNum ? m_labelNum->text() : std::string(); }
    ui::Label* labelPrice() const { return m_labelPrice.get(); }
    ui::Label* labelNum() const { return m_labelNum.get(); }
    ui::TableView* table() const { return m_table.get(); }
    // The keypad key of a tag (1 to 12).
    ui::Button* keyWithTag(int tag) const;
    // The buttons of the table's rows, once made.
    ui::Button* priceMinus() const { return m_priceMinus; }
    ui::Button* pricePlus() const { return m_pricePlus; }
    ui::Button* numMinus() const { return m_numMinus; }
    ui::Button* numPlus() const { return m_numPlus; }
    ui::Button* okButton() const { return m_okButton; }
    // The confirmation the user is asked now; null when none waits.
    ui::AlertView* confirmation() const { return m_confirm.get(); }

    int numberOfRowsInSection(ui::TableView&, int) override { return 7; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void drawRect(const ui::Rect& rect) override;

private:
    explicit ZavMRMCView(const ui::Rect& frame);
    void Build(std::shared_ptr<EGetData> data, core::ZAVCoreSDKDelegate* locator);
    ui::ImagePtr Picture(const char* name) const;
    ui::Color NameColour() const;
    // A stepper row: the frame picture, minus, the label and plus.
    void AddStepper(ui::View& content, std::shared_ptr<ui::Label>& label, ui::Button*& minus,
                    ui::Button*& plus, void (ZavMRMCView::*down)(), void (ZavMRMCView::*up)());
    void SetPriceText(const std::string& text);
    void SetNumText(const std::string& text);
    void ShowNotice(const std::string& title, const std::string& message,
                    const std::string& button);
    // Functions 110 and 1124.
    void sendAgreement();
    void sendAgreementData(const std::string& code, const std::string& f130);
    void sendOrder();
    std::string ShareholderText() const { return m_strGDDM.value_or(std::string()); }

    class Replies;
    std::shared_ptr<Replies> m_replies;
    std::shared_ptr<EGetData> m_eGetData;
    core::ZAVCoreSDKDelegate* m_locator = nullptr;

    int32_t m_viewType = 1;
    ui::Color m_viewBackgroudColor = ui::Color::White();
    ui::Color m_lineColor = ui::Color::FromBytes(200, 200, 200);
    ui::Color m_btnOKClickedColor = ui::Color::FromBytes(228, 60, 50);

    std::shared_ptr<ui::TableView> m_table;
    std::vector<std::shared_ptr<ui::Button>> m_keys;  // by tag - 1
    std::map<int, ui::TableViewCellPtr> m_cells;
    std::shared_ptr<ui::Label> m_labelPrice, m_labelNum;
    ui::Button *m_priceMinus = nullptr, *m_pricePlus = nullptr;
    ui::Button *m_numMinus = nullptr, *m_numPlus = nullptr;
    ui::Button* m_okButton = nullptr;
    // The confirmation asked now; answers of another alert are not orders.
    std::shared_ptr<ui::AlertView> m_confirm;

    double width = 0, height = 0, hCell = 0, columnWidth = 0, rowHeight = 0;
    std::string m_code;
    std::string m_minMRChangePrice, m_minMQChangePrice;
    int32_t m_GSNum = 0;
    std::string m_MaxNum = "0";
    int32_t m_MaxPurchasingPower = 0;
    std::map<std::string, std::string> m_dicGDDM;
    std::optional<std::string> m_strGDDM;
    int32_t m_exchangeNameCode = 0;
    std::string priceWT;
};

}  // namespace trade
