// The two lists the stock search shows when it picks a security to sell from
// a margin account: the holdings that can be sold as collateral (query 6)
// and the securities that can be sold short (query 8194), both asked of the
// classic trade data object. Their entries are security dictionaries of
// unknown market ("ZQSETCODE" -1) with the quantity that can be sold or
// borrowed under "KMSL".
#pragma once

#include <functional>
#include <memory>

#include "value/value.h"

namespace trade {
class EGetData;
class ParseRecv;
}  // namespace trade

namespace quotes {

inline constexpr int kHoldingsQuery = 6;
inline constexpr int kShortSellQuery = 8194;

// The entry of a row of a holdings or short-sell reply.
platform::Dictionary CreditSellEntry(const trade::ParseRecv& parser, int row, int query);

// Receives the two queries' replies on the main thread, parsed, for a
// search that may be gone by then.
class CreditSellQueries {
public:
    using Filled = std::function<void(int query, const trade::ParseRecv& parser)>;
    CreditSellQueries(std::shared_ptr<trade::EGetData> data, Filled filled);

    // Asks for both lists: the short-sell list first (2000 lines) when
    // `shortSellFirst`, else the holdings first (1000 lines).
    void Send(bool shortSellFirst);

private:
    class Receiver;
    std::shared_ptr<trade::EGetData> m_data;
    std::shared_ptr<Receiver> m_receiver;
};

}  // namespace quotes
