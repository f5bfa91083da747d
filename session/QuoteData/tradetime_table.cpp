// The trading-session table: loading timecfg.ini, finding a security's entry
// and turning a clock time into the minute index of the trading day.
#include "tradetime_table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "clock/clock.h"
#include "log/system_log.h"

namespace {

struct MarketNameRow {
    int nSetcode;
    const char* lpszName;
};

const MarketNameRow kMarketNames[] = {
    {4, "OZ"},  {5, "OD"},  {6, "OS"},  {7, "OJ"},  {8, "QQ"},  {9, "SQ"},  {10, "FE"}, {11, "FX"},
    {12, "WI"}, {13, "GO"}, {14, "LM"}, {15, "IP"}, {16, "CO"}, {17, "NY"}, {18, "CB"}, {19, "TO"},
    {20, "NB"}, {22, "KB"}, {27, "FH"}, {28, "QZ"}, {29, "QD"}, {30, "QS"}, {31, "KH"}, {32, "KR"},
    {33, "FU"}, {34, "FB"}, {37, "FW"}, {38, "HG"}, {39, "ML"}, {40, "CH"}, {41, "MG"}, {42, "TI"},
    {43, "HB"}, {44, "SB"}, {46, "SG"}, {47, "CZ"}, {48, "KG"}, {49, "KT"}, {50, "BH"}, {55, "HJ"},
    {56, "TA"}, {57, "TB"}, {58, "TC"}, {60, "MA"}, {62, "ZZ"}, {71, "GH"}, {74, "US"},
};

// HHMM to minutes since midnight.
int MinutesOf(const char* lpszField) {
    const int n = atoi(lpszField);
    return n / 100 * 60 + n % 100;
}

// Copies at most nSize - 1 bytes and terminates.
void CopyCut(char* pDest, size_t nSize, const char* lpszSource) {
    snprintf(pDest, nSize, "%s", lpszSource);
}

void WriteDefault(TradeTimeEntry& entry) {
    entry = TradeTimeEntry{};
    entry.sessions[0][0] = 570;
    entry.sessions[0][1] = 690;
    entry.sessions[1][0] = 780;
    entry.sessions[1][1] = 900;
    entry.wSessionCount = 2;
    entry.wTotalMinutes = 240;
}

// Reads one line into the entry; false when the line holds no entry.
bool ParseLine(char* pLine, TradeTimeEntry& entry) {
    const char* kDelimiters = ",\r\n";
    char* pSave = nullptr;
    const char* pField = strtok_r(pLine, kDelimiters, &pSave);
    if (pField == nullptr) return false;
    entry = TradeTimeEntry{};
    CopyCut(entry.szMarkets, sizeof(entry.szMarkets), pField);
    pField = strtok_r(nullptr, kDelimiters, &pSave);
    if (pField == nullptr) return true;
    CopyCut(entry.szPattern, sizeof(entry.szPattern), pField);
    if (char* pMark = strchr(entry.szPattern, '?')) *pMark = '\0';

    int nCount = 0;
    int nTotal = 0;
    int nLastClose = 0;
    for (; nCount < TRADETIME_SESSIONS; ++nCount) {
        const char* pOpen = strtok_r(nullptr, kDelimiters, &pSave);
        const char* pClose = pOpen != nullptr ? strtok_r(nullptr, kDelimiters, &pSave) : nullptr;
        if (pClose == nullptr) break;
        const int nOpen = MinutesOf(pOpen);
        const int nClose = MinutesOf(pClose);
        entry.sessions[nCount][0] = static_cast<int16_t>(nOpen);
        entry.sessions[nCount][1] = static_cast<int16_t>(nClose);
        if (nCount == 0) {
            entry.nFirstOpen = nOpen;
            // The two fields after the first session carry nothing used here.
            for (int i = 0; i < 2 && pSave != nullptr; ++i) strtok_r(nullptr, kDelimiters, &pSave);
        }
        nTotal += nClose - nOpen;
        nLastClose = nClose;
    }
    // A fifth session is not kept, and the entry then has no count, length
    // or last close.
    if (nCount == TRADETIME_SESSIONS && strtok_r(nullptr, kDelimiters, &pSave) != nullptr)
        return true;
    entry.wSessionCount = static_cast<uint16_t>(nCount);
    entry.wTotalMinutes = static_cast<uint16_t>(nTotal);
    entry.nLastClose = nLastClose;
    return true;
}

}  // namespace

CTradeTimeTable& CTradeTimeTable::Shared() {
    static CTradeTimeTable table;
    return table;
}

bool CTradeTimeTable::Load(const char* lpszHomePath) {
    char szPath[255];
    snprintf(szPath, sizeof(szPath), "%ssyscfg/%s", lpszHomePath != nullptr ? lpszHomePath : "",
             TRADETIME_FILE);
    return LoadFile(szPath);
}

bool CTradeTimeTable::LoadFile(const char* lpszPath) {
    FILE* pFile = fopen(lpszPath, "rb");
    if (pFile == nullptr) {
        platform::SystemLogf(
            "session: cannot open %s (%s); every market takes the default "
            "trading session",
            lpszPath, strerror(errno));
        return false;
    }
    for (TradeTimeEntry& entry : m_entries) entry = TradeTimeEntry{};
    char szLine[1024];
    int nNext = 1;
    // Lines that name markets and at least one session, and the others.
    int nSessions = 0;
    int nOthers = 0;
    while (nNext < TRADETIME_ENTRIES && fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        szLine[strcspn(szLine, "\r\n")] = '\0';
        if (strlen(szLine) <= 5) continue;
        if (ParseLine(szLine, m_entries[nNext])) {
            if (m_entries[nNext].sessions[0][1] != 0)
                ++nSessions;
            else
                ++nOthers;
            ++nNext;
        } else {
            ++nOthers;
        }
    }
    fclose(pFile);
    WriteDefault(m_entries[0]);
    if (nSessions == 0)
        platform::SystemLogf(
            "session: %s holds no trading-time line (%d lines of another form); "
            "every market takes the default trading session",
            lpszPath, nOthers);
    return true;
}

const char* CTradeTimeTable::MarketName(int nSetcode) {
    const int nMarket = static_cast<int16_t>(nSetcode);
    for (const MarketNameRow& row : kMarketNames)
        if (row.nSetcode == nMarket) return row.lpszName;
    return "NONE";
}

const TradeTimeEntry* CTradeTimeTable::Find(int nSetcode, const char* lpszCode) const {
    const char* lpszName = MarketName(nSetcode);
    const char* lpszSafeCode = lpszCode != nullptr ? lpszCode : "";
    const TradeTimeEntry* pFallback = nullptr;
    for (int i = 1; i < TRADETIME_ENTRIES; ++i) {
        const TradeTimeEntry& entry = m_entries[i];
        if (strstr(entry.szMarkets, lpszName) == nullptr) continue;
        if (entry.szPattern[0] != '\0' && strstr(lpszSafeCode, entry.szPattern) != nullptr)
            return &entry;
        pFallback = &entry;
    }
    return pFallback != nullptr ? pFallback : &m_entries[0];
}

int CTradeTimeTable::MinuteOfSessions(const TradeTimeEntry* pEntry, int t) {
    if (pEntry == nullptr) return 0;
    if (t <= pEntry->sessions[0][0]) return 1;
    int nEnded = 0;
    for (const auto& session : pEntry->sessions) {
        const int nOpen = session[0];
        const int nClose = session[1];
        if (t >= nOpen && t < nClose) return nEnded + t - nOpen + 1;
        if (t >= nClose) nEnded += nClose - nOpen;
    }
    return nEnded;
}

int CTradeTimeTable::MinuteIndex(const TradeTimeEntry* pEntry, bool bForeign, bool bNotToday,
                                 int nServerOffsetSeconds) {
    if (pEntry == nullptr) return 0;
    if (bNotToday) {
        int nTotal = 0;
        for (const auto& session : pEntry->sessions) nTotal += session[1] - session[0];
        return nTotal;
    }
    const time_t tServer = clib::ClockWallSeconds() + nServerOffsetSeconds;
    struct tm server = {};
    localtime_r(&tServer, &server);
    int t = server.tm_hour * 60 + server.tm_min;
    if (!bForeign) {
        if (t == 0) {
            struct tm local = {};
            clib::ClockLocalTime(&local);
            t = local.tm_hour * 60 + local.tm_min;
        }
    } else if (pEntry->nLastClose >= 1441 && t < pEntry->nFirstOpen) {
        t += 1440;
    }
    return MinuteOfSessions(pEntry, t);
}
