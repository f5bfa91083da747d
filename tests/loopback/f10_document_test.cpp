// A security's F10 document through a raw client: the company profile and
// the financial summary the stock page's 简况 and 财务 pages show (the
// information blocks "GSGK" and "CWFX", 4632) read as a company's own, from
// the market model's security, and are the same sections the F10 titles and
// text (4611, 4612) give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "clock.h"
#include "iconv_text.h"
#include "loopback/market_model.h"
#include "loopback/market_service.h"
#include "market_time.h"
#include "securities.h"
#include "service_fixture.h"

using namespace rawclient;

namespace f10_document {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return out;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
        out.push_back(line.substr(at, tab - at));
    out.push_back(line.substr(at));
    return out;
}

// An amount as the summary writes it, in ten thousands: "12.34亿" or "5678万".
double TenThousands(const std::string& text) {
    const double value = std::atof(text.c_str());
    if (text.ends_with("亿")) return value * 10000;
    if (text.ends_with("万")) return value;
    return NAN;
}

std::string DateText(uint32_t date) {
    char text[16];
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
    return text;
}

class F10DocumentTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        loopback::MarketConfig market;
        market.seed = 2029;
        StartWith(market_, market, folder_.Path());
    }

    // The information block of a security, in UTF-8.
    std::string Block(uint16_t market, const std::string& code, const std::string& block) {
        Bytes r(49, 0);
        r[0] = 4632 & 0xFF;
        r[1] = 4632 >> 8;
        r[2] = static_cast<uint8_t>(market);
        std::memcpy(r.data() + 4, code.data(), code.size());
        std::memcpy(r.data() + 28, block.data(), block.size());
        const auto a = Redirect(4632, r);
        EXPECT_TRUE(a.has_value());
        if (!a || a->size() < 27) return {};
        const std::string text(a->begin() + 27, a->end() - 1);  // without its NUL
        return testsupport::Converted("UTF-8", "GB18030", text);
    }
    // The profile's fields by label; its title under "".
    std::map<std::string, std::string> Profile(uint16_t market, const std::string& code) {
        std::map<std::string, std::string> fields;
        const std::vector<std::string> lines = Lines(Block(market, code, "GSGK"));
        if (lines.empty()) return fields;
        fields[""] = lines[0];
        for (size_t i = 1; i < lines.size(); ++i) {
            const size_t colon = lines[i].find("：");
            EXPECT_NE(colon, std::string::npos) << lines[i];
            if (colon != std::string::npos)
                fields[lines[i].substr(0, colon)] = lines[i].substr(colon + 3);
        }
        return fields;
    }
    const loopback::Security& Sec(uint16_t market, const std::string& code) {
        const loopback::Security* s = market_->model().Find(market, code);
        EXPECT_NE(s, nullptr);
        return *s;
    }

    clib::ManualClock clock_{markettime::ExchangeWall(10, 0, 0, 10)};
    clib::ScopedClock scoped_{&clock_};
    std::unique_ptr<loopback::MarketService> market_;
};

// The profile names the company, its board, industry, listing date, shares
// and business from the security the market model quotes.
TEST_F(F10DocumentTest, ProfileReadsAsTheCompanys) {
    const struct {
        uint16_t market;
        const char* code;
        const char* company;
        const char* board;
    } cases[] = {
        {1, "600003", "样本股份003股份有限公司", "沪市主板"},
        {1, "600905", "样本沪股05股份有限公司", "沪市主板"},
        {0, "300002", "样本股份202股份有限公司", "创业板"},
        {31, "00004", "样本港股04控股有限公司", "港股主板"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const loopback::Security& s = Sec(c.market, c.code);
        const auto fields = Profile(c.market, c.code);
        EXPECT_EQ(fields.at(""), "公司概况");
        EXPECT_EQ(fields.at("公司名称"), c.company);
        EXPECT_EQ(fields.at("证券简称"), s.name);
        EXPECT_EQ(fields.at("证券代码"), c.code);
        EXPECT_EQ(fields.at("上市板块"), c.board);
        const std::string industry = tools::Industries().at(s.industry - 1).name;
        EXPECT_EQ(fields.at("所属行业"), industry);
        EXPECT_EQ(fields.at("上市日期"), DateText(s.listed));
        EXPECT_NEAR(TenThousands(fields.at("总股本").substr(0, fields.at("总股本").size() - 3)),
                    s.total_shares, 0.01 * s.total_shares);
        EXPECT_NE(fields.at("主营业务").find(industry), std::string::npos);
        EXPECT_TRUE(fields.count("员工人数"));
    }
    // The pack's securities keep their table's industry and listing date.
    const auto pack = Profile(1, "600905");
    EXPECT_EQ(pack.at("所属行业"), "样本行业05");
    EXPECT_EQ(pack.at("上市日期"), DateText(tools::FindSecurity(1, "600905")->listed));

    // An index has no company: its name, code and market.
    const auto index = Profile(1, "999999");
    EXPECT_EQ(index.at("指数名称"), "样本指数1");
    EXPECT_EQ(index.at("指数代码"), "999999");
    EXPECT_FALSE(index.count("公司名称"));
}

// The financial summary: the last four quarterly reports out on the day,
// newest first, each cumulative over its year, whose earnings per share are
// the net profit over the security's shares.
TEST_F(F10DocumentTest, FinanceListsTheLastFourReports) {
    const struct {
        int64_t wall;
        std::vector<std::string> periods;
    } days[] = {
        {markettime::ExchangeWall(10, 0, 0, 10),  // 2026-03-10: no report of the year yet
         {"2025-12-31", "2025-09-30", "2025-06-30", "2025-03-31"}},
        {markettime::ExchangeWall(10, 0, 0, 31) + 40LL * 86400000,  // 2026-05-10
         {"2026-03-31", "2025-12-31", "2025-09-30", "2025-06-30"}},
    };
    for (const auto& day : days) {
        clock_.SetWall(day.wall);
        for (const char* code : {"600003", "600905"}) {
            SCOPED_TRACE(std::string(code) + " " + day.periods[0]);
            const loopback::Security& s = Sec(1, code);
            const std::vector<std::string> lines = Lines(Block(1, code, "CWFX"));
            ASSERT_EQ(lines.size(), 6u);
            EXPECT_EQ(lines[0], "财务分析");
            EXPECT_EQ(Cells(lines[1]),
                      (std::vector<std::string>{"报告期", "营业收入", "净利润", "每股收益"}));
            double laterProfit = INFINITY;
            for (size_t row = 0; row < 4; ++row) {
                const std::vector<std::string> cells = Cells(lines[2 + row]);
                ASSERT_EQ(cells.size(), 4u) << lines[2 + row];
                EXPECT_EQ(cells[0], day.periods[row]);
                const double revenue = TenThousands(cells[1]), profit = TenThousands(cells[2]);
                ASSERT_TRUE(cells[3].ends_with("元")) << cells[3];
                const double perShare = std::atof(cells[3].c_str());
                EXPECT_GT(profit, 0);
                EXPECT_GT(revenue, profit);
                EXPECT_NEAR(perShare, profit / s.total_shares,
                            0.0015 + profit / s.total_shares * 0.005)
                    << lines[2 + row];
                // Within one year a later report sums more quarters.
                if (row > 0 && cells[0].substr(0, 4) == Cells(lines[1 + row])[0].substr(0, 4)) {
                    EXPECT_LT(profit, laterProfit);
                }
                laterProfit = profit;
            }
        }
    }
    // An index publishes no reports.
    const std::vector<std::string> index = Lines(Block(1, "999999", "CWFX"));
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[1], "指数不披露财务报告。");
}

// The F10 titles name the sections at their places in the F10 text: the
// text there is the block's.
TEST_F(F10DocumentTest, TitlesAndTextGiveTheBlocksSections) {
    Bytes titles(14, 0);
    titles[0] = 4611 & 0xFF;
    titles[1] = 4611 >> 8;
    titles[2] = 1;
    std::memcpy(titles.data() + 4, "600003", 6);
    const auto a = Redirect(4611, titles);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(Get16(a->data()), 3);
    ASSERT_EQ(a->size(), 2u + 3 * 100);
    const char* const blocks[] = {"GSGK", "CWFX"};
    const char* const names[] = {"公司概况", "财务分析", "股东研究"};
    for (size_t i = 0; i < 3; ++i) {
        const size_t item = 2 + 100 * i;
        const std::string title(reinterpret_cast<const char*>(a->data()) + item);
        EXPECT_EQ(testsupport::Converted("UTF-8", "GB18030", title), names[i]);
        if (i == 2) continue;
        Bytes text(104, 0);
        text[0] = 4612 & 0xFF;
        text[1] = 4612 >> 8;
        text[2] = 1;
        std::memcpy(text.data() + 4, "600003", 6);
        std::memcpy(text.data() + 12, a->data() + item + 12, 80);
        std::memcpy(text.data() + 92, a->data() + item + 92, 8);
        const auto section = Redirect(4612, text);
        ASSERT_TRUE(section.has_value());
        const std::string gbk(section->begin() + 12, section->end() - 1);
        EXPECT_EQ(testsupport::Converted("UTF-8", "GB18030", gbk), Block(1, "600003", blocks[i]));
    }
}

}  // namespace f10_document
