// The tabbed screens through which the trade menu opens native trading:
// the trade home of one host type (its tabs are the layout's stock tool
// items for normal trading or credit tool items for credit trading: buy and
// sell tabs hold a buy/sell container, web tabs a trade page) and the tool
// page (the children of one tool item of the layout, each a screen of the
// order-entry factory).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scrolling_menu_page.h"
#include "trade_screen_services.h"
#include "trade_web_view.h"
#include "ui_layout_model.h"

namespace trade {

// What the trade home asks of a buy/sell container it holds; a container
// that implements it takes a security sent from outside in place and opens
// other functions through the home or menu.
class BuySellTarget {
public:
    virtual ~BuySellTarget() = default;
    // Not held.
    virtual void setMenuDelegate(TradeWebViewDelegate* delegate) = 0;
    // Opens the order screen for the code.
    virtual void OnSearchBuySell(uint32_t hostType, int32_t buysellflag,
                                 const std::string& code) = 0;
    // Shows the order screen in place of the search.
    virtual void showTradeVC() = 0;
    // Asks again for the positions the order screen offers (its tab shows).
    virtual void RefreshPositions() {}
};

class TradeHomeScreen : public shell::ZavScrollBaseViewController,
                        public shell::ZavScrollBaseVCDataSource,
                        public shell::ZavScrollBaseVCDelegate,
                        public TradeWebViewDelegate {
public:
    // The tabs are built at once; initItemID (may be empty) names the tab
    // to select 0.1 s after the screen has loaded.
    TradeHomeScreen(TradeScreenServices services, uint32_t hostType, const std::string& initItemID);
    ~TradeHomeScreen() override;

    void viewDidLoad() override;

    // The stock type given to buy/sell containers made from now on.
    void setStockType(uint32_t type) { m_stockType = type; }
    uint32_t stockType() const { return m_stockType; }
    uint32_t hostType() const { return m_nHostType; }
    const std::vector<shell::ZavItemPtr>& tabItems() const { return m_cfgArr; }
    const std::string& initItemTitle() const { return m_sInitItemTitle; }
    // The child screen made for an item ID, if any.
    ui::ViewControllerPtr childFor(const std::string& itemID) const;

    // Selects the buy (sell) tab and opens its order screen for the code.
    void GotoBuyVC(const std::string& code) { GotoTrade(code, 0); }
    void GotoSellVC(const std::string& code) { GotoTrade(code, 1); }
    void SelectTitle();

    // shell::ZavScrollBaseVCDataSource / Delegate
    std::shared_ptr<shell::ZavScrollBaseCell> scrollBaseVC(shell::ZavScrollBaseViewController&,
                                                           size_t index) override;
    void OnZavScrollBaseVCTabChange(shell::ZavScrollBaseViewController&, size_t index) override;
    void OnZavScrollBaseVCTabTouchit(shell::ZavScrollBaseViewController&, size_t index) override;
    // Opens a trade screen a page or container asks for (the host type
    // argument is not used: the home's own applies).
    void OnTradeMenu(int type, const std::string& name, const std::string& param,
                     unsigned hostType) override;

private:
    ui::ViewControllerPtr MakeChild(const shell::ZavItemPtr& item, const std::string& zqcode);
    void GotoTrade(const std::string& code, int32_t flag);
    void Push(ui::ViewControllerPtr screen);

    TradeScreenServices m_services;
    uint32_t m_nHostType;
    uint32_t m_stockType = 6;
    std::map<std::string, ui::ViewControllerPtr> m_VCDict;
    std::vector<shell::ZavItemPtr> m_cfgArr;
    std::string m_sInitItemTitle;
};

class TradeToolScreen : public shell::ZavScrollBaseViewController,
                        public shell::ZavScrollBaseVCDataSource,
                        public shell::ZavScrollBaseVCDelegate {
public:
    TradeToolScreen(TradeScreenServices services, uint32_t hostType, const std::string& toolItemID);

    void viewDidLoad() override;
    const shell::ZavItemPtr& toolItem() const { return m_toolItemInfo; }

    std::shared_ptr<shell::ZavScrollBaseCell> scrollBaseVC(shell::ZavScrollBaseViewController&,
                                                           size_t index) override;
    void OnZavScrollBaseVCTabChange(shell::ZavScrollBaseViewController&, size_t index) override;

private:
    TradeScreenServices m_services;
    uint32_t m_nHostType;
    std::map<std::string, ui::ViewControllerPtr> m_VCDict;
    shell::ZavItemPtr m_toolItemInfo;
};

// Ends any text editing in the window (the keyboard goes away).
void EndTradeEditing();

}  // namespace trade
