// The minute chart answers of the market service: one day's minute points
// (4653, the day in progress or a past day) and the last five days' (4670),
// each with the quote block after the points.
#pragma once

#include <optional>

#include "loopback/bytes.h"
#include "loopback/market_model.h"

namespace loopback {

// 4670: the five days up to the time, newest first.
std::optional<Bytes> FiveDayMinuteAnswer(const MarketModel& model, const Bytes& request,
                                         int64_t wall_millis);

}  // namespace loopback
