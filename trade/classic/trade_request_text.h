// The key=value text of a classic trade request.
//
// A request is a run of pairs, each "key=value&": first the common login
// fields (the trade header), then the function's own fields "F<number>".
// The function number travels beside the text, never inside it.
//
// The servers read the text as a URL query: they split it at "&" and "=" and
// percent-decode each value. A value is therefore written with "&", "=",
// "%", CR and LF percent-encoded, so that a value can never end its pair
// early or add pairs of its own; every other byte goes out as it is (the
// bridge converts the text to GBK).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trade {

// The fields of one request in the order they are written.
class TradeFields {
public:
    using Pair = std::pair<std::string, std::string>;

    TradeFields() = default;
    TradeFields(std::initializer_list<Pair> pairs) : m_pairs(pairs) {}

    // "F<field>=<value>&".
    TradeFields& Add(int field, std::string_view value);
    TradeFields& Add(int field, int64_t number);
    TradeFields& Add(int field, int number) { return Add(field, int64_t(number)); }
    TradeFields& Add(int field, const char* value) { return Add(field, std::string_view(value)); }
    // A pair under a key of its own ("BranchID", "MAC").
    TradeFields& AddKey(std::string_view key, std::string_view value);

    const std::vector<Pair>& Pairs() const { return m_pairs; }
    bool Empty() const { return m_pairs.empty(); }
    // Whether a pair has this key.
    bool Has(std::string_view key) const;

private:
    std::vector<Pair> m_pairs;
};

// A request text written piece by piece, in the order the function's fields
// go out: values are escaped as below, constant pieces are written as they
// are (some functions end without a final "&", or carry a field twice).
class RequestWriter {
public:
    // "F<field>=<value>&".
    RequestWriter& F(int field, std::string_view value);
    RequestWriter& F(int field, int64_t number);
    RequestWriter& F(int field, int number) { return F(field, int64_t(number)); }
    RequestWriter& F(int field, const char* value) { return F(field, std::string_view(value)); }
    // "F<field>=<value>" with no "&" after it.
    RequestWriter& Last(int field, std::string_view value);
    RequestWriter& Last(int field, int64_t number) { return Last(field, std::to_string(number)); }
    // "key=value&" under a key of its own.
    RequestWriter& Key(std::string_view key, std::string_view value);
    // A constant piece, written unchanged.
    RequestWriter& Lit(std::string_view piece) {
        m_text += piece;
        return *this;
    }
    std::string& Text() { return m_text; }
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

// The value with "&", "=", "%", CR and LF written as %26, %3D, %25, %0D, %0A.
std::string EscapeTradeValue(std::string_view value);

// Appends "key=value&" with the value escaped.
void AppendTradePair(std::string& text, std::string_view key, std::string_view value);
// Appends every pair of the fields, skipping those whose key is in skipKeys.
void AppendTradeFields(std::string& text, const TradeFields& fields,
                       const std::vector<std::string_view>& skipKeys = {});

// "F<field>" of a field number.
std::string FieldKey(int field);

}  // namespace trade
