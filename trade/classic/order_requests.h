// The order requests of the classic trade data object: the lookups made
// while an order is entered (quote, security information, maximum
// quantity), the order in its variants, requests about orders given by
// number (cancel), an order change, a risk answer, subscriptions with
// financing, fund orders and fund plans, and transfers of securities between
// a credit account and its ordinary counterpart.
//
// Each builder accepts only the request indexes listed for it: any other
// index sends nothing and never answers. Otherwise it writes the trade
// header and its fields in the order the function expects and sends them on
// the data object's send (refusals, session type by the margin flag). The
// answer reaches the destination, which passes it to ProcessResultDict. Each
// answers the bridge's job, or 0 when nothing went out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "secret_buffer.h"
#include "trade_data_object.h"

namespace trade {

// Maximum quantity (indexes 5, 126, 8169 → 110).
struct MaxQuantityQuery {
    std::string gpCode, gpPrice;
    int32_t gpNum = 0;
    int32_t bsFlag = 0;
    double kyzj = 0;  // available funds, written with three decimals
};
// Answer to a risk question (index 159 → 170).
struct RiskAnswer {
    int32_t riskflag = 0;
    std::string message;
};
// Quote and security lookups (indexes 4, 51, 62, 98, 125, 206, 207, 209,
// 8171 → 102, 500, 1124 or 1452).
struct SecurityLookup {
    std::string gpCode, gpPrice;
    int32_t gpNum = 0;  // not sent
    int32_t bsFlag = 0;
};
// An order (index 9 → 202; 204 and 205 → 1450).
struct OrderEntry {
    std::string gpCode, gpPrice;
    int32_t gpNum = 0;
    int32_t bsFlag = 0;
    bool zqflag = false;
    int32_t wtfs = 0;
};
// A subscription with financing (index 130 → 208, 131 → 210).
struct FinancedSubscription {
    std::string zqdm;
    int32_t sglx = 0;
    std::string wtsl, rzje, rzbl, sxf, wtbh;
};
// Orders given by their numbers, as lists (indexes 8, 55 → 200).
struct OrderNumbers {
    std::string gpCode, Wtbhs, scflags, zhlbs, gddms, mmbzs;
};
// One order given by its number (indexes 8, 55 → 200); without a buy/sell
// flag field 113 goes out as 0.
struct OneOrderNumber {
    std::string gpCode, gpPrice;
    int32_t gpNum = 0;
    std::string wtbh;
    std::optional<int32_t> bsflag;
};
// A fund order (every index; 54 and 56 → 2102, the others → 2234).
struct FundOrder {
    std::string jjCode, jjGsdm, jjZhdm, WTDate, WTNumber, WTValue, WTIndex;
};
// A fund investment plan (every index → 2132).
struct FundPlan {
    std::string jjCode, jjGsdm, jjZhdm, WTBH, WTLX, MYKKRQ, KSRQ, ZZRQ, JYJE, LSH, QMTJ, MODE, WTRQ;
};
// Orders given by number with their details (8, 55 → 200; 51 → 500;
// 132 → 212).
struct OrderNumbersDetail {
    std::string gpCode, Wtbhs, scflags, zhlbs, gddms, mmbzs, WTnum, WTPrice, CDNum, XTZXH, XWDM,
        KPBZ, TBBZ;
};
// An order change (index 40 → 206).
struct OrderChange {
    std::string wtIndex, gpCode, wtgpPrice;
    int32_t wtgpNum = 0;
    std::string modgpPrice;
    int32_t modgpNum = 0;
    int32_t bsFlag = 0;
    bool zqflag = false;  // not sent
    int32_t wtfs = 0;
    int32_t wcjsl = 0;
};
// An order with an optional order number and date (index 9 → 202).
struct OrderEntry2 {
    std::string gpCode, gpPrice, gpNum;
    int32_t bsFlag = 0;
    bool zqflag = false;
    int32_t wtfs = 0;
    int32_t xsflag = 0;  // not sent
    bool spechyflag = false;
    std::string wtbh, wtrq;
};
// Securities between a credit account and its ordinary counterpart (index
// 8170 → 110); with the counterpart's account type and a quantity, index
// 8172 → 202.
struct CreditTransfer {
    int32_t hzfs = 0;
    std::string gpCode;
    int32_t zhlb = 0;  // not sent
    std::string gddm, xwdm;
    int32_t mmbz = 0;
    std::string dfgddm, dfxwdm, dffzdm, dfkhdm;
    SecretBuffer dfmm;  // the counterpart's trade password
    std::optional<int32_t> dfzhlb;
    std::optional<int32_t> gpNum;
};

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const MaxQuantityQuery& query);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to, const RiskAnswer& answer);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const SecurityLookup& lookup);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to, const OrderEntry& order);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const FinancedSubscription& subscription);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const OrderNumbers& orders);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const OneOrderNumber& order);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to, const FundOrder& order);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to, const FundPlan& plan);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const OrderNumbersDetail& orders);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const OrderChange& change);
int64_t sendTradeWTData2(EGetData& data, int16_t index, const ReplyTo& to,
                         const OrderEntry2& order);
int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const CreditTransfer& transfer);

}  // namespace trade
