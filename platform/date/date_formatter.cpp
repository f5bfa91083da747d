#include "date/date_formatter.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace platform {

namespace {

// The pattern as runs of one letter, or literal text.
struct Token {
    char letter = 0;  // 0 for literal text
    size_t count = 0;
    std::string literal;
};

bool IsPatternLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<Token> Tokenize(const std::string& pattern) {
    std::vector<Token> tokens;
    auto literal = [&](const std::string& text) {
        if (tokens.empty() || tokens.back().letter != 0) tokens.push_back({});
        tokens.back().literal += text;
    };
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                literal("'");
                i += 2;
                continue;
            }
            size_t end = i + 1;
            std::string text;
            while (end < pattern.size()) {
                if (pattern[end] == '\'') {
                    if (end + 1 < pattern.size() && pattern[end + 1] == '\'') {
                        text += '\'';
                        end += 2;
                        continue;
                    }
                    break;
                }
                text += pattern[end++];
            }
            literal(text);
            i = end + 1;
        } else if (IsPatternLetter(c)) {
            size_t n = 1;
            while (i + n < pattern.size() && pattern[i + n] == c) ++n;
            tokens.push_back({c, n, {}});
            i += n;
        } else {
            literal(std::string(1, c));
            ++i;
        }
    }
    return tokens;
}

std::string Padded(int64_t value, size_t width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", int(width), static_cast<long long>(value));
    return buf;
}

// The week-based year: the year of the Saturday that ends the date's week.
int64_t WeekYear(const DateComponents& c) {
    const int64_t days = DaysFromCivil(c.year, c.month, c.day) + (7 - c.weekday);
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days, &y, &m, &d);
    return y;
}

}  // namespace

DateFormatter::DateFormatter(std::string pattern, Calendar calendar)
    : m_pattern(std::move(pattern)), m_calendar(calendar) {}

std::string DateFormatter::WeekdayName(int weekday) {
    static const char* const kNames[] = {"星期日", "星期一", "星期二", "星期三",
                                         "星期四", "星期五", "星期六"};
    return weekday >= 1 && weekday <= 7 ? kNames[weekday - 1] : "";
}

std::string DateFormatter::StringFromDate(double date) const {
    const DateComponents c = m_calendar.Components(date);
    const int64_t millis = int64_t(std::floor((date - std::floor(date)) * 1000));
    std::string out;
    for (const Token& t : Tokenize(m_pattern)) {
        switch (t.letter) {
            case 0:
                out += t.literal;
                break;
            case 'y':
                out += t.count == 2 ? Padded(c.year % 100, 2) : Padded(c.year, t.count);
                break;
            case 'Y': {
                const int64_t y = WeekYear(c);
                out += t.count == 2 ? Padded(y % 100, 2) : Padded(y, t.count);
                break;
            }
            case 'M':
                out += Padded(c.month, t.count);
                break;
            case 'd':
                out += Padded(c.day, t.count);
                break;
            case 'H':
                out += Padded(c.hour, t.count);
                break;
            case 'm':
                out += Padded(c.minute, t.count);
                break;
            case 's':
                out += Padded(c.second, t.count);
                break;
            case 'S':
                out += Padded(millis, 3).substr(0, t.count);
                break;
            case 'E':
                out += WeekdayName(c.weekday);
                break;
            default:
                out += std::string(t.count, t.letter);
                break;
        }
    }
    return out;
}

std::optional<double> DateFormatter::DateFromString(std::string_view text) const {
    DateComponents c;
    double millis = 0;
    size_t pos = 0;
    // Digits of a field: exactly the letter count for runs of two or more
    // (four for a year), one or two for a single letter.
    auto number = [&](size_t count, size_t maxDigits, int64_t* value) {
        const size_t want = count >= 2 ? count : 0;
        size_t n = 0;
        int64_t v = 0;
        while (pos + n < text.size() && text[pos + n] >= '0' && text[pos + n] <= '9' &&
               (want ? n < want : n < maxDigits)) {
            v = v * 10 + (text[pos + n] - '0');
            ++n;
        }
        if (n == 0 || (want && n != want)) return false;
        pos += n;
        *value = v;
        return true;
    };
    auto field = [&](size_t count, int64_t lo, int64_t hi, int64_t* out) {
        int64_t v = 0;
        if (!number(count, 2, &v) || v < lo || v > hi) return false;
        *out = v;
        return true;
    };
    for (const Token& t : Tokenize(m_pattern)) {
        int64_t v = 0;
        bool ok = true;
        switch (t.letter) {
            case 0:
                ok = text.substr(pos, t.literal.size()) == t.literal;
                pos += t.literal.size();
                break;
            case 'y':
            case 'Y':
                ok = number(t.count, 4, &v);
                if (ok) c.year = t.count == 2 ? 2000 + v : v;
                break;
            case 'M':
                ok = field(t.count, 1, 12, &c.month);
                break;
            case 'd':
                ok = field(t.count, 1, 31, &c.day);
                break;
            case 'H':
                ok = field(t.count, 0, 23, &c.hour);
                break;
            case 'm':
                ok = field(t.count, 0, 59, &c.minute);
                break;
            case 's':
                ok = field(t.count, 0, 59, &c.second);
                break;
            case 'S':
                ok = number(t.count, 3, &v);
                millis = double(v) / std::pow(10.0, double(t.count));
                break;
            case 'E': {
                ok = false;
                for (int w = 1; w <= 7 && !ok; ++w) {
                    const std::string name = WeekdayName(w);
                    if (text.substr(pos, name.size()) == name) {
                        pos += name.size();
                        ok = true;
                    }
                }
                break;
            }
            default:
                ok = false;
                break;
        }
        if (!ok) return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    if (c.day > Calendar::DaysInMonth(c.year, c.month)) return std::nullopt;
    auto date = m_calendar.DateFromComponents(c);
    if (!date) return std::nullopt;
    return *date + millis;
}

}  // namespace platform
