// The trading-time table the tools share: the pack generator writes it as
// the client's bundle file timecfg.ini, and the loopback server runs each
// security's day by the same sessions, so the client's chart grid and the
// server's minute points agree.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tools {

// A market of the table: its short name as timecfg.ini writes it (quotes
// included) and its market code.
struct TableMarket {
    const char* jc;
    int setcode;
};

inline constexpr TableMarket kTableMarkets[] = {{"'SH'", 1},   {"'SZ'", 0},  {"'HK'", 31},
                                                {"'HKC'", 71}, {"'US'", 74}, {"'ZJ'", 47},
                                                {"'SQ'", 28},  {"'DL'", 29}, {"'WI'", 12}};

// Sessions as the exchanges publish them (Beijing time): Shanghai and
// Shenzhen 9:30-11:30 and 13:00-15:00; Hong Kong 9:30-12:00 and 13:00-16:00;
// financial futures like the stock markets; commodity futures with three
// day sessions and a night session; US shares 21:30-04:00 in summer. Each
// line: market, code pattern, then open and close times (HHMM) in pairs; a
// pair of zeros is no session.
inline constexpr char kTradingTimes[] =
    "'SH',????,0930,1130,0,0,1300,1500\r\n"
    "'SZ',????,0930,1130,0,0,1300,1500\r\n"
    "'HK',????,0930,1200,0,0,1300,1600\r\n"
    "'HKC',????,0930,1200,0,0,1300,1600\r\n"
    "'US',????,2130,2400,0,0,0000,0400\r\n"
    "'ZJ',????,0930,1130,0,0,1300,1500\r\n"
    "'ZJ',T???,0915,1130,0,0,1300,1515\r\n"
    "'DL',????,0900,1015,0,0,1030,1130,1330,1500\r\n"
    "'SQ',????,0900,1015,0,0,1030,1130,1330,1500,2100,2300\r\n"
    "'WI',A11?,2130,2400,0,0,0000,0400\r\n"
    "'WI',????,0900,1200,0,0,1300,1600\r\n";

// One session: open and close in minutes from midnight; times of the next
// morning count on from 1440.
using Session = std::pair<int32_t, int32_t>;

struct TradingTimesRow {
    int setcode = -1;
    std::string pattern;
    std::vector<Session> sessions;
};

inline const std::vector<TradingTimesRow>& TradingTimesTable() {
    static const std::vector<TradingTimesRow> rows = [] {
        std::vector<TradingTimesRow> out;
        std::string_view text = kTradingTimes;
        while (!text.empty()) {
            const size_t end = text.find("\r\n");
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
            std::vector<std::string> fields;
            for (size_t at = 0; at <= line.size();) {
                const size_t comma = std::min(line.find(',', at), line.size());
                fields.emplace_back(line.substr(at, comma - at));
                at = comma + 1;
            }
            if (fields.size() < 4) continue;
            TradingTimesRow row;
            for (const TableMarket& m : kTableMarkets)
                if (fields[0] == m.jc) row.setcode = m.setcode;
            row.pattern = fields[1];
            int32_t last = 0;
            for (size_t i = 2; i + 1 < fields.size(); i += 2) {
                const int open = std::atoi(fields[i].c_str());
                const int close = std::atoi(fields[i + 1].c_str());
                if (open == 0 && close == 0 && i == 4) continue;  // the empty second pair
                int32_t o = open / 100 * 60 + open % 100;
                int32_t c = close / 100 * 60 + close % 100;
                if (o < last) o += 1440;
                if (c < o) c += 1440;
                row.sessions.emplace_back(o, c);
                last = c;
            }
            out.push_back(std::move(row));
        }
        return out;
    }();
    return rows;
}

// The sessions of a security: the row of its market whose pattern's prefix
// (before the first "?") the code begins with, the longest prefix winning
// and the first of equals keeping its place; none when the table has no row.
inline std::vector<Session> TradingSessions(int setcode, const std::string& code) {
    const TradingTimesRow* best = nullptr;
    size_t bestLength = 0;
    for (const TradingTimesRow& row : TradingTimesTable()) {
        if (row.setcode != setcode) continue;
        const std::string prefix = row.pattern.substr(0, row.pattern.find('?'));
        if (code.compare(0, prefix.size(), prefix) != 0) continue;
        if (best == nullptr || prefix.size() > bestLength) {
            best = &row;
            bestLength = prefix.size();
        }
    }
    return best ? best->sessions : std::vector<Session>{};
}

}  // namespace tools
