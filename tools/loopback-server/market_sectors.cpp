// The sector list (4657): the sectors of one sector type, each paired with
// its leading stock, built from the model's sector indexes on the server's
// clock.
//
// Request (20 bytes): job 4657 at 0, the number of sectors wanted at 2, the
// sector type at 4 (0 industries, 3 concepts, 4 regions, 5 styles), zeros.
// Answer: the count (i16) at 0, then per sector two 80-byte records, the
// sector's and its leading stock's: market (i16) at 0, a 22-byte UTF-8 code
// at 2, a 44-byte GBK name at 24, the latest price at 68, the change in
// percent at 72, the previous close at 76. Sectors carry market 1 and the
// codes BK09NN (industries, the shared industry table), BK1TNN (the others;
// T the type); their prices are those of the model's sector indexes, whose
// quotes, minutes and bars the quote records answer too. Sectors are
// answered in the model's order; the client sorts them.
#include <algorithm>

#include "market_records.h"
#include "securities.h"

namespace loopback {
namespace {

constexpr size_t kSectorRecord = 80;
constexpr size_t kSectorCodeField = 22;
constexpr size_t kSectorNameField = 44;
constexpr uint16_t kMostSectors = 300;

float Change(const Quote& q) { return q.close > 0 ? (q.now - q.close) / q.close * 100 : 0; }

Bytes SectorRecord(const Security& s, const Quote& q) {
    Record r(kSectorRecord);
    r.U16(0, s.market);
    r.Text(2, kSectorCodeField, s.code);
    r.Text(24, kSectorNameField, s.name_gbk);
    r.F32(68, q.now);
    r.F32(72, Change(q));
    r.F32(76, q.close);
    return r.bytes();
}

}  // namespace

std::optional<Bytes> SectorListAnswer(const MarketModel& model, const Bytes& request,
                                      int64_t wall_millis) {
    if (request.size() < 20) return std::nullopt;
    const uint16_t wanted = std::min<uint16_t>(ByteReader(request).U16At(2), kMostSectors);
    const uint8_t type = request[4];
    if (type != 0 && type != 3 && type != 4 && type != 5) return std::nullopt;
    const std::string prefix = type == 0 ? "BK09" : tools::NumberedText("BK1%d", type);
    Bytes out(2, 0);
    uint16_t n = 0;
    for (const Security& sector : model.sectors()) {
        if (n >= wanted) break;
        if (sector.code.compare(0, prefix.size(), prefix) != 0) continue;
        const Security* leader = nullptr;
        Quote leader_quote;
        for (uint32_t member : sector.members) {
            const Security& stock = model.securities()[member];
            const Quote q = model.QuoteAt(stock, wall_millis);
            if (leader == nullptr || Change(q) > Change(leader_quote)) {
                leader = &stock;
                leader_quote = q;
            }
        }
        const Bytes head = SectorRecord(sector, model.QuoteAt(sector, wall_millis));
        const Bytes lead = SectorRecord(*leader, leader_quote);
        out.insert(out.end(), head.begin(), head.end());
        out.insert(out.end(), lead.begin(), lead.end());
        ++n;
    }
    out[0] = static_cast<uint8_t>(n);
    out[1] = static_cast<uint8_t>(n >> 8);
    return out;
}

}  // namespace loopback
