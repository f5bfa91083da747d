#include "timecfg_info.h"

#include <array>
#include <cstdlib>

#include "config_xml.h"
#include "files/atomic_file.h"
#include "log/system_log.h"
#include "pack_paths.h"
#include "safevcrt_time.h"
#include "text/text_encoding.h"

namespace core {
namespace {

// Bytes taken from one line of timecfg.ini.
constexpr size_t kLineBytes = 254;

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t i = 0;
    for (;;) {
        size_t j = line.find(',', i);
        fields.push_back(line.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return fields;
}

// Times are hhmm; sessions that run past midnight are written past 2400, up
// to the end of the next day.
constexpr int32_t kLastTime = 4800;

// Fields 2, 3 and 6 to 11 hold the session bounds; 4 and 5 are not read.
constexpr size_t kTimeFields[] = {2, 3, 6, 7, 8, 9, 10, 11};

// The session bounds of a line as hhmm, indexed by field. A time outside the
// range, or with 60 minutes or more, is read as 0, as a field without a
// number is, so that no sum of minutes can overflow.
std::array<int32_t, 12> TimeFields(const std::vector<std::string>& f) {
    std::array<int32_t, 12> hhmm{};
    for (size_t k : kTimeFields) {
        if (k >= f.size()) break;
        const int32_t v = LeadingInt32(f[k]);
        if (v >= 0 && v <= kLastTime && v % 100 < 60) {
            hhmm[k] = v;
        } else {
            platform::SystemLogf(
                "timecfg: time %.16s (field %zu) of a line of %s out of range, "
                "read as 0",
                f[k].c_str(), k, f[0].c_str());
        }
    }
    return hhmm;
}

}  // namespace

int32_t Timecfgmx::GetSameIndex(std::string_view code) const {
    if (pzdm == "(null)") return 0;
    size_t n = pzdm.find('?');
    if (n == std::string::npos) n = pzdm.size();
    if (n == 0) return 0;
    if (code.size() < n) return -1;
    return std::string_view(pzdm).substr(0, n) == code.substr(0, n) ? int32_t(n) : -1;
}

platform::Dictionary Timecfgmx::Encode() const {
    platform::Array times;
    for (const std::string& t : timeArray) times.emplace_back(t);
    return {{"TimecfgTimeArray", platform::Value(std::move(times))},
            {"TimecfgSetcode", platform::Value(theSetcode)},
            {"TimecfgAllNum", platform::Value(allMinNum)},
            {"TimecfgSecNum", platform::Value(secNum)},
            {"Timecfgpzdm", platform::Value(pzdm)}};
}

Timecfgmx Timecfgmx::Decode(const platform::Dictionary& archive) {
    Timecfgmx m;
    for (const platform::Value& t : archive["TimecfgTimeArray"].Elements())
        m.timeArray.push_back(t.StringValue());
    m.theSetcode = archive["TimecfgSetcode"].IntValue();
    m.allMinNum = archive["TimecfgAllNum"].IntValue();
    m.secNum = archive["TimecfgSecNum"].IntValue();
    m.pzdm = archive["Timecfgpzdm"].StringValue();
    return m;
}

platform::Dictionary timecfgInfo::Encode() const {
    platform::Array list;
    for (const auto& m : timecfgs) list.emplace_back(m->Encode());
    return {{"timecfgInfoArray", platform::Value(std::move(list))}};
}

timecfgInfo timecfgInfo::Decode(const platform::Dictionary& archive) {
    timecfgInfo info;
    for (const platform::Value& m : archive["timecfgInfoArray"].Elements())
        info.timecfgs.push_back(std::make_shared<Timecfgmx>(Timecfgmx::Decode(m.Dict())));
    return info;
}

int32_t timecfgInfo::transferFromNum(int32_t hhmm) {
    int32_t h = hhmm / 100;
    return h * 60 + (hhmm - 100 * h);
}

std::string timecfgInfo::stringTransferFromNum(int32_t hhmm) {
    return std::to_string(transferFromNum(hhmm));
}

void timecfgInfo::loadTimeCfgFromFile() {
    releasetiemcfgs();
    std::vector<BigMarketInfo> markets;
    ConfigXmlDocument big;
    big.LoadPackFile("home/config/bigMarket.xml", "no markets, no trading times");
    for (const XmlElement& a : big.Select("/bigmarket/a")) {
        BigMarketInfo m;
        m.theSetcode = a.GetAttrbuteIntValue("setcode");
        m.theJC = a.GetAttributeStringValue("jc");
        markets.push_back(std::move(m));
    }
    int32_t winter = 0, summer = 0;
    ConfigXmlDocument rule;
    rule.LoadPackFile("home/config/mgrule.xml", "no summer period");
    std::vector<XmlElement> dates = rule.Select("/date/a");
    if (!dates.empty()) {
        winter = dates[0].GetAttrbuteIntValue("winter");
        summer = dates[0].GetAttrbuteIntValue("summer");
    }
    int32_t today = TodayNumber();
    bool bSummer = summer > 0 && winter > 0 && winter > summer && summer <= today && today < winter;

    std::string iniPath = BundlePath("timecfg", "ini");
    std::optional<std::string> text = platform::ReadWholeFile(iniPath);
    if (!text) {
        platform::SystemLogf("timecfg: cannot open %s; no trading times", iniPath.c_str());
        return;
    }
    size_t i = 0;
    while (i < text->size()) {
        size_t j = text->find('\n', i);
        size_t end = j == std::string::npos ? text->size() : j;
        std::string_view raw(text->data() + i, end - i);
        i = j == std::string::npos ? text->size() : j + 1;
        if (raw.size() > kLineBytes) raw = raw.substr(0, kLineBytes);
        std::string_view line = Trim(raw);
        if (line.empty()) continue;
        platform::TextConversion utf8 = platform::Gb18030ToUtf8(line);
        if (!utf8.complete) {
            platform::SystemLogf("timecfg: a line that is not GB18030 text skipped");
            continue;
        }
        std::vector<std::string> f = SplitFields(utf8.text);
        const BigMarketInfo* pMarket = nullptr;
        for (const BigMarketInfo& m : markets)
            if (m.theJC == f[0]) {
                pMarket = &m;
                break;
            }
        if (pMarket == nullptr) continue;
        if (f.size() < 8) {
            platform::SystemLogf("timecfg: line of %s with %zu fields (8 needed) skipped",
                                 f[0].c_str(), f.size());
            continue;
        }
        auto entry = std::make_shared<Timecfgmx>();
        entry->theSetcode = pMarket->theSetcode;
        entry->setPzdms(f[1]);
        bool bAdjusted =
            pMarket->theJC == "'US'" ||
            (pMarket->theJC == "'WI'" &&
             (entry->pzdm == "A11?" || entry->pzdm == "A12?" || entry->pzdm == "A13?"));
        std::array<int32_t, 12> hhmm = TimeFields(f);
        if (bAdjusted && !bSummer) hhmm[2] += 100;
        auto minutes = [&](size_t k) { return transferFromNum(hhmm[k]); };
        auto add = [&](int32_t m) { entry->timeArray.push_back(std::to_string(m)); };
        int32_t total = minutes(3) - minutes(2);
        add(minutes(2));
        add(minutes(3));
        total += minutes(7) - minutes(6);
        add(minutes(6));
        add(minutes(7));
        entry->allMinNum = total;
        entry->secNum = 2;
        if (f.size() == 8) {
            for (int k = 0; k < 4; ++k) add(minutes(7));
        } else if (f.size() == 10) {
            total += minutes(9) - minutes(8);
            add(minutes(8));
            add(minutes(9));
            entry->allMinNum = total;
            entry->secNum = 3;
            add(minutes(9));
            add(minutes(9));
        } else if (f.size() == 12) {
            total += (minutes(9) - minutes(8)) + (minutes(11) - minutes(10));
            for (size_t k = 8; k <= 11; ++k) add(minutes(k));
            entry->allMinNum = total;
            entry->secNum = 4;
            add(minutes(11));
            add(minutes(11));
        }
        timecfgs.push_back(std::move(entry));
    }
}

TradingTimes timecfgInfo::Lookup(int32_t setcode, std::string_view code) const {
    TradingTimes out;
    if (setcode == 0 || setcode == 1) {
        out.allMinNum = 240;
        out.secNum = 2;
        out.timeArray = {"570", "690", "780", "900", "900", "900", "900", "900"};
        return out;
    }
    const Timecfgmx* pBest = nullptr;
    int32_t best = -1;
    for (const auto& m : timecfgs) {
        if (m->theSetcode != setcode && !(setcode == 71 && m->theSetcode == 31)) continue;
        int32_t n = m->GetSameIndex(code);
        if (n > best) {
            best = n;
            pBest = m.get();
        }
    }
    if (pBest != nullptr) {
        out.allMinNum = pBest->allMinNum;
        out.secNum = pBest->secNum;
        out.timeArray = pBest->timeArray;
    }
    return out;
}

int32_t TradingMinuteIndex(const TradingTimes& times, int32_t t) {
    int32_t index = 0;
    int32_t lastClose = -1;
    for (int32_t s = 0; s < times.secNum && size_t(2 * s + 1) < times.timeArray.size(); ++s) {
        int32_t open = LeadingInt32(times.timeArray[size_t(2 * s)]);
        int32_t close = LeadingInt32(times.timeArray[size_t(2 * s + 1)]);
        if (t >= open && t < close) return index + (t - open);
        index += close - open;
        lastClose = close;
    }
    return t == lastClose && index > 0 ? index - 1 : -1;
}

}  // namespace core
