// JSON reading over simdjson: its parser checks the text (structure, UTF-8,
// numbers) and the tree it builds is turned into values.
#include <simdjson.h>

#include <charconv>

#include "value_json.h"

namespace platform {

namespace {

Value ToValue(simdjson::dom::element element) {
    using simdjson::dom::element_type;
    switch (element.type()) {
        case element_type::ARRAY: {
            simdjson::dom::array array;
            if (element.get_array().get(array) != simdjson::SUCCESS) return Value();
            Array elements;
            elements.reserve(array.size());
            for (simdjson::dom::element child : array) elements.push_back(ToValue(child));
            return Value(std::move(elements));
        }
        case element_type::OBJECT: {
            simdjson::dom::object object;
            if (element.get_object().get(object) != simdjson::SUCCESS) return Value();
            Dictionary dict;
            for (simdjson::dom::key_value_pair member : object)
                dict.Set(member.key, ToValue(member.value));
            return Value(std::move(dict));
        }
        case element_type::INT64:
            return Value(static_cast<long long>(element.get_int64().value_unsafe()));
        case element_type::UINT64:
            return Value(static_cast<unsigned long long>(element.get_uint64().value_unsafe()));
        case element_type::DOUBLE:
            return Value(element.get_double().value_unsafe());
        case element_type::STRING:
            return Value(element.get_string().value_unsafe());
        case element_type::BOOL:
            return Value(element.get_bool().value_unsafe());
        case element_type::NULL_VALUE:
        default:
            return Value();
    }
}

bool Fail(JsonError* pError, std::string message, size_t offset = 0) {
    if (pError != nullptr) {
        pError->message = std::move(message);
        pError->offset = offset;
    }
    return false;
}

bool FitsIn64Bits(std::string_view digits) {
    const char* pEnd = digits.data() + digits.size();
    if (!digits.empty() && digits[0] == '-') {
        int64_t n;
        return std::from_chars(digits.data(), pEnd, n).ec == std::errc();
    }
    uint64_t n;
    return std::from_chars(digits.data(), pEnd, n).ec == std::errc();
}

// simdjson refuses integers beyond 64 bits; JSON allows them. Such a text
// is read again with those integers written as doubles (an exponent added).
std::string WithBigIntegersAsDoubles(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    bool bInString = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (bInString) {
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                bInString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            bInString = true;
            out += c;
            ++i;
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '-') {
            size_t j = i + (c == '-' ? 1 : 0);
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            const bool bInteger =
                j >= text.size() || (text[j] != '.' && text[j] != 'e' && text[j] != 'E');
            out.append(text.substr(i, j - i));
            if (bInteger && !FitsIn64Bits(text.substr(i, j - i))) out += "e0";
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

std::optional<Value> ReadJson(std::string_view text, JsonError* pError) {
    // One parser per thread keeps its buffers between texts.
    thread_local simdjson::dom::parser parser(simdjson::SIMDJSON_MAXSIZE_BYTES);
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    simdjson::error_code code = parser.parse(padded).get(root);
    if (code == simdjson::NUMBER_ERROR) {
        simdjson::padded_string again(WithBigIntegersAsDoubles(text));
        code = parser.parse(again).get(root);
    }
    if (code != simdjson::SUCCESS) {
        Fail(pError, simdjson::error_message(code));
        return std::nullopt;
    }
    const auto type = root.type();
    if (type != simdjson::dom::element_type::ARRAY && type != simdjson::dom::element_type::OBJECT) {
        Fail(pError, "the text is not an array or an object");
        return std::nullopt;
    }
    return ToValue(root);
}

}  // namespace platform
