#include "self_selected_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <unordered_map>

namespace quotes {

namespace {

constexpr int kHongKongMarketType = 101;

bool SelfSelectedRecordsHas(uint32_t mask, int bit) { return (mask >> bit) & 1u; }

std::optional<int32_t> I32At(const platform::Data& data, size_t at) {
    if (at + 4 > data.size()) return std::nullopt;
    int32_t v = 0;
    std::memcpy(&v, data.data() + at, 4);
    return v;
}

}  // namespace

uint32_t SelfSelectedMask(int group, bool fourColumns) {
    const uint32_t base = group == 3 ? 0x80000011u : 0x88018011u;
    return fourColumns ? base | 0x20u : base;
}

std::optional<double> SelfSelectedRow::SortValue(int key, int indicator) const {
    switch (key) {
        case 1:
            return now;
        case 2:
            return indicator >= 0 && size_t(indicator) < indicators.size()
                       ? indicators[size_t(indicator)]
                       : 0.0;
        case 4:
            if (!quoted) return std::nullopt;
            return change;
        default:
            return std::nullopt;
    }
}

int DefaultGroup(int64_t setcode, int marketType, bool hongKongLevel2) {
    if (setcode >= -1 && setcode <= 1) return 0;
    if (hongKongLevel2 && marketType == kHongKongMarketType) return 3;
    return 1;
}

SelfSelectedRow FreshRow(const platform::Dictionary& entry, int defaultTarget) {
    SelfSelectedRow row;
    row.entry = entry;
    row.target = entry.Contains("TARGET") ? int(entry["TARGET"].IntValue()) : defaultTarget;
    return row;
}

std::vector<StripSecurity> ParseStripSetting(const std::string& setting) {
    std::vector<std::string> items;
    std::stringstream in(setting);
    for (std::string item; std::getline(in, item, ',');) items.push_back(item);
    std::vector<StripSecurity> out;
    // Numbers are the items' leading integers, held inside the 32-bit range.
    auto number = [](const std::string& item) {
        return int(std::clamp<int64_t>(platform::TextIntegerValue(item), INT32_MIN, INT32_MAX));
    };
    for (size_t k = 0; k < 3 && 3 * k + 2 < items.size(); ++k)
        out.push_back({number(items[3 * k]), items[3 * k + 1], number(items[3 * k + 2])});
    return out;
}

std::vector<platform::Dictionary> GroupSecurities(const std::vector<StripSecurity>& strip,
                                                  const std::vector<SelfSelectedRow>& rows,
                                                  int group) {
    std::vector<platform::Dictionary> out;
    for (const StripSecurity& s : strip)
        if (s.target == group)
            out.push_back({{"ZQCODE", s.code}, {"ZQSETCODE", s.setcode}, {"TARGET", s.target}});
    for (const SelfSelectedRow& r : rows)
        if (r.target == group)
            out.push_back({{"ZQCODE", r.code()}, {"ZQSETCODE", r.setcode()}, {"TARGET", r.target}});
    return out;
}

SelfSelectedQuote ReadSelfSelectedQuote(const QuoteEntry& entry, bool fourColumns) {
    const charts::EZavSinHqInfo& s = entry.info;
    const uint32_t m = entry.mask;
    SelfSelectedQuote q;
    q.code = s.gpcode.value_or("");
    q.setcode = s.setcode;
    q.name = s.gpname.value_or("");
    q.close = SelfSelectedRecordsHas(m, 0) ? s.closeP : 0;
    q.now = SelfSelectedRecordsHas(m, 4) ? s.nowP : 0;
    if (q.now < 0.00001) q.now = q.close;
    q.volume = fourColumns && SelfSelectedRecordsHas(m, 5) ? s.volume : 0;
    q.indicators[1] = SelfSelectedRecordsHas(m, 15) ? s.J_zsz : 0;
    q.indicators[2] = SelfSelectedRecordsHas(m, 16) ? s.J_syl : 0;
    q.indicators[3] = SelfSelectedRecordsHas(m, 27) ? s.hsl : 0;
    q.decimals = SelfSelectedRecordsHas(m, 31) ? s.xsflag : 2;
    if (q.now > 0 && q.close > 0) {
        q.change = q.now - q.close;
        q.ratio = q.change / q.close;
    }
    q.indicators[0] = q.ratio;
    q.direction = q.now > q.close ? 1 : q.now < q.close ? -1 : 0;
    return q;
}

void ApplyQuote(SelfSelectedRow& row, const SelfSelectedQuote& quote) {
    row.quoted = true;
    row.name = quote.name;
    row.now = quote.now;
    row.indicators.assign(quote.indicators.begin(), quote.indicators.end());
    row.volume = quote.volume;
    row.change = quote.change;
    row.decimals = quote.decimals;
}

void SortRows(std::vector<SelfSelectedRow>& rows, int key, int indicator, uint64_t sortType) {
    if (sortType != 1 && sortType != 2) return;
    // The keys are read once and the rows moved once: a row carries its
    // entry, name and values, too heavy to move at every step of a sort.
    struct Keyed {
        float value;
        size_t at;
    };
    std::vector<Keyed> keyed;
    std::vector<size_t> unvalued;
    keyed.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (const auto v = rows[i].SortValue(key, indicator))
            keyed.push_back({float(*v), i});
        else
            unvalued.push_back(i);
    }
    // Rows with a value first, the rest after them in their order.
    const bool desc = sortType == 1;
    std::stable_sort(keyed.begin(), keyed.end(), [desc](const Keyed& a, const Keyed& b) {
        return desc ? a.value > b.value : a.value < b.value;
    });
    std::vector<SelfSelectedRow> sorted;
    sorted.reserve(rows.size());
    for (const Keyed& k : keyed) sorted.push_back(std::move(rows[k.at]));
    for (size_t i : unvalued) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

std::vector<SelfSelectedRow> ListOrder(std::vector<SelfSelectedRow> rows,
                                       const platform::Array& list) {
    // The rows by code, each code's rows in their order: every entry looks
    // at the rows of its code only, not at all of them (a full list of 300
    // entries would otherwise compare 90,000 pairs at every answer).
    std::unordered_map<std::string, std::vector<size_t>> byCode;
    byCode.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) byCode[rows[i].code()].push_back(i);
    std::vector<SelfSelectedRow> out;
    out.reserve(std::min(rows.size(), list.size()));
    // A row goes out moved; an entry listed again copies it from there.
    std::vector<size_t> placedAt(rows.size(), SIZE_MAX);
    for (const platform::Value& v : list) {
        const platform::Dictionary& e = v.Dict();
        const auto found = byCode.find(e["ZQCODE"].StringValue());
        if (found == byCode.end()) continue;
        const int64_t setcode = e["ZQSETCODE"].IntValue();
        const bool targeted = e.Contains("TARGET");
        const int target = targeted ? int(e["TARGET"].IntValue()) : 0;
        for (size_t i : found->second) {
            const bool placed = placedAt[i] != SIZE_MAX;
            const SelfSelectedRow& r = placed ? out[placedAt[i]] : rows[i];
            if (r.setcode() != setcode || (targeted && r.target != target)) continue;
            if (placed) {
                out.push_back(SelfSelectedRow(r));
            } else {
                placedAt[i] = out.size();
                out.push_back(std::move(rows[i]));
            }
            break;
        }
    }
    return out;
}

platform::Data NewShareRequest() {
    platform::Data d(kNewShareRequestSize, 0);
    d[0] = uint8_t(kNewShareJob & 0xFF);
    d[1] = uint8_t(kNewShareJob >> 8);
    return d;
}

std::optional<bool> NewShareToday(const platform::Data& data, int32_t today) {
    if (data.size() < 2) return std::nullopt;
    int16_t count = 0;
    std::memcpy(&count, data.data(), 2);
    for (int i = 0; i < count; ++i) {
        const size_t at = 2 + size_t(i) * kNewShareRecordSize;
        if (at >= data.size()) break;
        // Each date that lies whole within the data is read, also in a
        // record cut short after it; a date cut short is not read.
        for (size_t field : {24u, 36u, 52u})
            if (I32At(data, at + field) == today) return true;
    }
    return false;
}

std::optional<int32_t> NewShareCountInQuotes(const platform::Data& data) {
    constexpr size_t kHead = 26, kEntry = 72, kValueAt = 68;
    constexpr uint32_t kOpenInterestBit = 1u << 22;
    if (data.size() < kHead) return std::nullopt;
    uint32_t mask = 0;
    std::memcpy(&mask, data.data(), 4);
    if (!(mask & kOpenInterestBit)) return std::nullopt;
    int16_t count = 0;
    std::memcpy(&count, data.data() + 24, 2);
    std::optional<int32_t> last;
    for (size_t i = 0; i < size_t(std::max<int16_t>(count, 0)); ++i) {
        const size_t at = kHead + kEntry * i;
        if (at + kEntry > data.size()) break;
        int32_t value = 0;
        std::memcpy(&value, data.data() + at + kValueAt, 4);
        last = value % 1000000;
    }
    return last;
}

}  // namespace quotes
