// The trade side of the stock page: it takes the page's trade requests
// (posted as a notice with the page), passes the trade gate (phone binding,
// lock, login) and then opens what each asks for: the quick-trade pop-up
// for an order, the cancel-order or positions page pushed over the page,
// or the pop-up's list modes for the trade bar's cancel and positions
// requests. A price tapped in the page's book goes into the pop-up, and
// leaving the page hides it. It also leaves in the registry the maker of
// the page's trade button bar and the trade view that takes the page's
// security for the buy/sell screens.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "notify/notification_center.h"
#include "trade_hand_off.h"
#include "trade_screen_services.h"
#include "value/value.h"

namespace trade {

class VovUruroQuickView;
class WebTradeAccounts;

// The codes a quick-trade request gives the pop-up.
struct QuickTradeCodes {
    uint32_t hostType = 0;
    int32_t stockType = 0;  // 0: not set
    int32_t viewType = 1;   // 1 buy, 2 sell, 3 cancel orders, 4 positions
    // The cancel-order and positions requests of the quick-trade bar push a
    // web page instead of showing the pop-up.
    bool pushesPage = false;
};
// The codes of a request type; nothing for a type that is not a trade request.
std::optional<QuickTradeCodes> QuickTradeCodesFor(const std::string& type);

class QuickTradeRouter {
public:
    struct Options {
        TradeScreenServices services;
        // The page frame's trade gate once the frame has it; none lets
        // every request through.
        std::function<shell::TradeHandOver*()> gate;
        // A broker setting (section, key); empty when unset.
        std::function<std::string(const std::string&, const std::string&)> brokerSetting;
        // The web application's folder and the accounts its pages see, for
        // the pop-up's cancel-order page (none: the page shows no account).
        std::string webAppRoot;
        WebTradeAccounts* webAccounts = nullptr;
    };
    explicit QuickTradeRouter(Options options);
    ~QuickTradeRouter();
    QuickTradeRouter(const QuickTradeRouter&) = delete;
    QuickTradeRouter& operator=(const QuickTradeRouter&) = delete;

    // A request of the page (the notice's object and user information).
    void OnRequest(const platform::Dictionary& message,
                   const std::shared_ptr<quotes::StockPageTradeHost>& page);
    // The page is left: its pop-up hides.
    void OnPageLeft(const std::shared_ptr<quotes::StockPageTradeHost>& page);
    // Opens a sell pop-up for a position (its record: "140" code, "125"
    // market) over the page the positions list was shown for.
    void OpenForPosition(const platform::Dictionary& record, uint32_t hostType);

    // The pop-up of the last quick-trade request, and the page it is for.
    VovUruroQuickView* popup() const { return m_qView.get(); }
    const std::shared_ptr<VovUruroQuickView>& popupRef() const { return m_qView; }

private:
    void ShowPopup(const platform::Dictionary& secu, const QuickTradeCodes& codes);
    void PushPage(const std::string& path, const std::string& title, uint32_t hostType);

    Options m_options;
    std::shared_ptr<VovUruroQuickView> m_qView;
    std::weak_ptr<quotes::StockPageTradeHost> m_page;
    platform::Observation m_requests, m_hides;
};

// Starts the trade side of the stock page: the router over the notices,
// the bar maker and the trade view in the locator's registry. The router
// lives as long as the returned object.
std::shared_ptr<QuickTradeRouter> InstallQuickTrade(QuickTradeRouter::Options options);

}  // namespace trade
