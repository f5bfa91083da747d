#include "social_text.h"

#include <algorithm>
#include <cstdint>

#include "json/value_json.h"
#include "text/text_encoding.h"

namespace shell {

std::optional<std::string> OneObjectBody(
    const std::vector<std::pair<std::string, std::string>>& members) {
    platform::Dictionary object;
    for (const auto& [key, value] : members) {
        if (!platform::IsValidUtf8(value)) return std::nullopt;
        object.Set(key, platform::Value(value));
    }
    platform::Array array;
    array.push_back(platform::Value(std::move(object)));
    return platform::WriteJson(platform::Value(std::move(array)));
}

namespace {

// The length of the UTF-8 sequence starting at text[i], 0 when it is not a
// valid one.
size_t SequenceLength(const std::string& text, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t n = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
    if (n == 0 || i + n > text.size()) return 0;
    return platform::IsValidUtf8(std::string_view(text).substr(i, n)) ? n : 0;
}

}  // namespace

std::string GbkSafeText(const std::string& utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t n = SequenceLength(utf8, i);
        if (n == 0) {
            out += '?';
            ++i;
            continue;
        }
        const std::string one = utf8.substr(i, n);
        out += n == 1 || platform::Utf8ToGbk(one).complete ? one : std::string("?");
        i += n;
    }
    return out;
}

std::optional<platform::Array> AnswerTable(const platform::Value& answer) {
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsString() || data.String().empty()) return std::nullopt;
    std::optional<platform::Value> parsed = platform::ReadJson(data.String());
    if (!parsed || !parsed->IsArray()) return std::nullopt;
    return parsed->Elements();
}

std::optional<int64_t> UnreadMessageCount(const platform::Value& answer) {
    const std::optional<platform::Array> table = AnswerTable(answer);
    if (!table || table->size() < 4) return std::nullopt;
    const platform::Value& row = (*table)[3];
    if (!row.IsArray() || row.Count() < 2) return std::nullopt;
    const platform::Value& cell = row[1];
    if (cell.IsString()) return platform::TextIntegerValue(cell.String());
    if (!cell.IsNumber()) return std::nullopt;
    // A count past the signed range is held at its end, not wrapped.
    if (cell.GetType() == platform::Value::Type::kUnsigned)
        return int64_t(std::min<uint64_t>(cell.UnsignedValue(), INT64_MAX));
    return cell.IntegerValue();
}

}  // namespace shell
