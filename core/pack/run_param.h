// The run parameters of the layout's items ("RunParam"): entries of a key
// and a value joined by ":", the entries separated by ";". One reader for
// every screen and menu that looks a key up, so that all of them take the
// same entry of the same text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The value of the first entry whose key is the key; an entry that does not
// split at ":" into exactly two pieces is skipped. Nothing when no entry
// matches or the text is empty.
std::optional<std::string> GetRunParamValue(std::string_view key, std::string_view runParam);

// The leading integer of that value (blanks, a sign, digits; 0 when no
// number starts it), held inside the 64-bit range; nothing without the
// entry.
std::optional<int64_t> GetRunParamInteger(std::string_view key, std::string_view runParam);

}  // namespace core
