// The quote screens' record readers on any bytes: the first byte picks the
// reader (the option board's months, contracts and quotes; the overview's
// new-share count, sector ranking, index quotes and connect quotas; the
// new-share calendar of A shares or of Hong Kong; the self-selected list's
// two new-share readers, and its index strip's setting), the second its
// options, the rest is the answer.
// No reader may read past the answer, and none may make more records than
// the answer holds whole.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "new_share_calendar_records.h"
#include "option_records.h"
#include "overview_tile_records.h"
#include "self_selected_records.h"

namespace {

void Check(bool holds) {
    if (!holds) abort();
}

// The bytes before the records and of one record.
constexpr size_t kContractHead = 2, kContractRow = 52;
constexpr size_t kOptionQuoteHead = 26, kOptionQuoteEntry = 68;
constexpr size_t kCombinedHead = 26, kCombinedEntry = 68;

size_t Whole(size_t size, size_t head, size_t record) {
    return size < head ? 0 : (size - head) / record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 2) return 0;
    const uint8_t option = pData[1];
    const platform::Data answer(pData + 2, pData + nSize);
    const size_t n = answer.size();
    switch (pData[0] % 10) {
        case 0: {
            const quotes::OptionMonths read = quotes::ReadOptionMonths(answer);
            Check(read.months.size() <= size_t(quotes::kOptionMonthsMost));
            break;
        }
        case 1: {
            const quotes::OptionContracts read = quotes::ReadOptionContracts(answer);
            Check(read.rows.size() <= Whole(n, kContractHead, kContractRow));
            // The board asks for the quotes of the rows it read.
            (void)quotes::OptionQuoteRequest(read.rows);
            break;
        }
        case 2: {
            const auto read = quotes::ReadOptionQuotes(answer);
            Check(read.size() <= Whole(n, kOptionQuoteHead, kOptionQuoteEntry));
            for (const quotes::OptionQuote& q : read) {
                (void)quotes::OptionColumnTexts(*q.hq, float(option), q.hq->nowP, option & 1);
                (void)quotes::OptionRowFlag(*q.hq, option);
            }
            break;
        }
        case 3:
            (void)quotes::ReadNewShareCount(answer);
            break;
        case 4:
            (void)quotes::ReadSectorZone(answer);
            break;
        case 5: {
            const size_t asked = option % 96;
            const auto read = quotes::ReadIndexQuotes(answer, asked);
            Check(read.size() <= asked && read.size() <= Whole(n, kCombinedHead, kCombinedEntry));
            break;
        }
        case 6: {
            const quotes::NewShareCalendar read =
                quotes::ReadNewShareCalendar(answer, (option & 1) != 0);
            const size_t records = read.purchaseToday.size() + read.ballot.size() +
                                   read.forthComming.size() + read.jjfxarr.size();
            // Each whole record goes to one list at most.
            Check(records <=
                  Whole(n, quotes::kNewShareCalendarHead, quotes::kNewShareCalendarRecordSize));
            break;
        }
        case 7:
            // A day of the loopback server's month of new issues.
            (void)quotes::NewShareToday(answer, int32_t(20260301 + option % 31));
            break;
        case 8: {
            (void)quotes::NewShareCountInQuotes(answer);
            // The index strip's setting (a text the settings keep): at most
            // its three securities.
            const std::string setting(answer.begin(), answer.end());
            Check(quotes::ParseStripSetting(setting).size() <= 3);
            break;
        }
        default: {
            const quotes::ConnectQuotas read = quotes::ReadConnectQuotas(answer);
            // A quota comes from a whole entry and is a finite number.
            Check(!(read.south || read.north) || Whole(n, kCombinedHead, kCombinedEntry + 4) > 0);
            for (const std::optional<float>& quota : {read.south, read.north})
                Check(!quota || std::isfinite(*quota));
            break;
        }
    }
    return 0;
}
