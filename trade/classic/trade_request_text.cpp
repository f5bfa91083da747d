#include "trade_request_text.h"

#include <algorithm>

namespace trade {

TradeFields& TradeFields::Add(int field, std::string_view value) {
    m_pairs.emplace_back(FieldKey(field), std::string(value));
    return *this;
}

TradeFields& TradeFields::Add(int field, int64_t number) {
    m_pairs.emplace_back(FieldKey(field), std::to_string(number));
    return *this;
}

TradeFields& TradeFields::AddKey(std::string_view key, std::string_view value) {
    m_pairs.emplace_back(std::string(key), std::string(value));
    return *this;
}

bool TradeFields::Has(std::string_view key) const {
    return std::any_of(m_pairs.begin(), m_pairs.end(),
                       [key](const Pair& pair) { return pair.first == key; });
}

std::string EscapeTradeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '&':
                out += "%26";
                break;
            case '=':
                out += "%3D";
                break;
            case '%':
                out += "%25";
                break;
            case '\r':
                out += "%0D";
                break;
            case '\n':
                out += "%0A";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void AppendTradePair(std::string& text, std::string_view key, std::string_view value) {
    text += key;
    text += '=';
    text += EscapeTradeValue(value);
    text += '&';
}

void AppendTradeFields(std::string& text, const TradeFields& fields,
                       const std::vector<std::string_view>& skipKeys) {
    for (const auto& [key, value] : fields.Pairs()) {
        if (std::find(skipKeys.begin(), skipKeys.end(), key) != skipKeys.end()) continue;
        AppendTradePair(text, key, value);
    }
}

RequestWriter& RequestWriter::F(int field, std::string_view value) {
    AppendTradePair(m_text, FieldKey(field), value);
    return *this;
}

RequestWriter& RequestWriter::F(int field, int64_t number) {
    return F(field, std::string_view(std::to_string(number)));
}

RequestWriter& RequestWriter::Last(int field, std::string_view value) {
    m_text += FieldKey(field);
    m_text += '=';
    m_text += EscapeTradeValue(value);
    return *this;
}

RequestWriter& RequestWriter::Key(std::string_view key, std::string_view value) {
    AppendTradePair(m_text, key, value);
    return *this;
}

std::string FieldKey(int field) { return "F" + std::to_string(field); }

}  // namespace trade
