// The new-share calendar's request and answer: one 16-byte quote job asks
// for the calendar of the A-share markets or of Hong Kong, and the answer
// carries every security of the calendar as a 76-byte record. Each record
// is sorted into one of four lists by its dates against the server's
// today: subscriptions today, ballot results today, listings today, and
// the ones still to come.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "value/value.h"

namespace quotes {

inline constexpr uint16_t kNewShareCalendarJob = 4659;
inline constexpr size_t kNewShareCalendarRequestSize = 16;
inline constexpr size_t kNewShareCalendarHead = 10;
inline constexpr size_t kNewShareCalendarRecordSize = 76;

// A share that can be subscribed today.
struct PURCHASEOFTODAY {
    int16_t nsetcode = 0;
    std::string stockName;
    std::string stockCode;  // the subscription code, six digits
    double issuePrice = 0;
    double earningsRelease = 0;
    double purchaseLimt = 0;  // 10,000 shares (A shares); entry fee (Hong Kong)
    int32_t marketdate = 0;   // listing date yyyymmdd, 0 when none
    double issuePriceMaybe = 0;
};

// A share whose ballot results are published today.
struct BALLOT {
    int16_t nsetcode = 0;
    std::string stockName;
    std::string stockCode;
    double issuePrice = 0;
    double earningsRelease = 0;
    std::string marketDate;  // yyyymmdd, empty when none
    double issuePriceMaybe = 0;
};

// A share listed today, or one still to come.
struct FORTHCOMMING {
    int16_t nsetcode = 0;
    std::string stockName;
    std::string stockCode;
    double issuePrice = 0;
    double earningsRelease = 0;
    std::string purchaseDate;  // yyyymmdd, empty when none
    double issuePriceMaybe = 0;
};

// The four lists of one answer.
struct NewShareCalendar {
    int32_t today = 0;
    std::vector<PURCHASEOFTODAY> purchaseToday;
    std::vector<BALLOT> ballot;
    std::vector<FORTHCOMMING> forthComming;
    std::vector<FORTHCOMMING> jjfxarr;
    // False when the answer ends inside its head or before the records its
    // count promises; the whole records before the cut are still sorted.
    bool complete = true;
};

// The 16-byte request: job 4659, the market flag (1 Hong Kong), zeros.
platform::Data NewShareCalendarRequest(bool hongKong);

// The date text of yyyymmdd: its eight digits, or "" when the year, month
// or day part is 0.
std::string intToDate(int32_t date);

// Reads an answer's records into the four lists.
NewShareCalendar ReadNewShareCalendar(const platform::Data& data, bool hongKong);

}  // namespace quotes
