// The series records of one security (minute points)
// and the ranking of a market domain, built from the model.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "market_records.h"

namespace loopback {
namespace {

void SeriesAppend(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

float ChangePercent(const Quote& q) { return q.close > 0 ? (q.now - q.close) / q.close * 100 : 0; }

// A row's value of a column bit as a number to sort by.
float SortValue(const Bytes& row, uint32_t mask, uint32_t bit) {
    size_t at = 68;
    for (uint32_t b = 0; b < bit; ++b) at += 4 * ((mask >> b) & 1);
    const uint32_t raw = ByteReader(row).U32At(at);
    static const uint32_t kIntegers = (1u << 5) | (1u << 19) | (1u << 20) | (1u << 21) |
                                      (1u << 22) | (1u << 24) | (1u << 25) | (1u << 26) |
                                      (1u << 28) | (1u << 30) | (1u << 31);
    if (kIntegers >> bit & 1) return static_cast<float>(static_cast<int32_t>(raw));
    float v = 0;
    std::memcpy(&v, &raw, 4);
    return v;
}

// The column bit whose value a list's column id shows; -1 for the ids that
// are computed (12 change, 14 change percentage) or unknown here.
int ColumnBit(uint16_t column_id) {
    static const std::pair<uint16_t, int> kBits[] = {
        {2, 0},   {3, 1},   {4, 2},   {5, 3},   {6, 4},   {9, 5},   {35, 6},  {10, 7},
        {19, 8},  {20, 9},  {52, 10}, {37, 11}, {83, 12}, {85, 13}, {39, 15}, {17, 16},
        {25, 17}, {26, 18}, {89, 23}, {23, 24}, {24, 25}, {11, 26}, {36, 27},
    };
    for (const auto& [id, bit] : kBits)
        if (id == column_id) return bit;
    return -1;
}

// The value a security is ranked by for a sort column id: the column's
// value, the change for id 12, the change percentage for 14 and for any id
// the server does not know.
float RankKey(const Security& s, const Quote& q, uint16_t column_id) {
    if (column_id == 12) return q.close > 0 ? q.now - q.close : 0;
    const int bit = ColumnBit(column_id);
    if (bit < 0) return ChangePercent(q);
    return SortValue(QuoteRow(s, q, 1u << bit), 1u << bit, static_cast<uint32_t>(bit));
}

// The number a stock page puts in the domain of its security's list: the
// digits of the code after its third character.
uint32_t CodeNumber(const std::string& code) {
    return code.size() > 3 ? static_cast<uint32_t>(std::atoi(code.c_str() + 3)) : 0;
}

// The peers of the securities a peer domain names (30000 + n Shenzhen,
// 31000 + n Shanghai, n the number of their codes): the A shares of their
// industries, the securities named never among them. Null for any other
// domain.
std::optional<std::vector<const Security*>> Peers(const MarketModel& model, uint16_t domain) {
    if (domain < kPeerDomainShenzhen || domain >= kPeerDomainShanghai + 1000) return std::nullopt;
    const uint16_t market = domain >= kPeerDomainShanghai ? kMarketShanghai : kMarketShenzhen;
    const uint32_t number = domain % 1000u;
    std::vector<const Security*> named;
    for (const Security& s : model.securities())
        if (!s.index && s.market == market && CodeNumber(s.code) == number) named.push_back(&s);
    std::vector<const Security*> peers;
    for (const Security& s : model.securities()) {
        if (s.index || s.market == kMarketHongKong) continue;
        if (std::find(named.begin(), named.end(), &s) != named.end()) continue;
        if (std::any_of(named.begin(), named.end(),
                        [&s](const Security* n) { return n->industry == s.industry; }))
            peers.push_back(&s);
    }
    return peers;
}

}  // namespace

// Request (45 bytes): job 4652 at 0, domain at 2, a 10-byte sub-code at 4
// (not used here), the sort column id at 15, the start at 17, the rows at
// 21, the direction at 23 (0 none, 1 descending, 2 ascending), the field
// mask at 25, the brokerage flag at 44 (not used here). Domains: 0
// Shenzhen, 1 Shanghai, 31 and 71 Hong Kong, 30000-31999 a security's
// peers (Peers), any other every A share.
// Answer: the mask at 0, 16 zero bytes, the total (i32) at 20, the row
// count (i16) at 24, the rows from 26. Equal values keep the model's
// order, so pages do not overlap.
std::optional<Bytes> RankingAnswer(const MarketModel& model, const Bytes& request,
                                   int64_t wall_millis) {
    if (request.size() < 45) return std::nullopt;
    uint16_t domain = ByteReader(request).U16At(2);
    if (domain == 71) domain = kMarketHongKong;
    const uint16_t sort_column = ByteReader(request).U16At(15);
    const uint32_t start = ByteReader(request).U32At(17);
    const uint16_t wanted = std::min<uint16_t>(ByteReader(request).U16At(21), 500);
    const uint16_t direction = ByteReader(request).U16At(23);
    const uint32_t mask = ByteReader(request).U32At(25);
    struct Entry {
        const Security* s = nullptr;
        Quote q;
        float key = 0;
    };
    std::vector<const Security*> listed;
    if (auto peers = Peers(model, domain)) {
        listed = std::move(*peers);
    } else {
        const bool market_domain =
            domain == kMarketShenzhen || domain == kMarketShanghai || domain == kMarketHongKong;
        for (const Security& s : model.securities()) {
            if (s.index) continue;
            const bool hk = s.market == kMarketHongKong;
            if (market_domain ? s.market != domain : hk) continue;
            listed.push_back(&s);
        }
    }
    std::vector<Entry> entries;
    for (const Security* s : listed) {
        Entry e{s, model.QuoteAt(*s, wall_millis), 0};
        e.key = RankKey(*s, e.q, sort_column);
        entries.push_back(e);
    }
    if (direction == 1 || direction == 2)
        std::stable_sort(entries.begin(), entries.end(),
                         [direction](const Entry& a, const Entry& b) {
                             return direction == 1 ? a.key > b.key : a.key < b.key;
                         });
    Record head(26);
    head.U32(0, mask);
    head.U32(20, static_cast<uint32_t>(entries.size()));
    Bytes rows;
    uint16_t n = 0;
    for (size_t i = start; i < entries.size() && n < wanted; ++i, ++n)
        SeriesAppend(rows, QuoteRow(*entries[i].s, entries[i].q, mask));
    head.U16(24, n);
    Bytes out = head.bytes();
    SeriesAppend(out, rows);
    return out;
}

}  // namespace loopback
