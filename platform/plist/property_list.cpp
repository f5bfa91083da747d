#include "property_list.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "atomic_file.h"
#include "text_encoding.h"

namespace platform {

namespace {

// Seconds from 1970-01-01 to 2001-01-01, the epoch of property-list dates.
constexpr double kDateEpochOffset = 978307200.0;

struct PlistFree {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

std::string TakeText(char* text) {
    std::string out = text != nullptr ? text : "";
    free(text);
    return out;
}

Value FromPlist(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            Dictionary dict;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &key, &item);
                if (item == nullptr) {
                    free(key);
                    break;
                }
                dict.Set(TakeText(key), FromPlist(item));
            }
            free(iter);
            return dict;
        }
        case PLIST_ARRAY: {
            Array array;
            const uint32_t n = plist_array_get_size(node);
            array.reserve(n);
            for (uint32_t i = 0; i < n; ++i)
                array.push_back(FromPlist(plist_array_get_item(node, i)));
            return array;
        }
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return b != 0;
        }
        case PLIST_UINT: {
            uint64_t n = 0;
            plist_get_uint_val(node, &n);
            return static_cast<long long>(n);  // stored as the signed 64-bit pattern
        }
        case PLIST_UID: {
            uint64_t n = 0;
            plist_get_uid_val(node, &n);
            return static_cast<unsigned long long>(n);
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return d;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return double(sec) + double(usec) / 1e6 + kDateEpochOffset;
        }
        case PLIST_STRING: {
            // By pointer and length, which needs no terminating NUL.
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return text != nullptr ? std::string(text, length) : std::string();
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            Data data(reinterpret_cast<uint8_t*>(bytes),
                      reinterpret_cast<uint8_t*>(bytes) + length);
            free(bytes);
            return data;
        }
        default:
            return Value();
    }
}

// The node of a value, or null when the value has no property-list form.
plist_t ToPlist(const Value& value) {
    switch (value.GetType()) {
        case Value::Type::kDictionary: {
            PlistPtr dict(plist_new_dict());
            for (const auto& [key, member] : value.Dict()) {
                if (!IsValidUtf8(key)) return nullptr;
                plist_t item = ToPlist(member);
                if (item == nullptr) return nullptr;
                plist_dict_set_item(dict.get(), key.c_str(), item);
            }
            return dict.release();
        }
        case Value::Type::kArray: {
            PlistPtr array(plist_new_array());
            for (const Value& element : value.Elements()) {
                plist_t item = ToPlist(element);
                if (item == nullptr) return nullptr;
                plist_array_append_item(array.get(), item);
            }
            return array.release();
        }
        case Value::Type::kBool:
            return plist_new_bool(value.BoolValue() ? 1 : 0);
        case Value::Type::kInteger:
            return plist_new_uint(uint64_t(value.IntegerValue()));
        case Value::Type::kUnsigned:
            if (value.UnsignedValue() > uint64_t(INT64_MAX)) return nullptr;
            return plist_new_uint(value.UnsignedValue());
        case Value::Type::kReal:
            return plist_new_real(value.DoubleValue());
        case Value::Type::kString:
            // A text with a NUL would be cut by the library's C strings.
            if (!IsValidUtf8(value.String()) || value.String().find('\0') != std::string::npos)
                return nullptr;
            return plist_new_string(value.String().c_str());
        case Value::Type::kData:
            return plist_new_data(reinterpret_cast<const char*>(value.Bytes().data()),
                                  value.Bytes().size());
        default:
            return nullptr;
    }
}

uint64_t BigEndian(const unsigned char* p, size_t n) {
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i) value = (value << 8) | p[i];
    return value;
}

// Whether every text object of a binary list is free of NUL characters.
// libplist stops the process by assertion when it hands out a key holding
// one, so such lists are refused before it builds them. A list too broken to
// check is left for libplist to refuse.
bool BinaryTextsFreeOfNul(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 8 + 32) return true;
    const unsigned char* trailer = data + size - 32;
    const size_t offsetSize = trailer[6];
    const uint64_t objects = BigEndian(trailer + 8, 8);
    const uint64_t tableOffset = BigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || tableOffset >= size - 32 ||
        objects > (size - 32 - tableOffset) / offsetSize)
        return true;
    for (uint64_t i = 0; i < objects; ++i) {
        const uint64_t at = BigEndian(data + tableOffset + i * offsetSize, offsetSize);
        if (at >= size - 32) continue;
        const unsigned marker = data[at];
        const unsigned kind = marker >> 4;
        if (kind != 0x5 && kind != 0x6) continue;  // ASCII and UTF-16 texts
        uint64_t count = marker & 0xF;
        uint64_t pos = at + 1;
        if (count == 0xF) {  // the count follows as an integer object
            if (pos >= size || (data[pos] >> 4) != 0x1) continue;
            const size_t width = size_t(1) << (data[pos] & 0x3);
            if (pos + 1 + width > size) continue;
            count = BigEndian(data + pos + 1, width);
            pos += 1 + width;
        }
        const uint64_t unit = kind == 0x5 ? 1 : 2;
        if (count > (size - pos) / unit) continue;
        for (uint64_t k = 0; k < count; ++k) {
            const unsigned char* p = data + pos + k * unit;
            if (p[0] == 0 && (unit == 1 || p[1] == 0)) return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Value> ReadPropertyList(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > UINT32_MAX) return std::nullopt;
    // Neither form holds a NUL character: XML cannot say one, and binary
    // lists are checked text by text.
    if (plist_is_binary(bytes.data(), uint32_t(bytes.size()))
            ? !BinaryTextsFreeOfNul(bytes)
            : bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    plist_t root = nullptr;
    if (plist_is_binary(bytes.data(), uint32_t(bytes.size())))
        plist_from_bin(bytes.data(), uint32_t(bytes.size()), &root);
    else
        plist_from_xml(bytes.data(), uint32_t(bytes.size()), &root);
    if (root == nullptr) return std::nullopt;
    PlistPtr owner(root);
    return FromPlist(root);
}

std::optional<std::string> WritePropertyList(const Value& value, PlistFormat format) {
    plist_t root = ToPlist(value);
    if (root == nullptr) return std::nullopt;
    PlistPtr owner(root);
    char* out = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::kBinary)
        plist_to_bin(root, &out, &length);
    else
        plist_to_xml(root, &out, &length);
    if (out == nullptr) return std::nullopt;
    std::string text(out, length);
    if (format == PlistFormat::kBinary)
        plist_to_bin_free(out);
    else
        plist_to_xml_free(out);
    return text;
}

std::optional<Value> ReadPropertyListFile(const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return std::nullopt;
    return ReadPropertyList(*bytes);
}

bool WritePropertyListFile(const std::string& path, const Value& value, PlistFormat format) {
    const std::optional<std::string> bytes = WritePropertyList(value, format);
    return bytes && WriteFileAtomically(path, *bytes);
}

bool WritePrivatePropertyListFile(const std::string& path, const Value& value) {
    const std::optional<std::string> bytes = WritePropertyList(value, PlistFormat::kXml);
    return bytes && WritePrivateFile(path, *bytes);
}

}  // namespace platform
