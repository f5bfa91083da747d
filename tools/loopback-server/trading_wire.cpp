// The trading server's data forms: the answer extension container, the IX
// datasets of requests (read with the columns of the server's own structs)
// and the text of answer datasets.
#include <cstring>
#include <optional>
#include <string_view>

#include "loopback/bytes.h"
#include "loopback/ix_text_codec.h"
#include "md5util.h"
#include "trading_peer.h"
#include "trading_tables.h"

namespace loopback {

void TradingItems::AddU32(uint8_t tag, uint32_t value) {
    Bytes b;
    TcPut(b, 0, 4, value);
    Add(tag, b);
}

void TradingItems::AddU64(uint8_t tag, uint64_t value) {
    Bytes b;
    TcPut(b, 0, 4, static_cast<uint32_t>(value));
    TcPut(b, 4, 4, static_cast<uint32_t>(value >> 32));
    Add(tag, b);
}

Bytes TradingItems::Build() const {
    const size_t n = items_.size() > 255 ? 255 : items_.size();
    const size_t slots = n <= 4 ? 4 : (n + 3) / 4 * 4;
    Bytes out(1 + 5 * slots, 0);
    out[0] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) {
        out[1 + 5 * i] = items_[i].first;
        TcPut(out, 2 + 5 * i, 4, static_cast<uint32_t>(items_[i].second.size()));
    }
    for (size_t i = 0; i < n; ++i)
        out.insert(out.end(), items_[i].second.begin(), items_[i].second.end());
    return out;
}

bool TradingItems::Parse(const uint8_t* data, size_t size, std::map<uint8_t, Bytes>* items) {
    items->clear();
    if (size < 21) return false;
    const size_t n = data[0];
    const size_t slots = n <= 4 ? 4 : (n + 3) / 4 * 4;
    size_t at = 1 + 5 * slots;
    if (at > size) return false;
    const ByteReader directory(data, size);
    for (size_t i = 0; i < n; ++i) {
        const size_t entry = 1 + 5 * i;
        const size_t length = directory.U32At(entry + 1);
        if (length > size - at) return false;
        // The first of a tag wins.
        items->emplace(directory.U8At(entry), Bytes(data + at, data + at + length));
        at += length;
    }
    return at == size;
}

Bytes Md5(const Bytes& data) {
    Bytes digest(16);
    MD5OfBuffer(data.data(), static_cast<DWORD>(data.size()), digest.data());
    return digest;
}

bool ReadTradingDataset(uint8_t func_type, uint16_t structure, const uint8_t* data, size_t size,
                        const std::string& ix_key, std::map<uint16_t, std::string>* values) {
    values->clear();
    const std::vector<uint16_t>* fields = TradingStructFields(structure);
    if (fields == nullptr || TradingStructType(structure) != func_type) return false;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<ixtext::Request> req;
    if (text.substr(0, 3) == "IX,") {
        req = ixtext::ParseDataset(text);
    } else {
        std::vector<ixtext::Column> columns;
        for (uint16_t id : *fields) columns.push_back({id, {}});
        req = ixtext::ParseRows(text, std::move(columns));
    }
    if (!req || req->rows.empty()) return false;
    for (const ixtext::Column& column : req->columns) {
        std::optional<std::string> v = req->ById(0, column.id);
        if (!v) continue;
        // Secure fields decipher; a plain value in such a field reads as it
        // stands.
        if (TradingSecureField(column.id)) {
            if (std::optional<std::string> plain = ixtext::Unprotect(*v, ix_key)) {
                explicit_bzero(v->data(), v->size());
                v = std::move(plain);
            }
        }
        (*values)[column.id] = std::move(*v);
    }
    for (auto& row : req->rows)
        for (std::string& value : row) explicit_bzero(value.data(), value.size());
    return true;
}

std::string TradingAnswerText(uint16_t structure, int32_t return_no, const std::string& text,
                              const std::vector<TradingRow>& rows) {
    // Dictionary-driven: no field line, the columns are the struct's.
    std::vector<std::vector<std::string>> lines;
    const std::vector<uint16_t>* columns = TradingStructFields(structure);
    for (const TradingRow& row : rows) {
        if (columns == nullptr) break;
        std::vector<std::string> line;
        for (uint16_t id : *columns) {
            std::string value;
            for (const auto& [field, v] : row)
                if (field == id) value += v;
            line.push_back(std::move(value));
        }
        lines.push_back(std::move(line));
    }
    return ixtext::WriteRowsAnswer(return_no, text, lines);
}

}  // namespace loopback
