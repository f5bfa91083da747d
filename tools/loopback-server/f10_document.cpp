// The F10 document: a profile that reads as the company's (name, market,
// industry, listing date, shares, business), a financial summary of its
// last four quarterly reports (revenue, net profit, earnings per share,
// each cumulative over its year as reports are) and the shareholder
// section. Written in UTF-8 and carried in GB18030, as the quote wire's
// texts are.
#include "f10_document.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "securities.h"
#include "text_convert.h"

namespace loopback {
namespace {

// A fraction in [0, 1) of its own for each security and purpose.
double Spread(uint32_t ordinal, uint32_t purpose) {
    uint64_t x = (static_cast<uint64_t>(ordinal) + 1) * 0x9E3779B97F4A7C15ULL ^
                 (static_cast<uint64_t>(purpose) + 1) * 0xC2B2AE3D27D4EB4FULL;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 29;
    return static_cast<double>(x >> 11) / 9007199254740992.0;
}

std::string Formatted(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string DateText(uint32_t date) {
    char text[16];
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
    return text;
}

// An amount in ten thousands as the summary shows it: in hundred millions
// (亿) from one upwards, else in ten thousands (万).
std::string Amount(double ten_thousands) {
    if (std::abs(ten_thousands) >= 10000) return Formatted("%.2f亿", ten_thousands / 10000);
    return Formatted("%.0f万", ten_thousands);
}

std::string Shares(double ten_thousands) { return Amount(ten_thousands) + "股"; }

bool IsHongKong(const Security& s) { return s.market == kMarketHongKong; }

std::string Board(const Security& s) {
    if (IsHongKong(s)) return "港股主板";
    if (s.market == 1) return "沪市主板";
    return s.code.compare(0, 1, "3") == 0 ? "创业板" : "深市主板";
}

std::string IndustryName(const Security& s) {
    const auto& industries = tools::Industries();
    if (s.industry >= 1 && s.industry <= industries.size()) return industries[s.industry - 1].name;
    return "综合";
}

std::string Business(const Security& s) {
    const std::string industry = IndustryName(s);
    const std::string lines[] = {
        industry + "相关产品的研发、生产与销售，以及配套的技术服务。",
        industry + "领域的工程建设、运营管理和咨询服务。",
        industry + "原材料的加工与贸易，兼营仓储物流。",
        industry + "产品的设计与制造，产品销往国内外市场。",
    };
    return lines[s.ordinal % std::size(lines)];
}

std::string Profile(const Security& s) {
    std::string out = "公司概况\r\n";
    auto field = [&out](const std::string& label, const std::string& value) {
        out += label + "：" + value + "\r\n";
    };
    if (s.index) {
        field("指数名称", s.name);
        field("指数代码", s.code);
        field("所属市场", s.market == 1 ? "沪市" : "深市");
        if (!s.members.empty()) field("成份股数", std::to_string(s.members.size()) + "只");
        return out;
    }
    field("公司名称", s.name + (IsHongKong(s) ? "控股有限公司" : "股份有限公司"));
    field("证券简称", s.name);
    field("证券代码", s.code);
    field("上市板块", Board(s));
    field("所属行业", IndustryName(s));
    field("上市日期", s.listed != 0 ? DateText(s.listed) : "—");
    field("总股本", Shares(s.total_shares));
    field("流通股本", Shares(s.tradable_shares));
    field("员工人数", std::to_string(600 + static_cast<int>(24000 * Spread(s.ordinal, 1))) + "人");
    field("主营业务", Business(s));
    return out;
}

struct Quarter {
    int year = 0;
    int number = 0;  // 1 to 4
    uint32_t End() const {
        static const uint32_t ends[] = {331, 630, 930, 1231};
        return static_cast<uint32_t>(year) * 10000 + ends[number - 1];
    }
    Quarter Before() const {
        return number == 1 ? Quarter{year - 1, 4} : Quarter{year, number - 1};
    }
};

// The newest quarter whose report is out on the date: the last one that
// ended before the month before the date's.
Quarter NewestReport(uint32_t date) {
    const int months = static_cast<int>(date / 10000) * 12 + static_cast<int>(date / 100 % 100) - 2;
    const int year = months / 12, month = months % 12;  // month 0 is January
    const Quarter running{year, month / 3 + 1};
    return running.Before();
}

// The reports of the last four quarters, newest first: revenue, net profit
// and earnings per share, each summed over the quarters of its year so far.
// A quarter earns about the security's earnings per share on its shares; a
// year grows on the one before at the security's own rate.
std::string Finance(const Security& s, uint32_t date) {
    std::string out = "财务分析\r\n";
    if (s.index || !(s.total_shares > 0)) return out + "指数不披露财务报告。\r\n";
    const std::string currency = IsHongKong(s) ? "港元" : "元";
    out += "报告期\t营业收入\t净利润\t每股收益\r\n";
    const double quarter_profit = double(s.earnings_per_share) * double(s.total_shares);
    const double growth = 0.92 + 0.3 * Spread(s.ordinal, 2);
    const double margin = 0.08 + 0.1 * Spread(s.ordinal, 3);
    const double weights[] = {0.9, 1.05, 0.95, 1.1};
    const Quarter newest = NewestReport(date);
    Quarter q = newest;
    for (int row = 0; row < 4; ++row, q = q.Before()) {
        const double year_factor = std::pow(growth, q.year - newest.year);
        double profit = 0;
        for (int k = 0; k < q.number; ++k) profit += quarter_profit * weights[k] * year_factor;
        const double per_share = profit / double(s.total_shares);
        out += DateText(q.End()) + "\t" + Amount(profit / margin) + "\t" + Amount(profit) + "\t" +
               Formatted("%.3f", per_share) + currency + "\r\n";
    }
    return out;
}

// The shareholder section, numbered lines of the security's own figures.
std::string Shareholders(const Security& s) {
    std::string out = "股东研究\r\n";
    for (int line = 0; line < 16; ++line) {
        char text[96];
        std::snprintf(text, sizeof(text), "%s 3.%d: %.2f / %.0f / %u\r\n", s.code.c_str(), line + 1,
                      s.base_price * (1 + 0.01 * line), s.total_shares,
                      s.industry + static_cast<uint32_t>(line));
        out += text;
    }
    return out;
}

}  // namespace

std::string F10Document(const Security& s, uint32_t date, std::vector<F10Section>* sections) {
    const std::string texts[] = {Profile(s), Finance(s, date), Shareholders(s)};
    std::string doc;
    for (const std::string& utf8 : texts) {
        const std::string text = ConvertText(utf8, "GB18030", "UTF-8");
        if (sections != nullptr)
            sections->push_back({text.substr(0, text.find("\r\n")), doc.size(), text.size()});
        doc += text;
    }
    return doc;
}

std::string F10SectionText(const Security& s, uint32_t date, size_t index) {
    std::vector<F10Section> sections;
    const std::string doc = F10Document(s, date, &sections);
    const F10Section& sec = sections.at(index);
    return doc.substr(sec.offset, sec.length);
}

}  // namespace loopback
