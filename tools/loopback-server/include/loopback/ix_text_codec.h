// IX dataset texts as the trade services read and write them: requests
// parsed into columns and rows, answers written with a summary line and full
// field infos, and protected values (a 16-bit length and the value, padded
// to 8-byte blocks, enciphered with the IX key's Blowfish and base64-coded).
//
// Text format: a header line "IX,SPEC=<options>,STRUCT=<name>", in an answer
// a summary line "<return>|<message>|<rows>|||", a field tag line, then one
// line per row; every column ends with "|". Values escape the bytes 0x00 to
// 0x0F, "\" and "|" with a backslash ("\0" to "\8", "\t", "\n", "\b", "\c",
// "\r", "\e", "\f", "\\", "\s"). Lines end with "\r\n", or "\n" or "\r"
// when the text has no "\r\n".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loopback::ixtext {

struct Column {
    uint16_t id = 0;
    std::string key;  // empty when the column has none
};

struct Request {
    uint32_t spec = 0;
    std::string struct_name;
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;  // unescaped values

    // A value of the row by key (any letter case) or by field id; nothing
    // when the column or the value is missing.
    std::optional<std::string> ByKey(size_t row, std::string_view key) const;
    std::optional<std::string> ById(size_t row, uint16_t id) const;
};

// Reads a request text (trailing NULs ignored); nothing when it is not one.
std::optional<Request> ParseRequest(std::string_view text);

struct AnswerField {
    uint16_t id = 0;
    std::string key;
    std::string value;
    bool cache = false;  // the client keeps the field in its session's store
};

// An answer of one row (none when the row is empty) with full field infos.
std::string WriteAnswer(const std::string& struct_name, int32_t return_no,
                        const std::string& message, const std::vector<AnswerField>& row);

std::string Escape(std::string_view value);
std::optional<std::string> Unescape(std::string_view text);

// Protected values under the IX key (the key text and its zero byte key the
// cipher).
std::optional<std::string> Unprotect(std::string_view text, const std::string& key);
std::string Protect(std::string_view value, const std::string& key);

}  // namespace loopback::ixtext
