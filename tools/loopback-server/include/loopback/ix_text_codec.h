// IX dataset texts as the server's named services read and write them:
// requests parsed into columns and rows, answers of any number of rows
// written in the form their option word names, and protected values (a
// 16-bit length and the value, padded to 8-byte blocks, enciphered with the
// IX key's Blowfish and base64-coded). The server's own code, independent of
// the client's codec, so a fault in one is not mirrored by the other.
//
// Text format: a header line "IX,SPEC=<options>,STRUCT=<name>", in an answer
// a summary line "<return>|<message>|<rows>|||", a field tag line, then one
// line per row; every column ends with "|". Values escape the bytes 0x00 to
// 0x0F, "\" and "|" with a backslash ("\0" to "\8", "\t", "\n", "\b", "\c",
// "\r", "\e", "\f", "\\", "\s"). The option word holds the kind in bits 4-7
// (0x10 a request, 0x20 and 0x30 answers), the tag form (0x200 "id,key",
// 0x400 full field infos, else "id") and the line end (0x1000 "\n", 0x2000
// "\r", else "\r\n"); a reader takes the line end from the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loopback::ixtext {

constexpr uint32_t kSpecKeys = 0x200;       // field keys in the tag line
constexpr uint32_t kSpecFullInfos = 0x400;  // full field infos in the tag line
constexpr uint32_t kSpecLf = 0x1000;        // lines end with "\n"
constexpr uint32_t kSpecCr = 0x2000;        // lines end with "\r"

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

// Reads the columns and rows of a dataset text of any kind (an answer's
// summary line is passed over; trailing NULs are ignored); nothing when it
// is no dataset. Some services take their requests in the answer form.
std::optional<Request> ParseDataset(std::string_view text);
// The same for a request text only (kind 0x10).
std::optional<Request> ParseRequest(std::string_view text);
// Reads a dataset text of the first version, which has neither header nor
// tag line (its columns are its struct's, known to both sides): the rows of
// values for `columns`; nothing when a value does not unescape.
std::optional<Request> ParseRows(std::string_view text, std::vector<Column> columns);

struct AnswerField {
    uint16_t id = 0;
    std::string key;
    std::string value;
    bool cache = false;  // the client keeps the field in its session's store
};

struct AnswerColumn {
    uint16_t id = 0;
    std::string key;
    bool cache = false;  // the client keeps the field in its session's store
};

// An answer with its option word `spec` (the kind bits as given), the
// summary line and the rows (each row one value a column, in the order of
// the columns). Values and the message are written as the bytes given.
std::string WriteAnswer(uint32_t spec, const std::string& struct_name, int32_t return_no,
                        const std::string& message, const std::vector<AnswerColumn>& columns,
                        const std::vector<std::vector<std::string>>& rows);
// An answer of the first version: the summary line and the rows, with
// neither header nor tag line.
std::string WriteRowsAnswer(int32_t return_no, const std::string& message,
                            const std::vector<std::vector<std::string>>& rows);
// Columns numbered from 1 with their keys.
std::vector<AnswerColumn> KeyedColumns(const std::vector<std::string>& keys);

// An answer of one row (none when the row is empty) with full field infos
// (version 2, option word 0x622).
std::string WriteAnswer(const std::string& struct_name, int32_t return_no,
                        const std::string& message, const std::vector<AnswerField>& row);

std::string Escape(std::string_view value);
std::optional<std::string> Unescape(std::string_view text);

// Protected values under the IX key (the key text and its zero byte key the
// cipher).
std::optional<std::string> Unprotect(std::string_view text, const std::string& key);
std::string Protect(std::string_view value, const std::string& key);

}  // namespace loopback::ixtext
