// The stock page's and the quote lists' answer readers on any bytes: the
// first byte picks the reader (quote, quote block, one-day and five-day
// minutes with the chart's five-day record, bid/ask levels, ticks, K-line,
// information list; ranking, sector and combined quote lists, with the
// grid domain of a stock page opened on a combined list's entry), the second
// its options, the rest is the answer. No reader may read past the answer,
// and none may return more records than the answer has room for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "ranking_records.h"
#include "stock_page_records.h"
#include "zst_five_day_header.h"

namespace {

void Check(bool holds) {
    if (!holds) abort();
}

// The bytes one record takes in its answer: no answer holds more records
// than its bytes make whole.
constexpr size_t kMinutePoint = 18;
constexpr size_t kFiveDayPoint = 14;
constexpr size_t kTick = 18;
constexpr size_t kBar = 36;
// An information item is at least its numbers and one byte of each text.
constexpr size_t kSmallestItem = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 2) return 0;
    const uint8_t option = pData[1];
    const platform::Data answer(pData + 2, pData + nSize);
    const size_t n = answer.size();
    charts::EZavSinHqInfo info;
    switch (pData[0] % 11) {
        case 0:
            (void)quotes::ReadPageQuote(answer, info);
            break;
        case 1:
            (void)quotes::ReadQuoteBlock(answer, option >> 1, (option & 1) != 0, info);
            break;
        case 2:
            if (auto read = quotes::ReadMinuteAnswer(answer))
                Check(read->points.size() <= n / kMinutePoint);
            break;
        case 3: {
            // The chart's five-day record from the answer's head, however
            // short: what did not arrive reads as 0, and the record written
            // again reads back the same.
            const size_t head = std::min(n, charts::mp_5zst_ans::kSize);
            const charts::mp_5zst_ans record =
                charts::mp_5zst_ans::Read(std::span<const uint8_t>(answer.data(), head));
            Check(charts::mp_5zst_ans::Read(record.Write()).Write() == record.Write());
            Check(record.Days() >= 0 && record.Days() <= charts::mp_5zst_ans::kDays);
            if (auto read = quotes::ReadFiveDayAnswer(answer)) {
                Check(read->points.size() <= n / kFiveDayPoint);
                // The header keeps only days with a close, no more than the
                // points reach into, and nothing after the last it keeps.
                const charts::mp_5zst_ans& h = read->header;
                Check(h.num == int16_t(read->points.size()));
                Check(h.recentnum >= 0 && h.recentnum <= charts::mp_5zst_ans::kDays);
                const int perDay = h.jyminlen < 1 ? 240 : h.jyminlen;
                Check(h.recentnum <= (h.num + perDay - 1) / perDay);
                for (int day = 0; day < charts::mp_5zst_ans::kDays; ++day) {
                    if (day < h.recentnum)
                        Check(h.fClose[size_t(day)] >= 0.00001f);
                    else
                        Check(h.ldate[size_t(day)] == 0 && h.fClose[size_t(day)] == 0);
                }
            }
            break;
        }
        case 4: {
            const size_t asked = option % 16;
            if (auto read = quotes::ReadLevelsAnswer(answer, asked))
                Check(read->levels.size() <= asked);
            break;
        }
        case 5:
            if (auto read = quotes::ReadTicksAnswer(answer, (option & 1) != 0))
                Check(read->size() <= n / kTick);
            break;
        case 6:
            if (auto read = quotes::ReadKLineAnswer(answer, int32_t(option % 8) - 1))
                Check(read->bars.size() <= n / kBar);
            break;
        case 7:
            if (auto read = quotes::ReadInfoListAnswer(answer))
                Check(read->size() <= n / kSmallestItem);
            break;
        case 8: {
            // The columns of a ranking list: the name first, then a few
            // figures and one id no column has.
            const std::vector<int32_t> columns = {0, 1, 2, 3, 5, 8, 13, 21, 999};
            const uint64_t page = option % 32;
            const quotes::RankingAnswer read =
                quotes::ReadRankingAnswer(answer, columns, int16_t(option >> 5), page);
            Check(read.rows.size() <= page);
            for (const quotes::ListEntry& row : read.rows)
                Check(row.values.size() <= columns.size());
            break;
        }
        case 9: {
            const auto rows = quotes::ReadSectorAnswer(answer, option % 4);
            Check(rows.size() <= quotes::kSectorsWanted);
            break;
        }
        case 10: {
            const size_t asked = option % 32;
            const quotes::CombinedAnswer read = quotes::ReadCombinedAnswer(answer, asked);
            Check(read.entries.size() <= asked);
            for (const quotes::QuoteEntry& entry : read.entries) {
                (void)quotes::CombinedTexts(entry);
                (void)quotes::RankingTexts(entry, int16_t(option >> 5));
                // The stock page opened on the entry lists its configured
                // grid in a domain of its code.
                (void)quotes::ConfiguredGridDomain(entry.info.gpcode.value_or(""),
                                                   entry.info.setcode);
            }
            break;
        }
    }
    return 0;
}
