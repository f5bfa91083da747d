// The market side of the INET server over a seeded market model:
//   redirects 4650 (quote information), 4651 (combined quote), 4652
//   (ranking), 4653 (minute points), 4654 (K-line bars), 4655 (ticks),
//   4659 (new shares) and 4680 (quote update item), the information records
//   of the JSON quote requests 4611, 4612, 4618, 4630, 4631 and 4632, raw
//   command 10003 (symbol search); the self-selected list services "ZXG:QueryVer",
//   "ZXG:DownSelfStock" and "ZXG:UpSelfStock" over the folder "selfstock"
//   of the data folder; and "FastHQ.Subscribe", after which the connection
//   gets a type-111 push of its security's quote update item every push
//   interval of the clock.
// Records a request names with a security the model does not have, or that
// are shorter than their layout, get an error answer.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "loopback/inet.h"
#include "loopback/market_model.h"

namespace loopback {

struct MarketConfig {
    uint64_t seed = 1;
    // Clock milliseconds between two pushes to a subscribed connection.
    int64_t push_interval_ms = 3000;
};

struct AlertWatchCounts;

class MarketService {
public:
    // Registers the functions on the server, which must not have started.
    MarketService(InetServer& server, const MarketConfig& config, const std::string& data_folder);
    ~MarketService();
    MarketService(const MarketService&) = delete;
    MarketService& operator=(const MarketService&) = delete;

    const MarketModel& model() const { return *model_; }
    std::shared_ptr<const MarketModel> shared_model() const { return model_; }
    // Connections subscribed now, pushes sent so far, and the times the
    // loop has looked for pushes that are due (any thread).
    size_t subscriptions() const;
    uint64_t pushes() const;
    uint64_t push_checks() const;
    // The alert watch's looks at the quotes and the alert pushes it sent
    // (any thread).
    uint64_t alert_checks() const;
    uint64_t alert_pushes() const;

    struct Pushes;  // subscriptions and the push timer

private:
    std::shared_ptr<const MarketModel> model_;
    std::shared_ptr<Pushes> pushes_;
    std::shared_ptr<const AlertWatchCounts> alert_counts_;
};

// Replaces an account's stored self-selected list of a group as another
// device would (the list text as clients keep it and the device's name), in
// the market's data folder: the list that the account's logins are served;
// false for an unsafe account or group name, a list too long or a store that
// failed.
bool ReplaceSelfStockList(const std::string& data_folder, const std::string& account,
                          const std::string& group, const std::string& list,
                          const std::string& device);

}  // namespace loopback
