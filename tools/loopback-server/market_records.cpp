// The quote records of one security and the symbol search, built from the
// model.
#include "market_records.h"

#include <algorithm>
#include <bit>
#include <cctype>

namespace loopback {
namespace {

constexpr size_t kCodeField = 22;
constexpr size_t kNameField = 44;

// Quote information: request and answer sizes.
constexpr size_t kQuoteInfoRequest = 42;
constexpr size_t kHead = 96;
constexpr size_t kQuoteBlock = 120;
constexpr size_t kExtraBlock = 80;
constexpr size_t kBigBlock = 240;
constexpr size_t kLevel = 20;
// The securities one combined quote request may name.
constexpr uint16_t kCombinedMost = 80;

float MarketValue(const Security& s, const Quote& q) { return q.now * s.total_shares; }
float PriceEarnings(const Security& s, const Quote& q) {
    return s.earnings_per_share > 0 ? q.now / s.earnings_per_share : 0;
}
// The industry's change in percent: the security's own change, damped.
float IndustryChange(const Quote& q) {
    return q.close > 0 ? (q.now - q.close) / q.close * 50.0f : 0;
}

Bytes QuoteBlock(const Quote& q) {
    Record r(kQuoteBlock);
    r.U32(0, q.date);
    r.U32(4, q.time);
    r.U32(8, q.item);
    r.F32(12, q.close);
    r.F32(16, q.open);
    r.F32(20, q.high);
    r.F32(24, q.low);
    r.F32(28, q.now);
    r.F32(32, q.lead);
    r.U32(36, q.volume);
    r.F32(40, q.amount);
    r.U32(44, q.inside);
    r.U32(48, q.outside);
    r.U8(52, q.direction);
    r.U32(82, q.trades);
    r.F32(86, q.volume_ratio);
    r.F32(90, q.turnover);
    r.F32(94, q.average);
    return r.bytes();
}

Bytes ExtraBlock(const Security& s, const Quote& q) {
    Record r(kExtraBlock);
    r.F32(0, q.limit_up);
    r.F32(4, q.limit_down);
    r.F32(8, s.total_shares);
    r.F32(12, s.tradable_shares);
    r.F32(16, s.earnings_per_share);
    r.F32(20, s.assets_per_share);
    r.F32(24, 0);
    r.F32(28, MarketValue(s, q));
    r.F32(32, PriceEarnings(s, q));
    r.U16(36, s.market);
    r.U32(38, s.industry);
    r.F32(42, IndustryChange(q));
    return r.bytes();
}

Bytes StatisticsBlock(const Security& s, const Quote& q) {
    Record r(kBigBlock);
    const float swing = q.close > 0 ? (q.high - q.low) / q.close * 100 : 0;
    // The period and the day: the amounts in four classes of order size
    // (large to small) for buys, sells, net and count, in ten thousands.
    for (int group = 0; group < 2; ++group) {
        const size_t base = group == 0 ? 0 : 44;
        const float share = group == 0 ? 0.25f : 1.0f;
        r.F32(base, q.amount * share);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                r.U16(base + 4 + 8 * row + 2 * col,
                      static_cast<uint32_t>(q.amount * share / 1e4f / 16) % 30000 +
                          static_cast<uint32_t>(row * 4 + col + s.ordinal % 7));
        r.F32(base + 36, swing);
        r.F32(base + 40, q.turnover * share);
    }
    return r.bytes();
}

Bytes FinanceBlock(const Security& s, const Quote& q) {
    Record r(kBigBlock);
    r.F32(0, s.tradable_shares);
    r.F32(4, s.total_shares);
    r.U16(8, s.market);
    r.U32(10, s.industry);
    r.U32(14, q.date / 10000 * 10000 + 331);  // the last report: end of March
    r.U32(18, 20000101 + (s.ordinal % 20) * 10000);
    // BG, HG, MGSY2, ZZC, LDZC, GDZC, WXZC, GDRS, LDFZ, CPFZ, ZBGJJ, JZC,
    // YYSR, YYCB, YSZK, YYLR, TZSY, JYXJL, ZXJL, CH, LYZE, SHLY, JLY, WFPLY,
    // MGJZC2.
    const float equity = s.assets_per_share * s.total_shares;
    const float profit = s.earnings_per_share * s.total_shares;
    const float values[25] = {0,
                              0,
                              s.earnings_per_share,
                              equity * 2.5f,
                              equity * 1.1f,
                              equity * 0.8f,
                              equity * 0.1f,
                              static_cast<float>(20000 + s.ordinal * 37),
                              equity * 0.9f,
                              0,
                              equity * 0.3f,
                              equity,
                              profit * 8,
                              profit * 6,
                              equity * 0.2f,
                              profit * 1.3f,
                              profit * 0.1f,
                              profit * 1.1f,
                              profit * 0.2f,
                              equity * 0.15f,
                              profit * 1.25f,
                              profit * 1.0f,
                              profit,
                              profit * 2,
                              s.assets_per_share};
    for (int i = 0; i < 25; ++i) r.F32(22 + 4 * static_cast<size_t>(i), values[i]);
    return r.bytes();
}

Bytes LevelBytes(const Level& l) {
    Record r(kLevel);
    r.F32(0, l.buy_price);
    r.U32(4, l.buy_volume);
    r.U16(8, l.buy_seats);
    r.F32(10, l.sell_price);
    r.U32(14, l.sell_volume);
    r.U16(18, l.sell_seats);
    return r.bytes();
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A combined-quote value of a column bit: its 32 bits.
uint32_t Bits(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    return bits;
}

uint32_t ColumnValue(const Security& s, const Quote& q, int bit) {
    switch (bit) {
        case 0:
            return Bits(q.close);
        case 1:
            return Bits(q.open);
        case 2:
            return Bits(q.high);
        case 3:
            return Bits(q.low);
        case 4:
            return Bits(q.now);
        case 5:
            return q.volume;
        case 6:
            return Bits(q.volume_ratio);
        case 7:
            return Bits(q.amount);
        case 8:
            return Bits(static_cast<float>(q.inside));
        case 9:
            return Bits(static_cast<float>(q.outside));
        case 10:
            return Bits(s.total_shares);
        case 11:
            return Bits(s.tradable_shares);
        case 12:
            return Bits(s.earnings_per_share);
        case 13:
            return Bits(s.assets_per_share);
        case 14:
            return Bits(q.lead);
        case 15:
            return Bits(MarketValue(s, q));
        case 16:
            return Bits(PriceEarnings(s, q));
        case 17:
            return Bits(q.levels[0].buy_price);
        case 18:
            return Bits(q.levels[0].sell_price);
        case 19:
            return q.date;
        case 20:
            return q.time;
        case 21:
            return 0;  // open interest: none in stock markets
        case 22:
            return 0;
        case 23:
            return Bits(0);  // settlement price
        case 24:
            return q.levels[0].buy_volume;
        case 25:
            return q.levels[0].sell_volume;
        case 26:
            return q.last_volume;
        case 27:
            return Bits(q.turnover);
        case 28:
            return s.industry;
        case 29:
            return Bits(IndustryChange(q));
        case 30:
            return s.index ? 1 : 0;
        default:
            return s.decimals;
    }
}

}  // namespace

const Security* RequestedSecurity(const MarketModel& model, const Bytes& request, size_t size) {
    if (request.size() < size || size < 4 + kCodeField) return nullptr;
    return model.Find(ByteReader(request).U16At(2), FieldText(request, 4, kCodeField));
}

std::optional<Bytes> QuoteInfoAnswer(const MarketModel& model, const Bytes& request,
                                     int64_t wall_millis) {
    const Security* s = RequestedSecurity(model, request, kQuoteInfoRequest);
    if (s == nullptr) return std::nullopt;
    const Quote q = model.QuoteAt(*s, wall_millis);
    const bool quote = request[26] != 0, extra = request[27] != 0, stats = request[28] != 0,
               finance = request[29] != 0;
    const int levels = s->index ? 0 : std::min<int>(request[31], kDeepLevels);
    Record head(kHead);
    head.U8(0, quote);
    head.U8(1, extra);
    head.U8(2, stats);
    head.U8(3, finance);
    head.U8(5, static_cast<uint32_t>(levels));
    head.U16(8, s->market);
    head.Text(10, kCodeField, s->code);
    head.Text(32, kNameField, s->name_gbk);
    head.U8(76, s->decimals);
    head.F32(77, s->index ? 1.0f : 100.0f);  // shares a lot
    Bytes out = head.bytes();
    if (quote) Append(out, QuoteBlock(q));
    if (extra) Append(out, ExtraBlock(*s, q));
    if (stats) Append(out, StatisticsBlock(*s, q));
    if (finance) Append(out, FinanceBlock(*s, q));
    for (int i = 0; i < levels; ++i) Append(out, LevelBytes(DeepLevel(*s, q, i)));
    return out;
}

Bytes QuoteRow(const Security& s, const Quote& q, uint32_t mask) {
    Record r(68 + 4 * static_cast<size_t>(std::popcount(mask)));
    r.U16(0, s.market);
    r.Text(2, kCodeField, s.code);
    r.Text(24, kNameField, s.name_gbk);
    size_t at = 68;
    for (int bit = 0; bit < 32; ++bit) {
        if ((mask >> bit & 1) == 0) continue;
        r.U32(at, ColumnValue(s, q, bit));
        at += 4;
    }
    return r.bytes();
}

Bytes CombinedQuoteRow(const MarketModel& model, const Security& s, uint32_t mask,
                       int64_t wall_millis) {
    Bytes row = QuoteRow(s, model.QuoteAt(s, wall_millis), mask);
    // Field 22 of the two market indexes: the day's new-share counts.
    const bool shanghai = s.market == 1 && s.code == "999999";
    if ((mask >> 22 & 1) != 0 && (shanghai || (s.market == 0 && s.code == "399001"))) {
        const size_t field = 68 + 4 * size_t(std::popcount(mask & ((1u << 22) - 1)));
        const auto counter = uint32_t(NewShareCounter(model, wall_millis, !shanghai));
        for (size_t b = 0; b < 4; ++b) row[field + b] = uint8_t(counter >> (8 * b));
    }
    return row;
}

// Request: job 4651 at 0, the field mask at 2, zeros to 22, the count at
// 22, then 24 bytes a security (market at 0, a 22-byte code at 2). Answer:
// the mask at 0, 20 zero bytes, the count (i16) at 24, the rows from 26.
std::optional<Bytes> CombinedQuoteAnswer(const MarketModel& model, const Bytes& request,
                                         int64_t wall_millis) {
    if (request.size() < 24) return std::nullopt;
    const uint32_t mask = ByteReader(request).U32At(2);
    const uint16_t n = ByteReader(request).U16At(22);
    if (n < 1 || n > kCombinedMost || request.size() < 24 + 24 * static_cast<size_t>(n))
        return std::nullopt;
    Bytes rows;
    uint16_t found = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 24 + 24 * i;
        const Security* s =
            model.Find(ByteReader(request).U16At(at), FieldText(request, at + 2, kCodeField));
        if (s == nullptr) continue;
        Append(rows, CombinedQuoteRow(model, *s, mask, wall_millis));
        ++found;
    }
    Record head(26);
    head.U32(0, mask);
    head.U16(24, found);
    Bytes out = head.bytes();
    Append(out, rows);
    return out;
}

std::optional<Bytes> SymbolSearchAnswer(const MarketModel& model, const Bytes& request) {
    constexpr size_t kSearchRequest = 107;
    if (request.size() < kSearchRequest) return std::nullopt;
    const std::string text = FieldText(request, 0, 51);
    const uint32_t offset = ByteReader(request).U32At(51);
    uint32_t want = request[55];
    if (want == 0) want = 20;
    const uint8_t flags = request[56];
    // Bits 2-5 choose markets (SH/SZ, HK, futures, US); none chosen: all.
    const bool any = (flags & 0x3C) != 0;
    const bool shsz = !any || (flags & 0x04) != 0;
    const bool hk = !any || (flags & 0x08) != 0;
    const auto hits = model.Search(text, shsz, hk);
    Bytes area;
    uint32_t n = 0;
    for (size_t i = offset; i < hits.size() && n < want && n < 255; ++i) {
        const Security& s = *hits[i];
        Bytes entry;
        entry.push_back(static_cast<uint8_t>(s.market));
        entry.insert(entry.end(), s.code.begin(), s.code.end());
        entry.push_back(0);
        entry.insert(entry.end(), s.name_gbk.begin(), s.name_gbk.end());
        entry.push_back(0);
        entry.insert(entry.end(), s.initials.begin(), s.initials.end());
        entry.push_back(0);
        entry.insert(entry.end(), 4, 0);
        if (area.size() + entry.size() > 0xFFFF) break;
        Append(area, entry);
        ++n;
    }
    Record head(4);
    head.U8(0, n);
    head.U16(2, static_cast<uint32_t>(area.size()));
    Bytes out = head.bytes();
    Append(out, area);
    return out;
}

Bytes QuoteUpdateItem(const Security& s, const Quote& q) {
    const int levels = s.index ? 0 : kLevels;
    Record r(99 + kLevel * static_cast<size_t>(levels));
    r.U16(0, s.market);
    r.Text(2, kCodeField, s.code);
    r.U8(24, levels > 0 ? 1 : 0);
    r.U32(39, q.item);
    r.F32(43, q.close);
    r.F32(47, q.open);
    r.F32(51, q.high);
    r.F32(55, q.low);
    r.F32(59, q.now);
    r.F32(63, q.lead);
    r.U32(67, q.volume);
    r.U32(71, 0);  // volume hundredths
    r.F32(75, q.amount);
    r.U8(87, q.direction);
    for (int i = 0; i < levels; ++i)
        r.Raw(99 + kLevel * static_cast<size_t>(i), LevelBytes(q.levels[i]));
    return r.bytes();
}

std::optional<Bytes> QuoteUpdateAnswer(const MarketModel& model, const Bytes& request,
                                       int64_t wall_millis) {
    const Security* s = RequestedSecurity(model, request, 37);
    if (s == nullptr) return std::nullopt;
    return QuoteUpdateItem(*s, model.QuoteAt(*s, wall_millis));
}

Bytes AttachedQuote(const Security& s, const Quote& q, bool float_volume) {
    Record r(kQuoteBlock);
    r.U8(44, s.decimals);
    r.U8(45, s.index ? 1 : 0);
    r.U32(56, q.date);
    r.U32(60, q.time);
    r.F32(64, q.close);
    r.F32(68, q.open);
    r.F32(72, q.high);
    r.F32(76, q.low);
    r.F32(80, q.now);
    r.F32(84, q.lead);
    if (float_volume)
        r.F32(88, static_cast<float>(q.volume));
    else
        r.U32(88, q.volume);
    r.F32(92, q.amount);
    r.F32(108, q.turnover);
    r.F32(112, q.average);
    r.U32(116, s.industry);
    return r.bytes();
}

}  // namespace loopback
