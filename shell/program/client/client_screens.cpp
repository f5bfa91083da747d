#include "client_screens.h"

#include "client_account_screens.h"
#include "client_news_screens.h"
#include "client_quote_screens.h"

#include "buy_sell_container.h"
#include "chat_screens.h"
#include "buy_sell_screen.h"
#include "classic_account_link.h"
#include "frame_service_host.h"
#include "frame_theme.h"
#include "gg_trade_controller.h"
#include "nav_bar_kit.h"
#include "clock/clock.h"
#include "runloop/run_loop.h"
#include "files/folders.h"
#include "pack_paths.h"
#include "service_context.h"
#include "quick_trade_router.h"
#include "registry_trade_view.h"
#include "trade_hand_off.h"
#include "registry_web_account.h"
#include "about_view_controller.h"
#include "feedback_controller.h"
#include "sel_table_view_controller.h"
#include "settings_screens.h"
#include "time_setting_controller.h"
#include "zav_app_delegate.h"
#include "trade_account_registry.h"
#include "trade_data_object.h"
#include "trade_login_routes.h"
#include "trade_login_screens.h"
#include "trade_plugin_screens.h"
#include "trade_menu_registration.h"
#include "trade_plugin_factory.h"
#include "trade_search_screens.h"
#include "trade_view_objects.h"
#include "web_alert_panels.h"
#include "ui/alert_view.h"
#include "ui/web/web_view.h"

namespace client {
namespace {

std::shared_ptr<trade::ClassicAccountLink>& ClassicLink() {
    static std::shared_ptr<trade::ClassicAccountLink> link;
    return link;
}

// The trade area's screens: the frame's trade gate, the trade core and the
// pages of the web application.
trade::TradeMenuScreensOptions TradeMenuOptions(shell::ClientFrame& frame,
                                                shell::ZavServiceLocator& locator,
                                                trade::TradeAccountRegistry& registry) {
    trade::TradeMenuScreensOptions options;
    options.locator = &locator;
    options.registry = &registry;
    shell::ClientFrame* owner = &frame;
    options.gate = [owner]() -> shell::TradeHandOver* {
        shell::FrameServiceHost* host = owner->frameServices();
        return host ? &host->handOver() : nullptr;
    };
    shell::ZavServiceLocator* pLocator = &locator;
    trade::TradeAccountRegistry* pRegistry = &registry;
    options.factory = [pLocator, pRegistry](
                          const std::string& name, const std::string& code, uint32_t hostType,
                          const platform::Dictionary* extra) -> ui::ViewControllerPtr {
        return trade::VovUruroPluginPlus_V2::CreateTradePluginPlusController(
            name, code, pLocator, hostType,
            extra ? std::optional<platform::Dictionary>(*extra) : std::nullopt, *pRegistry);
    };
    // The trade pages act on the registry's active account of their host type.
    static trade::RegistryWebAccounts webAccounts(registry);
    options.webAccounts = &webAccounts;
    options.webAppRoot = core::CachesPath("home/webApp/app");
    return options;
}

// What the multi-account manager asks for: the trade tab's first screen,
// the trade login of a saved account pushed on the trade tab, the saved
// accounts forgotten.
std::shared_ptr<trade::TradeLoginRoutes> InstallLoginRoutes(shell::ClientFrame& frame,
                                                            shell::ZavServiceLocator& locator,
                                                            trade::TradeAccountRegistry& registry) {
    shell::ClientFrame* owner = &frame;
    trade::TradeLoginRoutes::Hooks hooks;
    hooks.popToLogin = [owner] {
        shell::MainFrame* main = owner->frame();
        if (auto nav = main ? main->GetCurTabController() : nullptr)
            nav->popToRootViewControllerAnimated(false);
    };
    hooks.gotoLogin = [owner](uint64_t hostType, int32_t, const std::string& user) {
        shell::ScreenRequest request;
        request.key = trade::kTradeLoginScreenKey;
        request.params = {{"selectHostType", int64_t(hostType)}, {"user", user}};
        // The manager selects the trade tab right after asking: the login
        // is pushed there once it shows.
        platform::RunLoop::Main().Post([owner, request] {
            shell::MainFrame* main = owner->frame();
            auto nav = main ? main->GetCurTabController() : nullptr;
            auto login = nav ? owner->screens().Make(request) : nullptr;
            if (!login) return;
            login->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(login, true);
        });
    };
    trade::TradeAccountRegistry* pRegistry = &registry;
    hooks.cleanAccount = [pRegistry] { pRegistry->DelAllHistAccountInfo(); };
    auto routes = std::make_shared<trade::TradeLoginRoutes>(hooks);
    trade::InstallTradeLoginRoutes(locator, routes);
    return routes;
}

// The one trade view under "VOVUruroViewProtocol": the trade rows' lock and
// quit (the drawer's and the settings page's) over the trade core's
// accounts, the stock page's hand-over of its security, and the
// multi-account manager's way back to the trade login.
class ClientTradeView : public account::RegistryTradeView,
                        public quotes::TradeViewSwitcher,
                        public trade::ZavPopToLogin {
public:
    ClientTradeView(trade::TradeAccountRegistry& registry,
                    std::shared_ptr<quotes::TradeViewSwitcher> pages,
                    std::shared_ptr<trade::ZavPopToLogin> login)
        : RegistryTradeView(registry), m_pages(std::move(pages)), m_login(std::move(login)) {}
    void SwitchTradeView(int kind, const std::string& code, const std::string& page) override {
        if (m_pages) m_pages->SwitchTradeView(kind, code, page);
    }
    void popToLogin2(int32_t index) override {
        if (m_login) m_login->popToLogin2(index);
    }

private:
    std::shared_ptr<quotes::TradeViewSwitcher> m_pages;
    std::shared_ptr<trade::ZavPopToLogin> m_login;
};

// The one object under "VOVUruroViewProtocol2": the saved trade accounts
// forgotten, for the drawer, the settings page and the multi-account manager
// alike.
class ClientTradeAccounts : public shell::TradeAccountsObject, public trade::ZavCleanAccount {
public:
    explicit ClientTradeAccounts(std::shared_ptr<trade::ZavCleanAccount> clean)
        : m_clean(std::move(clean)) {}
    void CleanAccount() override {
        if (m_clean) m_clean->CleanAccount();
    }

private:
    std::shared_ptr<trade::ZavCleanAccount> m_clean;
};

// Each key of the registry holds one object: the trade views the screens
// installed under the two keys are joined with the drawer's into one each.
void InstallTradeViews(shell::ZavServiceLocator& locator, trade::TradeAccountRegistry& registry,
                       const std::shared_ptr<trade::TradeLoginRoutes>& routes) {
    auto pages = std::dynamic_pointer_cast<quotes::TradeViewSwitcher>(
        locator.CenterobjectForKey(quotes::kTradeViewKey).ObjectRef());
    auto view = std::make_shared<ClientTradeView>(registry, std::move(pages), routes);
    locator.CenterSetObject(platform::Value(std::shared_ptr<platform::Object>(view)),
                            quotes::kTradeViewKey);
    auto accounts = std::make_shared<ClientTradeAccounts>(routes);
    locator.CenterSetObject(platform::Value(std::shared_ptr<platform::Object>(accounts)),
                            shell::kTradeAccountsObjectKey);
}

}  // namespace

void RegisterScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
                     std::function<std::shared_ptr<platform::Object>()> tradeData) {
    shell::ScreenRegistry& screens = frame.screens();
    shell::ClientFrame* owner = &frame;
    RegisterQuoteScreens(frame, locator, &RecordedShareKits(locator));
    RegisterAccountScreens(frame, locator);
    // Before the trade screens, whose stand-in of the news list page only
    // fills a key nobody registered.
    RegisterNewsScreens(frame, locator);

    trade::TradeAccountRegistry& core = trade::TradeAccountRegistry::Shared();
    trade::StartTradeCore(core, locator);
    std::shared_ptr<trade::TradeLoginRoutes> loginRoutes;
    // The idle lock closes the trade screens the user had open: they learn
    // why in the words the drawer's lock row uses, instead of seeing them go.
    core.SetIdleLockNotice([] {
        std::make_shared<ui::AlertView>(shell::DisplayText("提示"),
                                        shell::DisplayText("交易已锁定"), nullptr, "ok")
            ->show();
    });
    // The trade requests' machine information: the phone bound to the
    // one-account user, this device, the user's token, the version.
    shell::ZavServiceLocator* machineLocator = &locator;
    core.SetMachineSource([machineLocator] {
        trade::MachineSource source;
        source.bindPhone = machineLocator->ctrlSetting().bindphone;
        source.vendorId = shell::VendorIdentifier();
        if (auto user = machineLocator->GetZavUserInfo()) source.token = user->m_token;
        source.appVersion = platform::Folders::ShortVersion();
        return source;
    });
    if (SessionMgrProtocol* sessions = locator.GetSessionMgr()) {
        auto handOver = [owner]() -> shell::TradeHandOver* {
            shell::FrameServiceHost* host = owner->frameServices();
            return host ? &host->handOver() : nullptr;
        };
        trade::TradeScreenHooks hooks;
        hooks.onLoginOK = [handOver](int32_t hostType) {
            if (auto* h = handOver()) h->OnLoginOK(uint32_t(hostType));
        };
        hooks.onLoginQuit = [handOver] {
            if (auto* h = handOver()) h->OnLoginQuit();
        };
        hooks.onLockOK = [handOver] {
            if (auto* h = handOver()) h->OnLockOK();
        };
        hooks.onLockQuit = [handOver] {
            if (auto* h = handOver()) h->OnLockQuit();
        };
        shell::ZavServiceLocator* pLocator = &locator;
        hooks.darkSkin = [pLocator] { return pLocator->GetColorStyle() == 1; };
        hooks.skinImage = [pLocator](const std::string& group, const std::string& name) {
            return pLocator->GetZavSkinImg2(group, name);
        };
        hooks.styleBackButton = [pLocator](ui::ViewController& screen) {
            ui::ViewController* page = &screen;
            shell::navitem::setSkinBackButton(screen.navigationItem(), *pLocator, [page] {
                if (auto* nav = page->navigationController()) nav->popViewControllerAnimated(true);
            });
        };
        trade::RegisterTradeLoginScreens(screens, *sessions, core, hooks);
        // The multi-account manager and the stock page's trade panel read the
        // classic client state of the application's trade data object.
        auto classicData = [tradeData] {
            return std::dynamic_pointer_cast<trade::EGetData>(tradeData ? tradeData() : nullptr);
        };
        // The classic lists (the multi-account manager's) follow the
        // registry's logins and log-outs.
        ClassicLink() = trade::ClassicAccountLink::Install(core, classicData);
        trade::RegisterTradeToolScreens(screens, locator, core, classicData);
        trade::RegisterGGTradeScreen(screens, locator, sessions, classicData);
        loginRoutes = InstallLoginRoutes(frame, locator, core);
    }
    trade::RegisterBuySellScreen(screens, locator);
    trade::RegisterBuySellContainer(screens, locator, core);
    trade::RegisterTradeMenuScreens(screens, TradeMenuOptions(frame, locator, core));
    trade::RegisterTradeSearchScreens(screens, locator, core);
    // While a page waits for the answer to its question, the client's own
    // loop turns as well as the engine's: the panel slides in, takes the
    // tap and the quote answers keep coming (headless nothing else turns it).
    trade::InstallWebAlertPanels(locator, [](const std::function<bool()>& done) {
        while (!done()) {
            platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() + 10);
            ui::WebView::ProcessEventsUntil(done, 10);
        }
    });

    // The settings pages: the version, the broker's sites for the main
    // station's rows and its tag for the feedback's thanks.
    settings::SettingsScreenOptions settingsOptions;
    settingsOptions.locator = &locator;
    settingsOptions.version = [] {
        settings::VersionFacts facts;
        shell::ZavAppDelegate::ParseVersion(platform::Folders::ShortVersion(), &facts.major,
                                            &facts.minor);
        std::string date = trade::TradeAccountRegistry::GetCompileDate2();
        std::erase(date, '-');
        facts.build = date;
        return facts;
    };
    settingsOptions.brokerSites = [] {
        settings::BrokerSites sites;
        if (const trade::JYQSInfo* broker =
                trade::TradeAccountRegistry::Shared().GetCurrentQSInfo())
            sites = {broker->ptjysite, broker->xyjysite, broker->ggjysite};
        return sites;
    };
    settingsOptions.brokerTag = []() -> std::string {
        const trade::JYQSInfo* broker = trade::TradeAccountRegistry::Shared().GetCurrentQSInfo();
        return broker ? broker->qstag : std::string();
    };
    settingsOptions.brokerNumber = [tradeData]() -> int64_t {
        auto data = std::dynamic_pointer_cast<trade::EGetData>(tradeData ? tradeData() : nullptr);
        return data ? data->BrokerNumber() : 0;
    };
    settings::RegisterSettingsScreens(screens, std::move(settingsOptions));
    // The chat screen, for the drawer's customer service and the adviser.
    chat::RegisterChatScreens(screens, locator);

    // The stock page's trade requests: the gate, the quick-trade pop-up,
    // the trade bar and the trade view that takes the page's security.
    static std::shared_ptr<trade::QuickTradeRouter> quickTrade;
    trade::QuickTradeRouter::Options quick;
    quick.services.locator = &locator;
    quick.services.registry = &core;
    quick.services.screens = &screens;
    quick.gate = [owner]() -> shell::TradeHandOver* {
        shell::FrameServiceHost* host = owner->frameServices();
        return host ? &host->handOver() : nullptr;
    };
    quick.webAppRoot = core::CachesPath("home/webApp/app");
    quickTrade = trade::InstallQuickTrade(std::move(quick));
    InstallTradeViews(locator, core, loginRoutes);
}

void StopTradeCore() {
    // The classic data object goes with the application: no more syncing.
    ClassicLink().reset();
    trade::TradeAccountRegistry& core = trade::TradeAccountRegistry::Shared();
    core.StopTicking();
    core.SetLockMinutesSource(nullptr);
    core.SetMachineSource(nullptr);
    core.QuitAllClient();
}

const shell::TradeCoreAccess* TradeCore() { return trade::SharedTradeCoreView(); }

void SetTradeSegments(std::vector<std::pair<std::string, int>> segments) {
    trade::SetLoginSegments(trade::TradeAccountRegistry::Shared(), segments);
}

int MainTradeHostType() {
    trade::ClientInfoRef main = trade::TradeAccountRegistry::Shared().GetMainClientInfo();
    return main ? int(main->inputsave.hostType) : 0;
}

int64_t ActiveTradeSession(int hostType) {
    trade::ClientInfoRef account =
        trade::TradeAccountRegistry::Shared().GetActiveClientInfo(hostType);
    return account ? int64_t(account->sessionid) : -1;
}

void ActivateTradeAccount(int hostType) {
    trade::TradeAccountRegistry& core = trade::TradeAccountRegistry::Shared();
    trade::ClientInfoRef account = core.GetActiveClientInfo(hostType);
    if (!account) return;
    const trade::JYInputSave& in = account->inputsave;
    core.SetActiveClientInfo(account->qsid, in.account, in.hostType, in.accoutType,
                             in.virtualbranchId);
}

void SetTradeFrameDelegate(std::function<bool()> popToRoot) {
    trade::TradeAccountRegistry::Shared().SetTradeFrameDelegate(std::move(popToRoot));
}

}  // namespace client
