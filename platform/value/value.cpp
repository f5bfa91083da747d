#include "value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "hextext.h"
#include "saturated.h"

namespace platform {

namespace {

// Dictionaries up to this size are searched in order; larger ones keep an
// index by key.
constexpr size_t kIndexFrom = 12;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

size_t SkipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

// Leading blanks, a sign and decimal digits; the magnitude saturates at
// nLimit. Answers the magnitude and whether the sign was '-'.
std::pair<uint64_t, bool> LeadingInteger(std::string_view text, uint64_t nLimit) {
    size_t i = SkipBlanks(text);
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) bNegative = text[i++] == '-';
    uint64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned d = unsigned(text[i] - '0');
        n = n > (nLimit - d) / 10 ? nLimit : n * 10 + d;
    }
    return {n, bNegative};
}

int64_t SaturatedFromDouble(double d) { return SaturatedWhole<int64_t>(d); }

template <class T>
std::string NumberText(T n) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), n);
    return std::string(buffer, result.ptr);
}

void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    out += '"';
}

void Describe(const Value& value, std::string& out) {
    switch (value.GetType()) {
        case Value::Type::kNull:
            out += "null";
            break;
        case Value::Type::kString:
            AppendQuoted(out, value.String());
            break;
        case Value::Type::kData: {
            const auto& bytes = value.Bytes();
            out += '<';
            out += HexString(bytes.data(), bytes.size(), false);
            out += '>';
            break;
        }
        case Value::Type::kArray: {
            out += '[';
            bool bFirst = true;
            for (const Value& element : value.Elements()) {
                if (!bFirst) out += ',';
                bFirst = false;
                Describe(element, out);
            }
            out += ']';
            break;
        }
        case Value::Type::kDictionary: {
            out += '{';
            bool bFirst = true;
            for (const auto& [key, member] : value.Dict()) {
                if (!bFirst) out += ',';
                bFirst = false;
                AppendQuoted(out, key);
                out += ':';
                Describe(member, out);
            }
            out += '}';
            break;
        }
        case Value::Type::kObject:
            out += "<object>";
            break;
        case Value::Type::kBool:
            out += value.BoolValue() ? "true" : "false";
            break;
        default:
            out += value.StringValue();
            break;
    }
}

}  // namespace

int64_t TextIntegerValue(std::string_view text) {
    // One more magnitude fits below zero than above it.
    auto [n, bNegative] = LeadingInteger(text, uint64_t(INT64_MAX) + 1);
    if (!bNegative) return n > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(n);
    return n > uint64_t(INT64_MAX) ? INT64_MIN : -int64_t(n);
}

double TextDoubleValue(std::string_view text) {
    size_t i = SkipBlanks(text);
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) bNegative = text[i++] == '-';
    // Plain decimal forms only: digits, a point, an exponent.
    const size_t nStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
    if (i > nStart && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            i = j;
        }
    }
    double d = 0;
    std::from_chars(text.data() + nStart, text.data() + i, d, std::chars_format::general);
    return bNegative ? -d : d;
}

bool TextBoolValue(std::string_view text) {
    size_t i = SkipBlanks(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// ---- Dictionary ----

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) Set(entry.first, entry.second);
}

Dictionary::Dictionary(const Dictionary& other) : m_entries(other.m_entries) { Reindex(); }

// A moved vector keeps its storage, so the index's views stay valid.
Dictionary::Dictionary(Dictionary&& other) noexcept
    : m_entries(std::move(other.m_entries)), m_index(std::move(other.m_index)) {
    other.m_index.clear();
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
    if (this != &other) {
        m_entries = other.m_entries;
        Reindex();
    }
    return *this;
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept {
    if (this != &other) {
        m_entries = std::move(other.m_entries);
        m_index = std::move(other.m_index);
        other.m_entries.clear();
        other.m_index.clear();
    }
    return *this;
}

Dictionary::~Dictionary() = default;

void Dictionary::Reindex() {
    m_index.clear();
    if (m_entries.size() < kIndexFrom) return;
    m_index.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) m_index.emplace(m_entries[i].first, i);
}

long Dictionary::IndexOf(std::string_view key) const {
    if (!m_index.empty()) {
        auto it = m_index.find(key);
        return it == m_index.end() ? -1 : long(it->second);
    }
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first == key) return long(i);
    return -1;
}

const Value* Dictionary::Find(std::string_view key) const {
    const long i = IndexOf(key);
    return i < 0 ? nullptr : &m_entries[size_t(i)].second;
}

Value* Dictionary::Find(std::string_view key) {
    const long i = IndexOf(key);
    return i < 0 ? nullptr : &m_entries[size_t(i)].second;
}

const Value& Dictionary::operator[](std::string_view key) const {
    const Value* pValue = Find(key);
    return pValue != nullptr ? *pValue : Value::Null();
}

Value& Dictionary::Set(std::string_view key, Value value) {
    if (Value* pValue = Find(key)) {
        *pValue = std::move(value);
        return *pValue;
    }
    const Entry* pOld = m_entries.data();
    m_entries.emplace_back(std::string(key), std::move(value));
    if (m_entries.size() >= kIndexFrom) {
        // Short keys live inside their entries: a grown vector moves them.
        if (m_entries.data() != pOld || m_index.empty())
            Reindex();
        else
            m_index.emplace(m_entries.back().first, m_entries.size() - 1);
    }
    return m_entries.back().second;
}

bool Dictionary::Remove(std::string_view key) {
    const long i = IndexOf(key);
    if (i < 0) return false;
    m_entries.erase(m_entries.begin() + i);
    Reindex();
    return true;
}

void Dictionary::Reserve(size_t n) {
    if (n <= m_entries.capacity()) return;
    m_entries.reserve(n);
    Reindex();  // the entries moved
}

void Dictionary::Clear() {
    m_entries.clear();
    m_index.clear();
}

bool Dictionary::operator==(const Dictionary& other) const { return m_entries == other.m_entries; }

// ---- Value ----

const Value& Value::Null() {
    static const Value s_null;
    return s_null;
}

bool Value::IsNumber() const {
    const Type type = GetType();
    return type == Type::kBool || type == Type::kInteger || type == Type::kUnsigned ||
           type == Type::kReal;
}

int64_t Value::IntegerValue() const {
    switch (GetType()) {
        case Type::kBool:
            return std::get<bool>(m_v) ? 1 : 0;
        case Type::kInteger:
            return std::get<int64_t>(m_v);
        case Type::kUnsigned:
            return int64_t(std::get<uint64_t>(m_v));
        case Type::kReal:
            return SaturatedFromDouble(std::get<double>(m_v));
        case Type::kString:
            return TextIntegerValue(std::get<std::string>(m_v));
        default:
            return 0;
    }
}

int32_t Value::IntValue() const {
    if (IsString()) {
        const int64_t n = TextIntegerValue(String());
        return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : int32_t(n);
    }
    return int32_t(uint32_t(uint64_t(IntegerValue())));
}

uint64_t Value::UnsignedValue() const {
    switch (GetType()) {
        case Type::kUnsigned:
            return std::get<uint64_t>(m_v);
        case Type::kReal: {
            const double d = std::get<double>(m_v);
            if (!(d > 0)) return d < 0 ? uint64_t(SaturatedFromDouble(d)) : 0;
            return d >= 18446744073709551615.0 ? UINT64_MAX : uint64_t(d);
        }
        case Type::kString: {
            auto [n, bNegative] = LeadingInteger(String(), UINT64_MAX);
            return bNegative ? uint64_t(TextIntegerValue(String())) : n;
        }
        default:
            return uint64_t(IntegerValue());
    }
}

double Value::DoubleValue() const {
    switch (GetType()) {
        case Type::kReal:
            return std::get<double>(m_v);
        case Type::kUnsigned:
            return double(std::get<uint64_t>(m_v));
        case Type::kString:
            return TextDoubleValue(String());
        default:
            return double(IntegerValue());
    }
}

bool Value::BoolValue() const {
    switch (GetType()) {
        case Type::kReal:
            return std::get<double>(m_v) != 0;
        case Type::kUnsigned:
            return std::get<uint64_t>(m_v) != 0;
        case Type::kString:
            return TextBoolValue(String());
        default:
            return IntegerValue() != 0;
    }
}

std::string Value::StringValue() const {
    switch (GetType()) {
        case Type::kString:
            return std::get<std::string>(m_v);
        case Type::kBool:
            return std::get<bool>(m_v) ? "1" : "0";
        case Type::kInteger:
            return NumberText(std::get<int64_t>(m_v));
        case Type::kUnsigned:
            return NumberText(std::get<uint64_t>(m_v));
        case Type::kReal:
            return NumberText(std::get<double>(m_v));
        default:
            return std::string();
    }
}

const std::string& Value::String() const {
    static const std::string s_empty;
    const auto* p = std::get_if<std::string>(&m_v);
    return p != nullptr ? *p : s_empty;
}

const Data& Value::Bytes() const {
    static const Data s_empty;
    const auto* p = std::get_if<Data>(&m_v);
    return p != nullptr ? *p : s_empty;
}

const Array& Value::Elements() const {
    static const Array s_empty;
    const auto* p = std::get_if<Array>(&m_v);
    return p != nullptr ? *p : s_empty;
}

const Dictionary& Value::Dict() const {
    static const Dictionary s_empty;
    const auto* p = std::get_if<Dictionary>(&m_v);
    return p != nullptr ? *p : s_empty;
}

std::shared_ptr<Object> Value::ObjectRef() const {
    const auto* p = std::get_if<std::shared_ptr<Object>>(&m_v);
    return p != nullptr ? *p : nullptr;
}

Array& Value::MutableArray() {
    if (!IsArray()) m_v = Array();
    return std::get<Array>(m_v);
}

Dictionary& Value::MutableDict() {
    if (!IsDictionary()) m_v = Dictionary();
    return std::get<Dictionary>(m_v);
}

const Value& Value::operator[](size_t index) const {
    const Array& elements = Elements();
    return index < elements.size() ? elements[index] : Null();
}

const Value& Value::operator[](std::string_view key) const { return Dict()[key]; }

size_t Value::Count() const {
    switch (GetType()) {
        case Type::kString:
            return String().size();
        case Type::kData:
            return Bytes().size();
        case Type::kArray:
            return Elements().size();
        case Type::kDictionary:
            return Dict().Size();
        default:
            return 0;
    }
}

std::string Value::Description() const {
    std::string out;
    Describe(*this, out);
    return out;
}

bool Value::operator==(const Value& other) const {
    const Type a = GetType(), b = other.GetType();
    const bool bNumA = a == Type::kInteger || a == Type::kUnsigned || a == Type::kReal;
    const bool bNumB = b == Type::kInteger || b == Type::kUnsigned || b == Type::kReal;
    if (bNumA && bNumB && a != b) {
        // Numbers of different storage compare by what they say.
        if (a == Type::kReal || b == Type::kReal) return DoubleValue() == other.DoubleValue();
        const int64_t nSigned = a == Type::kInteger ? IntegerValue() : other.IntegerValue();
        const uint64_t nUnsigned = a == Type::kUnsigned ? UnsignedValue() : other.UnsignedValue();
        return nSigned >= 0 && uint64_t(nSigned) == nUnsigned;
    }
    return m_v == other.m_v;
}

}  // namespace platform
