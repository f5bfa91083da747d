// The sector list (4657): the sectors of one sector type, each paired with
// its leading stock, built from the model's stocks on the server's clock.
//
// Request (20 bytes): job 4657 at 0, the number of sectors wanted at 2, the
// sector type at 4 (0 industries, 3 concepts, 4 regions, 5 styles), zeros.
// Answer: the count (i16) at 0, then per sector two 80-byte records, the
// sector's and its leading stock's: market (i16) at 0, a 22-byte UTF-8 code
// at 2, a 44-byte GBK name at 24, the latest price at 68, the change in
// percent at 72, the previous close at 76. Sectors carry market 1 and the
// codes BK09NN (industries, the shared industry table), BK1TNN (the others;
// T the type). A sector's price is an index: 1000 at the previous close,
// moved by the mean change of its stocks. Sectors are answered in their
// table's order; the client sorts them.
#include <algorithm>

#include "securities.h"
#include "market_records.h"

namespace loopback {
namespace {

constexpr size_t kSectorRecord = 80;
constexpr size_t kSectorCodeField = 22;
constexpr size_t kSectorNameField = 44;
constexpr uint16_t kSectorMarket = 1;
constexpr uint16_t kMostSectors = 300;
constexpr float kSectorBase = 1000;

struct SectorKind {
    uint8_t type;
    uint32_t groups;   // securities fall into groups by their place in the model
    const char* stem;  // GBK name stem: 样本概念, 样本地区, 样本风格
};

constexpr SectorKind kKinds[] = {
    {3, 12, "\xD1\xF9\xB1\xBE\xB8\xC5\xC4\xEE"},
    {4, 10, "\xD1\xF9\xB1\xBE\xB5\xD8\xC7\xF8"},
    {5, 8, "\xD1\xF9\xB1\xBE\xB7\xE7\xB8\xF1"},
};
// 样本行业
constexpr char kIndustryStem[] = "\xD1\xF9\xB1\xBE\xD0\xD0\xD2\xB5";

float Change(const Quote& q) { return q.close > 0 ? (q.now - q.close) / q.close * 100 : 0; }

Bytes SectorRecord(uint16_t market, const std::string& code, const std::string& name_gbk, float now,
                   float close) {
    Record r(kSectorRecord);
    r.U16(0, market);
    r.Text(2, kSectorCodeField, code);
    r.Text(24, kSectorNameField, name_gbk);
    r.F32(68, now);
    r.F32(72, close > 0 ? (now - close) / close * 100 : 0);
    r.F32(76, close);
    return r.bytes();
}

struct Sector {
    std::string code;
    std::string name_gbk;
    double change_sum = 0;
    int members = 0;
    const Security* leader = nullptr;
    Quote leader_quote;
};

}  // namespace

std::optional<Bytes> SectorListAnswer(const MarketModel& model, const Bytes& request,
                                      int64_t wall_millis) {
    if (request.size() < 20) return std::nullopt;
    const uint16_t wanted = std::min<uint16_t>(ByteReader(request).U16At(2), kMostSectors);
    const uint8_t type = request[4];
    const SectorKind* kind = nullptr;
    for (const SectorKind& k : kKinds)
        if (k.type == type) kind = &k;
    if (type != 0 && kind == nullptr) return std::nullopt;
    std::vector<Sector> sectors;
    const uint32_t groups = kind ? kind->groups : tools::kIndustryCount;
    for (uint32_t i = 1; i <= groups; ++i) {
        const int n = static_cast<int>(i);
        Sector s;
        s.code = kind ? tools::NumberedText("BK1%d", kind->type) + tools::NumberedText("%02d", n)
                      : tools::NumberedText("BK09%02d", n);
        s.name_gbk =
            std::string(kind ? kind->stem : kIndustryStem) + tools::NumberedText("%02d", n);
        sectors.push_back(std::move(s));
    }
    for (const Security& stock : model.securities()) {
        if (stock.index || stock.market == kMarketHongKong) continue;
        const uint32_t group = kind ? stock.ordinal % kind->groups : stock.industry - 1;
        if (stock.industry == 0 && kind == nullptr) continue;
        if (group >= sectors.size()) continue;
        Sector& s = sectors[group];
        const Quote q = model.QuoteAt(stock, wall_millis);
        s.change_sum += Change(q);
        ++s.members;
        if (s.leader == nullptr || Change(q) > Change(s.leader_quote)) {
            s.leader = &stock;
            s.leader_quote = q;
        }
    }
    Bytes out(2, 0);
    uint16_t n = 0;
    for (const Sector& s : sectors) {
        if (n >= wanted || s.leader == nullptr) continue;
        const float change = static_cast<float>(s.change_sum / s.members);
        const Bytes sector = SectorRecord(kSectorMarket, s.code, s.name_gbk,
                                          kSectorBase * (1 + change / 100), kSectorBase);
        const Bytes leader = SectorRecord(s.leader->market, s.leader->code, s.leader->name_gbk,
                                          s.leader_quote.now, s.leader_quote.close);
        out.insert(out.end(), sector.begin(), sector.end());
        out.insert(out.end(), leader.begin(), leader.end());
        ++n;
    }
    out[0] = static_cast<uint8_t>(n);
    out[1] = static_cast<uint8_t>(n >> 8);
    return out;
}

}  // namespace loopback
