#include "quick_trade_router.h"

#include <cstdlib>

#include "gg_trade_controller.h"
#include "screen_registry.h"
#include "trade_account_registry.h"
#include "trade_display_settings.h"
#include "trade_hand_over.h"
#include "trade_menu_actions.h"
#include "trade_web_view.h"
#include "ui/navigation_controller.h"
#include "vovururo_quick_view.h"
#include "vovururo_tabbar_view.h"
#include "zav_core_sdk_delegate.h"
#include "zav_qs_cfg.h"
#include "zav_vc_protocol.h"

namespace trade {

namespace {

// The trade bar on the page: its requests go to the page's router.
class RoutedTradeBar : public VovUruroTabbarView, public shell::ZavVCProtocol {
public:
    RoutedTradeBar(core::ZAVCoreSDKDelegate* locator, const platform::Dictionary& secu,
                   bool supportsCredit, std::function<void(const platform::Dictionary&)> router)
        : VovUruroTabbarView(locator, secu, supportsCredit), m_router(std::move(router)) {
        setVcdelegate(this);
    }
    void OnPushVC(const platform::Value& message) override {
        if (m_router && message.IsDictionary()) m_router(message.Dict());
    }

private:
    std::function<void(const platform::Dictionary&)> m_router;
};

class QuickTradeBarMaker : public quotes::StockPageTradeBarMaker {
public:
    explicit QuickTradeBarMaker(core::ZAVCoreSDKDelegate* locator) : m_locator(locator) {}
    ui::ViewPtr MakeTradeBar(const platform::Dictionary& secu,
                             std::function<void(const platform::Dictionary&)> router) override {
        auto settings = VovUruroConfig_V2::sharedInstance(0);
        const bool credit = settings ? settings->isSDJYSupportRZ : false;
        return std::make_shared<RoutedTradeBar>(m_locator, secu, credit, std::move(router));
    }

private:
    core::ZAVCoreSDKDelegate* m_locator;
};

// The trade view that takes the page's security from its trade buttons:
// the buy/sell screens of the trade menu, pushed on the trade tab.
class QuickTradeViewSwitcher : public quotes::TradeViewSwitcher {
public:
    explicit QuickTradeViewSwitcher(TradeScreenServices services)
        : m_services(std::move(services)) {}
    void SwitchTradeView(int, const std::string& code, const std::string& page) override {
        if (!m_services.locator) return;
        ui::ViewControllerPtr screen;
        if (page == "TM_GGTRADE_CD") {
            // Cancelling: the trade panel on its order list.
            if (!m_services.screens) return;
            shell::ScreenRequest request;
            request.key = kGGTradeScreenKey;
            request.params = {{"code", code}, {"page", int64_t(ZavGGTradeController::kCancel)}};
            screen = m_services.screens->Make(request);
        } else if (const std::optional<BuySellRequest> request = ContainerForCode(page, code, 0)) {
            screen = MakeBuySellContainer(m_services, *request);
        }
        if (!screen) return;
        // The page has switched to the trade tab before it hands over.
        if (auto nav = m_services.locator->GetCurTabController())
            nav->pushViewController(std::move(screen), true);
    }

private:
    TradeScreenServices m_services;
};

std::shared_ptr<quotes::StockPageTradeHost> PageOf(const platform::Value& info) {
    return std::dynamic_pointer_cast<quotes::StockPageTradeHost>(info.ObjectRef());
}

}  // namespace

std::optional<QuickTradeCodes> QuickTradeCodesFor(const std::string& type) {
    struct Row {
        const char* type;
        QuickTradeCodes codes;
    };
    static const Row rows[] = {
        {"SDPTMR", {0, 0, 1, false}},
        {"SDPTMC", {0, 0, 2, false}},
        {"SDMRDBP", {1, 6, 1, false}},
        {"SDMCDBP", {1, 6, 2, false}},
        {"SDMRRZ", {1, 5, 1, false}},
        {"SDMCRZ", {1, 5, 2, false}},
        {"SDPTCD", {0, 0, 3, true}},
        {"SDPTCC", {0, 0, 4, true}},
        {"SDXYCD", {1, 0, 3, true}},
        {"SDXYCC", {1, 0, 4, true}},
        // The trade bar's requests open the pop-up's pages on the normal
        // account; a query shows the order list.
        {"Trade_Buy", {0, 0, 1, false}},
        {"Trade_Sell", {0, 0, 2, false}},
        {"Trade_Cd", {0, 0, 3, false}},
        {"Trade_Cx", {0, 0, 3, false}},
        {"Trade_Cc", {0, 0, 4, false}},
    };
    for (const Row& row : rows)
        if (type == row.type) return row.codes;
    return std::nullopt;
}

QuickTradeRouter::QuickTradeRouter(Options options) : m_options(std::move(options)) {
    auto& centre = platform::NotificationCenter::Default();
    m_requests = centre.AddObserver(this, quotes::kStockPageTradeNotice,
                                    [this](const platform::Notification& n) {
                                        if (n.object.IsDictionary())
                                            OnRequest(n.object.Dict(), PageOf(n.userInfo));
                                    });
    m_hides = centre.AddObserver(
        this, quotes::kStockPageTradeHideNotice,
        [this](const platform::Notification& n) { OnPageLeft(PageOf(n.userInfo)); });
}

QuickTradeRouter::~QuickTradeRouter() = default;

void QuickTradeRouter::OnRequest(const platform::Dictionary& message,
                                 const std::shared_ptr<quotes::StockPageTradeHost>& page) {
    const std::string type = message["MSGTYPE"].StringValue();
    if (type == "GGMMP_PRICE") {
        // A tapped level's price, unless empty or negative.
        const std::string price = message["WTJG"].StringValue();
        if (price.empty() || std::strtod(price.c_str(), nullptr) < 0 || !m_qView) return;
        m_qView->setPrice(price);
        return;
    }
    const std::optional<QuickTradeCodes> codes = QuickTradeCodesFor(type);
    if (!codes) return;
    // Each request replaces the pop-up (a shown one goes first).
    if (m_qView && m_qView->superview()) m_qView->VovUruroQuickViewHide();
    m_qView.reset();
    m_page = page;
    // The gate: phone binding, the trade lock, a logged-in account.
    if (m_options.gate) {
        if (shell::TradeHandOver* gate = m_options.gate())
            if (gate->GotoTradeLogin(codes->hostType)) return;
    }
    if (codes->pushesPage) {
        if (codes->viewType == 3) {
            PushPage(codes->hostType == 1 ? "jyhtml/works/xy_query/cd.html" : "jyhtml/cd.html",
                     "撤单", codes->hostType);
        } else {
            std::string path = "jyhtml/cc.html";
            if (m_options.brokerSetting) {
                const std::string set =
                    m_options.brokerSetting("HQ", codes->hostType == 1 ? "HQGGCC_XY" : "HQGGCC_PT");
                if (!set.empty()) path = set;
            }
            PushPage(path, "持仓", codes->hostType);
        }
        return;
    }
    // The trade bar's requests carry the security as "ZQDM".
    platform::Dictionary secu = message;
    if (!secu.Contains("ZQCODE")) secu.Set("ZQCODE", message["ZQDM"]);
    ShowPopup(secu, *codes);
}

void QuickTradeRouter::ShowPopup(const platform::Dictionary& secu, const QuickTradeCodes& codes) {
    TradeAccountRegistry* registry = m_options.services.registry;
    m_qView = registry ? std::make_shared<VovUruroQuickView>(*registry)
                       : std::make_shared<VovUruroQuickView>();
    VovUruroQuickView& q = *m_qView;
    q.setM_sdkdelegate(m_options.services.locator);
    std::weak_ptr<quotes::StockPageTradeHost> weakPage = m_page;
    q.vcdelegate = [weakPage](const platform::Dictionary& message) {
        if (auto page = weakPage.lock()) page->OnPushVC(message);
    };
    q.hostType = codes.hostType;
    if (codes.stockType != 0) q.stockType = codes.stockType;
    q.viewType = codes.viewType;
    const std::string root = m_options.webAppRoot;
    core::ZAVCoreSDKDelegate* locator = m_options.services.locator;
    WebTradeAccounts* accounts = m_options.webAccounts;
    q.makeWebContent = [root, locator, accounts](const ui::Rect& frame, const std::string& path,
                                                 uint64_t hostType) -> ui::ViewPtr {
        if (root.empty()) return nullptr;
        auto web = std::make_shared<TradeWebView>(frame, locator, root, accounts);
        web->setHostType(unsigned(hostType));
        web->LoadPage(path, locator && locator->GetColorStyle() == 1);
        return web;
    };
    q.positionChosen = [this, host = codes.hostType](const platform::Dictionary& record) {
        OpenForPosition(record, host);
    };
    q.initOnTradeGp({platform::Value(secu)});
    q.VovUruroQuickViewShow();
    if (codes.viewType == 1 || codes.viewType == 2)
        if (auto page = m_page.lock()) page->QuickTradeShown();
}

void QuickTradeRouter::OpenForPosition(const platform::Dictionary& record, uint32_t hostType) {
    const std::string code = record["140"].StringValue();
    if (code.empty()) return;
    platform::Dictionary secu{{"ZQCODE", code}, {"ZQNAME", record["141"]}};
    // The position's market when it names one; else the manager looks it up.
    secu.Set("ZQSETCODE", record.Contains("125") ? record["125"] : platform::Value(-1));
    if (m_qView && m_qView->superview()) m_qView->VovUruroQuickViewHide();
    m_qView.reset();
    QuickTradeCodes codes;
    codes.hostType = hostType;
    codes.viewType = 2;
    ShowPopup(secu, codes);
}

void QuickTradeRouter::OnPageLeft(const std::shared_ptr<quotes::StockPageTradeHost>& page) {
    if (!m_qView || (page && m_page.lock() != page)) return;
    if (m_qView->superview()) m_qView->VovUruroQuickViewHide();
}

void QuickTradeRouter::PushPage(const std::string& path, const std::string& title,
                                uint32_t hostType) {
    auto page = m_page.lock();
    ui::NavigationController* nav = page ? page->TradeNavigation() : nullptr;
    if (!nav) return;
    ui::ViewControllerPtr screen =
        MakeTradeWebPage(m_options.services, path, title, hostType, nullptr, true);
    if (!screen) return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(std::move(screen), true);
}

std::shared_ptr<QuickTradeRouter> InstallQuickTrade(QuickTradeRouter::Options options) {
    if (!options.brokerSetting)
        options.brokerSetting = [](const std::string& section, const std::string& key) {
            return ZavQsCfg::SharedInstance()
                .GetValue(section, key, IXTextEncoding::kUtf8)
                .value_or(std::string());
        };
    if (core::ZAVCoreSDKDelegate* locator = options.services.locator) {
        locator->CenterSetObject(platform::Value(std::static_pointer_cast<platform::Object>(
                                     std::make_shared<QuickTradeBarMaker>(locator))),
                                 quotes::kStockPageTradeBarKey);
        locator->CenterSetObject(platform::Value(std::static_pointer_cast<platform::Object>(
                                     std::make_shared<QuickTradeViewSwitcher>(options.services))),
                                 quotes::kTradeViewKey);
    }
    return std::make_shared<QuickTradeRouter>(std::move(options));
}

}  // namespace trade
