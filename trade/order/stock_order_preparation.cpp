// The order data manager's preparation chain: holdings, order types, the
// pre-query with its funds and risk information, the maximum-quantity
// queries, the buy/sell flag and the Hong Kong price step.
#include <cmath>
#include <cstdio>

#include "ix_common.h"
#include "stock_order_manager.h"
#include "trade_account_registry.h"
#include "trade_data_object.h"
#include "trade_display_settings.h"

namespace trade {

using platform::Value;

namespace {

bool IsBond(int32_t kind) { return kind == kKindBond || kind == kKindBondWithRate; }

// "%@ %@" of a value and a unit, or " %@" of the unit when the value is
// absent.
std::string WithUnit(const std::optional<std::string>& value, const std::string& unit) {
    return value.value_or(std::string()) + " " + unit;
}

}  // namespace

bool ZavAStockManager::IsMarketPriceOrder() const { return Value(priceWT).IntValue() != 0; }

void ZavAStockManager::getMRMCFlag() {
    if (stype_h != kKindStock && !IsBond(stype_h)) return;
    const bool credit = hostType == 1;
    if (vtype == 1) {
        if (credit && xyMRType == 1)
            m_strMRMCFlag = "69";
        else if (credit && xyMRType == 2)
            m_strMRMCFlag = "15";
        else
            m_strMRMCFlag = IsMarketPriceOrder() ? "67" : "0";
    } else {
        if (credit && xyMRType == 3)
            m_strMRMCFlag = "70";
        else if (credit && xyMRType == 4)
            m_strMRMCFlag = "16";
        else
            m_strMRMCFlag = IsMarketPriceOrder() ? "68" : "1";
    }
}

std::string ZavAStockManager::getminMRChangePrice(std::string_view price) {
    // Thousandths of the price; the small allowance keeps a price written
    // with three decimals on its own thousandth despite binary rounding.
    const double thousandths = Value(price).DoubleValue() * 1000;
    const int64_t v =
        int64_t(thousandths >= 0 ? std::trunc(thousandths + 1e-6) : std::trunc(thousandths));
    int64_t step = 1;
    if (v >= 5000000)
        step = 5000;
    else if (v >= 2000000)
        step = 2000;
    else if (v >= 1000000)
        step = 1000;
    else if (v >= 500000)
        step = 500;
    else if (v >= 200000)
        step = 200;
    else if (v >= 100000)
        step = 100;
    else if (v >= 20000)
        step = 50;
    else if (v >= 10000)
        step = 20;
    else if (v >= 500)
        step = 10;
    else if (v >= 251)
        step = 5;
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", double(step) / 1000);
    return text;
}

void ZavAStockManager::SendHoldingsQuery(bool withAccountKind) {
    RequestFields fields{{1207, "P"}};
    if (withAccountKind) fields.emplace_back(125, std::to_string(nZHLB));
    Send(1114, fields, &ZavAStockManager::OnGetZQXXCX, "OnGetZQXXCX");
}

void ZavAStockManager::dealJYView(const std::string& forCode) {
    if (stype_h == kKindStock && vtype == 2 && hostType == 0)
        SendHoldingsQuery(clientinfo && clientinfo->qsid == 75);

    m_arrSFFS = {ShownText("限价委托")};
    const char* const* types;
    static const char* const kShanghai[] = {"五档即成剩撤", "五档即成转限价", nullptr};
    static const char* const kShenzhen[] = {"对方最优价格", "本方最优价格",   "即时成交剩余撤销",
                                            "五档即成剩撤", "全额成交或撤销", nullptr};
    types = exchangeNameCode != 0 ? kShanghai : kShenzhen;
    for (; *types != nullptr; ++types) m_arrSFFS.push_back(ShownText(*types));

    if (stype_h == kKindStock) {
        if (hostType != 1) {
            getMRMCFlag();
            if (vtype == 1) sendAgreementData(forCode, m_strMRMCFlag.value_or(std::string()));
            return;
        }
        if (vtype != 1) {
            if (sttype == 6) {
                if (b_switchXYstate) xyMRType = 4;
                // This broker's collateral sells take their quantity from
                // the holdings.
                if (m_eGetData && uint16_t(m_eGetData->BrokerNumber()) == 89) {
                    SendHoldingsQuery(true);
                    return;
                }
            } else if (sttype == 5) {
                if (b_switchXYstate) xyMRType = 3;
            }
        }
        getMRMCFlag();
        sendAgreementData(forCode, m_strMRMCFlag.value_or(std::string()));
        return;
    }
    if (IsBond(stype_h)) sendAgreementData(forCode, "0");
}

void ZavAStockManager::sendAgreementData(const std::string&, const std::string& flag) {
    RequestFields fields{{123, m_strGDDM}, {140, code}, {130, flag}};
    uint32_t function = 1124;
    if (stype_h == kKindHongKong) {
        function = 1452;
        fields.insert(fields.end(), {{125, "40"},
                                     {110, "N"},
                                     {166, priceWT},
                                     {113, "1"},
                                     {1217, "123456"},
                                     {234, "0"},
                                     {145, presentPrice}});
    } else if (stype_h == kKindStock) {
        fields.insert(fields.end(),
                      {{125, std::to_string(exchangeNameCode)}, {110, "7"}, {166, "0"}});
        if (nIsNeedRiskAlert != 0) fields.emplace_back(1223, "1");
    } else if (IsBond(stype_h)) {
        fields.insert(fields.end(), {{125, std::to_string(nZHLB)},
                                     {110, "7"},
                                     {166, vtype == 1 ? "0" : "-1"},
                                     {1223, "1"}});
    } else {
        return;
    }
    Send(function, fields, &ZavAStockManager::OnReceiveGetData, "OnReceiveGetData");
}

void ZavAStockManager::sendAgreementGGT() { sendAgreementData(code, vtype == 1 ? "0" : "1"); }

void ZavAStockManager::OnGetZQXXCX(const Value& answer, const Value&) {
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        Post(kManagerGotData);
        return;
    }
    IXCommon reply;
    if (!reply.ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue())) return;
    if (reply.GetReturnNo() != 0) return;
    int64_t quantity = 0;
    for (bool row = reply.MoveToFirst(); row; row = reply.MoveNext()) {
        if (Field(reply, 140).value_or(std::string()) == code)
            quantity = Value(Field(reply, 201).value_or("0")).IntValue();
    }
    if (GPUnit.empty()) GPUnit = ShownText("股");
    labelMaxNum = std::to_string(quantity) + " " + GPUnit;
    Post(kManagerGotData);
}

void ZavAStockManager::OnReceiveGetData(const Value& answer, const Value&) {
    std::shared_ptr<IXCommon> reply = AcceptedAnswer(answer);
    if (!reply) return;
    const std::optional<std::string> funds = Field(*reply, 301);
    if (stype_h == kKindHongKong) {
        m_labelHL = Field(*reply, 278).value_or(std::string());
        m_labelZQName = Field(*reply, 141).value_or(std::string());
        m_minMRChangePrice = m_minMQChangePrice = getminMRChangePrice(presentPrice);
        m_strMSGS = Field(*reply, 187).value_or("100");
        if (vtype == 1 && funds) labelPurchasingPower = WithUnit(funds, MoneyUnitStr);
        labelMaxNum = WithUnit(Field(*reply, 201), GPUnit);
        Post(kManagerGotData);
        return;
    }
    m_textFieldNum.clear();
    m_MaxMoney = funds ? std::optional<std::string>("0") : std::nullopt;
    if (stype_h == kKindStock) {
        if (xyMRType != 3 && xyMRType != 4) labelPurchasingPower = WithUnit(funds, MoneyUnitStr);
        if (hostType == 0) {
            const std::optional<std::string> retInfo = Field(*reply, 149);
            const std::optional<std::string> riskFlag = Field(*reply, 1223);
            if (retInfo && riskFlag) {
                m_dictRiskAlertInfo.Set(kRiskRetInfo, Value(*retInfo));
                m_dictRiskAlertInfo.Set(kRiskCheckFlag, Value(*riskFlag));
                m_dictRiskAlertInfo.Set(kRiskPromptText,
                                        Value(Field(*reply, 251).value_or(std::string())));
            }
            if (nTSTSXXFS == 0 && nIsNeedRiskAlert == 1 && riskPrompt) riskPrompt();
        }
        if (vtype == 1 || sttype == 5 || sttype == 6) sendAgreementAG();
    } else if (IsBond(stype_h)) {
        if (vtype == 1) labelPurchasingPower = WithUnit(funds, MoneyUnitStr);
        sendAgreementZQ();
    }
}

void ZavAStockManager::sendAgreementAG() {
    RequestFields fields{
        {125, std::to_string(nZHLB)}, {140, code}, {166, priceWT}, {123, m_strGDDM}};
    getMRMCFlag();
    const std::string flag = m_strMRMCFlag.value_or(std::string());
    if (vtype != 1) {
        if (xyMRType == 3 || xyMRType == 4)
            fields.insert(fields.end(), {{130, flag}, {949, presentPrice}});
    } else if (hostType != 1) {
        // A market-price order has no price of its own: the maximum is asked
        // for at a nominal one.
        fields.insert(fields.end(),
                      {{130, flag}, {949, IsMarketPriceOrder() ? "1.00" : presentPrice}});
    } else {
        fields.insert(fields.end(), {{130, flag}, {949, presentPrice}});
    }
    Send(110, fields, &ZavAStockManager::OnGetZQXXMRMAX, "OnGetZQXXMRMAX");
}

void ZavAStockManager::sendAgreementZQ() {
    RequestFields fields{
        {125, std::to_string(nZHLB)}, {140, code}, {949, presentPrice}, {123, m_strGDDM}};
    std::optional<std::string> funds;
    if (vtype == 1)
        funds = labelPurchasingPower.substr(0, labelPurchasingPower.find(' '));
    else
        funds = m_MaxMoney;
    if (funds) fields.emplace_back(301, *funds);
    fields.emplace_back(166, vtype == 1 ? "0" : "-1");
    if (m_strMRMCFlag) fields.emplace_back(130, *m_strMRMCFlag);
    Send(110, fields, &ZavAStockManager::OnGetZQXXMRMAX, "OnGetZQXXMRMAX");
}

void ZavAStockManager::OnGetZQXXMRMAX(const Value& answer, const Value&) {
    if (answer["ERR_CODE"].IntegerValue() != 0) return;
    IXCommon reply;
    if (!reply.ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue())) return;
    if (reply.GetReturnNo() == 0) {
        reply.MoveToFirst();
        // A plain sell shows the holdings' quantity instead.
        const bool plainSell = vtype != 1 && sttype != 5 && sttype != 6 && !IsBond(stype_h);
        if (!plainSell) {
            if (GPUnit.empty()) GPUnit = ShownText("股");
            const std::optional<std::string> most = Field(reply, 201);
            labelMaxNum =
                most ? std::to_string(Value(*most).IntValue()) + " " + GPUnit : " " + GPUnit;
        }
    }
    Post(kManagerGotData);
}

std::string ZavAStockManager::SentQuantity(const std::string& entered) const {
    if (!IsBond(stype_h)) return entered;
    const ScStrucInfo* record = MarketRecord();
    const int64_t factor = VovUruroConfig_V2::sharedInstance(hostType)->BondQuantityFactor(
        exchangeNameCode, record != nullptr ? record->ngzbz : 0);
    if (factor == 1) return entered;
    return std::to_string(Value(entered).IntegerValue() * factor);
}

}  // namespace trade
