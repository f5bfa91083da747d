// The rules of placing an order, kept apart from the screens: the fields of
// the order requests (function 202 for A shares and bonds, 1450 for Hong
// Kong connect), the bond quantity's scaling, the broker's refusal of bond
// orders, how an answer reads as a result, the risk prompts before an order
// and the rows of the confirmation dialog.
//
// Texts are given before the display conversion; the screens convert them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "value/value.h"

namespace trade::order {

// The market of the security an order is for (the manager's stype_h).
enum class OrderMarket { kAShare, kHongKong, kBond, kOther };
OrderMarket MarketOfKind(int32_t stypeH);

// What an order request carries besides the account's common fields.
struct OrderTicket {
    OrderMarket market = OrderMarket::kAShare;
    std::string flag;        // buy/sell flag (m_strMRMCFlag, or "0"/"1" for Hong Kong)
    std::string price;       // "1.00" for market-price orders
    std::string orderClass;  // "0" A shares, "2" bonds
    std::string quantity;    // as sent (bond quantities already scaled)
    std::string code;
    std::string priceWT;  // price type code, "0" limit
    int32_t nZHLB = 0;    // account type of the shareholder account
    std::string gddm;     // shareholder account
};

using RequestFields = std::vector<std::pair<uint64_t, std::string>>;

// The function number and the fields written after the common ones, in
// the order they are written; nothing for a market without orders here.
uint32_t OrderFunction(OrderMarket market);
RequestFields OrderFields(const OrderTicket& ticket);

// The quantity a bond order sends. Brokers may count bonds in lots of ten
// on one exchange: the Shanghai setting scales Shanghai bonds
// (exchangeNameCode other than 0), the Shenzhen setting Shenzhen bonds.
// Other markets and unset settings keep the quantity. Nothing when a
// scaling applies to a text that is not a whole number.
std::optional<std::string> SentQuantity(OrderMarket market, const std::string& quantity,
                                        int32_t exchangeNameCode, int32_t scaleShanghai,
                                        int32_t scaleShenzhen);

// A bond order the broker refuses ("暂不支持此类型交易"): broker 999 takes
// no bond orders whose market record has a bond flag of 0 or more, or has
// no record.
bool BrokerRefusesBond(uint64_t brokerId, std::optional<int32_t> bondFlag);
inline constexpr const char* kBondRefusal = "暂不支持此类型交易";

// How an order ended.
struct OrderOutcome {
    bool succeeded = false;
    std::string title;    // "下单成功" / "下单失败"
    std::string message;  // "委托编号:…" or the server's text
    std::string orderNumber;
};
// The answer dictionary of an order request: success needs ERR_CODE 0 and
// a return number of 0; the order number is field 146, or 149 when 146 is
// absent.
OrderOutcome ReadOrderAnswer(const platform::Value& answer);
// A request the session bridge did not send.
OrderOutcome UnsentOrder();

// ---- Risk prompts ----------------------------------------------------------

// The security's risk information: "ZAV_ID_RETINFO", "ZAV_ID_XT_CHECKRISKFLAG",
// "ZAV_ID_TSXX1".
using RiskInfo = std::map<std::string, std::string>;

// The broker settings the prompts follow.
struct RiskSettings {
    int32_t nIsNeedRiskAlert = 0;
    int32_t nTSTSXXFS = 0;
    int32_t nTSFXXYQS = 0;
};

// A prompt: its tag tells the answer which follow-up a button has.
struct RiskPrompt {
    std::string title = "提示";
    std::string message;
    bool convertMessage = true;  // passes through the display conversion
    std::vector<std::string> buttons;
    int32_t tag = 0;  // 0: no delegate, the buttons only close it
};
inline constexpr int32_t kTagAgreement = 1001;    // "签约开通" opens the agreement page
inline constexpr int32_t kTagRiskConfirm = 1002;  // "确定" continues the order
inline constexpr int32_t kTagBlocked = 1004;

// The text with every occurrence of the four characters \r\n removed.
std::string StripEscapedBreaks(std::string_view text);

// The check at the order button (normal-account A shares): whether the
// order must wait, and the prompt to show (none for a silent stop).
struct RiskCheck {
    bool wait = false;
    std::optional<RiskPrompt> prompt;
};
RiskCheck CheckRiskAtOrder(const RiskInfo& info, bool buy, const RiskSettings& settings,
                           const std::string& fxAlertInfo);

// The prompt shown as the risk information arrives, and the text kept as
// the last prompt's message.
struct ArrivalPrompt {
    std::optional<RiskPrompt> prompt;
    std::string fxAlertInfo;
};
ArrivalPrompt RiskPromptOnArrival(const RiskInfo& info);

// ---- Confirmation ----------------------------------------------------------

struct ConfirmationRow {
    std::string name;
    std::string contents;
    bool highlight = false;  // the operation's contents in dark red
    bool tall = false;
    bool choice = false;  // the shareholder account, with choices
};
struct ConfirmationInput {
    std::string operation;           // "普通买入", "港股通卖出"…
    std::string codeText;            // name, two blanks, code
    std::string priceText;           // as shown ("10.50 元", "市价委托")
    bool marketPrice = false;        // a market-price order: no limit warning
    std::string quantityText;        // the quantity sent and its unit
    std::string priceTypeText;       // the price-type button's title
    std::string gddm;                // chosen shareholder account
    std::string limitUp, limitDown;  // "0.00" until known
};
inline constexpr const char* kLimitWarning = "价格低于跌停价格或者高于涨停价格,交易可能不会成功!";
std::vector<ConfirmationRow> ConfirmationRows(const ConfirmationInput& input);
// The leading decimal number of a text in thousandths; 0 when none.
int64_t LeadingMillis(std::string_view text);

}  // namespace trade::order
