// Strict JSON (RFC 8259) to and from values.
//
// Reading accepts one array or object as the whole text (blanks around it
// allowed), valid UTF-8 only, no comments or trailing commas. Integers become
// signed or unsigned 64-bit numbers, other numbers doubles; an integer too
// large for 64 bits is read as a double. A member named twice keeps the last
// value at the place of the first. The reader nests at most 1024 deep.
//
// Writing gives compact text (no blanks), members in dictionary order,
// texts escaped as JSON requires and nothing else ('/' and non-ASCII are
// written as they are). Data, objects and non-finite doubles cannot be
// written: the writer fails instead of writing something else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "value.h"

namespace platform {

struct JsonError {
    std::string message;  // what the reader or writer found wrong
    size_t offset = 0;    // where, for the reader, when known
};

// The value of a JSON text, or nothing (with *pError filled when given).
std::optional<Value> ReadJson(std::string_view text, JsonError* pError = nullptr);

// The JSON text of a value, or nothing when it holds something JSON cannot
// say. With bAllowFragment, a top-level value that is neither array nor
// dictionary is written too.
std::optional<std::string> WriteJson(const Value& value, JsonError* pError = nullptr,
                                     bool bAllowFragment = false);

}  // namespace platform
