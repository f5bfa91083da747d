#include "order_placement.h"

#include <cstdlib>

#include "ix_common.h"
#include "order_validation.h"

namespace trade::order {

namespace {

// The integer value of a text: its leading whole number, 0 when none.
int64_t IntegerOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1'000'000'000'000; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

const std::string* Entry(const RiskInfo& info, const char* key) {
    auto it = info.find(key);
    return it == info.end() ? nullptr : &it->second;
}

std::string EntryText(const RiskInfo& info, const char* key) {
    const std::string* text = Entry(info, key);
    return text ? *text : std::string();
}

RiskPrompt Prompt(std::string message, std::vector<std::string> buttons, int32_t tag) {
    RiskPrompt prompt;
    prompt.message = std::move(message);
    prompt.buttons = std::move(buttons);
    prompt.tag = tag;
    return prompt;
}

constexpr const char* kRetInfo = "ZAV_ID_RETINFO";
constexpr const char* kRiskFlag = "ZAV_ID_XT_CHECKRISKFLAG";
constexpr const char* kPromptText = "ZAV_ID_TSXX1";

}  // namespace

OrderMarket MarketOfKind(int32_t stypeH) {
    switch (stypeH) {
        case 1:
            return OrderMarket::kAShare;
        case 2:
            return OrderMarket::kHongKong;
        case 31:
        case 32:
            return OrderMarket::kBond;
        default:
            return OrderMarket::kOther;
    }
}

uint32_t OrderFunction(OrderMarket market) {
    switch (market) {
        case OrderMarket::kAShare:
        case OrderMarket::kBond:
            return 202;
        case OrderMarket::kHongKong:
            return 1450;
        case OrderMarket::kOther:
            break;
    }
    return 0;
}

RequestFields OrderFields(const OrderTicket& t) {
    const std::string zhlb = std::to_string(t.nZHLB);
    switch (t.market) {
        case OrderMarket::kAShare:
            return {{125, zhlb},         {123, t.gddm},     {130, t.flag}, {145, t.price},
                    {133, t.orderClass}, {144, t.quantity}, {140, t.code}, {166, t.priceWT}};
        case OrderMarket::kHongKong:
            return {{125, "40"},    {123, t.gddm},    {113, "1"},    {130, t.flag},
                    {110, "N"},     {234, "0"},       {140, t.code}, {166, t.priceWT},
                    {145, t.price}, {144, t.quantity}};
        case OrderMarket::kBond:
            return {{125, zhlb},         {123, t.gddm},     {130, t.flag},
                    {110, "7"},          {140, t.code},     {145, t.price},
                    {133, t.orderClass}, {144, t.quantity}, {166, t.priceWT}};
        case OrderMarket::kOther:
            break;
    }
    return {};
}

std::optional<std::string> SentQuantity(OrderMarket market, const std::string& quantity,
                                        int32_t exchangeNameCode, int32_t scaleShanghai,
                                        int32_t scaleShenzhen) {
    if (market != OrderMarket::kBond) return quantity;
    const bool shanghai = exchangeNameCode != 0;
    const bool scale = shanghai ? scaleShanghai == 1 : scaleShenzhen == 1;
    if (!scale) return quantity;
    const std::optional<int64_t> whole = ParseWhole(quantity);
    if (!whole) return std::nullopt;
    return std::to_string(*whole * 10);
}

bool BrokerRefusesBond(uint64_t brokerId, std::optional<int32_t> bondFlag) {
    return brokerId == 999 && (!bondFlag || *bondFlag >= 0);
}

OrderOutcome ReadOrderAnswer(const platform::Value& answer) {
    OrderOutcome outcome;
    outcome.title = "下单失败";
    if (answer["ERR_CODE"].IntegerValue() != 0) {
        outcome.message = answer["ERR_INFO"].StringValue();
        return outcome;
    }
    IXCommon reply;
    if (!reply.ReadInitHttp5XStr("0", answer["KEY_DATA"].StringValue())) {
        outcome.message = "委托应答无法识别,请前往撤单查询是否下单成功";
        return outcome;
    }
    if (reply.GetReturnNo() != 0) {
        outcome.message = reply.GetErrInfo(IXTextEncoding::kGb18030).value_or("");
        if (outcome.message.empty()) outcome.message = "委托未被接受";
        return outcome;
    }
    reply.MoveToFirst();
    std::optional<std::string> number =
        reply.GetItemValue2(146, false, IXTextEncoding::kGb18030, 256);
    if (!number) number = reply.GetItemValue2(149, false, IXTextEncoding::kGb18030, 256);
    outcome.succeeded = true;
    outcome.title = "下单成功";
    outcome.orderNumber = number.value_or("");
    outcome.message = "委托编号:" + outcome.orderNumber;
    return outcome;
}

OrderOutcome UnsentOrder() {
    OrderOutcome outcome;
    outcome.title = "下单失败";
    outcome.message = "委托请求未能发出,请检查交易连接后重试";
    return outcome;
}

std::string StripEscapedBreaks(std::string_view text) {
    static constexpr std::string_view kMark = "\\r\\n";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.substr(i, kMark.size()) == kMark) {
            i += kMark.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

RiskCheck CheckRiskAtOrder(const RiskInfo& info, bool buy, const RiskSettings& settings,
                           const std::string& fxAlertInfo) {
    RiskCheck check;
    if (info.empty()) return check;
    if (!buy || settings.nIsNeedRiskAlert != 1) return check;
    const std::string flagText = EntryText(info, kRiskFlag);
    const int64_t flag = IntegerOf(flagText);
    if (flagText.empty() || flag == 0) return check;

    check.wait = true;
    if (settings.nTSTSXXFS == 0 && (flag == 2 || flag == 4)) {
        RiskPrompt prompt = Prompt(fxAlertInfo, {"确定"}, 0);
        prompt.convertMessage = false;
        check.prompt = prompt;
        return check;
    }
    const std::string retInfo = StripEscapedBreaks(EntryText(info, kRetInfo));
    switch (flag) {
        case 1:
        case 3:
            check.prompt = Prompt(retInfo, {"取消", "确定"}, kTagRiskConfirm);
            break;
        case 2:
            if (settings.nTSFXXYQS == 1) {
                check.prompt = Prompt("禁止委托下单!", {"确定"}, 0);
            } else {
                const std::string tsxx = EntryText(info, kPromptText);
                check.prompt =
                    Prompt(tsxx.empty() ? retInfo : tsxx, {"取消", "签约开通"}, kTagAgreement);
            }
            break;
        case 4:
            if (!Entry(info, kPromptText) || !Entry(info, kRetInfo)) {
                check.wait = false;
                break;
            }
            check.prompt =
                Prompt(EntryText(info, kPromptText) + ",," + retInfo, {"取消"}, kTagBlocked);
            break;
        default:
            break;  // blocked without a word
    }
    return check;
}

ArrivalPrompt RiskPromptOnArrival(const RiskInfo& info) {
    ArrivalPrompt arrival;
    const std::string retInfo = StripEscapedBreaks(EntryText(info, kRetInfo));
    const std::string* tsxx = Entry(info, kPromptText);
    switch (IntegerOf(EntryText(info, kRiskFlag))) {
        case 0:
            if (tsxx && !tsxx->empty())
                arrival.prompt = Prompt(StripEscapedBreaks(*tsxx), {"确定"}, 1249);
            else
                arrival.fxAlertInfo = tsxx ? *tsxx : std::string();
            break;
        case 1:
        case 3:
            arrival.prompt = Prompt(retInfo, {"取消", "确定"}, 1247);
            break;
        case 2:
            arrival.prompt =
                Prompt(tsxx && !tsxx->empty() ? *tsxx : retInfo, {"取消", "签约开通"}, 1248);
            break;
        case 4:
            if (tsxx && Entry(info, kRetInfo))
                arrival.prompt = Prompt(*tsxx + ",," + retInfo, {"取消"}, 1250);
            else
                arrival.fxAlertInfo = tsxx ? *tsxx : std::string();
            break;
        default:
            break;
    }
    if (arrival.prompt) arrival.fxAlertInfo = arrival.prompt->message;
    return arrival;
}

int64_t LeadingMillis(std::string_view text) {
    size_t end = 0;
    bool point = false;
    int decimals = 0;
    while (end < text.size()) {
        const char c = text[end];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9' && (!point || decimals < 3)) {
            if (point) ++decimals;
        } else {
            break;
        }
        ++end;
    }
    std::string_view number = text.substr(0, end);
    if (!number.empty() && number.back() == '.') number.remove_suffix(1);
    return ParseMillis(number).value_or(0);
}

std::vector<ConfirmationRow> ConfirmationRows(const ConfirmationInput& in) {
    std::vector<ConfirmationRow> rows;
    if (!in.marketPrice) {
        const int64_t price = LeadingMillis(in.priceText);
        if (price > LeadingMillis(in.limitUp) || price < LeadingMillis(in.limitDown))
            rows.push_back({"", kLimitWarning});
    }
    rows.push_back({"操作类别", in.operation, true});
    rows.push_back({"证券代码", in.codeText});
    rows.push_back({"委托价格", in.priceText});
    rows.push_back({"委托数量", in.quantityText});
    rows.push_back({"报价方式", in.priceTypeText});
    rows.push_back({"", "如果股东代码有误,请选择正确的股东代码", false, true});
    rows.push_back({"股东代码", in.gddm, false, false, true});
    return rows;
}

}  // namespace trade::order
