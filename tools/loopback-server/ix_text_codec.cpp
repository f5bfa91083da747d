// IX dataset texts of the named services: dataset reader, answer writer and
// protected values.
#include "loopback/ix_text_codec.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "loopback/bytes.h"
#include "tblowfish.h"

namespace loopback::ixtext {
namespace {

constexpr char kEscapeLow[] = "012345678tnbcref";  // bytes 0x00-0x0F
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint32_t kSpecKindMask = 0xF0;
constexpr uint32_t kSpecRequest = 0x10;
constexpr uint32_t kSpecAnswer = 0x20;
constexpr uint32_t kSpecAnswerMore = 0x30;
// Answer of version 2 with keys and full field infos.
constexpr uint32_t kAnswerSpec = 0x622;

std::vector<std::string_view> Split(std::string_view text, std::string_view sep) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = text.find(sep, at);
        if (end == std::string_view::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, end - at));
        at = end + sep.size();
    }
    return out;
}

// The columns of a line: each ends with "|"; text after the last is ignored.
std::vector<std::string_view> Columns(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = 0;
    for (size_t bar; (bar = line.find('|', at)) != std::string_view::npos; at = bar + 1)
        out.push_back(line.substr(at, bar - at));
    return out;
}

// The lines of a text (trailing NULs ignored), split at the line end the
// text uses: "\r\n" when it holds one, else "\n", else "\r".
std::vector<std::string_view> Lines(std::string_view text) {
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    const std::string_view eol = text.find("\r\n") != std::string_view::npos ? "\r\n"
                                 : text.find('\n') != std::string_view::npos ? "\n"
                                                                             : "\r";
    return Split(text, eol);
}

// The rows of the lines from `first` on: each line is a row, an empty one a
// row without values; the text after the last line end is a row only when
// there is any. False when a value does not unescape.
bool ReadRows(const std::vector<std::string_view>& lines, size_t first,
              std::vector<std::vector<std::string>>* rows) {
    for (size_t i = first; i < lines.size(); ++i) {
        if (i + 1 == lines.size() && lines[i].empty()) break;
        std::vector<std::string> row;
        for (std::string_view value : Columns(lines[i])) {
            std::optional<std::string> plain = Unescape(value);
            if (!plain) return false;
            row.push_back(std::move(*plain));
        }
        rows->push_back(std::move(row));
    }
    return true;
}

int Base64Value(char c) {
    const char* p = strchr(kBase64, c);
    return c != '\0' && p != nullptr ? static_cast<int>(p - kBase64) : -1;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        const int v = Base64Value(c);
        if (v < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

std::string Base64Encode(std::string_view data) {
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        uint32_t v = static_cast<uint8_t>(data[i]) << 16;
        const size_t left = data.size() - i;
        if (left > 1) v |= static_cast<uint8_t>(data[i + 1]) << 8;
        if (left > 2) v |= static_cast<uint8_t>(data[i + 2]);
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(left > 1 ? kBase64[(v >> 6) & 63] : '=');
        out.push_back(left > 2 ? kBase64[v & 63] : '=');
    }
    return out;
}

bool KeyCipher(const std::string& key, BlowfishContext* ctx) {
    if (key.empty()) return false;
    const std::string material = key.substr(0, 71) + '\0';
    BlowfishInit(ctx, reinterpret_cast<const BYTE*>(material.data()),
                 static_cast<int>(material.size()));
    return true;
}

}  // namespace

std::string Escape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        const uint8_t b = static_cast<uint8_t>(ch);
        if (b < 0x10) {
            out.push_back('\\');
            out.push_back(kEscapeLow[b]);
        } else if (b == '\\') {
            out += "\\\\";
        } else if (b == '|') {
            out += "\\s";
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        const char c = text[i];
        if (c == '\\') {
            out.push_back('\\');
        } else if (c == 's') {
            out.push_back('|');
        } else if (const char* p = c != '\0' ? strchr(kEscapeLow, c) : nullptr) {
            out.push_back(static_cast<char>(p - kEscapeLow));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<std::string> Request::ByKey(size_t row, std::string_view key) const {
    if (row >= rows.size()) return std::nullopt;
    for (size_t i = 0; i < columns.size() && i < rows[row].size(); ++i) {
        const std::string& k = columns[i].key;
        if (k.size() == key.size() && strncasecmp(k.data(), key.data(), k.size()) == 0)
            return rows[row][i];
    }
    return std::nullopt;
}

std::optional<std::string> Request::ById(size_t row, uint16_t id) const {
    if (row >= rows.size()) return std::nullopt;
    for (size_t i = 0; i < columns.size() && i < rows[row].size(); ++i)
        if (columns[i].id == id) return rows[row][i];
    return std::nullopt;
}

std::optional<Request> ParseDataset(std::string_view text) {
    if (text.substr(0, 3) != "IX,") return std::nullopt;
    const std::vector<std::string_view> lines = Lines(text);
    Request req;
    bool has_spec = false;
    for (std::string_view token : Split(lines[0], ",")) {
        const size_t eq = token.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string name(token.substr(0, eq));
        const std::string value(token.substr(eq + 1));
        if (strcasecmp(name.c_str(), "SPEC") == 0) {
            req.spec = static_cast<uint32_t>(strtoul(value.c_str(), nullptr, 10));
            has_spec = true;
        } else if (strcasecmp(name.c_str(), "STRUCT") == 0) {
            req.struct_name = value;
        }
    }
    if (!has_spec) return std::nullopt;
    const uint32_t kind = req.spec & kSpecKindMask;
    if (kind != kSpecRequest && kind != kSpecAnswer && kind != kSpecAnswerMore) return std::nullopt;
    // The field tag line follows the header, and in an answer its summary.
    const size_t tag_line = kind == kSpecRequest ? 1 : 2;
    if (lines.size() <= tag_line) return std::nullopt;
    for (std::string_view tag : Columns(lines[tag_line])) {
        std::optional<std::string> plain = Unescape(tag);
        if (!plain) return std::nullopt;
        // "id", "id,key" or the full infos "id,key,name,type,...".
        const size_t comma = plain->find(',');
        Column column;
        const unsigned long id = strtoul(plain->substr(0, comma).c_str(), nullptr, 10);
        if (id == 0 || id > 0xFFFF) return std::nullopt;
        column.id = static_cast<uint16_t>(id);
        if (comma != std::string::npos) {
            const size_t next = plain->find(',', comma + 1);
            column.key =
                plain->substr(comma + 1, next == std::string::npos ? next : next - comma - 1);
        }
        req.columns.push_back(std::move(column));
    }
    if (!ReadRows(lines, tag_line + 1, &req.rows)) return std::nullopt;
    return req;
}

std::optional<Request> ParseRows(std::string_view text, std::vector<Column> columns) {
    Request req;
    req.spec = kSpecRequest | 1;
    req.columns = std::move(columns);
    if (!ReadRows(Lines(text), 0, &req.rows)) return std::nullopt;
    return req;
}

std::optional<Request> ParseRequest(std::string_view text) {
    std::optional<Request> req = ParseDataset(text);
    if (!req || (req->spec & kSpecKindMask) != kSpecRequest) return std::nullopt;
    return req;
}

std::string WriteAnswer(uint32_t spec, const std::string& struct_name, int32_t return_no,
                        const std::string& message, const std::vector<AnswerColumn>& columns,
                        const std::vector<std::vector<std::string>>& rows) {
    const char* eol = (spec & kSpecLf) ? "\n" : (spec & kSpecCr) ? "\r" : "\r\n";
    std::string out = "IX,SPEC=" + std::to_string(spec) + ",STRUCT=" + struct_name + eol;
    // Return number, message, row count, then the empty cookie and extra
    // columns.
    out += std::to_string(return_no) + "|" + Escape(message) + "|" + std::to_string(rows.size()) +
           "|||" + eol;
    for (const AnswerColumn& c : columns) {
        const std::string key = (spec & kSpecKeys) ? c.key : std::string();
        std::string tag = std::to_string(c.id);
        if (spec & kSpecFullInfos) {
            // id, key, name (the key), data type (text), display flag,
            // extended type, show flag, cache flag.
            tag += "," + key + "," + c.key + ",10,2,0,0," + (c.cache ? "1" : "0");
        } else if (!key.empty()) {
            tag += "," + key;
        }
        out += Escape(tag) + "|";
    }
    out += eol;
    for (const auto& row : rows) {
        for (const std::string& v : row) out += Escape(v) + "|";
        out += eol;
    }
    return out;
}

std::string WriteRowsAnswer(int32_t return_no, const std::string& message,
                            const std::vector<std::vector<std::string>>& rows) {
    std::string out = std::to_string(return_no) + "|" + Escape(message) + "|" +
                      std::to_string(rows.size()) + "|||\r\n";
    for (const auto& row : rows) {
        for (const std::string& v : row) out += Escape(v) + "|";
        out += "\r\n";
    }
    return out;
}

std::vector<AnswerColumn> KeyedColumns(const std::vector<std::string>& keys) {
    std::vector<AnswerColumn> out;
    out.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        out.push_back({static_cast<uint16_t>(i + 1), keys[i], false});
    return out;
}

std::string WriteAnswer(const std::string& struct_name, int32_t return_no,
                        const std::string& message, const std::vector<AnswerField>& row) {
    std::vector<AnswerColumn> columns;
    std::vector<std::string> values;
    for (const AnswerField& f : row) {
        columns.push_back({f.id, f.key, f.cache});
        values.push_back(f.value);
    }
    return WriteAnswer(kAnswerSpec, struct_name, return_no, message, columns,
                       row.empty() ? std::vector<std::vector<std::string>>{}
                                   : std::vector<std::vector<std::string>>{values});
}

std::optional<std::string> Unprotect(std::string_view text, const std::string& key) {
    std::optional<std::string> data = Base64Decode(text);
    BlowfishContext ctx;
    if (!data || data->size() < 8 || data->size() % 8 != 0 || !KeyCipher(key, &ctx))
        return std::nullopt;
    if (!BlowfishDecrypt(&ctx, reinterpret_cast<BYTE*>(data->data()),
                         static_cast<DWORD>(data->size())))
        return std::nullopt;
    const size_t n =
        ByteReader(reinterpret_cast<const uint8_t*>(data->data()), data->size()).U16At(0);
    if (n + 2 > data->size()) return std::nullopt;
    return data->substr(2, n);
}

std::string Protect(std::string_view value, const std::string& key) {
    std::string block;
    const size_t n = value.size() > 0xFFFF ? 0xFFFF : value.size();
    block.push_back(static_cast<char>(n & 0xFF));
    block.push_back(static_cast<char>(n >> 8));
    block.append(value.substr(0, n));
    block.resize((block.size() + 7) & ~static_cast<size_t>(7), '\0');
    BlowfishContext ctx;
    if (!KeyCipher(key, &ctx)) return std::string();
    BlowfishEncrypt(&ctx, reinterpret_cast<BYTE*>(block.data()), static_cast<DWORD>(block.size()));
    return Base64Encode(block);
}

}  // namespace loopback::ixtext
