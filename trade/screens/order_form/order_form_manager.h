// What the order form reads and asks of the order data manager of the
// security it shows: the security's market, side and account, its quote
// captions, ticks, trading unit and capacity, the price types it offers,
// the shareholder accounts, and the requests the manager makes (maximum
// quantity, trade data after a credit-product change, the order itself).
//
// The manager of the order screen implements it (or an adapter over it
// does); tests give the form a manager of their own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "order_placement.h"

namespace trade {

struct OrderFormData {
    std::string code;
    int32_t stype_h = 1;   // 1 A shares, 2 Hong Kong connect, 31 and 32 bonds
    int32_t vtype = 1;     // 1 buy, other values sell
    int32_t hostType = 0;  // 0 normal account, 1 credit account
    int32_t sttype = 0;    // 5 margin product, 6 collateral product
    int32_t xyMRType = 0;  // 1 融资买入, 2 担保品买入, 3 融券卖出, 4 担保品卖出
    int32_t exchangeNameCode = 0;             // 0 Shenzhen, others Shanghai
    std::vector<std::string> priceTypeNames;  // m_arrSFFS
    std::string minMRChangePrice = "0.01";    // buy tick
    std::string minMQChangePrice = "0.01";    // sell tick
    std::string tradingUnit;                  // m_strMSGS, "100"; empty when unknown
    std::string exchangeRateText;             // m_labelHL
    std::string maxQuantity;                  // labelMaxNum
    std::string purchasingPower;              // labelPurchasingPower
    // Quote captions: "涨停", "跌停", "涨幅", "利息", "全价".
    std::map<std::string, std::string> summary;
    std::string name;           // m_labelZQName
    std::string presentPrice;   // present price text
    std::string priceWT = "0";  // price type code
    std::string numDigitsFormat = "%.2f";
    int32_t numlimit = 2;                  // decimals allowed in the price
    std::string moneyUnit = "元";          // MoneyUnitStr
    std::string quantityUnit = "股";       // GPUnit
    std::string gddmChoice;                // m_lstrGDDM: "上海A股 A123"
    std::string gddm;                      // m_strGDDM: "A123"
    std::vector<std::string> gddmChoices;  // m_arrGDDM
    int32_t nZHLB = 0;
    std::string quantityToSend;  // m_textFieldNum
    order::RiskInfo riskInfo;    // m_dictRiskAlertInfo
    std::string fxAlertInfo;     // FXAlertInfo
    std::string mrmcFlag;        // m_strMRMCFlag
};

class OrderFormManager {
public:
    virtual ~OrderFormManager() = default;
    OrderFormData data;

    // Pauses (false) and resumes the periodic refresh while the user types.
    virtual void SetTimerStart(bool /*start*/) {}
    // The user changed price, price type, credit product or shareholder
    // account in data: the manager takes them at once, so that its refresh
    // hands back what the user chose and not what it held before.
    virtual void ChoicesChanged() {}
    // Recomputes data.mrmcFlag from side, account, credit kind and price type.
    virtual void GetMRMCFlag() {}
    // The maximum quantity at the current price, price type and account.
    virtual void SendAgreementAG() {}
    virtual void SendAgreementGGT() {}
    virtual void SendAgreementZQ() {}
    // The Hong Kong tick for a price.
    virtual std::string GetMinMRChangePrice(const std::string& /*price*/) {
        return data.minMRChangePrice;
    }
    // The security's trade data again after a credit-product change.
    virtual void SendAgreementData(const std::string& /*code*/, const std::string& /*flag*/) {}
    // The confirmed order: A shares and bonds (flag, price, class) and Hong
    // Kong (flag, price). data.quantityToSend holds the quantity typed.
    virtual void SendOrder(const std::string& flag, const std::string& price,
                           const std::string& orderClass) = 0;
    virtual void SendOrderGGT(const std::string& flag, const std::string& price) = 0;
    virtual void SendOrderZQ(const std::string& flag, const std::string& price,
                             const std::string& orderClass) = 0;
};

}  // namespace trade
