#include "trade_account_record.h"

#include <cctype>

#include "json/value_json.h"
#include "one_account_calls.h"
#include "text/text_encoding.h"

namespace account {

int64_t LeadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value > (INT64_MAX - 9) / 10) break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool isStructEqual(const ZavAccountInfoStruct& a, const ZavAccountInfoStruct& b) {
    if (a.account.empty() || b.account.empty() || a.branchID.empty() || b.branchID.empty())
        return false;
    return a.account == b.account && LeadingInt(a.accountType) == LeadingInt(b.accountType) &&
           LeadingInt(a.hostType) == LeadingInt(b.hostType) && a.branchID == b.branchID;
}

std::string HostTypeBadge(int64_t hostType) {
    switch (hostType) {
        case 0:
            return "普通";
        case 1:
            return "信用";
        case 2:
            return "期货";
        case 3:
            return "港股";
        default:
            return std::string();
    }
}

std::vector<ZavAccountInfoStruct> RecordsFromHistory(
    const std::optional<platform::Dictionary>& history, bool withKhh) {
    std::vector<ZavAccountInfoStruct> out;
    if (!history) return out;
    for (const char* host : {"0", "1"}) {
        const platform::Value* list = history->Find(host);
        if (list == nullptr || !list->IsArray()) continue;
        for (const platform::Value& e : list->Elements()) {
            if (!e.IsDictionary()) continue;
            ZavAccountInfoStruct r;
            r.qsid = e["qsid"].StringValue();
            r.account = e["account"].StringValue();
            r.accountType = e["accouttype"].StringValue();
            r.branchID = e["virtualbranchid"].StringValue();
            r.hostType = e["hosttype"].StringValue();
            if (withKhh) r.khh = e["khh"].StringValue();
            out.push_back(std::move(r));
        }
    }
    return out;
}

std::optional<std::vector<ZavAccountInfoStruct>> BoundTradeAccounts(const platform::Value& answer) {
    const OneAccountAnswer read = ReadOneAccountAnswer(answer);
    if (!read.readable) return std::nullopt;
    std::vector<ZavAccountInfoStruct> out;
    for (const BoundAccountRow& row : read.bound) {
        if (row.type != 1008 && row.type != 1009) continue;
        std::optional<platform::Value> id = platform::ReadJson(row.detail);
        if (!id || !id->IsDictionary()) continue;
        ZavAccountInfoStruct r;
        r.qsid = (*id)["QSID"].StringValue();
        r.account = (*id)["DLZH"].StringValue();
        r.accountType = (*id)["ZHLB"].StringValue();
        r.hostType = (*id)["JYLX"].StringValue();
        r.branchID = row.branch;
        r.khh = row.id;
        out.push_back(std::move(r));
    }
    return out;
}

std::string AccountCategory(int64_t accountType) { return accountType == 8 ? "1008" : "1009"; }

std::optional<std::string> TradeBindingBody(const TradeBinding& b, bool bind) {
    for (const std::string* text :
         {&b.qsid, &b.account, &b.accountType, &b.hostType, &b.branch, &b.khh, &b.qsTag})
        if (!platform::IsValidUtf8(*text)) return std::nullopt;
    platform::Dictionary object;
    object.Set("BD_REALYYB", platform::Value("9000"));
    object.Set("BD_LOGINYYB", platform::Value(b.branch));
    object.Set("BD_BTYPE", platform::Value("0"));
    object.Set("BD_PSWD", platform::Value(""));
    object.Set("BD_AID", platform::Value(b.khh));
    object.Set("OPT", platform::Value(bind ? "1" : "0"));
    object.Set("BD_ATYPE", platform::Value(AccountCategory(LeadingInt(b.accountType))));
    if (bind) {
        platform::Dictionary identity;
        identity.Set("QSID", platform::Value(b.qsid));
        identity.Set("DLZH", platform::Value(b.account));
        identity.Set("ZHLB", platform::Value(b.accountType));
        identity.Set("JYLX", platform::Value(b.hostType));
        object.Set("BD_SID", platform::Value(std::move(identity)));
    }
    object.Set("BD_QSID", platform::Value(b.qsTag));
    platform::Array array;
    array.push_back(platform::Value(std::move(object)));
    return platform::WriteJson(platform::Value(std::move(array)));
}

}  // namespace account
