// The trading server's data forms: the answer extension container, the IX
// datasets of requests (read through the base runtime's IX codec with the
// server's own dictionaries) and the text of answer datasets.
#include <cstring>

#include "feature/iximplv2.h"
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
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = data + 1 + 5 * i;
        const size_t length = static_cast<size_t>(e[1]) | (static_cast<size_t>(e[2]) << 8) |
                              (static_cast<size_t>(e[3]) << 16) | (static_cast<size_t>(e[4]) << 24);
        if (length > size - at) return false;
        items->emplace(e[0], Bytes(data + at, data + at + length));  // the first of a tag wins
        at += length;
    }
    return at == size;
}

Bytes Md5(const Bytes& data) {
    Bytes digest(16);
    MD5OfBuffer(data.data(), static_cast<DWORD>(data.size()), digest.data());
    return digest;
}

bool ReadTradingDataset(const Bytes& dictionary, uint16_t structure, const uint8_t* data,
                        size_t size, std::map<uint16_t, std::string>* values) {
    values->clear();
    CIXDict dict;
    if (dictionary.empty() ||
        !dict.ImportFromBuf(dictionary.data(), static_cast<DWORD>(dictionary.size()), FALSE))
        return false;
    CWtCache cache;
    CIXCommon ix(&dict, &cache);
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const std::string name = std::to_string(structure);
    if (!ix.CreateStructAs(name.c_str(), text.data(), static_cast<DWORD>(size),
                           static_cast<DWORD>(text.size()), IX_OPEN_READ, IX_SPEC_REQUEST) ||
        ix.GetRowCount() < 1 || !ix.MoveToLine(1))
        return false;
    std::vector<char> value(4096);
    for (int i = 0; i < ix.GetFieldNum(); ++i) {
        const WORD id = ix.GetFieldIDAt(i);
        // Secure fields decipher; a plain value in such a field reads as it
        // stands.
        const char* v = TradingSecureField(id)
                            ? ix.GetItemValueByID(id, value.data(), value.size(), TRUE)
                            : nullptr;
        if (v == nullptr) v = ix.GetItemValueByID(id, value.data(), value.size(), FALSE);
        if (v != nullptr) (*values)[id] = v;
    }
    explicit_bzero(value.data(), value.size());
    explicit_bzero(text.data(), text.size());
    return true;
}

std::string TradingAnswerText(uint16_t structure, int32_t return_no, const std::string& text,
                              const std::vector<TradingRow>& rows) {
    // Dictionary-driven: no field line, the columns are the struct's.
    std::string out =
        std::to_string(return_no) + "|" + text + "|" + std::to_string(rows.size()) + "|||\r\n";
    const std::vector<uint16_t>* columns = TradingStructFields(structure);
    for (const TradingRow& row : rows) {
        if (columns == nullptr) break;
        for (uint16_t id : *columns) {
            for (const auto& [field, value] : row)
                if (field == id) out += value;
            out += "|";
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace loopback
