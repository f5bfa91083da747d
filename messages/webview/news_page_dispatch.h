// What an address a news page loads leads to in the news web view: the
// engine loads it, it is refused, or the view serves it as one of its
// commands: the screen message it pushes (its address confined by the
// pages' address rule), the request it sends with which fields, or the
// answer it gives the page.
//
// The decision is plain text work over the address and what the view
// knows (NewsPageState), so that it can be checked without a web engine;
// the view (zav_zx_base_web_view.h) carries the action out. Every refusal
// leaves one log line here; nothing else does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "news_bridge_url.h"
#include "page_address.h"
#include "value/value.h"

namespace messages {

// The layout's open item of an ID: its type, run tag and title; an empty
// type when there is none.
struct NewsOpenItem {
    std::string type, runTag, title;
};

// What the view knows when a page loads an address. The functions are
// asked only by the calls that need them; each may be left empty (no open
// item, no broker setting, the address unchanged).
struct NewsPageState {
    trade::PageAddressRule rule;  // the web application's folder and the configured hosts
    std::string shownPage;        // the address the view's top-level frame shows
    bool mainFrame = true;        // the address is for the top-level frame
    std::string pageUrl;          // the view's page as its owner gave it
    std::string code;             // the view's security
    int64_t setcode = 0;
    bool blackSkin = false;
    // The address with the quote host markers filled in.
    std::function<std::string(const std::string&)> expand;
    // The current quote connection ("ip", "port").
    std::function<platform::Value()> quoteHost;
    std::function<NewsOpenItem(const std::string&)> openItem;
    // The host type of the main trade account (the first logged in; 0
    // without one).
    std::function<int()> mainHostType;
    // A broker setting (section, key).
    std::function<std::string(const std::string&, const std::string&)> brokerSetting;
};

// The session a named service call goes on: the quote session, or the
// trade services' session for "FWSession".
constexpr int kNewsQuoteSession = 0;
constexpr int kNewsTradeServicesSession = 6;

struct NewsPageAction {
    enum class Kind {
        kLoad,           // the engine loads the address
        kNone,           // nothing loads and nothing is done
        kRefused,        // nothing loads; the refusal is logged
        kPush,           // message: a screen message for the view's router
        kQuoteCore,      // the quote core reads the address (a quote screen's Get_Ret)
        kSelfSelected,   // function: answered with the self-selected list
        kResize,         // height: the height the page asks its container for
        kFileRequest,    // name, flag, function: a file of the file service
        kBlockRequest,   // name (the block id), function: a block of the security
        kTradeCall,      // call, flag: the trade function (flag, its number) on the
                         // account the page names
        kServiceCall,    // call, body, session: a named service of the server
        kSelectTab,      // name: the tab to show
        kRunCommand,     // the layout's command
        kTradeAccounts,  // call: answered with the logged-in trade accounts
        kLocationOff,    // call: answered that location is off
        kDial,           // name: the number to dial
    };
    Kind kind = Kind::kNone;
    platform::Dictionary message;
    std::string name;
    std::string function;
    uint32_t flag = 0;
    double height = 0;
    // kResize: the page's width (CSS pixels) when it measured its height;
    // 0 when the page does not say.
    double width = 0;
    FrameFormCall call;  // a "zav-frame:" call (its args, form and function ids)
    std::string body;
    int session = kNewsQuoteSession;
};

// The news web view's decision for an address a page loads.
NewsPageAction DecideNewsPageAddress(const std::string& url, const NewsPageState& state);

}  // namespace messages
