#include "stock_alert_answers.h"

#include <cmath>

#include "ix_common.h"
#include "json/value_json.h"
#include "price_reminders.h"
#include "zav_util.h"

namespace messages {

namespace {

// A JSON entry as text: a string as it is, a number as its text, anything
// else as "".
std::string EntryText(const platform::Value& v) {
    if (v.IsString() || v.IsNumber()) return v.StringValue();
    return {};
}

std::vector<std::string> RowTexts(const platform::Value& row) {
    std::vector<std::string> out;
    if (!row.IsArray()) return out;
    for (const platform::Value& v : row.Elements()) out.push_back(EntryText(v));
    return out;
}

std::optional<std::string> OneObjectArray(const platform::Dictionary& item) {
    return platform::WriteJson(platform::Value(platform::Array{platform::Value(item)}));
}

}  // namespace

std::vector<StockAlertRecord> ReadStockAlerts(const platform::Dictionary& answer) {
    std::vector<StockAlertRecord> rows;
    if (answer.Find("CON_ERR") != nullptr || answer["ERR_CODE"].IntValue() != 0) return rows;
    IXCommon ix;
    ix.ReadInitIXStr("5103", answer["KEY_DATA"].StringValue());
    if (ix.GetReturnNo() != 0 || !ix.MoveToFirst()) return rows;
    auto field = [&ix](uint64_t id) {
        return ix.GetItemValue2(id, false, IXTextEncoding::kUtf8, quotes::kAlertFieldLimit)
            .value_or("");
    };
    // The reader steps onto the end of the text once after the last row:
    // that place holds no field.
    do {
        if (field(quotes::kAlertFieldCode).empty() && field(quotes::kAlertFieldId).empty())
            continue;
        rows.push_back({field(quotes::kAlertFieldCode), field(quotes::kAlertFieldMarket),
                        field(quotes::kAlertFieldRise), field(quotes::kAlertFieldFall),
                        field(quotes::kAlertFieldGain), field(quotes::kAlertFieldLoss),
                        field(quotes::kAlertFieldId), field(1011)});
    } while (ix.MoveNext());
    return rows;
}

std::optional<StockAlertRecord> FindStockAlert(const std::vector<StockAlertRecord>& rows,
                                               const std::string& code) {
    for (const StockAlertRecord& r : rows)
        if (r.code == code) return r;
    return std::nullopt;
}

bool StockAlertHasThreshold(const StockAlertRecord& row) {
    double sum = 0;
    for (const std::string* v : {&row.rise, &row.fall, &row.gain, &row.loss})
        sum += platform::TextDoubleValue(*v);
    return std::fabs(sum) >= 0.00001;
}

std::vector<std::vector<std::string>> ReadStockSubscriptions(const platform::Dictionary& answer,
                                                             bool* unreadable) {
    std::vector<std::vector<std::string>> rows;
    if (unreadable) *unreadable = false;
    if (answer["ERR_CODE"].IntValue() != 0) return rows;
    const std::string text = answer["KEY_DATA"].StringValue();
    if (text.empty()) return rows;
    const auto json = platform::ReadJson(text);
    if (!json || !json->IsDictionary()) {
        if (unreadable) *unreadable = true;
        return rows;
    }
    const platform::Value& content = json->Dict()["Content"];
    if (!content.IsArray() || content.Elements().size() < 2) return rows;
    for (size_t i = 1; i < content.Elements().size(); ++i)
        rows.push_back(RowTexts(content.Elements()[i]));
    return rows;
}

int StockSubscriptionFlag(const std::vector<std::string>& row) {
    if (row.size() < 5) return -1;
    return quotes::SubscriptionFlag(row[4]);
}

SubscriptionMasks MasksFromSwitches(std::optional<bool> notices, std::optional<bool> news) {
    SubscriptionMasks m;
    if (notices) (*notices ? m.subscribe : m.unsubscribe) |= 1;
    if (news) (*news ? m.subscribe : m.unsubscribe) |= 2;
    return m;
}

std::optional<std::string> ColumnListBody() {
    return OneObjectArray({{"begin_pos", "0"},
                           {"page_size", "500"},
                           {"status_filter", "2"},
                           {"col_from", kColumnSource},
                           {"simple_info", "0"}});
}

std::optional<std::string> SubscribedColumnsBody() {
    return OneObjectArray({{"r_account", ""}, {"col_from", kColumnSource}});
}

std::optional<std::string> ColumnSubscribeBody(const std::string& columnId, bool subscribe,
                                               int seq) {
    return OneObjectArray({{"r_account", ""},
                           {"col_id", columnId},
                           {"col_from", kColumnSource},
                           {"subscribe", subscribe ? "1" : "0"},
                           {"comment", ""},
                           {"seq", std::to_string(seq)}});
}

NewsColumnAnswer ReadNewsColumns(const std::string& keyData) {
    NewsColumnAnswer out;
    if (keyData.empty()) return out;
    const auto json = platform::ReadJson(keyData);
    if (!json || !json->IsDictionary()) {
        out.kind = NewsColumnAnswer::Kind::kNotObject;
        return out;
    }
    const platform::Value& content = json->Dict()["Content"];
    if (!content.IsArray() || content.Elements().size() < 2) {
        out.kind = NewsColumnAnswer::Kind::kUnreadable;
        return out;
    }
    out.kind = NewsColumnAnswer::Kind::kRows;
    for (size_t i = 1; i < content.Elements().size(); ++i) {
        const std::vector<std::string> row = RowTexts(content.Elements()[i]);
        if (row.size() < 9) continue;
        out.rows.push_back({row[1], row[2], row[8]});
    }
    return out;
}

ColumnSubscriptionAnswer ReadColumnSubscriptions(const std::string& keyData) {
    ColumnSubscriptionAnswer out;
    if (keyData.empty()) return out;
    const auto json = platform::ReadJson(keyData);
    if (!json || !json->IsArray() || json->Elements().size() < 3) {
        out.kind = ColumnSubscriptionAnswer::Kind::kUnreadable;
        return out;
    }
    const platform::Value& table = json->Elements()[2];
    if (!table.IsArray() || table.Elements().empty()) {
        out.kind = ColumnSubscriptionAnswer::Kind::kNoTable;
        return out;
    }
    out.kind = ColumnSubscriptionAnswer::Kind::kRows;
    for (size_t i = 1; i < table.Elements().size(); ++i) {
        const std::vector<std::string> row = RowTexts(table.Elements()[i]);
        if (row.size() < 7) continue;
        out.rows.push_back({row[1], row[2], row[4] == "1"});
    }
    return out;
}

std::string ShownText(const std::string& text) { return core::ZavUtil::F(text).value_or(text); }

}  // namespace messages
