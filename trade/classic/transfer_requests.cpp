#include "transfer_requests.h"

#include "password_protection.h"

namespace trade {

namespace {

void AppendBankFields(RequestWriter& writer, const BankRequest& request) {
    writer.F(135, request.SecPassword.view()).F(1101, request.BankCode);
    writer.F(1104, request.BankPassword.view());
}

}  // namespace

int64_t sendTradePasswordData(EGetData& data, int16_t index, const ReplyTo& to,
                              const SecretBuffer& oldPassword, const SecretBuffer& newPassword,
                              int32_t mmtype) {
    const bool bTrade = mmtype == 0;
    RequestWriter writer = data.TradeHeader();
    writer.F(120, data.inputSave.accout).Lit("F110=0&");
    writer.F(bTrade ? 134 : 135, oldPassword.view()).F(bTrade ? 136 : 137, newPassword.view());
    writer.F(123, data.inputSave.gddm);
    return data.SendBuilt(bTrade ? 106 : 108, writer, to, index == 1);
}

int64_t sendTradePasswordData2(EGetData& data, int16_t index, const ReplyTo& to,
                               const SecretBuffer& oldPassword, const SecretBuffer& newPassword) {
    RequestWriter writer = data.ShortHeader();
    writer.F(120, data.inputSave.accout).Lit("F110=0&F113=1&");
    writer.F(134, oldPassword.view()).F(136, newPassword.view());
    return data.SendBuilt(106, writer, to, index == 1);
}

int64_t sendTradePasswordData3(EGetData& data, int16_t index, const ReplyTo& to,
                               const SecretBuffer& oldPassword, const SecretBuffer& newPassword,
                               const SecretBuffer& oldJymm, const SecretBuffer& newJymm) {
    RequestWriter writer = data.ShortHeader();
    writer.F(120, data.inputSave.accout).Lit("F110=0&");
    writer.F(134, oldPassword.view()).F(136, newPassword.view());
    writer.F(135, oldJymm.view()).F(137, newJymm.view());
    return data.SendBuilt(106, writer, to, index == 1);
}

int64_t sendTradePasswordData4(EGetData& data, int16_t index, const ReplyTo& to, bool status) {
    RequestWriter writer = data.ShortHeader();
    writer.F(120, data.inputSave.accout).Lit("F110=0&").F(1227, status ? 1 : 2);
    return data.SendBuilt(2122, writer, to, index == 1);
}

int64_t sendZjYeQuery(EGetData& data, int16_t index, const ReplyTo& to, int32_t bz) {
    RequestWriter writer = data.ShortHeader();
    writer.F(120, data.inputSave.accout).Lit("F110=0&F113=1&").F(132, bz);
    return data.SendBuilt(104, writer, to, index == 1);
}

int64_t sendTradeQueryData(EGetData& data, int16_t index, const ReplyTo& to, int32_t bz) {
    if (index != 196) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.Lit("F110=0&F113=1&").Last(132, bz);
    return data.SendBuilt(104, writer, to, false);
}

int64_t sendTradeBankData3(EGetData& data, int16_t index, const ReplyTo& to, std::string_view zjzh1,
                           std::string_view zjzh2, std::string_view MoneyNum, int32_t MoneyType) {
    if (index != 219) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.F(228, zjzh1).F(229, zjzh2).F(1107, MoneyNum).F(132, MoneyType).Lit("F113=0&");
    return data.SendBuilt(134, writer, to, false);
}

int64_t sendTradeBankData(EGetData& data, int16_t index, const ReplyTo& to,
                          const BankRequest& request) {
    if (index == 16) {
        RequestWriter writer = data.TradeHeader();
        AppendBankFields(writer, request);
        writer.F(1103, request.BankID).F(121, request.zjzh);
        writer.F(132, request.MoneyType).Lit("F113=0&");
        return data.SendBuilt(904, writer, to, false);
    }
    if (index != 14) return 0;
    RequestWriter writer;
    if (!request.zjzh.empty()) {
        // A named fund account: the login account goes into field 123 too,
        // and field 121 comes after the bank account.
        writer = data.ShortHeader();
        writer.F(120, data.inputSave.accout).F(123, data.inputSave.accout);
        writer.F(1292, data.GetMachinInfo()).F(134, GetJymmString(data.inputSave).view());
        writer.F(125, int64_t(data.inputSave.accoutType));
    } else {
        writer = data.TradeHeader();
    }
    writer.F(110, data.inputSave.wtfs).F(123, data.inputSave.gddm);
    AppendBankFields(writer, request);
    writer.F(1103, request.BankID);
    if (!request.zjzh.empty()) writer.F(121, request.zjzh);
    writer.F(1108, request.TransferType).F(1107, request.MoneyNum);
    writer.F(132, request.MoneyType).Lit("F113=0&");
    return data.SendBuilt(900, writer, to, false);
}

int64_t sendTradeBankData2(EGetData& data, int16_t index, const ReplyTo& to,
                           const BankRequest& request) {
    if (index != 197 && index != 16) return 0;
    RequestWriter writer = data.TradeHeader();
    AppendBankFields(writer, request);
    writer.F(1103, request.BankID).F(121, request.zjzh);
    writer.F(132, request.MoneyType).F(113, request.czbz).F(1106, request.yhlsh);
    return data.SendBuilt(904, writer, to, false);
}

}  // namespace trade
