// The quote records the market service answers, built from the model:
// little-endian fixed layouts, texts zero-padded in their fields (names in
// GBK). Each answer function takes the request body as it came and gives
// nothing when the request is too short for its record or names a security
// the model does not have.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "loopback/bytes.h"
#include "loopback/market_model.h"

namespace loopback {

// A zero-filled record written at fixed offsets.
class Record {
public:
    explicit Record(size_t size) : bytes_(size, 0) {}
    void U8(size_t at, uint32_t v) { bytes_[at] = static_cast<uint8_t>(v); }
    void U16(size_t at, uint32_t v) {
        U8(at, v);
        U8(at + 1, v >> 8);
    }
    void U32(size_t at, uint32_t v) {
        U16(at, v);
        U16(at + 2, v >> 16);
    }
    void F32(size_t at, float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        U32(at, bits);
    }
    // The text cut to the field less one byte, zero-padded.
    void Text(size_t at, size_t field, const std::string& text) {
        std::memcpy(bytes_.data() + at, text.data(), std::min(text.size(), field - 1));
    }
    void Raw(size_t at, const Bytes& data) {
        std::memcpy(bytes_.data() + at, data.data(), data.size());
    }
    Bytes& bytes() { return bytes_; }

private:
    Bytes bytes_;
};

// A zero-terminated text of a field (the whole field when it has no zero).
inline std::string FieldText(const Bytes& b, size_t at, size_t field) {
    const char* p = reinterpret_cast<const char*>(b.data() + at);
    return std::string(p, strnlen(p, field));
}

// The security a request names with its market (16 bits at 2) and code (22
// bytes at 4); null when the request is shorter than `size` or the model
// has no such security.
const Security* RequestedSecurity(const MarketModel& model, const Bytes& request, size_t size);

// 4650: the quote information of one security (head, the blocks asked for,
// bid/ask levels).
std::optional<Bytes> QuoteInfoAnswer(const MarketModel& model, const Bytes& request,
                                     int64_t wall_millis);
// 4651: the combined quote of 1 to 80 securities with the columns of the
// mask (securities the model does not have are left out).
// One row of a multiple-quotes answer for a security of the model, with the
// day's new-share counts in field 22 of the two market indexes.
Bytes CombinedQuoteRow(const MarketModel& model, const Security& s, uint32_t mask,
                       int64_t wall_millis);
std::optional<Bytes> CombinedQuoteAnswer(const MarketModel& model, const Bytes& request,
                                         int64_t wall_millis);
// One combined-quote or ranking row: market, code, name, a value per mask
// bit.
Bytes QuoteRow(const Security& s, const Quote& q, uint32_t mask);
// The new-issue calendar (4658): the issues on offer from the day on.
std::optional<Bytes> NewIssueCalendarAnswer(const MarketModel& model, const Bytes& request,
                                            int64_t wall_millis);
// The new-share counter of the overview's tile, which the multiple-quotes
// answer carries in field 22 of the Shanghai composite (A shares) and of
// the Shenzhen component index (Hong Kong): subscriptions × 1,000,000 +
// listings × 1,000 + ballot results of the day.
int32_t NewShareCounter(const MarketModel& model, int64_t wall_millis, bool hongKong);
// 4659: the new-share calendar of the A-share markets, or of Hong Kong when
// byte 2 of the request is 1: the server's date and 76-byte issues.
std::optional<Bytes> NewShareAnswer(const MarketModel& model, const Bytes& request,
                                    int64_t wall_millis);
// 10003: the securities whose code or initials begin with the text.
std::optional<Bytes> SymbolSearchAnswer(const MarketModel& model, const Bytes& request);
// The quote update item of a security: the answer of 4680 and the item of a
// type-111 push.
Bytes QuoteUpdateItem(const Security& s, const Quote& q);
std::optional<Bytes> QuoteUpdateAnswer(const MarketModel& model, const Bytes& request,
                                       int64_t wall_millis);
// 4652: one page of the ranking of a market domain (0 Shenzhen, 1
// Shanghai, 31 or 71 Hong Kong, a peer domain: the peers of a security,
// any other: every A share), sorted by the value of the list column the
// sort column id names (unknown ids: by the change percentage) in the sort
// direction (0 none, 1 descending, 2 ascending).
//
// A peer domain is what a stock page asks for its security's own list:
// kPeerDomainShenzhen or kPeerDomainShanghai plus the number the code
// carries after its third character (600007: 31007). It lists the A shares
// of the industry of each security of that market and number, never one
// of those securities itself.
constexpr uint16_t kPeerDomainShenzhen = 30000;
constexpr uint16_t kPeerDomainShanghai = 31000;
std::optional<Bytes> RankingAnswer(const MarketModel& model, const Bytes& request,
                                   int64_t wall_millis);
// 4657: the sectors of a sector type, each with its leading stock.
std::optional<Bytes> SectorListAnswer(const MarketModel& model, const Bytes& request,
                                      int64_t wall_millis);
// 4653: the day's minute points with the quote attached.
std::optional<Bytes> MinuteAnswer(const MarketModel& model, const Bytes& request,
                                  int64_t wall_millis);
// 4654: K-line bars of a period with the quote attached.
std::optional<Bytes> KLineAnswer(const MarketModel& model, const Bytes& request,
                                 int64_t wall_millis);
// 4655: ticks counted back from the newest (the request's start skips
// that many), each with its side; Hong Kong ticks carry a trade type and a
// side byte in place of the side word.

std::optional<Bytes> TickAnswer(const MarketModel& model, const Bytes& request,
                                int64_t wall_millis);
// The information records of the JSON quote requests: 4611 (F10 titles),
// 4612 (F10 text), 4618 and 4630 (information titles), 4631 (a file
// piece), 4632 (an XML block). Their texts are invented from the security.
std::optional<Bytes> F10TitlesAnswer(const MarketModel& model, const Bytes& request,
                                     int64_t wall_millis);
std::optional<Bytes> F10TextAnswer(const MarketModel& model, const Bytes& request,
                                   int64_t wall_millis);
std::optional<Bytes> InfoTitlesAnswer(const MarketModel& model, const Bytes& request,
                                      int64_t wall_millis);
std::optional<Bytes> InfoFileAnswer(const MarketModel& model, const Bytes& request,
                                    int64_t wall_millis);
std::optional<Bytes> XmlBlockAnswer(const MarketModel& model, const Bytes& request,
                                    int64_t wall_millis);
// 4631 for the stock page's "infoshop/files/<yyyymm>/<file>" names.
std::optional<Bytes> InfoShopFileAnswer(const MarketModel& model, const Bytes& request,
                                        int64_t wall_millis);

// The announcements of a security that its notice page lists (the block
// "GSGG"), newest first: number, exchange date (yyyymmdd) and GBK title;
// every eight hours back from the time, none ahead of it.
struct Announcement {
    int number = 0;
    uint32_t date = 0;
    std::string title_gbk;
};
std::vector<Announcement> ListedAnnouncements(const Security& s, int64_t wall_millis);

// The 120-byte quote block attached to minute, tick and K-line answers;
// the volume as a float in K-line answers.
Bytes AttachedQuote(const Security& s, const Quote& q, bool float_volume);
// The order-book levels a quote answer can carry: the model's five and, for
// level-2 requests, five more further from the price.
constexpr int kDeepLevels = 10;
Level DeepLevel(const Security& s, const Quote& q, int index);

}  // namespace loopback
