#include "message_columns.h"

#include <algorithm>

#include "json/value_json.h"
#include "value/value.h"

namespace messages {

MessageColumns ReadMessageColumns(const std::string& keyData) {
    MessageColumns read;
    const std::optional<platform::Value> json = platform::ReadJson(keyData);
    if (!json || !json->IsDictionary()) {
        read.unreadable = true;
        return read;
    }
    const platform::Value& content = (*json)["Content"];
    if (!content.IsArray()) return read;
    read.listed = true;
    for (size_t i = 1; i < content.Count(); ++i) {
        const platform::Value& row = content[i];
        if (!row.IsArray() || row.Count() < 8) continue;
        read.rows.push_back({row[size_t(0)].StringValue(), row[size_t(1)].StringValue(),
                             row[size_t(2)].StringValue(), row[size_t(7)].BoolValue()});
    }
    return read;
}

std::optional<std::vector<MessageSubColumn>> ReadMessageSubColumns(const std::string& keyData) {
    const std::optional<platform::Value> table = platform::ReadJson(keyData);
    if (!table || !table->IsArray() || table->Count() <= 3) return std::nullopt;
    std::vector<MessageSubColumn> columns;
    for (size_t i = 3; i < table->Count(); ++i) {
        const platform::Value& row = (*table)[i];
        if (!row.IsArray() || row.Count() < 6) continue;
        columns.push_back({row[size_t(0)].IntValue(), row[size_t(1)].StringValue(),
                           row[size_t(4)].StringValue(), row[size_t(3)].BoolValue()});
    }
    return columns;
}

int32_t ColumnCategory(std::string_view number) {
    return int32_t(std::clamp<int64_t>(platform::TextIntegerValue(number), INT32_MIN, INT32_MAX));
}

}  // namespace messages
