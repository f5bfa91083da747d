// The option board's source of its underlying's last price. The board asks
// with the quote text {"StkInfo":[[market,"code"]],"ColID":[6,2]}; the
// source sends the multiple quote (4651) of that one security through the
// session bridge and hands the board the price in the form the board reads:
// a dictionary whose "retstr" holds the percent-escaped JSON text
// {"StkInfo":[[market,"code","name",last price,previous close]]}.
//
// An answer that brings no price (an error, no entry, a text the source
// cannot read) gives the board no dictionary, which marks the price as
// fetched for this refresh, and the board is asked again at once so that
// its quotes still go out in the same refresh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "option_board.h"
#include "value/value.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

// The mask of the underlying's quote: previous close and last price.
inline constexpr uint32_t kUnderlyingPriceMask = 0x11;

// The 48-byte multiple-quote record of one security with that mask.
platform::Data UnderlyingPriceRequest(int32_t setcode, const std::string& code);

// Asks the price named by the board's quote text for the board.
void FetchUnderlyingPrice(core::ZAVCoreSDKDelegate& locator, const std::string& request,
                          ZavQqView& dest);
// FetchUnderlyingPrice as a board's price source.
ZavQqView::PriceSource UnderlyingPriceSource(core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
