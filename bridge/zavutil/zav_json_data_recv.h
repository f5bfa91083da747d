// ZavJsonDataRecv: the JSON answers of named-service calls that come as one
// top-level array of a head, the field names, the field infos and the rows:
//
//   [[errorCode, errorInfo, Num, cookies, pos], [names...], [infos...], [rows...]]
//
// Head numbers may be JSON numbers or numeric texts. A head of fewer than
// five elements, or any missing element, leaves the defaults in place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "object/object.h"
#include "value/value.h"

class ZavJsonHeadInfo : public platform::Object {
public:
    int32_t errorCode = 0;
    std::optional<std::string> errorInfo;
    int64_t Num = 0;  // set from a 32-bit value
    std::optional<std::string> cookies;
    int64_t pos = 0;  // set from a 32-bit value
};

class ZavJsonDataRecv : public platform::Object {
public:
    ZavJsonDataRecv();

    // The answer of the JSON text, or null when there is no text, it is not
    // JSON, its top level is not an array, or the array is empty.
    static std::shared_ptr<ZavJsonDataRecv> UnpackJsonDataRecv(
        const std::optional<std::string_view>& text);

    std::shared_ptr<ZavJsonHeadInfo> headInfo;
    platform::Array fieldNames;
    platform::Array fieldInfos;
    platform::Array data;
};
