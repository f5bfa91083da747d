// JSON writing: compact text straight from values.
#include <charconv>
#include <cmath>

#include "hextext.h"
#include "text_encoding.h"
#include "value_json.h"

namespace platform {

namespace {

class JsonWriter {
public:
    explicit JsonWriter(JsonError* pError) : m_pError(pError) {}

    bool Write(const Value& value) {
        switch (value.GetType()) {
            case Value::Type::kNull:
                m_out += "null";
                return true;
            case Value::Type::kBool:
                m_out += value.BoolValue() ? "true" : "false";
                return true;
            case Value::Type::kInteger:
            case Value::Type::kUnsigned:
                m_out += value.StringValue();
                return true;
            case Value::Type::kReal:
                return WriteDouble(value.DoubleValue());
            case Value::Type::kString:
                return WriteText(value.String());
            case Value::Type::kArray: {
                m_out += '[';
                bool bFirst = true;
                for (const Value& element : value.Elements()) {
                    if (!bFirst) m_out += ',';
                    bFirst = false;
                    if (!Write(element)) return false;
                }
                m_out += ']';
                return true;
            }
            case Value::Type::kDictionary: {
                m_out += '{';
                bool bFirst = true;
                for (const auto& [key, member] : value.Dict()) {
                    if (!bFirst) m_out += ',';
                    bFirst = false;
                    if (!WriteText(key)) return false;
                    m_out += ':';
                    if (!Write(member)) return false;
                }
                m_out += '}';
                return true;
            }
            case Value::Type::kData:
                return Fail("byte data has no JSON form");
            case Value::Type::kObject:
            default:
                return Fail("an object has no JSON form");
        }
    }

    std::string Take() { return std::move(m_out); }

private:
    bool Fail(const char* pszMessage) {
        if (m_pError != nullptr) {
            m_pError->message = pszMessage;
            m_pError->offset = m_out.size();
        }
        return false;
    }

    bool WriteDouble(double d) {
        if (!std::isfinite(d)) return Fail("a number that is not finite has no JSON form");
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), d);
        m_out.append(buffer, result.ptr);
        return true;
    }

    bool WriteText(const std::string& text) {
        if (!platform::IsValidUtf8(text)) return Fail("a text is not valid UTF-8");
        m_out += '"';
        size_t nRun = 0;  // start of the run of characters copied as they are
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            m_out.append(text, nRun, i - nRun);
            nRun = i + 1;
            switch (c) {
                case '"':
                    m_out += "\\\"";
                    break;
                case '\\':
                    m_out += "\\\\";
                    break;
                case '\n':
                    m_out += "\\n";
                    break;
                case '\r':
                    m_out += "\\r";
                    break;
                case '\t':
                    m_out += "\\t";
                    break;
                case '\b':
                    m_out += "\\b";
                    break;
                case '\f':
                    m_out += "\\f";
                    break;
                default: {
                    char two[2];
                    m_out += "\\u00";
                    m_out.append(two, HexEncode(&c, 1, two, false));
                    break;
                }
            }
        }
        m_out.append(text, nRun, std::string::npos);
        m_out += '"';
        return true;
    }

    JsonError* m_pError;
    std::string m_out;
};

}  // namespace

std::optional<std::string> WriteJson(const Value& value, JsonError* pError, bool bAllowFragment) {
    if (!bAllowFragment && !value.IsArray() && !value.IsDictionary()) {
        if (pError != nullptr)
            *pError = JsonError{"the top level is not an array or a dictionary", 0};
        return std::nullopt;
    }
    JsonWriter writer(pError);
    if (!writer.Write(value)) return std::nullopt;
    return writer.Take();
}

}  // namespace platform
