// The registrations of the market service, each adding its functions to the
// INET server (before it starts).
#pragma once

#include <memory>
#include <string>

#include "loopback/inet.h"
#include "loopback/market_model.h"

namespace loopback {

// "ZXG:QueryVer", "ZXG:DownSelfStock" and "ZXG:UpSelfStock": each account's
// self-selected lists in a folder of its own under `folder`.
void AddSelfStockServices(InetServer& server, const std::string& folder);
// True for a name that may name a file or folder: 1 to 64 characters of
// [A-Za-z0-9_.-] that are not all dots.
bool SafeName(const std::string& name);

// The quote records, the ranking, the information records, the new shares
// and the symbol search (redirects 4611-4680; raw 10003).
void AddQuoteRecords(InetServer& server, std::shared_ptr<const MarketModel> model);

}  // namespace loopback
