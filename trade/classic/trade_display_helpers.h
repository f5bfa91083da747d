// Price, quantity and display helpers of the classic trade screens: the
// security kind of a code, limit prices, Hong Kong price steps, look-ups in
// a position reply, decimals of a price, thousands separators and the short
// texts of currencies, order flags and account roles. None of them sends a
// request or keeps state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "colour.h"
#include "parse_recv.h"

namespace trade {

// Security kind (0 to 20) of a code in market 0 (Shenzhen) or 1 (Shanghai);
// 0 in any other market.
int16_t GetStockType(int16_t market, std::string_view code);
// Limit-up (bUp) or limit-down price of a security from its previous close;
// 0 for new listings ("N...") and kinds without a limit. nDecimals 3 works
// in thousandths, anything else in hundredths.
float GetTPPrice(std::string_view name, std::string_view code, int16_t market, float close,
                 bool bUp, int nDecimals);

// Look-ups in a position reply (fields 140 code, 123 shareholder code, 121
// fund account, 173 seat, 200/201/5540 quantities, 205 market value); the
// first matching row answers, "－" and empty cells give the default.
std::string GetKmsl(const ParseRecv* pReply, std::string_view code, std::string_view gddm,
                    std::string_view xwdm, std::string_view zjzh);
std::string GetZxsz(const ParseRecv* pReply, std::string_view code, std::string_view gddm,
                    std::string_view xwdm, std::string_view zjzh);
std::string GetKmsl2(const ParseRecv* pReply, std::string_view code);
std::string GetKmsl3(const ParseRecv* pReply, std::string_view code);
std::string GetZqmc(const ParseRecv* pReply, std::string_view code);

// Hong Kong price step at a price, going down (direction 1) or up (-1), and
// the next price in that direction (any other direction: the price).
float GetUnitPrice(float price, int direction);
float GetGGNextPrice(float price, int direction);

// Thousands separators in the integer part of a money text.
std::string ConvertBigMoney(std::string_view money);
// Decimals of a price by its code, and by its market code.
int getDataPre(std::string_view code);
int getDataPreEx(std::string_view code, int market);

// Short display texts.
std::string GetBzStr(int currency);
std::string GetBzStr2(int currency);
std::string GetBzDesc(std::string_view currencyName);
std::string GetGdStr(int flag);
std::string GetCdStr(int flag);
std::string GetZzhStr(int flag);
bool IsGgSetCode(int market);

}  // namespace trade
