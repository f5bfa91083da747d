// The buy/sell screen of one exchange-traded security: the order form at
// the top left, the order book at the top right and the foot area (the
// positions and the small intraday chart) below them. It owns the order
// data manager of the security shown, made anew for every security and
// handed to all three; a tapped book level becomes the form's price and a
// tapped position the shown security.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "order_book_controller.h"
#include "order_foot_area.h"
#include "ui/view_controller.h"
#include "value/value.h"

class SessionMgrProtocol;
namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
}

namespace trade {

class OrderForm;
class StockOrderFormManager;
class TradeAccountRegistry;
class ZavAStockManager;

// The class-name key of the screen in the client's table of screens.
inline constexpr char kBuySellScreenKey[] = "ZavAStockMRMCViewController_V2";

class ZavAStockMRMCViewController_V2_Delegate {
public:
    virtual ~ZavAStockMRMCViewController_V2_Delegate() = default;
    virtual void showSearchController() = 0;
    virtual void SwitchTradeView(int menuId, const std::string& name, const std::string& param) = 0;
};

class ZavAStockMRMCViewController_V2 : public ui::ViewController,
                                       ZavPKViewControllerdelegate,
                                       ZavMRMCFootControllerdelegate {
public:
    explicit ZavAStockMRMCViewController_V2(core::ZAVCoreSDKDelegate* locator);
    ZavAStockMRMCViewController_V2(core::ZAVCoreSDKDelegate* locator,
                                   TradeAccountRegistry& registry);
    ~ZavAStockMRMCViewController_V2() override;

    // 1 buy, 2 sell.
    int32_t viewType = 1;
    // 5 margin, 6 collateral, 7 Hong Kong; handed to the manager.
    int32_t stockType = 0;
    uint64_t hostType = 0;
    double muneHeight = 0;
    ZavAStockMRMCViewController_V2_Delegate* delegate = nullptr;

    void viewDidLoad() override;
    // Lays the form out again when the screen changed size (a resized
    // window) since it was last laid out.
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // "code:market", or a code alone (market "71" for five characters,
    // else "-1").
    void SetGpInfo(const std::string& text);
    void SetGpInfo(const std::string& code, const std::string& market);
    // Shows the first security of the list ("ZQCODE", "ZQSETCODE", "ZQNAME").
    void OnTradeGp(const platform::Array& securities);
    void clickPKCell(double price) override;
    void bringCodeToMRMC(const platform::Dictionary& position) override;
    void cleandata();
    void cleanscreen() {}
    void KillTextFocus();
    // Asks again for the positions under the form.
    void RefreshPositions();

    const std::shared_ptr<ZavAStockManager>& manager() const { return m_manager; }
    const std::shared_ptr<StockOrderFormManager>& formManager() const { return m_formManager; }
    OrderForm* zavMRMCControlViewController() const { return m_form.get(); }
    ZavPKViewController* zavPKViewController() const { return m_book.get(); }
    ZavMRMCFootController* zavMRMCFootController() const { return m_foot.get(); }
    bool isNotificated() const { return m_notificated; }
    core::ZAVCoreSDKDelegate* locator() const { return m_locator; }

private:
    void Layout();
    // After an accepted order: the whole screen emptied, or the quantity.
    void AgreementSucceed();

    core::ZAVCoreSDKDelegate* m_locator;
    TradeAccountRegistry& m_registry;
    std::shared_ptr<ZavAStockManager> m_manager;
    std::shared_ptr<StockOrderFormManager> m_formManager;
    // The form's manager of the last accepted order, kept while the screen
    // shows no security: its placement owns the result alert on show.
    std::shared_ptr<StockOrderFormManager> m_placedFormManager;
    std::shared_ptr<OrderForm> m_form;
    // The screen's size when the form was last laid out.
    ui::Size m_laidOutFor;
    std::shared_ptr<ZavPKViewController> m_book;
    std::shared_ptr<ZavMRMCFootController> m_foot;
    bool m_notificated = false;
};

// Registers the screen: route parameters "viewType" (1 buy, 2 sell),
// "hostType", "stockType" and "code" (optional, "code" or "code:market").
void RegisterBuySellScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace trade
