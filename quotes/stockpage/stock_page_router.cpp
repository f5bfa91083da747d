// The stock page's own message router: every part of the page sends its
// requests up to the shell, which turns each known type into one action on
// the page (a linked security in a second page, a ranking list, the full
// tick list, a news, find or web detail page, a trade request handed on)
// and drops any other type.
#include <cstdio>

#include "full_tick_screen.h"
#include "message_router.h"
#include "notify/notification_center.h"
#include "runloop/run_loop.h"
#include "stock_page_shell.h"
#include "trade_hand_off.h"
#include "zav_service_locator.h"

namespace quotes {

namespace {

bool IsRouterTypeOf(const std::string& type, std::initializer_list<const char*> types) {
    for (const char* t : types)
        if (type == t) return true;
    return false;
}

}  // namespace

void ZavNewGGViewController::OnPushVC(const platform::Dictionary& message) {
    const std::string type = message["MSGTYPE"].StringValue();
    if (type == "GGVIEW") {
        OpenLinkedSecurity(message);
    } else if (IsRouterTypeOf(type, {"MULTIHQVIEW", "NetURLDetail"})) {
        OpenScreen(message);
    } else if (type == "ZavFindDetailViewController") {
        // The find detail page always opens as page type 0.
        platform::Dictionary copy = message;
        copy.Set("PARAM2", "0");
        OpenScreen(copy);
    } else if (IsRouterTypeOf(
                   type, {"SDPTMR", "SDPTMC", "SDMRDBP", "SDMCDBP", "SDMRRZ", "SDMCRZ", "SDPTCD",
                          "SDPTCC", "SDXYCD", "SDXYCC", "Trade_Buy", "Trade_Sell", "Trade_Cd",
                          "Trade_Cx", "Trade_Cc", "GGMMP_PRICE"})) {
        // The quick-trade requests, the trade bar's requests and a price
        // tapped for the pop-up go to the trade side, with the page.
        platform::NotificationCenter::Default().Post(
            kStockPageTradeNotice, platform::Value(message),
            platform::Value(std::static_pointer_cast<platform::Object>(tradeHost())));
    } else if (type == "JYBUTTONPRESS") {
        // A trade button switched to the trade tab: the page is left.
        if (ui::NavigationController* nav = navigationController())
            nav->popViewControllerAnimated(false);
    } else if (type == "HQ_TICK") {
        if (!m_options.screens) return;
        shell::ScreenRequest request;
        // The full tick list's route takes the message's security list.
        request.key = kFullTickRouteKey;
        request.params.Set("PARAM0", message["PARAM0"]);
        auto screen = m_options.screens->Make(request);
        if (!screen) return;
        screen->setHidesBottomBarWhenPushed(true);
        if (ui::NavigationController* nav = navigationController())
            nav->pushViewController(std::move(screen), true);
    } else if (type == "SDJYHIDE") {
        for (auto* page : {m_ggvc1.get(), m_ggvc2.get()})
            if (page) page->SetSdjyShowFlag(false);
    } else if (type == "RefreshStop") {
        // A security routed without its name learns it from the user's
        // lists or its first quote: the title follows once the answer has
        // been handled.
        platform::RunLoop::Main().PostDelayed(
            0, [this] { ShowLearnedName(); }, this);
    } else if (type == "EZavWebGGDetailController") {
        if (!m_options.screens) return;
        shell::ScreenRequest request;
        request.key = type;
        request.params = message;
        auto screen = m_options.screens->Make(request);
        if (!screen) return;
        screen->setHidesBottomBarWhenPushed(true);
        if (ui::NavigationController* nav = navigationController())
            nav->pushViewController(std::move(screen), true);
    }
}

void ZavNewGGViewController::OpenScreen(const platform::Dictionary& message) {
    if (!m_router) {
        auto* locator = dynamic_cast<shell::ZavServiceLocator*>(&m_locator);
        shell::MessageRouter::Options o;
        o.screens = m_options.screens;
        o.locator = locator;
        o.navigation = [this] { return navigationController(); };
        m_router = std::make_unique<shell::MessageRouter>(std::move(o));
    }
    m_router->OnPushVC(platform::Value(message));
}

void ZavNewGGViewController::OpenLinkedSecurity(const platform::Dictionary& message) {
    const platform::Value& list = message["PARAM0"];
    if (!list.IsArray() || list.Elements().empty() || !list.Elements().front().IsDictionary())
        return;
    // The first page stays loaded under the second, hidden.
    m_ggvc1->viewWillDisappear(false);
    m_ggvc1->view()->setAlpha(0);
    m_ggvc1->viewDidDisappear(false);
    if (m_ggvc2) {
        m_ggvc2->viewWillDisappear(false);
        m_ggvc2->view()->removeFromSuperview();
        m_ggvc2->viewDidDisappear(false);
        m_ggvc2->setVcdelegatex(nullptr);
        m_ggvc2->pageShown = nullptr;
    }
    const platform::Dictionary& first = list.Elements().front().Dict();
    m_setcode = first["ZQSETCODE"].StringValue();
    m_secu2 = first;
    ChangeNavBar2();
    m_ggvc2 = MakePageController();
    m_ggvc2->zavGGNavigationController = navigationController();
    // The shell's own view already lies below the navigation bar.
    m_ggvc2->Resize(view()->bounds());
    m_ggvc2->InitWithGGInfos(list.Elements(), 0);
    view()->addSubview(m_ggvc2->viewPtr());
    if (m_dropdownList) view()->bringSubviewToFront(m_dropdownList.get());
    m_ggvc2->viewWillAppear(false);
    m_ggvc2->viewDidAppear(false);
    m_nShowGGView = 2;
}

}  // namespace quotes
