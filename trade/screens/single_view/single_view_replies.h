// What the stock page's one-view order form takes from the trade servers'
// replies: the security's price steps, price and lot size, the most it may
// buy or sell, the purchasing power, and whether an order was taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "parse_recv.h"

namespace trade::single_view {

// The security information reply: the buy and sell price steps (fields 226
// and 227), the price (949) and the lot size (the leading number of 187),
// read from the first row; a failed reply gives empty texts and a lot of 0.
struct SecurityInfoReply {
    std::string buyStep, sellStep, price;
    int32_t lotSize = 0;
};
SecurityInfoReply ReadSecurityInfoReply(const ParseRecv& reply);

// The most the account may order (field 201 of the first row); nothing when
// the reply failed.
std::optional<std::string> ReadMaxQuantityReply(const ParseRecv& reply);

// The holding of a security in a positions reply: field 201 of the last row
// whose code (field 140) is the code; nothing when the reply failed or no
// row holds it.
std::optional<std::string> ReadHeldQuantity(const ParseRecv& reply, const std::string& code);

// The purchasing power of a funds reply (the leading number of field 301,
// whole units held inside the 32-bit range); nothing when the reply failed.
std::optional<int32_t> ReadPurchasingPower(const ParseRecv& reply);

// An order's reply: taken when the reply succeeded with no error code other
// than "0", with the order number (field 149); refused otherwise, with the
// server's text, or "委托未被接受" and the code when it sent no text (a
// session error such as "E|-150|").
struct OrderReply {
    bool taken = false;
    std::string text;
};
OrderReply ReadOrderReply(const ParseRecv& reply);

}  // namespace trade::single_view
