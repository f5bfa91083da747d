// The order data manager's set-up, market lookup, quote refresh and quote
// answer, and the requests it sends.
#include "stock_order_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "custom_setting.h"
#include "ix_common.h"
#include "notify/notification_center.h"
#include "runloop/run_loop.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "text/text_encoding.h"
#include "trade_account_registry.h"
#include "trade_display_settings.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace trade {

using platform::Value;

namespace {

double Number(const std::optional<std::string>& text) {
    return text ? Value(*text).DoubleValue() : 0.0;
}

}  // namespace

std::string ShownText(std::string_view text) {
    std::optional<std::string> shown = core::ZavUtil::F(text);
    return shown ? *shown : std::string(text);
}

std::shared_ptr<ZavAStockManager> ZavAStockManager::Create() {
    return Create(TradeAccountRegistry::Shared());
}

std::shared_ptr<ZavAStockManager> ZavAStockManager::Create(TradeAccountRegistry& registry) {
    return std::make_shared<ZavAStockManager>(registry);
}

ZavAStockManager::ZavAStockManager(TradeAccountRegistry& registry) : m_registry(registry) {
    m_dictRiskAlertInfo.Reserve(3);
}

ZavAStockManager::~ZavAStockManager() { cleandata(); }

std::shared_ptr<ZavAStockManager> ZavAStockManager::Self() {
    return std::dynamic_pointer_cast<ZavAStockManager>(weak_from_this().lock());
}

void ZavAStockManager::Post(const char* name) {
    std::shared_ptr<ZavAStockManager> self = Self();
    platform::NotificationCenter::Default().Post(
        name, self ? Value(std::shared_ptr<platform::Object>(self)) : Value());
}

// ---- Set-up -------------------------------------------------------------------

void ZavAStockManager::setM_sdkdelegate(core::ZAVCoreSDKDelegate* pDelegate) {
    m_sdkdelegate = pDelegate;
    m_SessionMgrPro = pDelegate != nullptr ? pDelegate->GetSessionMgr() : nullptr;
}

void ZavAStockManager::setHostType(uint64_t type) {
    hostType = type;
    clientinfo = m_registry.GetActiveClientInfo(int32_t(type));
    m_arrGDDM.clear();
    if (!clientinfo) return;
    for (const auto& gd : clientinfo->gdinfo) {
        if (!gd) continue;
        m_arrGDDM.push_back(ShownText(getZHTypeString(gd->zhlb)) + " " + gd->gddm);
    }
}

void ZavAStockManager::setSttype(int32_t type) {
    sttype = type;
    stype_h = type == 7 ? kKindHongKong : kKindStock;
}

void ZavAStockManager::setCode(const std::string& newCode) {
    code = newCode;
    if (sttype == 0) setSttype(5);
    if (hostType == 1) {
        if (sttype == 6) xyMRType = vtype == 1 ? 2 : 4;
        if (sttype == 5) xyMRType = vtype == 1 ? 1 : 3;
    }
    const auto settings = VovUruroConfig_V2::sharedInstance(hostType);
    nTSTSXXFS = settings->nTSTSXXFS;
    nIsNeedRiskAlert = settings->nIsNeedRiskAlert;
    if (code.size() == 5) {
        stype_h = kKindHongKong;
        sttype = 7;
    }
    switch (stype_h) {
        case kKindStock:
            numDigitsFormat = "%.2f";
            m_nDecimals = 2;
            m_minMRChangePrice = m_minMQChangePrice = "0.01";
            GPUnit = ShownText("股");
            MoneyUnitStr = ShownText("元");
            priceWT = "0";
            m_strMSGS = "100";
            break;
        case kKindHongKong:
            numDigitsFormat = "%.3f";
            m_nDecimals = 3;
            GPUnit = ShownText("股");
            MoneyUnitStr = ShownText("港元");
            priceWT = "3";
            // The exchange's own order type names, shown as they are.
            m_arrSFFS = {"增强限价盘", "竞价限价盘"};
            break;
        case kKindBond:
        case kKindBondWithRate:
            numDigitsFormat = "%.3f";
            m_nDecimals = 3;
            GPUnit = ShownText("张");
            MoneyUnitStr = ShownText("元");
            priceWT = "0";
            break;
        default:
            return;
    }
    b_getSCCode = true;
}

void ZavAStockManager::startData() {
    if (exchangeNameCode < 0 && code.size() >= 6) {
        GetSymbol();
        return;
    }
    getStockUnit();
    startTimer();
}

// ---- Market ---------------------------------------------------------------------

void ZavAStockManager::GetSymbol() {
    if (m_SessionMgrPro == nullptr) return;
    platform::Dictionary request{
        {"Code", Value(code)},       {"WantCount", Value("12")}, {"Restrict", Value("0")},
        {"FindByClass", Value("1")}, {"FindSHSZ", Value("1")},   {"FindHK", Value("0")},
        {"FindQH", Value("0")},      {"FindMG", Value("0")},     {"FindALLOTHER", Value("0")}};
    auto cb = std::make_shared<const SessionCallParam>(
        Self(), platform::Operation2(&ZavAStockManager::OnGetSymbol, "OnGetSymbol"));
    m_SessionMgrPro->GetSymbol(request, 0, 0, 0, cb);
}

void ZavAStockManager::OnGetSymbol(const Value& answer, const Value&) {
    if (answer["ERR_CODE"].IntegerValue() != 0) return;
    const Value& entries = answer["KEY_DATA"];
    m_repeatArray.clear();
    for (const Value& entry : entries.Elements()) {
        if (core::ZavUtil::IsABGG(entry["ZQCODE"].StringValue(), entry["ZQSETCODE"].IntegerValue()))
            m_repeatArray.push_back(entry);
    }
    if (m_repeatArray.size() == 1) {
        exchangeNameCode = m_repeatArray[0]["ZQSETCODE"].IntValue();
        getStockUnit();
        startTimer();
        return;
    }
    if (m_repeatArray.size() >= 2) {
        std::vector<std::string> buttons;
        for (const Value& match : m_repeatArray) {
            const int64_t market = match["ZQSETCODE"].IntegerValue();
            buttons.push_back(ShownText(market == 0   ? "深圳股票"
                                        : market == 1 ? "上海股票"
                                                      : "其他市场"));
        }
        if (!marketChooser) return;
        std::weak_ptr<ZavAStockManager> weak = Self();
        marketChooser(ShownText("请选择股票所属市场"), buttons, [weak](size_t index) {
            std::shared_ptr<ZavAStockManager> self = weak.lock();
            if (!self || index >= self->m_repeatArray.size()) return;
            self->exchangeNameCode = self->m_repeatArray[index]["ZQSETCODE"].IntValue();
            self->getStockUnit();
            self->startTimer();
        });
        return;
    }
    if (entries.Count() > 0 && entries.IsArray()) {
        exchangeNameCode = entries[0]["ZQSETCODE"].IntValue();
        getStockUnit();
    }
    startTimer();
}

const ScStrucInfo* ZavAStockManager::MarketRecord() const {
    return m_registry.GetScStructInfo(code, exchangeNameCode);
}

void ZavAStockManager::getStockUnit() {
    const ScStrucInfo* record = MarketRecord();
    nZHLB = record != nullptr ? record->nzhlb : 0;
    if (record != nullptr && stype_h != kKindHongKong) {
        // The market class file is GB18030 text.
        const platform::TextConversion unit = platform::Gb18030ToUtf8(record->jldw);
        GPUnit = ShownText(unit ? unit.text : record->jldw);
        numDigitsFormat = "%." + std::to_string(record->nxsflag) + "f";
        m_nDecimals = std::clamp(record->nxsflag, 0, 10);
        numlimit = record->nxsflag;
        stype_h = record->ngzbz == 3                         ? kKindBond
                  : record->ngzbz >= 0 && record->ngzbz <= 2 ? kKindBondWithRate
                                                             : kKindStock;
    } else {
        numlimit = 3;
    }
    labelMaxNum = "0 " + GPUnit;
    getRightGDDM(getGDDMStr(nZHLB));
    const int32_t currency = record != nullptr ? record->nbz : 0;
    if (currency == 0)
        MoneyUnitStr = ShownText("元");
    else if (currency == 1)
        MoneyUnitStr.clear();
    else if (currency == 2)
        MoneyUnitStr = ShownText("港元");
}

std::string ZavAStockManager::getZHTypeString(int32_t kind) {
    switch (kind) {
        case 0:
            return "深A";
        case 1:
            return "沪A";
        case 2:
            return "深B";
        case 3:
            return "沪B";
        case 4:
            return "深债";
        case 5:
            return "沪债";
        case 12:
            return "三板A";
        case 13:
            return "三板B";
        case 14:
            return "三板G";
        case 21:
            return "郑交所";
        case 22:
            return "上交所";
        case 23:
            return "大交所";
        case 26:
            return "中金所";
        default:
            return "";
    }
}

std::string ZavAStockManager::getGDDMStr(int32_t kind) const {
    // Hong Kong connect securities trade on the Shanghai A-share account.
    return ShownText(stype_h == kKindHongKong ? "沪A" : getZHTypeString(kind));
}

void ZavAStockManager::getRightGDDM(const std::string& name) {
    m_strGDDM.clear();
    for (const std::string& entry : m_arrGDDM) {
        const size_t blank = entry.find(' ');
        if (blank == std::string::npos || entry.compare(0, blank, name) != 0) continue;
        m_strGDDM = entry.substr(blank + 1);
        m_lstrGDDM = entry;
        return;
    }
}

// ---- Quote refresh ---------------------------------------------------------------

void ZavAStockManager::startTimer() {
    if (timer) return;
    std::shared_ptr<core::CustomSetting> settings =
        m_sdkdelegate != nullptr ? m_sdkdelegate->GetCustomSetting() : nullptr;
    const int64_t seconds = settings ? std::max<int64_t>(1, int64_t(settings->nHQReflushTime)) : 5;
    std::weak_ptr<ZavAStockManager> weak = Self();
    timer = platform::RunLoop::Main().ScheduleTimer(seconds * 1000, true, [weak](platform::Timer&) {
        if (std::shared_ptr<ZavAStockManager> self = weak.lock()) self->timerUpdate();
    });
    timer->SetFireIn(0);
}

void ZavAStockManager::timerUpdate() {
    if (b_timerStart && !code.empty()) requestData();
}

void ZavAStockManager::cleandata() {
    if (!timer) return;
    timer->SetFireDate(platform::kDistantFuture);
    timer->Invalidate();
    timer.reset();
}

void ZavAStockManager::requestData() {
    if (code.empty()) return;
    Send(102, {{140, code}, {1217, "1"}, {100, std::to_string(exchangeNameCode)}},
         &ZavAStockManager::OnGetZQXXData, "OnGetZQXXData");
}

std::string ZavAStockManager::FormatPrice(double price) const {
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", m_nDecimals, price);
    return text;
}

void ZavAStockManager::OnGetZQXXData(const Value& answer, const Value&) {
    std::shared_ptr<IXCommon> reply = AcceptedAnswer(answer);
    if (!reply) return;
    m_labelZQName = Field(*reply, 141).value_or(std::string());
    const double close = Number(Field(*reply, 946));
    const double last = Number(Field(*reply, 949));

    for (size_t k = 0; k < futuresTradeData.size(); ++k) {
        FUTURESTRADE& level = *futuresTradeData[k];
        level.buyContractPrice = Number(Field(*reply, 910 + k));
        level.buyDelegateNum = Number(Field(*reply, 900 + k));
        level.sellContractPrice = Number(Field(*reply, 930 + k));
        level.sellDelegateNum = Number(Field(*reply, 920 + k));
        level.BuyIsUp = MarkOfPrice(level.buyContractPrice, close);
        level.SellIsUp = MarkOfPrice(level.sellContractPrice, close);
    }
    const std::string opposite = FormatPrice(vtype == 1 ? futuresTradeData[0]->sellContractPrice
                                                        : futuresTradeData[0]->buyContractPrice);

    char change[64] = "0.00%";
    if (!(close > -0.001 && close < 0.001))
        std::snprintf(change, sizeof(change), "%.2f%%", (last - close) / close * 100);
    summaryData.Set(ShownText("涨幅"), Value(change));
    if (stype_h != kKindBondWithRate) {
        // The limits come from the quote side's rule for the market, code
        // and name, not from a fixed ratio of the close.
        platform::Array limits;
        if (m_SessionMgrPro != nullptr)
            limits = m_SessionMgrPro->GetSecuZDT(code, m_labelZQName, exchangeNameCode, close);
        limitUpPrice = limits.size() > 0 ? limits[0].DoubleValue() : 0;
        limitDownPrice = limits.size() > 1 ? limits[1].DoubleValue() : 0;
        summaryData.Set(ShownText("涨停"), Value(FormatPrice(limitUpPrice)));
        summaryData.Set(ShownText("跌停"), Value(FormatPrice(limitDownPrice)));
    } else {
        const std::optional<std::string> interest = Field(*reply, 948);
        const float accrued = float(Number(interest));
        const bool noLast = Value(FormatPrice(last)).DoubleValue() == 0;
        const float full = accrued + float(noLast ? close : last);
        summaryData.Set(ShownText("全价"), Value(FormatPrice(full)));
        summaryData.Set(ShownText("利息"), Value(interest.value_or(std::string())));
    }

    if (b_getSCCode) {
        if (exchangeNameCode == -1) {
            exchangeNameCode = Value(Field(*reply, 125).value_or("0")).IntValue();
            getStockUnit();
        }
        if (Value(opposite).DoubleValue() != 0)
            presentPrice = opposite;
        else
            presentPrice = FormatPrice(last != 0 ? last : close);
        if (stype_h == kKindHongKong)
            sendAgreementGGT();
        else
            dealJYView(code);
        if (stype_h == kKindStock || stype_h == kKindBond || stype_h == kKindBondWithRate)
            m_strMSGS = Field(*reply, 187).value_or("100");
        const std::optional<std::string> buyStep = Field(*reply, 226);
        if (buyStep && Field(*reply, 227)) m_minMRChangePrice = m_minMQChangePrice = *buyStep;
        Post(kManagerFootViewGotData);
        Post(kManagerGotData);
        b_getSCCode = false;
    }
    Post(kManagerShuaXin);
}

// ---- Requests --------------------------------------------------------------------

int64_t ZavAStockManager::SendRequest(uint32_t function, const RequestFields& fields,
                                      std::shared_ptr<platform::Object> receiver,
                                      platform::Operation2 operation) {
    if (!clientinfo || m_SessionMgrPro == nullptr) return 0;
    std::shared_ptr<IXCommon> request = m_registry.Create5XCommon(clientinfo->sessionid);
    if (!request) return 0;
    for (const auto& [field, value] : fields) request->SetItemValue2(field, value, false);
    request->AddEOL();
    request->SetEOR();
    std::optional<std::string> text = request->GetMobIXStr();
    if (!text) return 0;
    auto cb = std::make_shared<const SessionCallParam>(std::move(receiver), std::move(operation));
    return m_SessionMgrPro->TCJYCall5xHCheck(function, *text, clientinfo->sessionid, cb);
}

int64_t ZavAStockManager::Send(uint32_t function, const RequestFields& fields,
                               void (ZavAStockManager::*answer)(const Value&, const Value&),
                               const char* name) {
    return SendRequest(function, fields, Self(), platform::Operation2(answer, name));
}

std::shared_ptr<IXCommon> ZavAStockManager::AcceptedAnswer(const Value& answer) {
    if (answer["ERR_CODE"].IntegerValue() != 0) return nullptr;
    auto reply = std::make_shared<IXCommon>();
    if (!reply->ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue())) return nullptr;
    if (reply->GetReturnNo() != 0) return nullptr;
    reply->MoveToFirst();
    return reply;
}

std::optional<std::string> ZavAStockManager::Field(IXCommon& reply, uint64_t fieldID) {
    std::optional<std::string> value =
        reply.GetItemValue2(fieldID, false, IXTextEncoding::kGb18030, 256);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

}  // namespace trade
