#include "buy_sell_container.h"

#include <cmath>

#include "credit_buy_search_screen.h"
#include "screen_registry.h"
#include "size_set.h"
#include "trade_account_registry.h"
#include "trade_code_search_screen.h"
#include "trade_display_settings.h"
#include "trade_screen_services.h"
#include "trade_web_view.h"

namespace trade {

namespace {

// Stock type of collateral orders and of the margin (short-sell) order
// kind on a credit account.
constexpr uint32_t kCollateralStockType = 6;
constexpr uint32_t kMarginStockType = 5;
constexpr uint32_t kHongKongStockType = 7;

double MenuBarHeight() { return core::ZavSizeSet::sharedInstance().GetSize("SCSCROLL", "Height"); }

}  // namespace

ZavBuySellViewController::ZavBuySellViewController(core::ZAVCoreSDKDelegate* locator,
                                                   TradeAccountRegistry& registry)
    : TradeBaseController(locator, nullptr), m_registry(registry) {}

bool ZavBuySellViewController::CreditBuyList() const {
    // On a credit account the buy side may be limited to the broker's list
    // of collateral securities.
    if (hostType != kCreditHostType || buysellflag != 0 || m_registry.isDBPSearchShowALL)
        return false;
    auto settings = VovUruroConfig_V2::sharedInstance(hostType);
    return settings && settings->isHiddenDBPtoRZ;
}

void ZavBuySellViewController::viewDidLoad() {
    TradeBaseController::viewDidLoad();
    ui::View& root = *view();
    const bool titled = !title().empty();
    if (titled)
        SetTradeTitleView(*this, sdkDelegate(), title(), ActiveAccountLine(&m_registry, hostType),
                          true);

    TradeSearchSettings search;
    search.hostType = hostType;
    search.buysellflag = buysellflag;
    search.menuHeight = titled ? 0 : std::floor(MenuBarHeight());
    const bool creditList = CreditBuyList();
    if (hostType == 0 && stockType == kHongKongStockType)
        search.stockType = 3;
    else if (hostType == kCreditHostType && creditList && stockType == kMarginStockType)
        search.stockType = 2;
    else if (hostType == kCreditHostType && creditList && stockType == kCollateralStockType)
        search.stockType = 1;
    core::ZAVCoreSDKDelegate* locator = sdkDelegate();
    if (locator != nullptr) {
        if (creditList) {
            auto picker = std::make_shared<CreditBuySearchScreen>(*locator, m_registry, search);
            picker->setOrderDelegate(this);
            m_searchVC = picker;
        } else {
            auto picker = std::make_shared<TradeCodeSearchScreen>(*locator, m_registry, search);
            picker->setOrderDelegate(this);
            m_searchVC = picker;
        }
        m_searchVC->view()->setFrame(root.bounds());
        root.addSubview(m_searchVC->viewPtr());
    }

    m_tradeVC = std::make_shared<ZavAStockMRMCViewController_V2>(locator, m_registry);
    if (titled) m_tradeVC->muneHeight = MenuBarHeight();
    m_tradeVC->hostType = hostType;
    m_tradeVC->delegate = this;
    m_tradeVC->viewType = buysellflag == 1 ? 2 : 1;
    m_tradeVC->view()->setFrame(root.bounds());
    root.addSubview(m_tradeVC->viewPtr());
    m_tradeVC->view()->setHidden(false);
    if (m_searchVC) m_searchVC->view()->setHidden(true);
    m_tradeVC->viewDidAppear(false);

    m_tradeVC->stockType = int32_t(stockType);
    m_tradeVC->SetGpInfo("");
    if (!zqcode.empty()) OnSearchBuySell(hostType, int32_t(buysellflag), zqcode);
}

void ZavBuySellViewController::EndEditing() {
    if (m_tradeVC) m_tradeVC->KillTextFocus();
    if (m_searchVC) m_searchVC->killtextfocus();
}

void ZavBuySellViewController::showSearchVC() {
    view();
    if (!m_searchVC) return;
    m_tradeVC->KillTextFocus();
    m_tradeVC->cleandata();
    m_tradeVC->cleanscreen();
    m_tradeVC->view()->setHidden(true);
    m_tradeVC->viewDidDisappear(false);
    m_searchVC->view()->setHidden(false);
    m_searchVC->viewDidAppear(false);
    m_searchVC->showKeyboard();
    m_showsSearch = true;
}

void ZavBuySellViewController::RefreshPositions() {
    if (m_tradeVC) m_tradeVC->RefreshPositions();
}

void ZavBuySellViewController::showTradeVC() {
    view();
    if (m_searchVC) m_searchVC->view()->setHidden(true);
    m_tradeVC->view()->setHidden(false);
    m_tradeVC->viewDidAppear(false);
    m_showsSearch = false;
}

template <class Take>
void ZavBuySellViewController::ShowTradeWith(const Take& take) {
    view();
    EndEditing();
    take(*m_tradeVC);
    showTradeVC();
}

void ZavBuySellViewController::OnSearchBuySell(uint32_t host, int32_t, const std::string& code) {
    ShowTradeWith([&](ZavAStockMRMCViewController_V2& trade) {
        if (host == kCreditHostType) trade.stockType = int32_t(kCollateralStockType);
        trade.SetGpInfo(code);
    });
}

void ZavBuySellViewController::OnSearchBuySell(unsigned, unsigned, const platform::Array& zqinfo) {
    ShowTradeWith([&](ZavAStockMRMCViewController_V2& trade) {
        if (hostType == kCreditHostType) trade.stockType = int32_t(kCollateralStockType);
        trade.OnTradeGp(zqinfo);
    });
}

void ZavBuySellViewController::OnSearchBuySellCode(unsigned host, unsigned flag,
                                                   const std::string& code) {
    OnSearchBuySell(uint32_t(host), int32_t(flag), code);
}

void ZavBuySellViewController::OnSearchBuySell1(const std::string& code) {
    ShowTradeWith([&](ZavAStockMRMCViewController_V2& trade) {
        trade.stockType = int32_t(kMarginStockType);
        trade.SetGpInfo(code);
    });
}

void ZavBuySellViewController::OnSearchBuySell2(const platform::Array& zqinfo) {
    ShowTradeWith([&](ZavAStockMRMCViewController_V2& trade) {
        trade.stockType = int32_t(kMarginStockType);
        trade.OnTradeGp(zqinfo);
    });
}

void ZavBuySellViewController::SwitchTradeView(int menuId, const std::string& name,
                                               const std::string& param) {
    // The host type goes with all bits set: the delegate's own applies.
    if (m_menuDelegate != nullptr) m_menuDelegate->OnTradeMenu(menuId, name, param, ~0u);
}

void RegisterBuySellContainer(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                              TradeAccountRegistry& registry) {
    core::ZAVCoreSDKDelegate* pLocator = &locator;
    TradeAccountRegistry* pRegistry = &registry;
    screens.Register(
        kBuySellContainerKey, [pLocator, pRegistry](const shell::ScreenRequest& request) {
            const platform::Dictionary& p = request.params;
            auto container = std::make_shared<ZavBuySellViewController>(pLocator, *pRegistry);
            const int64_t host = p["hostType"].IntegerValue();
            container->hostType = host < 0 ? 0u : uint32_t(host);
            container->buysellflag = p["buysellflag"].IntegerValue() == 1 ? 1u : 0u;
            if (const platform::Value* type = p.Find("stockType"))
                container->stockType = uint32_t(type->IntegerValue());
            container->zqcode = p["zqcode"].StringValue();
            const std::string title = p["title"].StringValue();
            if (!title.empty()) container->setTitle(title);
            return container;
        });
}

}  // namespace trade
