// The tick records of one security and the deep order book of level-2
// quotes, built from the model.
#include <algorithm>

#include "market_records.h"

namespace loopback {

namespace {

constexpr size_t kTickCodeField = 22;
constexpr size_t kTickHead = 39;
constexpr size_t kTickRecord = 18;
// Hong Kong trade types: an automatic match and, now and then, an odd lot.
constexpr uint8_t kHongKongAutoMatch = 0;
constexpr uint8_t kHongKongOddLot = 22;

}  // namespace

Level DeepLevel(const Security& s, const Quote& q, int index) {
    if (index < kLevels) return q.levels[index];
    // Past the model's five levels the prices step on outwards and the
    // volumes follow those of the level five places nearer.
    const Level& near = q.levels[index - kLevels];
    const float step = s.decimals >= 3 ? 0.001f : 0.01f;
    const float scale = s.decimals >= 3 ? 1000.0f : 100.0f;
    auto round = [scale](float v) {
        return static_cast<float>(static_cast<int64_t>(v * scale + 0.5f)) / scale;
    };
    Level l;
    l.buy_price = std::max(0.0f, round(q.now - step * static_cast<float>(index)));
    l.sell_price = round(q.now + step * static_cast<float>(index + 1));
    l.buy_volume =
        100 * (1 + (near.buy_volume / 100 * 7 + static_cast<uint32_t>(index) * 13) % 500);
    l.sell_volume =
        100 * (1 + (near.sell_volume / 100 * 11 + static_cast<uint32_t>(index) * 17) % 500);
    l.buy_seats = static_cast<uint16_t>(1 + (near.buy_seats * 3 + index) % 30);
    l.sell_seats = static_cast<uint16_t>(1 + (near.sell_seats * 5 + index) % 30);
    return l;
}

std::optional<Bytes> TickAnswer(const MarketModel& model, const Bytes& request,
                                int64_t wall_millis) {
    const Security* s = RequestedSecurity(model, request, 46);
    if (s == nullptr) return std::nullopt;
    const ByteReader in(request);
    const uint32_t skip = in.U32At(30);
    const uint16_t wanted = std::min<uint16_t>(in.U16At(34), 2000);
    const auto ticks = model.TicksAt(*s, wall_millis, wanted, skip);
    const Quote q = model.QuoteAt(*s, wall_millis);
    Record head(kTickHead);
    head.U16(0, s->market);
    head.Text(2, kTickCodeField, s->code);
    head.U32(24, q.date);
    head.U8(28, 1);
    head.U16(29, static_cast<uint32_t>(ticks.size()));
    head.U32(31, skip);
    Bytes out = head.bytes();
    const bool hongKong = s->market == kMarketHongKong;
    for (const Tick& t : ticks) {
        Record r(kTickRecord);
        r.U32(0, t.seconds);
        r.F32(4, t.price);
        r.U32(8, t.volume);
        r.U32(12, 0);
        if (hongKong) {
            r.U8(16, t.seconds % 11 == 0 ? kHongKongOddLot : kHongKongAutoMatch);
            r.U8(17, t.direction);
        } else {
            r.U16(16, t.direction);
        }
        const Bytes b = r.bytes();
        out.insert(out.end(), b.begin(), b.end());
    }
    const Bytes quote = AttachedQuote(*s, q, false);
    out.insert(out.end(), quote.begin(), quote.end());
    return out;
}

}  // namespace loopback
