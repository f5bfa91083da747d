// The buy/sell container: the order screen of one side (buy or sell) with
// a security picker stacked under it. It starts on the order screen; the
// order screen's code field asks for the picker, and the security picked
// there (or sent from the trade home) goes back to the order screen. Both
// screens are kept for the container's life; only which one shows changes.
// Titled, it stands pushed on its own with the trade title view; untitled,
// it is a tab of the trade home.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "buy_sell_screen.h"
#include "trade_base_controller.h"
#include "trade_home_screen.h"
#include "trade_search_delegate.h"

namespace shell {
class ScreenRegistry;
}

namespace trade {

class TradeAccountRegistry;
class TradeSearchPicker;

class ZavBuySellViewController : public TradeBaseController,
                                 public BuySellTarget,
                                 public TradeSearchDelegate,
                                 public ZavAStockMRMCViewController_V2_Delegate {
public:
    // Neither is held beyond the screen; both must outlive it.
    ZavBuySellViewController(core::ZAVCoreSDKDelegate* locator, TradeAccountRegistry& registry);

    // Set before the view loads.
    uint32_t hostType = 0;
    uint32_t buysellflag = 0;  // 0 buy, 1 sell
    uint32_t stockType = 6;
    std::string zqcode;  // a security to open the order screen with

    void viewDidLoad() override;

    // Which screen shows.
    void showSearchVC();
    void showTradeVC() override;
    void RefreshPositions() override;

    // BuySellTarget
    void setMenuDelegate(TradeWebViewDelegate* delegate) override { m_menuDelegate = delegate; }
    void OnSearchBuySell(uint32_t hostType, int32_t buysellflag, const std::string& code) override;

    // TradeSearchDelegate: the picker's choice.
    void OnSearchBuySell(unsigned hostType, unsigned buysellflag,
                         const platform::Array& zqinfo) override;
    void OnSearchBuySellCode(unsigned hostType, unsigned buysellflag,
                             const std::string& code) override;
    void OnSearchBuySell1(const std::string& code) override;
    void OnSearchBuySell2(const platform::Array& zqinfo) override;

    // ZavAStockMRMCViewController_V2_Delegate
    void showSearchController() override { showSearchVC(); }
    void SwitchTradeView(int menuId, const std::string& name, const std::string& param) override;

    ZavAStockMRMCViewController_V2* tradeVC() const { return m_tradeVC.get(); }
    TradeSearchPicker* searchVC() const { return m_searchVC.get(); }
    bool showsSearch() const { return m_showsSearch; }

private:
    bool CreditBuyList() const;
    void EndEditing();
    // The order screen comes up with a security taken by `take`.
    template <class Take>
    void ShowTradeWith(const Take& take);

    TradeAccountRegistry& m_registry;
    TradeWebViewDelegate* m_menuDelegate = nullptr;
    std::shared_ptr<TradeSearchPicker> m_searchVC;
    std::shared_ptr<ZavAStockMRMCViewController_V2> m_tradeVC;
    bool m_showsSearch = false;
};

// Registers the container under kBuySellContainerKey: route parameters "hostType", "buysellflag" (0
// buy, 1 sell), "stockType" (6 when absent), "zqcode" and "title" (empty:
// a tab of the trade home).
void RegisterBuySellContainer(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                              TradeAccountRegistry& registry);

}  // namespace trade
