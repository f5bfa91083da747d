#include "client_screens.h"

#include <cstdio>

#include "client_news_screens.h"
#include "client_quote_screens.h"

#include "ezav_fxt_view.h"
#include "buy_sell_container.h"
#include "ezav_zst_view.h"
#include "buy_sell_screen.h"
#include "classic_account_link.h"
#include "order_form.h"
#include "order_manager_adapter.h"
#include "order_placement_flow.h"
#include "stock_order_manager.h"
#include "full_tick_screen.h"
#include "frame_service_host.h"
#include "gg_trade_controller.h"
#include "index_strip_page.h"
#include "info_detail_page.h"
#include "nav_bar_kit.h"
#include "overview_page.h"
#include "clock/clock.h"
#include "zav_util.h"
#include "runloop/run_loop.h"
#include "files/folders.h"
#include "pack_paths.h"
#include "service_context.h"
#include "user_info.h"
#include "new_share_calendar_shell.h"
#include "order_shots.h"
#include "price_reminder_screen.h"
#include "quick_trade_router.h"
#include "option_screen.h"
#include "quote_list_shells.h"
#include "registry_web_account.h"
#include "self_selected_shell.h"
#include "page_tabs.h"
#include "stock_page_screen.h"
#include "stock_page_view.h"
#include "ui/root_host.h"
#include "stock_search_screen.h"
#include "trade_account_registry.h"
#include "trade_data_object.h"
#include "trade_login_routes.h"
#include "trade_login_screens.h"
#include "trade_plugin_screens.h"
#include "trade_web_page_screen.h"
#include "trade_web_view.h"
#include "trade_menu_registration.h"
#include "trade_plugin_factory.h"
#include "trade_tab_login.h"
#include "trade_search_screens.h"
#include "vovururo_quick_view.h"
#include "web_alert_panels.h"
#include "web_detail_page.h"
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
void InstallLoginRoutes(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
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
    trade::InstallTradeLoginRoutes(locator, std::make_shared<trade::TradeLoginRoutes>(hooks));
}

}  // namespace

void RegisterScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
                     std::function<std::shared_ptr<platform::Object>()> tradeData) {
    shell::ScreenRegistry& screens = frame.screens();
    shell::ClientFrame* owner = &frame;
    RegisterQuoteScreens(frame, locator);
    // Before the trade screens, whose stand-in of the news list page only
    // fills a key nobody registered.
    RegisterNewsScreens(frame, locator);

    trade::TradeAccountRegistry& core = trade::TradeAccountRegistry::Shared();
    trade::StartTradeCore(core, locator);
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
        InstallLoginRoutes(frame, locator, core);
    }
    trade::RegisterBuySellScreen(screens, locator);
    trade::RegisterBuySellContainer(screens, locator, core);
    trade::RegisterTradeMenuScreens(screens, TradeMenuOptions(frame, locator, core));
    trade::RegisterTradeSearchScreens(screens, locator, core);
    trade::InstallWebAlertPanels(locator);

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

void ActivateTradeAccount(int hostType) {
    trade::TradeAccountRegistry& core = trade::TradeAccountRegistry::Shared();
    trade::ClientInfoRef account = core.GetActiveClientInfo(hostType);
    if (!account) return;
    const trade::JYInputSave& in = account->inputsave;
    core.SetActiveClientInfo(account->qsid, in.account, in.hostType, in.accoutType,
                             in.virtualbranchId);
}

void SetTradeFrameDelegate(std::function<void()> popToRoot) {
    trade::TradeAccountRegistry::Shared().SetTradeFrameDelegate(std::move(popToRoot));
}

namespace {

// Two shares of a ranking list, as the list opens the stock page.
platform::Dictionary StockPageList() {
    return {{"ShowGG",
             platform::Array{
                 platform::Dictionary{
                     {"ZQCODE", "600001"}, {"ZQNAME", ""}, {"ZQSETCODE", 1}, {"TARGET", 0}},
                 platform::Dictionary{
                     {"ZQCODE", "000001"}, {"ZQNAME", ""}, {"ZQSETCODE", 0}, {"TARGET", 0}}}}};
}

// The stock page's controller with a share shown, laid out; null for any
// other screen.
quotes::EZavGgMainViewController* ShownStockPage(ui::ViewController& screen) {
    screen.view();
    auto* page = dynamic_cast<quotes::ZavNewGGViewController*>(&screen);
    if (page == nullptr || page->shown()->GetCurrentView() == nullptr) return nullptr;
    return page->shown();
}

// Runs the loop until a chart's data came (at most 10 s of real time).
bool WaitForChart(const std::function<bool()>& filled) {
    platform::RunLoop::Main().RunUntil(filled, clib::ClockMonotonicMillis() + 10000);
    return filled();
}

// The quick-trade pop-up a buy request of the stock page opens, as it
// first shows: pictured without a trade login, which the shots run does not
// have (the request itself would meet the login first).
std::shared_ptr<trade::VovUruroQuickView>& ShotQuickTrade() {
    static std::shared_ptr<trade::VovUruroQuickView> popup;
    return popup;
}
core::ZAVCoreSDKDelegate*& ShotQuickTradeLocator() {
    static core::ZAVCoreSDKDelegate* locator = nullptr;
    return locator;
}

void OpenShotQuickTrade(ui::ViewController& screen, core::ZAVCoreSDKDelegate& locator) {
    auto* page = ShownStockPage(screen);
    if (page == nullptr) return;
    const platform::Dictionary secu = page->GetCurrentView()->GetSecuAsDict();
    auto popup = std::make_shared<trade::VovUruroQuickView>();
    popup->setM_sdkdelegate(&locator);
    popup->viewType = 1;
    popup->initOnTradeGp({platform::Value(secu)});
    popup->VovUruroQuickViewShow();
    page->RedirectToZst();
    ShotQuickTrade() = popup;
}

// The stock page's K-line laid full screen at a period, once its bars came.
charts::EZavFxtView* ShownKLine(ui::ViewController& screen, int32_t period) {
    auto* page = ShownStockPage(screen);
    if (page == nullptr) return nullptr;
    page->OnInnerFxtSingleClick(page->GetCurrentView()->GetSecuAsDict(), period);
    charts::EZavFxtView* chart = page->fxt();
    if (chart == nullptr || !WaitForChart([chart] { return !chart->calc().m_AnalyseData.empty(); }))
        return nullptr;
    return chart;
}

// The stock page's intraday chart laid full screen, once its minutes came.
charts::EZavZstView* ShownIntraday(ui::ViewController& screen) {
    auto* page = ShownStockPage(screen);
    if (page == nullptr) return nullptr;
    page->OnInnerZstSingleClick(page->GetCurrentView()->GetSecuAsDict(), false);
    charts::EZavZstView* chart = page->zst();
    if (chart == nullptr || !WaitForChart([chart] { return !chart->minuteData().empty(); }))
        return nullptr;
    return chart;
}

// A finger's tap on a view at a point of its own, through the host the
// window shows (the page turns its full-screen charts a quarter, so the
// point is carried through the view's transforms to the screen).
void TapThroughWindow(ui::View& view, ui::Point p) {
    ui::RootHost* host = ui::RootHost::KeyHost();
    if (host == nullptr) return;
    const ui::Point at = view.convertPointToView(p, nullptr);
    host->TouchDown(1, at);
    host->TouchUp(1, at);
}

// The page's own K-line (its day tab, in the portrait page), once its bars
// came.
void ShowPortraitKLine(ui::ViewController& screen) {
    auto* page = ShownStockPage(screen);
    if (page == nullptr) return;
    quotes::EZavGgMainView* view = page->GetCurrentView();
    if (!WaitForChart([view] { return view->m_fxzstseg != nullptr; })) return;
    for (size_t i = 0; i < view->m_segarr1.size(); ++i) {
        const quotes::ChartTabKey key = quotes::ChartTabOf(view->m_segarr1[i].html);
        if (key.tab != quotes::ChartTab::kKLine || key.period != 4) continue;
        view->m_fxzstseg->setSelectedSegmentIndex(int(i));
        view->segmentAction1();
        charts::EZavFxtView* chart = view->fxt();
        WaitForChart([chart] { return !chart->calc().m_AnalyseData.empty(); });
        return;
    }
}

}  // namespace

void ShotTradeTabLogin(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
                       const std::function<void(const std::string& name)>& picture) {
    // The account comes from the environment ("account:password"), never
    // from the program: the picture run names the loopback server's.
    const char* given = std::getenv("CLIENT_SHOTS_TRADE_LOGIN");
    const std::string text = given != nullptr ? given : "";
    const size_t colon = text.find(':');
    shell::MainFrame* main = frame.frame();
    shell::FrameServiceHost* host = frame.frameServices();
    SessionMgrProtocol* sessions = locator.GetSessionMgr();
    if (colon == std::string::npos || !main || !host || !sessions) return;
    auto settle = [] {
        platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() + 1500);
    };
    trade::TradeTabLogin login;
    login.account = text.substr(0, colon);
    login.password = text.substr(colon + 1);
    login.wait = [](const std::function<bool()>& done) {
        platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 20000);
        return done();
    };
    login.onLoginShown = [&] {
        settle();
        picture("36-trade-login-from-tab");
    };
    login.onTradeHome = [&] {
        settle();
        picture("37-trade-home-logged-in");
    };
    std::string reason;
    if (trade::LogInFromTradeTab(*main, host->handOver(), trade::TradeAccountRegistry::Shared(),
                                 *sessions, login, &reason)) {
        std::printf("client: logged in from the trade tab, on the trade home\n");
        if (auto nav = main->GetCurTabController()) nav->popToRootViewControllerAnimated(false);
    } else {
        std::fprintf(stderr, "client: trade login from the trade tab: %s\n", reason.c_str());
    }
    if (auto nav = main->GetCurTabController()) nav->popToRootViewControllerAnimated(false);
    main->selectTabByIndex(0);
}

const std::vector<ShotRoute>& ShotRoutes() {
    static const std::vector<ShotRoute> routes = {
        {"03-search", quotes::kSearchScreenKey, {}},
        // The search with the stock-code keyboard up and the answer to the
        // initials typed on it (the search lies over the frame).
        {"03-search-results",
         quotes::kSearchScreenKey,
         {},
         true,
         [](ui::ViewController& frame) {
             std::function<quotes::StockSearchScreen*(ui::ViewController&)> find =
                 [&find](ui::ViewController& page) -> quotes::StockSearchScreen* {
                 if (auto* search = dynamic_cast<quotes::StockSearchScreen*>(&page)) return search;
                 for (const auto& child : page.childViewControllers())
                     if (auto* search = child ? find(*child) : nullptr) return search;
                 return nullptr;
             };
             quotes::StockSearchScreen* search = find(frame);
             if (search == nullptr || search->field() == nullptr) return;
             search->field()->becomeFirstResponder();
             for (const char* key : {"Y", "B", "H", "G"}) search->ShowKeyValue(key, 0);
         }},
        {"05-find", "ZavFindMainPageViewController", {}},
        {"08-ranking",
         quotes::kRankingListKey,
         {{"title", "沪深涨幅"},
          {"domain", 6},
          {"colSetId", "HSSCROLL"},
          {"sortColumn", 14},
          {"sortOn", true},
          {"sortType", 1}}},
        {"09-combined",
         quotes::kCombinedPageKey,
         {{"title", "组合行情"},
          {"colSetId", "OtherDyna"},
          {"securities",
           platform::Array{
               platform::Dictionary{
                   {"ZQCODE", "600001"}, {"ZQNAME", ""}, {"ZQSETCODE", 1}, {"TARGET", 0}},
               platform::Dictionary{
                   {"ZQCODE", "000001"}, {"ZQNAME", ""}, {"ZQSETCODE", 0}, {"TARGET", 0}},
               platform::Dictionary{
                   {"ZQCODE", "300001"}, {"ZQNAME", ""}, {"ZQSETCODE", 0}, {"TARGET", 0}}}}}},
        {"10-index-strip", quotes::kIndexStripKey, {{"title", "指数"}}},
        {"11-self-selected", quotes::kSelfSelectedKey, {{"title", "自选"}, {"edit", false}}},
        {"12-self-selected-edit", quotes::kSelfSelectedKey, {{"title", "自选"}, {"edit", true}}},
        {"30-trade-login", trade::kTradeLoginScreenKey, {{"selectHostType", 0}}},
        {"31-login-picker",
         trade::kLoginPickerKey,
         {{"title", "营业部选择"},
          {"type", 3},
          {"items",
           platform::Array{platform::Value("Riverside Office"), platform::Value("Harbour Office"),
                           platform::Value("Hillside Office")}}}},
        {"32-unlock", trade::kTradeUnlockScreenKey, {}},
        {"38-multi-account", "VovUruroAccountSetController", {}},
        {"39-fund-transfer",
         "ZavYZZZViewController_V2",
         {{"gnname", "银证转账"}, {"hostType", 0}, {"YzType", 0}}},
        {"33-trade-menu", trade::kTradeMenuScreenKey, {{"itemID", "Trade.Stock"}, {"hostType", 0}}},
        {"34-trade-home", trade::kTradeHomeScreenKey, {{"hostType", 0}}},
        {"35-transfer-tabs",
         trade::kTransferTabsScreenKey,
         {{"title", "银证转账"}, {"hostType", 0}, {"DYHFlag", 0}}},
        {"42-trade-code-search", trade::kTradeCodeSearchKey, {{"buysellflag", 0}}},
        // The order list page (the web application's cancel-order page) of
        // the account logged in from the trade tab.
        {"46-order-list",
         trade::kTradeWebPageScreenKey,
         {{"url", "jyhtml/cd.html"}, {"title", "撤单"}, {"hostType", 0}, {"pushed", true}},
         true,
         [](ui::ViewController& screen) {
             auto* page = dynamic_cast<trade::TradeWebPageScreen*>(&screen);
             if (page == nullptr) return;
             page->view();
             if (page->webView() == nullptr) return;
             // The page is pictured once the engine has loaded and drawn it.
             ui::WebView& web = page->webView()->webView();
             ui::WebView::ProcessEventsUntil(
                 [&web] { return !web.isLoading() && !web.url().empty(); }, 10000);
             ui::WebView::ProcessEventsUntil([] { return false; }, 1000);
             web.RefreshSnapshot();
         }},
        {"13-stock-page",
         quotes::kStockPageScreenKey,
         {{"ShowGG", platform::Array{platform::Dictionary{
                         {"ZQCODE", "600001"}, {"ZQNAME", ""}, {"ZQSETCODE", 1}, {"TARGET", 0}}}}}},
        {"13-stock-page-shenzhen",
         quotes::kStockPageScreenKey,
         {{"ShowGG", platform::Array{platform::Dictionary{
                         {"ZQCODE", "000001"}, {"ZQNAME", ""}, {"ZQSETCODE", 0}, {"TARGET", 0}}}}}},
        {"13-stock-page-index",
         quotes::kStockPageScreenKey,
         {{"ShowGG", platform::Array{platform::Dictionary{
                         {"ZQCODE", "999999"}, {"ZQNAME", ""}, {"ZQSETCODE", 1}, {"TARGET", 0}}}}}},
        {"13-stock-page-hongkong",
         quotes::kStockPageScreenKey,
         {{"ShowGG", platform::Array{platform::Dictionary{
                         {"ZQCODE", "00001"}, {"ZQNAME", ""}, {"ZQSETCODE", 31}, {"TARGET", 0}}}}}},
        {"16-info-detail",
         quotes::kInfoDetailScreenKey,
         {{"TITLE", "样本股份 600001"},
          {"DETAIL",
           "样本公告 600001 1\n\n本公司董事会发布样本公告，内容为虚构的示例文字，"
           "仅用于展示资讯详情页面的排版与滚动。"}}},
        // The web detail screen a link followed in the page's web part
        // opens, over a page of the local web application.
        {"16-web-detail", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             auto* page = ShownStockPage(screen);
             if (page == nullptr) return;
             page->showWebDetail("样本一号 600001", core::CachesPath("home/webApp/app/news.html"),
                                 "600001", 1);
             ui::NavigationController* nav = page->zavGGNavigationController;
             auto* web =
                 nav ? dynamic_cast<quotes::EZavWebDetailController*>(nav->topViewController())
                     : nullptr;
             if (web == nullptr) return;
             web->view();
             // The page is pictured once the engine has loaded and drawn it.
             ui::WebView* view = web->webView();
             if (view == nullptr) return;
             ui::WebView::ProcessEventsUntil(
                 [web, view] {
                     return view->url() == web->loadedAddress() && !view->isLoading() &&
                            !view->title().empty();
                 },
                 10000);
             ui::WebView::ProcessEventsUntil([] { return false; }, 500);
             view->RefreshSnapshot();
         }},
        {"14-stock-page-paged", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             screen.view();
             if (auto* page = dynamic_cast<quotes::ZavNewGGViewController*>(&screen))
                 page->shown()->selectIndex(1);
         }},
        {"15-stock-page-kline", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             if (auto* page = ShownStockPage(screen))
                 page->OnInnerFxtSingleClick(page->GetCurrentView()->GetSecuAsDict(), 4);
         }},
        {"15-stock-page-five-day", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             if (auto* page = ShownStockPage(screen))
                 page->OnInnerZstSingleClick(page->GetCurrentView()->GetSecuAsDict(), true);
         }},
        {"15-stock-page-kline-indicators", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             auto* page = ShownStockPage(screen);
             if (page == nullptr) return;
             page->OnInnerFxtSingleClick(page->GetCurrentView()->GetSecuAsDict(), 4);
             // The indicator bar in the bottom row, with KDJ chosen on it.
             if (charts::EZavFxtView* chart = page->fxt()) {
                 chart->OnZbClick();
                 chart->m_zbsegment->OnClick(2, 0);
             }
         }},
        // The K-line's period chooser, and minute bars with MACD.
        {"15-stock-page-kline-periods", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             if (charts::EZavFxtView* chart = ShownKLine(screen, 4)) chart->OnZqClick();
         }},
        {"15-stock-page-kline-minutes", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             if (charts::EZavFxtView* chart = ShownKLine(screen, 0)) {
                 chart->OnZbClick();
                 chart->m_zbsegment->OnClick(1, 0);
             }
         }},
        // The cross-hair's read-out on both full-screen charts, a tap on a
        // point of the day.
        {"15-stock-page-intraday-crosshair", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             if (charts::EZavZstView* chart = ShownIntraday(screen))
                 TapThroughWindow(*chart,
                                  {chart->bounds().width() * 0.4, chart->bounds().height() * 0.4});
         }},
        {"15-stock-page-kline-crosshair", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             if (charts::EZavFxtView* chart = ShownKLine(screen, 4))
                 TapThroughWindow(*chart, {chart->kLineRect.x() + chart->kLineRect.width() * 0.6,
                                           chart->kLineRect.y() + chart->kLineRect.height() / 2});
         }},
        // The K-line zoomed out to its most bars, and with the RSI pane.
        {"15-stock-page-kline-zoomed-out", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             charts::EZavFxtView* chart = ShownKLine(screen, 4);
             // Each step out may first load older bars.
             for (int i = 0; chart != nullptr && i < 12; ++i) {
                 chart->OnSubView();
                 platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() + 300);
             }
         }},
        {"15-stock-page-kline-rsi", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             if (charts::EZavFxtView* chart = ShownKLine(screen, 4)) {
                 chart->OnZbClick();
                 chart->m_zbsegment->OnClick(3, 0);
             }
         }},
        // The page's own K-line in portrait.
        {"15-stock-page-kline-portrait", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) { ShowPortraitKLine(screen); }},
        {"20-overview",
         quotes::kOverviewPageKey,
         {{"title", "沪深"},
          {"zones", "hs_zs,hs_lzbk,hs_hgt,hs_sj_xgrl,hs_gg_zfb,hs_gg_dfb,hs_gg_hslb"}}},
        {"20-overview-scrolled",
         quotes::kOverviewPageKey,
         {{"title", "沪深"},
          {"zones", "hs_zs,hs_lzbk,hs_hgt,hs_sj_xgrl,hs_gg_zfb,hs_gg_dfb,hs_gg_hslb"},
          {"scroll", 400}}},
        {"21-new-share-calendar", quotes::kNewShareCalendarKey, {{"init2", 0}}},
        // The book with ten levels: a level-2 user, whose A-share levels
        // come over the second quote session.
        {"16-stock-page-ten-levels",
         quotes::kStockPageScreenKey,
         {{"ShowGG", platform::Array{platform::Dictionary{
                         {"ZQCODE", "600001"}, {"ZQNAME", ""}, {"ZQSETCODE", 1}, {"TARGET", 0}}}}},
         true,
         nullptr,
         [](shell::ZavServiceLocator& locator, bool on) {
             locator.SetL2Hqflag(on);
             if (SessionMgrProtocol* sessions = locator.GetSessionMgr(); sessions && on)
                 sessions->ConnectSession(1, nullptr);
         }},
        {"17-full-ticks",
         quotes::kFullTickScreenKey,
         {{"securities", platform::Array{platform::Dictionary{{"ZQCODE", "600001"},
                                                              {"ZQNAME", "样本一号"},
                                                              {"ZQSETCODE", 1},
                                                              {"TARGET", 0},
                                                              {"CLOSEP", "10.00"},
                                                              {"XSFLAG", "2"}}}}}},
        {"18-price-reminders",
         quotes::kPriceReminderScreenKey,
         {{"ZQCODE", "600001"}, {"ZQNAME", "样本一号"}, {"ZQSETCODE", 1}}},
        {"45-quick-trade", quotes::kStockPageScreenKey, StockPageList(), true,
         [](ui::ViewController& screen) {
             if (ShotQuickTradeLocator()) OpenShotQuickTrade(screen, *ShotQuickTradeLocator());
         },
         [](shell::ZavServiceLocator& locator, bool on) {
             ShotQuickTradeLocator() = on ? &locator : nullptr;
             if (on) return;
             // Gone at once: the next skin's pop-up must not find it on
             // the window before its slide has ended.
             if (auto& popup = ShotQuickTrade()) {
                 popup->VovUruroQuickViewHide();
                 popup->removeFromSuperview();
                 popup.reset();
             }
         }},
        {"18-alert-settings",
         quotes::kAlertSettingsScreenKey,
         {{"stockCode", "600001"}, {"stockName", "样本一号"}, {"setCode", "1"}}},
        // The order screens show the book of the share once the run has
        // logged into the trade account; then a limit buy at the ask, its
        // confirmation and its result.
        {"40-buy",
         trade::kBuySellScreenKey,
         {{"viewType", 1}, {"hostType", 0}, {"code", "600001:1"}},
         true,
         WaitForOrderBook},
        {"41-sell",
         trade::kBuySellScreenKey,
         {{"viewType", 2}, {"hostType", 0}, {"code", "600001:1"}},
         true,
         WaitForOrderBook},
        {"43-buy-confirmation",
         trade::kBuySellScreenKey,
         {{"viewType", 1}, {"hostType", 0}, {"code", "600001:1"}},
         true,
         AskToBuyAtTheAsk,
         nullptr,
         CloseOrderAlerts},
        {"44-buy-result",
         trade::kBuySellScreenKey,
         {{"viewType", 1}, {"hostType", 0}, {"code", "600001:1"}},
         true,
         BuyAtTheAsk,
         nullptr,
         CloseOrderAlerts},
        {"25-option-board",
         quotes::kOptionBoardKey,
         {{"PARAM0", "样本指数ETF期权"}, {"PARAM1", "510901"}, {"PARAM2", 1}, {"PARAM3", -1}}},
    };
    // The news screens' pictures follow.
    static const std::vector<ShotRoute> all = [] {
        std::vector<ShotRoute> out = routes;
        for (ShotRoute& route : NewsShotRoutes()) out.push_back(std::move(route));
        return out;
    }();
    return all;
}

}  // namespace client
