#include "order_requests.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "password_protection.h"

namespace trade {

namespace {

bool IndexIn(int32_t value, std::initializer_list<int32_t> list) {
    for (int32_t item : list)
        if (item == value) return true;
    return false;
}

bool MarginClient(const EGetData& data) {
    return data.clientinfos && data.clientinfos->m_bxyjyflag;
}

// Field 135, the fund password, when the broker asks for it.
void AppendFundPassword(EGetData& data, RequestWriter& writer) {
    if (data.clientinfos && data.clientinfos->m_bhkjymmzt)
        writer.F(135, GetZjmmString(data.inputSave).view());
}

}  // namespace

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const MaxQuantityQuery& query) {
    if (!IndexIn(index, {5, 126, 8169})) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.F(140, query.gpCode).F(130, query.bsFlag).F(123, data.inputSave.gddm);
    char funds[64];
    std::snprintf(funds, sizeof funds, "%.3f", query.kyzj);
    writer.F(949, query.gpPrice).F(301, funds);
    if (index == 8169) {
        writer.Lit("F110=0&F213='X'&");
    } else {
        writer.F(166, query.gpNum);
        writer.Lit(index == 126 ? "F110=0&" : "F110=0&F213='G'&");
    }
    return data.SendBuilt(110, writer, to);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const RiskAnswer& answer) {
    if (index != 159) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.F(123, data.inputSave.gddm).F(113, answer.riskflag).F(1284, answer.message);
    return data.SendBuilt(170, writer, to);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const SecurityLookup& lookup) {
    if (!IndexIn(index, {4, 51, 62, 98, 125, 206, 207, 209, 8171})) return 0;
    RequestWriter writer = data.TradeHeader();
    const int32_t broker = data.BrokerNumber();
    uint32_t funcID = 0;
    if (index == 98) {
        writer.F(140, lookup.gpCode).Lit("F959=1&");
        funcID = 1124;
    } else if (index == 4 || index == 62) {
        const auto& real = data.clientinfos ? data.clientinfos->m_realzjzh : std::nullopt;
        if (broker == 64 && real && !real->empty()) {
            writer.F(130, lookup.bsFlag);
            funcID = 500;
        } else {
            funcID = 102;
        }
        writer.F(140, lookup.gpCode).Lit("F110=0&");
    } else {
        writer.F(140, lookup.gpCode).F(130, lookup.bsFlag).F(123, data.inputSave.gddm);
        const bool bChange = index == 206 || index == 207;
        if (MarginClient(data)) {
            writer.Lit("F110=0&F213='X'&F113=0");
        } else if (bChange && lookup.bsFlag != 0) {
            writer.Lit("F110=0&F1217=1346&F113=1&").F(234, index == 207 ? 1 : 0);
        } else if (bChange) {
            writer.Lit("F110=0&F1217=12346&F113=1&F234=0&").F(145, lookup.gpPrice);
        } else if (index == 209 || index == 51) {
            writer.Lit("F110=0&F213='G'&F113=0&F1299=2&F1223=1");
        }
        if (bChange)
            funcID = 1452;
        else if (broker == 114 || index == 209)
            funcID = 1124;
        else
            funcID = 500;
    }
    return data.SendBuilt(funcID, writer, to);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to, const OrderEntry& order) {
    if (!IndexIn(index, {9, 204, 205})) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.F(123, data.inputSave.gddm).F(130, order.bsFlag).F(140, order.gpCode);
    writer.F(144, order.gpNum).F(145, order.gpPrice);
    if (data.BrokerNumber() == 64) {
        writer.F(166, order.wtfs);
    } else {
        if (index != 204) writer.F(133, order.zqflag ? 2 : 0);
        writer.F(166, order.wtfs).Lit("F110=0&");
    }
    AppendFundPassword(data, writer);
    if (index == 204 || index == 205) {
        const int n = index == 205 ? 1 : 0;
        if (order.wtfs == 2) writer.F(516, order.zqflag ? 1 : 0);
        writer.Lit("F113=1&").F(234, n);
    }
    return data.SendBuilt(index == 9 ? 202 : 1450, writer, to);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const FinancedSubscription& subscription) {
    if (index != 130 && index != 131) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.F(130, subscription.sglx).F(140, subscription.zqdm).F(144, subscription.wtsl);
    writer.F(1168, subscription.rzje).F(1186, subscription.rzbl).F(212, subscription.sxf);
    writer.F(234, subscription.sglx == 2 ? "C" : "P").F(146, subscription.wtbh);
    if (data.clientinfos && data.clientinfos->m_bhkjymmzt)
        writer.Last(135, GetZjmmString(data.inputSave).view());
    return data.SendBuilt(index == 130 ? 208 : 210, writer, to);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const OrderNumbers& orders) {
    if (index != 8 && index != 55) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.F(123, orders.gddms).F(130, orders.mmbzs).F(125, orders.zhlbs).F(100, orders.scflags);
    writer.F(140, orders.gpCode).F(146, orders.Wtbhs).Lit("F110=0&");
    return data.SendBuilt(200, writer, to);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const OneOrderNumber& order) {
    if (index != 8 && index != 55) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.F(140, order.gpCode).F(146, order.wtbh).F(145, order.gpPrice);
    writer.F(113, order.bsflag.value_or(0)).F(144, order.gpNum);
    AppendFundPassword(data, writer);
    return data.SendBuilt(200, writer, to);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to, const FundOrder& order) {
    RequestWriter writer = data.TradeHeader();
    writer.F(426, order.jjGsdm).F(417, order.jjZhdm).F(402, order.jjCode).F(142, order.WTDate);
    writer.F(index == 154 ? 1227 : 404, order.WTNumber).F(405, order.WTValue);
    writer.F(146, order.WTIndex).Lit("F429=&");
    return data.SendBuilt(index == 54 || index == 56 ? 2102 : 2234, writer, to, index == 1);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to, const FundPlan& plan) {
    RequestWriter writer = data.TradeHeader();
    writer.F(426, plan.jjGsdm).F(417, plan.jjZhdm).F(402, plan.jjCode).F(234, plan.WTLX);
    writer.F(449, plan.MYKKRQ).F(126, plan.KSRQ).F(146, plan.WTBH).F(127, plan.ZZRQ);
    writer.F(405, plan.JYJE).F(169, plan.LSH);
    const long kind = std::strtol(plan.WTLX.c_str(), nullptr, 10);
    if (kind == 1 || kind == 2) writer.F(1227, plan.QMTJ);
    writer.F(1228, plan.MODE).F(142, plan.WTRQ).Lit("F429=&");
    return data.SendBuilt(2132, writer, to, index == 1);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const OrderNumbersDetail& o) {
    RequestWriter writer = data.TradeHeader();
    uint32_t funcID = 0;
    if (index == 8 || index == 55) {
        writer.F(123, o.gddms).F(140, o.gpCode).F(144, o.WTnum).F(145, o.WTPrice);
        writer.F(146, o.Wtbhs).Lit("F110=0&").F(162, o.CDNum).F(718, o.XTZXH).F(173, o.XWDM);
        writer.F(125, o.zhlbs).F(130, o.mmbzs).F(513, o.KPBZ).F(514, o.TBBZ);
        funcID = 200;
    } else if (index == 51) {
        writer.F(123, o.gddms).F(140, o.gpCode).F(173, o.XWDM).F(145, o.WTPrice);
        writer.F(125, o.zhlbs).Lit("F113=2&").F(130, o.mmbzs).F(514, o.TBBZ);
        writer.F(705, o.WTPrice).F(706, o.WTPrice);
        funcID = 500;
    } else if (index == 132) {
        writer.F(146, o.Wtbhs).F(140, o.gpCode).F(144, o.WTnum).F(1168, o.scflags);
        writer.F(1186, o.zhlbs).F(212, o.gddms).F(234, o.mmbzs).F(130, o.WTPrice);
        funcID = 212;
    } else {
        return 0;
    }
    return data.SendBuilt(funcID, writer, to);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to,
                        const OrderChange& change) {
    if (index != 40) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.F(130, change.bsFlag).Lit("F133=0&").F(146, change.wtIndex).F(140, change.gpCode);
    writer.F(145, change.modgpPrice).F(144, change.modgpNum).F(223, change.wtgpNum);
    writer.F(224, change.wtgpPrice).F(166, change.wtfs).F(732, change.wcjsl);
    AppendFundPassword(data, writer);
    writer.Lit("F110=0&");
    return data.SendBuilt(206, writer, to);
}

int64_t sendTradeWTData2(EGetData& data, int16_t index, const ReplyTo& to,
                         const OrderEntry2& order) {
    if (index != 9) return 0;
    RequestWriter writer = data.TradeHeader();
    writer.F(123, data.inputSave.gddm).F(130, order.bsFlag).F(140, order.gpCode);
    writer.F(145, order.gpPrice).F(133, order.zqflag ? 2 : 0).F(144, order.gpNum);
    writer.F(166, order.wtfs).Lit("F110=0&");
    if (order.spechyflag) writer.F(146, order.wtbh).F(142, order.wtrq);
    return data.SendBuilt(202, writer, to);
}

int64_t sendTradeWTData(EGetData& data, int16_t index, const ReplyTo& to, const CreditTransfer& t) {
    const bool bWithQuantity = t.dfzhlb.has_value() && t.gpNum.has_value();
    if (index != (bWithQuantity ? 8172 : 8170)) return 0;
    const zsrzrq& rules = data.m_zsrzrq;
    const int32_t broker = data.BrokerNumber();
    const auto esc = [](std::string_view value) { return EscapeTradeValue(value); };
    RequestWriter writer = data.TradeHeader();
    const std::string hzfs = std::to_string(t.hzfs);
    const std::string mmbz = std::to_string(t.mmbz);
    uint32_t funcID = 0;
    if (bWithQuantity) {
        writer.Lit(FillRequestTemplate(
            rules.ZSRZRQ_0070(), {"202", esc(t.gddm), esc(t.gpCode), esc(t.xwdm), hzfs, mmbz}));
        writer.F(242, t.dfxwdm).F(244, t.dfgddm).F(144, *t.gpNum).Lit("F113=2&");
        if (rules.ZSRZRQ_0073(broker)) {
            writer.Lit(FillRequestTemplate(
                rules.ZSRZRQ_0082(),
                {esc(t.dffzdm), esc(t.dfkhdm), esc(t.dfmm.view()), std::to_string(*t.dfzhlb)}));
        }
        if (rules.ZSRZRQ_0083(broker))
            writer.Lit(FillRequestTemplate(rules.ZSRZRQ_0072(), {esc(t.dfgddm), esc(t.dfxwdm)}));
        funcID = 202;
    } else {
        writer.F(123, t.gddm).F(140, t.gpCode).F(173, t.xwdm).Lit("F213='X'&");
        writer.F(166, t.hzfs).F(130, t.mmbz);
        writer.Lit(FillRequestTemplate(rules.ZSRZRQ_0072(), {esc(t.dfgddm), esc(t.dfxwdm)}));
        if (rules.ZSRZRQ_0073(broker)) {
            writer.Lit(FillRequestTemplate(rules.ZSRZRQ_0074(),
                                           {esc(t.dffzdm), esc(t.dfkhdm), esc(t.dfmm.view())}));
        }
        writer.Lit("&F514=-1&");
        funcID = 110;
    }
    return data.SendBuilt(funcID, writer, to);
}

}  // namespace trade
