// Property lists (XML and binary) to and from values, over libplist.
//
// Dictionaries keep their order, integers are signed 64-bit, reals doubles,
// texts UTF-8 and data bytes. A date reads as a real: seconds since
// 1970-01-01 UTC. Null, shared objects and unsigned integers above the
// signed range have no property-list form: writing them fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "value.h"

namespace platform {

enum class PlistFormat { kXml, kBinary };

// Reads either form (told apart by the binary form's "bplist00" header).
std::optional<Value> ReadPropertyList(std::string_view bytes);
std::optional<std::string> WritePropertyList(const Value& value, PlistFormat format);

std::optional<Value> ReadPropertyListFile(const std::string& path);
// Written atomically: the file holds the old or the new list, never a mix.
bool WritePropertyListFile(const std::string& path, const Value& value,
                           PlistFormat format = PlistFormat::kXml);
// The same as a file only its owner reads, in a folder only its owner
// enters (platform::WritePrivateFile): for lists that hold account data.
bool WritePrivatePropertyListFile(const std::string& path, const Value& value);

}  // namespace platform
