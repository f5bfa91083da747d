// The trading-session table: which sessions a security trades in, read from
// syscfg/timecfg.ini, and the minute index of the trading day that a clock
// time falls on (the position of the current minute in the minute chart).
//
// timecfg.ini holds one entry per line, comma-separated:
//   market names, code pattern, open1, close1, x, x, open2, close2, open3,
//   close3, open4, close4
// Times are HHMM; values past 2400 are sessions after midnight. The two
// fields after the first session are not used. Empty fields collapse, so an
// empty code pattern cannot be written. Lines of 5 characters or fewer are
// skipped, and so is any text without a comma-separated entry (an INI-style
// file thus contributes no entry that names a market, and every security
// falls back to the default entry).
#pragma once

#include <cstdint>

#define TRADETIME_ENTRIES 150
#define TRADETIME_SESSIONS 4
#define TRADETIME_NAMES_SIZE 15
#define TRADETIME_PATTERN_SIZE 10
#define TRADETIME_FILE "timecfg.ini"

struct TradeTimeEntry {
    char szMarkets[TRADETIME_NAMES_SIZE];
    char szPattern[TRADETIME_PATTERN_SIZE];
    int32_t nFirstOpen;
    int32_t nLastClose;
    int16_t sessions[TRADETIME_SESSIONS][2];
    uint16_t wSessionCount;
    uint16_t wTotalMinutes;
};

class CTradeTimeTable {
public:
    // The table of the process (all zero until the first successful Load).
    static CTradeTimeTable& Shared();

    // Reads "<home>syscfg/timecfg.ini". An unreadable file leaves the table
    // as it was and answers false.
    bool Load(const char* lpszHomePath);
    // Reads the entries from the file at that path (Load's second half).
    bool LoadFile(const char* lpszPath);

    // The entry that applies to a security of that market: the first entry
    // of the market whose code pattern occurs in the code, else the last
    // entry of the market without a matching pattern, else entry 0.
    const TradeTimeEntry* Find(int nSetcode, const char* lpszCode) const;

    // The 1-based minute index of the trading day for the server clock
    // (the local clock moved by nServerOffsetSeconds). A quote not of today
    // gives the day's full length.
    static int MinuteIndex(const TradeTimeEntry* pEntry, bool bForeign, bool bNotToday,
                           int nServerOffsetSeconds);
    // The minute index of the minute of the day t over the entry's sessions.
    static int MinuteOfSessions(const TradeTimeEntry* pEntry, int t);

    // The market's name used in the table ("NONE" for markets it has none).
    static const char* MarketName(int nSetcode);
    // Markets 0 and 1 are domestic, the others foreign.
    static bool IsForeign(int nSetcode) { return static_cast<int16_t>(nSetcode) > 1; }

    const TradeTimeEntry& Entry(int nIndex) const { return m_entries[nIndex]; }

private:
    TradeTimeEntry m_entries[TRADETIME_ENTRIES] = {};
};
