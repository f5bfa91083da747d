// Texts the social services send and read: request bodies written by the
// JSON writer (never by pasting texts into a format, so a quote or a
// backslash in a nickname stays inside its string), texts made safe for a
// GBK body, and the answer tables of the one-account services.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "value/value.h"

namespace shell {

// A JSON array holding one object with these members, in this order, all
// JSON strings. Nothing when a text is not valid UTF-8.
std::optional<std::string> OneObjectBody(
    const std::vector<std::pair<std::string, std::string>>& members);

// The text with every character that GBK cannot carry (and every byte that
// is not part of valid UTF-8) replaced by "?", whole characters only, so a
// conversion to GBK neither fails nor cuts a character in two.
std::string GbkSafeText(const std::string& utf8);

// "KEY_DATA" of an answer dictionary read as JSON: the array it holds, or
// nothing when it is empty, not JSON or not an array.
std::optional<platform::Array> AnswerTable(const platform::Value& answer);

// The unread count of a message count answer ("CMS:QueryMsgCount"): the
// second value of the first data row (row 3), a text read as its leading
// integer or a number as its integer value. Nothing when the table has no
// such value or it is neither a text nor a number (so nothing changes).
std::optional<int64_t> UnreadMessageCount(const platform::Value& answer);

}  // namespace shell
