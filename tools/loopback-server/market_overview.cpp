// The overview's connect quotas and leading sectors.
#include "market_overview.h"

#include "loopback/market_options.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "loopback/exchange_time.h"

#include "market_records.h"

namespace loopback {
namespace {

constexpr size_t kOverviewHead = 26;
constexpr size_t kOverviewEntryHead = 68;
constexpr size_t kOverviewRequestEntry = 24;
constexpr size_t kOverviewCodeField = 22;
constexpr size_t kOverviewSectorRecord = 80;
constexpr uint8_t kLeadingSectors = 2;
// 样本额度 in GBK: the quota securities' name.
constexpr char kQuotaName[] = "\xD1\xF9\xB1\xBE\xB6\xEE\xB6\xC8";

bool IsQuotaSecurity(uint16_t market, const std::string& code) {
    return (market == 71 && code == "SHGGT") || (market == 27 && code == "HSI");
}

// One answer entry of a security the model does not hold: its market,
// code and name, every value 0 except the one field given.
Bytes SpecialRow(uint32_t mask, uint16_t market, const std::string& code, uint32_t field,
                 uint32_t raw) {
    Record r(kOverviewEntryHead + 4 * static_cast<size_t>(std::popcount(mask)));
    r.U16(0, market);
    r.Text(2, kOverviewCodeField, code);
    r.Text(24, 44, kQuotaName);
    if (mask & field)
        r.U32(kOverviewEntryHead + 4 * static_cast<size_t>(std::popcount(mask & (field - 1))), raw);
    return r.bytes();
}

void AppendOverview(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

uint32_t OverviewFloatBits(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    return bits;
}

}  // namespace

float QuotaLeft(float quota, int64_t wall_millis) {
    const double second = ExchangeTimeAt(wall_millis).seconds;
    const double open = 9 * 3600 + 30 * 60, close = 15 * 3600;
    const double elapsed = std::clamp((second - open) / (close - open), 0.0, 1.0);
    return static_cast<float>(quota * (1 - 0.4 * elapsed));
}

std::optional<Bytes> OverviewQuoteAnswer(const MarketModel& model, const Bytes& request,
                                         int64_t wall_millis) {
    if (request.size() < 24) return std::nullopt;
    const uint32_t mask = ByteReader(request).U32At(2);
    const uint16_t n = ByteReader(request).U16At(22);
    if (request.size() < 24 + kOverviewRequestEntry * static_cast<size_t>(n)) return std::nullopt;
    Bytes others(request.begin(), request.begin() + 24);
    Bytes specials;
    uint16_t kept = 0, special = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 24 + kOverviewRequestEntry * i;
        const uint16_t market = ByteReader(request).U16At(at);
        const std::string code = FieldText(request, at + 2, kOverviewCodeField);
        if (IsQuotaSecurity(market, code)) {
            const float quota = market == 71 ? kSouthQuota : kNorthQuota;
            AppendOverview(specials, SpecialRow(mask, market, code, kQuotaField,
                                                OverviewFloatBits(QuotaLeft(quota, wall_millis))));
            ++special;
        } else {
            others.insert(
                others.end(), request.begin() + static_cast<std::ptrdiff_t>(at),
                request.begin() + static_cast<std::ptrdiff_t>(at + kOverviewRequestEntry));
            ++kept;
        }
    }
    if (special == 0) return QuoteWithOptionsAnswer(model, request, wall_millis);
    Bytes out;
    uint16_t found = 0;
    if (kept > 0) {
        others[22] = static_cast<uint8_t>(kept);
        others[23] = static_cast<uint8_t>(kept >> 8);
        if (auto answer = QuoteWithOptionsAnswer(model, others, wall_millis)) {
            out = std::move(*answer);
            found = ByteReader(out).U16At(24);
        }
    }
    if (out.empty()) {
        Record head(kOverviewHead);
        head.U32(0, mask);
        out = head.bytes();
    }
    AppendOverview(out, specials);
    const uint16_t total = static_cast<uint16_t>(found + special);
    out[24] = static_cast<uint8_t>(total);
    out[25] = static_cast<uint8_t>(total >> 8);
    return out;
}

std::optional<Bytes> OverviewSectorAnswer(const MarketModel& model, const Bytes& request,
                                          int64_t wall_millis) {
    if (request.size() < 20 || request[4] != kLeadingSectors)
        return SectorListAnswer(model, request, wall_millis);
    Bytes industries = request;
    industries[4] = 0;
    // All industries, then the wanted number of the leading ones.
    const uint16_t wanted = ByteReader(request).U16At(2);
    industries[2] = 0xFF;
    industries[3] = 0;
    auto answer = SectorListAnswer(model, industries, wall_millis);
    if (!answer) return answer;
    const size_t pair = 2 * kOverviewSectorRecord;
    const size_t count = ByteReader(*answer).U16At(0);
    std::vector<Bytes> pairs;
    for (size_t i = 0; i < count && 2 + pair * (i + 1) <= answer->size(); ++i)
        pairs.emplace_back(answer->begin() + static_cast<std::ptrdiff_t>(2 + pair * i),
                           answer->begin() + static_cast<std::ptrdiff_t>(2 + pair * (i + 1)));
    auto change = [](const Bytes& p) {
        const uint32_t bits = ByteReader(p).U32At(72);
        float f = 0;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&](const Bytes& a, const Bytes& b) { return change(a) > change(b); });
    if (pairs.size() > wanted) pairs.resize(wanted);
    Bytes out(2, 0);
    out[0] = static_cast<uint8_t>(pairs.size());
    out[1] = static_cast<uint8_t>(pairs.size() >> 8);
    for (const Bytes& p : pairs) AppendOverview(out, p);
    return out;
}

}  // namespace loopback
