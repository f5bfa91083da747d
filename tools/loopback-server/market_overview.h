// What the market overview asks of the quote records beyond the quote
// lists: the two stock-connect quotas as a quote field of the combined
// quote request (4651), and the leading sectors as a sector type of the
// sector list (4657).
#pragma once

#include <optional>

#include "loopback/bytes.h"
#include "loopback/market_model.h"

namespace loopback {

// The overview's quota field of a quote answer.
constexpr uint32_t kQuotaField = 0x00800000;
// The daily quotas of the two directions, in yuan.
constexpr float kSouthQuota = 42e9f;
constexpr float kNorthQuota = 52e9f;

// The quota left at the time: the day's quota before the open, less a
// share that grows through the trading day (a tenth of a point a minute
// or so), never below 60% of it.
float QuotaLeft(float quota, int64_t wall_millis);

// 4651: the combined quote answer, with the quota securities (71 "SHGGT",
// 27 "HSI") answered after the model's securities.
std::optional<Bytes> OverviewQuoteAnswer(const MarketModel& model, const Bytes& request,
                                         int64_t wall_millis);

// 4657: the sector list; sector type 2 lists the industries by their
// change, the leading first.
std::optional<Bytes> OverviewSectorAnswer(const MarketModel& model, const Bytes& request,
                                          int64_t wall_millis);

}  // namespace loopback
