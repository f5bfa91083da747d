// Values: the one type for numbers, texts, byte data, arrays and
// dictionaries that answers, settings and notices are made of.
//
// A value is one of: null, a boolean, a signed or unsigned 64-bit integer, a
// double, a UTF-8 text, byte data, an array, a dictionary (text keys, kept in
// the order they were first set) or a shared object (an opaque parameter
// handed through unchanged). Values copy deeply and move cheaply.
//
// Reading is forgiving, as callers expect of such values: a missing key, an
// index past the end or a value of another kind reads as null, and null
// reads as 0, false or the empty text. A number can be read from a text
// ("42abc" gives 42), and a text from a number.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Object;
class Value;

using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

// Text keys in the order they were first set. Setting a key that exists
// replaces its value in place; removing closes the gap.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary& other);
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(const Dictionary& other);
    Dictionary& operator=(Dictionary&& other) noexcept;
    ~Dictionary();

    size_t Size() const;
    bool Empty() const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // The value under key, or nullptr.
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    // The value under key; a null value when it is missing.
    const Value& operator[](std::string_view key) const;
    // Sets key (added at the end when new) and answers the stored value.
    Value& Set(std::string_view key, Value value);
    bool Remove(std::string_view key);
    void Clear();
    // Makes room for n entries at once (a reader that knows the count).
    void Reserve(size_t n);

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    const Entry& At(size_t index) const;

    // Same keys in the same order with equal values.
    bool operator==(const Dictionary& other) const;

private:
    long IndexOf(std::string_view key) const;
    void Reindex();

    std::vector<Entry> m_entries;
    // Built only for larger dictionaries; small ones are searched in order.
    std::unordered_map<std::string_view, size_t> m_index;
};

class Value {
public:
    enum class Type {
        kNull,
        kBool,
        kInteger,
        kUnsigned,
        kReal,
        kString,
        kData,
        kArray,
        kDictionary,
        kObject
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_v(b) {}
    Value(int n) : m_v(int64_t(n)) {}
    Value(long n) : m_v(int64_t(n)) {}
    Value(long long n) : m_v(int64_t(n)) {}
    Value(unsigned n) : m_v(int64_t(n)) {}
    Value(unsigned long n) : m_v(uint64_t(n)) {}
    Value(unsigned long long n) : m_v(uint64_t(n)) {}
    Value(double d) : m_v(d) {}
    Value(const char* s) : m_v(std::string(s != nullptr ? s : "")) {}
    Value(std::string s) : m_v(std::move(s)) {}
    Value(std::string_view s) : m_v(std::string(s)) {}
    Value(Data data) : m_v(std::move(data)) {}
    Value(Array array) : m_v(std::move(array)) {}
    Value(Dictionary dict) : m_v(std::move(dict)) {}
    Value(std::shared_ptr<Object> object) : m_v(std::move(object)) {}

    Type GetType() const { return Type(m_v.index()); }
    bool IsNull() const { return GetType() == Type::kNull; }
    bool IsBool() const { return GetType() == Type::kBool; }
    // Booleans, integers and doubles.
    bool IsNumber() const;
    bool IsString() const { return GetType() == Type::kString; }
    bool IsData() const { return GetType() == Type::kData; }
    bool IsArray() const { return GetType() == Type::kArray; }
    bool IsDictionary() const { return GetType() == Type::kDictionary; }
    bool IsObject() const { return GetType() == Type::kObject; }

    // Numbers from numbers (doubles truncated toward zero, saturating), from
    // texts (leading blanks, a sign and digits; saturating) and booleans;
    // anything else gives 0.
    int64_t IntegerValue() const;
    // As IntegerValue, cut to 32 bits as a number is, saturating as a text is.
    int32_t IntValue() const;
    uint64_t UnsignedValue() const;
    double DoubleValue() const;
    // True for a non-zero number, and for a text starting (after blanks and
    // zeros) with Y, y, T, t or a digit 1-9.
    bool BoolValue() const;
    // A text as it is, a number in decimal; anything else gives "".
    std::string StringValue() const;

    // The stored thing, or an empty one of that kind.
    const std::string& String() const;
    const Data& Bytes() const;
    const Array& Elements() const;
    const Dictionary& Dict() const;
    std::shared_ptr<Object> ObjectRef() const;

    // Changeable access; a value of another kind is replaced by an empty one
    // of the asked kind first.
    Array& MutableArray();
    Dictionary& MutableDict();

    // Element or member; null when missing or of another kind.
    const Value& operator[](size_t index) const;
    const Value& operator[](int index) const { return index < 0 ? Null() : (*this)[size_t(index)]; }
    const Value& operator[](std::string_view key) const;
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    size_t Count() const;  // elements, members, bytes or characters; else 0

    // A readable rendering for logs: JSON-like, data as <hex>.
    std::string Description() const;

    bool operator==(const Value& other) const;

    static const Value& Null();

private:
    std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, Data, Array,
                 Dictionary, std::shared_ptr<Object>>
        m_v;
};

inline size_t Dictionary::Size() const { return m_entries.size(); }
inline bool Dictionary::Empty() const { return m_entries.empty(); }
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const {
    return m_entries.begin();
}
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const {
    return m_entries.end();
}
inline const Dictionary::Entry& Dictionary::At(size_t index) const { return m_entries[index]; }

// Number reading of texts, as the values do it (exposed for the callers that
// hold plain texts).
int64_t TextIntegerValue(std::string_view text);
double TextDoubleValue(std::string_view text);
bool TextBoolValue(std::string_view text);

}  // namespace platform
