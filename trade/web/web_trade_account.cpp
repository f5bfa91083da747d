// Requests and identity answers of the trade web pages on an account.
#include "web_trade_account.h"

#include "ixcommon/ix_common.h"
#include "trade_request_text.h"
#include "web_bridge_call.h"

namespace trade {
namespace {

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += '|';
        text += items[i];
    }
    return text;
}

}  // namespace

WebTradeAccount* WebTradeAccounts::SessionAccount(int64_t) { return nullptr; }

platform::Dictionary WebIdentityMembers(const WebIdentity& identity) {
    std::vector<std::string> shareholders;
    for (const auto& [kind, code] : identity.shareholders) {
        shareholders.push_back(std::to_string(kind) + "-" + code);
    }
    platform::Dictionary members;
    members.Set("gddm", Joined(shareholders));
    members.Set("wtfs", std::to_string(identity.orderChannel));
    members.Set("khh", identity.customer);
    members.Set("zjzh", Joined(identity.fundAccounts));
    members.Set("qsid", std::to_string(identity.brokerId));
    members.Set("useft", identity.traditional ? "1" : "0");
    if (!identity.branchCode.empty()) members.Set("fzdm", identity.branchCode);
    if (!identity.customerCode.empty()) members.Set("khdm", identity.customerCode);
    return members;
}

std::optional<std::string> WebTradeAccount::RequestText(const Fields& fields) const {
    IXCommon request;
    if (!WriteCommonFields(request)) return std::nullopt;
    for (const auto& [fieldId, value] : fields) {
        // The request goes out as key=value pairs that the servers split at
        // "&" and "=": a page's value is escaped so that it cannot add
        // fields of its own.
        request.SetItemValue2(fieldId, EscapeTradeValue(value), false);
    }
    if (!request.AddEOL() || !request.SetEOR()) return std::nullopt;
    return request.GetMobIXStr();
}

std::optional<std::string> BuildWebRequest(const WebTradeAccount& account,
                                           const platform::Array& args) {
    return account.RequestText(WebRequestFields(args));
}

}  // namespace trade
