// The password, fund balance and bank requests of the classic trade data
// object: trade and fund password changes, the status request, the fund
// balance queries, the transfer between bank and securities account, the
// bank balance queries and the transfer between two fund accounts.
//
// Passwords travel as secret buffers and are written only into the request
// text, which the send clears once the bridge has it. Builders with fixed
// request indexes send nothing for any other index; the others let index 1
// through while a reconnection is pending. Each answers the bridge's job or
// 0 when nothing went out.
#pragma once

#include <cstdint>
#include <string>

#include "secret_buffer.h"
#include "trade_data_object.h"

namespace trade {

// A bank transfer or bank balance query.
struct BankRequest {
    SecretBuffer SecPassword;   // fund password (field 135)
    int32_t TransferType = 0;   // direction (field 1108)
    std::string BankCode;       // field 1101
    SecretBuffer BankPassword;  // field 1104
    std::string MoneyNum;       // amount (field 1107)
    std::string BankID;         // bank account (field 1103)
    int32_t MoneyType = 0;      // currency: 0 renminbi, 1 US dollar, 2 HK dollar
    std::string zjzh;           // fund account; empty for the login's
    int32_t czbz = 0;           // operation flag (balance by serial number)
    std::string yhlsh;          // bank serial number
};

// Trade password (kind 0, function 106) or fund password (108).
int64_t sendTradePasswordData(EGetData& data, int16_t index, const ReplyTo& to,
                              const SecretBuffer& oldPassword, const SecretBuffer& newPassword,
                              int32_t mmtype);
// Trade password with the short header (106).
int64_t sendTradePasswordData2(EGetData& data, int16_t index, const ReplyTo& to,
                               const SecretBuffer& oldPassword, const SecretBuffer& newPassword);
// Both passwords at once (106).
int64_t sendTradePasswordData3(EGetData& data, int16_t index, const ReplyTo& to,
                               const SecretBuffer& oldPassword, const SecretBuffer& newPassword,
                               const SecretBuffer& oldJymm, const SecretBuffer& newJymm);
// Status request (2122): field 1227 1 when set, 2 when clear.
int64_t sendTradePasswordData4(EGetData& data, int16_t index, const ReplyTo& to, bool status);
// Fund balance with the short header (104).
int64_t sendZjYeQuery(EGetData& data, int16_t index, const ReplyTo& to, int32_t bz);
// Fund balance with the login fields (index 196 → 104).
int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to, int32_t bz);
// Between two fund accounts (index 219 → 134).
int64_t sendTradeBankData3(EGetData& data, int16_t index, const ReplyTo& to, std::string_view zjzh1,
                           std::string_view zjzh2, std::string_view MoneyNum, int32_t MoneyType);
// Bank transfer (index 14 → 900) or bank balance (16 → 904).
int64_t sendTradeBankData(EGetData& data, int16_t index, const ReplyTo& to,
                          const BankRequest& request);
// Bank balance by bank serial number (197 or 16 → 904).
int64_t sendTradeBankData2(EGetData& data, int16_t index, const ReplyTo& to,
                           const BankRequest& request);

}  // namespace trade
