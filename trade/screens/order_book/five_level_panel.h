// A self-contained five-level bid/ask panel: it asks the quote server for
// the book of one security on its owner's session, on a timer, and shows
// 卖五..卖一 above a divider and 买一..买五 below it. After each answer it
// tells its delegate the change, the limit prices and the direction of the
// last price; after the first answer for a security it also hands on the
// best ask, the best bid, the previous close and the last price. A tap on a
// level passes the price text to the owner's block.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "order_book_level.h"
#include "runloop/run_loop.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "value/value.h"

class SessionMgrProtocol;
namespace core {
class ZAVCoreSDKDelegate;
class EGetData;
}  // namespace core
namespace quotes {
class TileReceiver;
}

namespace trade {

class ZavPKView_V2Delegate {
public:
    virtual ~ZavPKView_V2Delegate() = default;
    // "zf" change text, "zt"/"dt" limit prices, "upOrdown" last price above
    // the previous close.
    virtual void passPKInfoData(const platform::Dictionary&) {}
    // "SellP1", "BuyP1", "Close", "Now"; once per security.
    virtual void passPriceSellString(const platform::Dictionary&) {}
    virtual bool answersPassPriceSellString() const { return false; }
};

class ZavPKCell_V2 : public ui::TableViewCell {
public:
    ZavPKCell_V2();
    std::string className() const override { return "ZavPKCell_V2"; }
    ui::Label& label1() { return *m_label1; }
    ui::Label& label2() { return *m_label2; }
    ui::Label& label3() { return *m_label3; }
    // The price colour.
    void setButtonColor(ui::Color colour) {
        m_buttonColor = colour;
        m_label2->setTextColor(colour);
    }
    ui::Color buttonColor() const { return m_buttonColor; }

private:
    std::shared_ptr<ui::Label> m_label1, m_label2, m_label3;
    ui::Color m_buttonColor = ui::Color::Black();
};

class ZavPKView_V2 : public ui::View, ui::TableViewDataSource, ui::TableViewDelegate {
public:
    ZavPKView_V2(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator);
    ~ZavPKView_V2() override;
    std::string className() const override { return "ZavPKView_V2"; }

    void setViewBackgroudColor(ui::Color colour);
    void setCellBackgroundColor(ui::Color colour) { m_cellBackground = colour; }
    void setNumDigitsFormat(std::string format) { m_numDigitsFormat = std::move(format); }
    void setSessionType(int32_t type) { m_sessionType = type; }
    void setExchangeNameCode(int32_t market) { m_exchangeNameCode = market; }
    void setDelegate(ZavPKView_V2Delegate* delegate) { m_delegate = delegate; }
    void setNextViewBlock(std::function<void(const std::string&)> block) {
        m_nextViewBlock = std::move(block);
    }

    // The refresh timer, made paused.
    void cleanscreen();
    void changeStockCode(const std::string& code, bool startTimer);
    void changeStockCode(const std::string& code);
    void OnTradeGp(const platform::Array& securities);
    void managerTimer(bool on) { m_timerOn = on; }
    void wipeData();
    void cleandata();
    void sendAgreement(const std::string& code);
    void OnGetHQinfo(const platform::Value& answer, const platform::Value& param);
    void timerUpdate();
    void btnCellClicked(const std::string& price);
    void KillTextFocus() {}

    const std::string& stockCode() const { return m_stockCode; }
    const std::string& numDigitsFormat() const { return m_numDigitsFormat; }
    const OrderBookLevels& futuresTradeData() const { return m_levels; }
    float closePrice() const { return m_closePrice; }
    bool m_isUp() const { return m_up; }
    const std::shared_ptr<platform::Timer>& timer() const { return m_timer; }
    ui::TableView& table() const { return *m_table; }
    // Taps a row as a user would.
    void tapRow(int row);

    // Table.
    int numberOfRowsInSection(ui::TableView&, int) override { return 11; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return m_hCell; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

private:
    void FillCell(ZavPKCell_V2& cell, int row);
    void ZeroLevels();
    std::string Price(double value) const;
    std::string LimitPrice(const std::string& name, double close, bool up) const;
    ui::Color LabelTextColour() const;
    // What every row shares, worked out once per answer rather than per
    // row: colours, font size and the level names.
    void RefreshRowStyle();
    struct RowStyle {
        ui::Color text, up, down;
        double fontSize = 13;
        std::string names[11];
    } m_style;

    core::ZAVCoreSDKDelegate& m_locator;
    SessionMgrProtocol* m_session = nullptr;
    std::shared_ptr<core::EGetData> m_eGetData;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<quotes::TileReceiver> m_receiver;
    float m_width = 0, m_height = 0, m_hCell = 0;
    OrderBookLevels m_levels = MakeOrderBook();
    std::string m_stockCode;
    std::string m_oldStockCode;
    float m_closePrice = 0;
    bool m_up = false;
    bool m_timerOn = true;
    std::shared_ptr<platform::Timer> m_timer;
    std::string m_strNumberDigits;
    std::string m_numDigitsFormat = "%.2f";
    int32_t m_sessionType = 0;
    int32_t m_exchangeNameCode = 0;
    ui::Color m_viewBackground = ui::Color::White();
    ui::Color m_cellBackground = ui::Color::White();
    std::function<void(const std::string&)> m_nextViewBlock;
    ZavPKView_V2Delegate* m_delegate = nullptr;
};

}  // namespace trade
