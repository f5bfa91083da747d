// Opens the screen a page asks for with a message dictionary: "MSGTYPE"
// names the request and "PARAM0" to "PARAM6" carry its parameters. Each
// request the router knows either opens a screen, pushed animated on the
// owning frame's navigation controller, or runs a shell action (the stock
// search, the self-selected sync, an outside URL, the trade login check).
// The screens come from the screen table by class name, each asked for
// with the values the route sets on it; a screen whose subsystem has not
// registered it yet opens nothing. Any other type, and a dictionary
// without "MSGTYPE", is ignored without a word: new screens may send
// types of their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "value.h"
#include "zav_service_locator.h"
#include "zav_vc_protocol.h"

namespace shell {

class MessageRouter {
public:
    struct Options {
        // The screens by class name (not retained).
        ScreenRegistry* screens = nullptr;
        // The stock search and the column editor's skin (not retained).
        ZavServiceLocator* locator = nullptr;
        // Where opened screens are pushed.
        std::function<ui::NavigationController*()> navigation;
        // The router's owner, handed to screens that route further.
        std::weak_ptr<ZavVCProtocol> owner;
        // The self-selected cloud sync dialogue.
        std::function<void()> startZxgSync;
        // The host type of the main logged-in trade account (0 when none).
        std::function<int()> mainTradeHostType;
        // The trade login check for a host type: true lets the page open;
        // false means the login, lock or registration screen took over.
        std::function<bool(int hostType)> tradeLoginCheck;
        // Opens an address outside the client.
        std::function<void(const std::string& url)> openUrl;
    };

    explicit MessageRouter(Options options);

    // Routes one message dictionary (anything else is ignored).
    void OnPushVC(const platform::Value& message);

    // Every type the router acts on, in the order it compares them.
    static const std::vector<std::string>& Types();

    Options& options() { return m_options; }

private:
    // Asks the table for the screen and pushes it.
    void Open(ScreenRequest request, bool hidesBottomBar);
    void OpenColumnEditor(const platform::Value& message);
    void TradePage(const platform::Value& message);
    bool TradeLoginCheck(int hostType);

    Options m_options;
};

}  // namespace shell
