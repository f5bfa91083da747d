// The program's echo redirect and echo trade function.
#include "demo_tables.h"

#include <string>

namespace lbprogram {

void AddDemoTables(loopback::InetServer& inet, loopback::Http5xServer& http) {
    const loopback::AccessRule own_bytes = loopback::OpenAccess("answers the request's own bytes");
    inet.AddRedirect(kEchoRedirect, own_bytes, [](const loopback::RedirectCall& call) {
        std::string text = "echo:" + std::to_string(call.target) + ":";
        text.append(call.body.begin(), call.body.end());
        loopback::ServiceResult result;
        result.fragments.push_back(
            loopback::Fragment{{}, loopback::Bytes(text.begin(), text.end())});
        return result;
    });
    http.AddTrade(kEchoTrade, own_bytes, [](const loopback::TradeCall& call) {
        loopback::TradeResult result;
        result.text = "echo;" + call.text;
        return result;
    });
}

}  // namespace lbprogram
