// The loopback server program's servers and services, assembled as the
// program runs them: the INET server with the app shell's services, the
// social bindings, the one-key registration, the message centre, the
// feedback service, the chat and its conversation, the control service, the
// demo tables and, with --market, the market; the HTTP server with the trade
// service. Made here once for the program, its tests and its fuzz target,
// so that what they try is what the program serves. Nothing listens until
// the servers are started.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "loopback/access.h"
#include "loopback/chat_conversation.h"
#include "loopback/chat_services.h"
#include "loopback/feedback_service.h"
#include "loopback/http5x.h"
#include "loopback/inet.h"
#include "loopback/market_model.h"
#include "loopback/market_service.h"
#include "loopback/message_centre.h"
#include "loopback/one_key.h"
#include "loopback/shell_services.h"
#include "loopback/trade_sim.h"
#include "options.h"

namespace lbprogram {

class Assembly {
public:
    // The options' data folder must be set (made and writable).
    explicit Assembly(const Options& options);
    // Stops the servers first: their loops call into the services below
    // (hooks of closing connections, delayed pushes).
    ~Assembly();
    Assembly(const Assembly&) = delete;
    Assembly& operator=(const Assembly&) = delete;

    // Every service of the INET and HTTP servers with its access rule.
    std::vector<loopback::ServiceEntry> Registry() const;

    loopback::InetServer inet;
    loopback::Http5xServer http;
    loopback::ShellServices shell;
    std::shared_ptr<loopback::OneKeyBindings> one_key;
    loopback::MessageCentre message_centre;
    loopback::FeedbackService feedback;
    // The trade service's accounts trade in the market of the seed
    // (--market's, or seed 0).
    loopback::MarketModel trade_market;
    loopback::TradeSim trade;
    loopback::ChatServices chat;
    loopback::ChatConversation conversation;
    std::unique_ptr<loopback::MarketService> market;  // with --market
};

}  // namespace lbprogram
