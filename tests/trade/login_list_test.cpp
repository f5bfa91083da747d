// The in-memory list of accounts logged in together, the trade feature
// settings, the fund summary box and the cached list pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cached_list_pages.h"
#include "login_list.h"
#include "trade_features.h"

namespace {

using namespace trade;

LoginInfo Login(const char* account, int32_t kind, int32_t host) {
    LoginInfo login;
    login.m_rawzjzh = account;
    login.m_loginWtType = kind;
    login.nhosttype = host;
    return login;
}

TEST(LoginList, AddFindAndRemove) {
    MultiLoginInfo list;
    const LoginInfo a = Login("A", 8, 0);
    EXPECT_EQ(0, list.AddLoginZh(a, EncipheredBytes{1, 2}, std::nullopt, 3));
    EXPECT_EQ(0, list.AddLoginZh(a, EncipheredBytes{9}, EncipheredBytes{9}, 4));
    ASSERT_EQ(1, list.multizhnum());
    EXPECT_EQ((EncipheredBytes{1, 2}), list.zhinfo[0].password.value());
    EXPECT_FALSE(list.zhinfo[0].authpassword);
    EXPECT_EQ(3, list.zhinfo[0].nsiteindex);

    // The same account under another host type is a second entry; the
    // current index finds the first.
    const LoginInfo credit = Login("A", 8, 1);
    EXPECT_EQ(1, list.AddLoginZh(credit, std::nullopt, std::nullopt, 0));
    EXPECT_EQ(0, list.GetCurIndex(&credit));
    const LoginInfo b = Login("B", 9, 0);
    EXPECT_EQ(2, list.AddLoginZh(b, std::nullopt, std::nullopt, 0));
    EXPECT_EQ(2, list.GetCurIndex(&b));
    EXPECT_EQ(0, list.GetCurIndex(nullptr));
    const LoginInfo unknown = Login("C", 8, 0);
    EXPECT_EQ(0, list.GetCurIndex(&unknown));

    // The entry keeps its own copy of the record.
    list.SetZjzh(2, "B2");
    EXPECT_EQ("B2", list.GetZhDesc(2));
    EXPECT_EQ("B", b.m_rawzjzh);
    list.SetZjzh(3, "none");
    EXPECT_EQ("", list.GetZhDesc(-1));
    EXPECT_EQ("", list.GetZhDesc(3));

    list.DelLoginZh(&credit);
    ASSERT_EQ(2, list.multizhnum());
    EXPECT_EQ(0, list.zhinfo[0].zhinfo.nhosttype);
    list.DelLoginZh(nullptr);
    list.DelAllLoginZh();
    EXPECT_EQ(0, list.multizhnum());
}

TEST(TradeFeatures, FixedListsAndPrefixes) {
    Tradeccf features;
    EXPECT_EQ(-1, features.GetGsType("98"));
    EXPECT_FALSE(features.Islcgsdm("88"));
    EXPECT_EQ(1, features.nshgzdw);
    EXPECT_EQ(5000000, features.m_nyyqkjecf);
    features.loadTradeccf();
    EXPECT_EQ(0, features.GetGsType("98"));
    EXPECT_EQ(1, features.GetGsType("99"));
    EXPECT_EQ(-1, features.GetGsType("97"));
    EXPECT_TRUE(features.Islcgsdm("98"));
    EXPECT_TRUE(features.IsExceptLcgsdm("88"));
    EXPECT_FALSE(features.IsExceptLcgsdm("98"));

    features.zyckgpdms = std::vector<std::string>{"", "2019"};
    struct Case {
        const char* code;
        bool pledged;
    };
    const Case cases[] = {{"104001", true}, {"09123", true},  {"10", false},
                          {"0", false},     {"201901", true}, {"600000", false}};
    for (const Case& c : cases) EXPECT_EQ(c.pledged, features.IsZyckgpdm(c.code)) << c.code;
}

TEST(TradeFeatures, FundSummaryCurrencies) {
    const st_zjgfinfo summary{};
    EXPECT_EQ(0, summary.zzc[2]);
    EXPECT_TRUE(ValidCurrency(0));
    EXPECT_TRUE(ValidCurrency(2));
    EXPECT_FALSE(ValidCurrency(3));
    EXPECT_FALSE(ValidCurrency(-1));
}

class CachedPages : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* code : {"A1", "A2", "01"}) {
            GdmxInfo account;
            account.gddm = code;
            account.wttype = code[0] == 'A' ? 1 : 0;
            account.gdmc = "户名";
            m_state.gdinfos.gddms.push_back(account);
        }
        m_state.gdinfos.gddms[1].zjzh = "F7";
        m_state.gdinfos.gddms[2].zjzh = "0";
        m_state.m_zjzh = "F1";
        m_state.gdinfos.CalcGdInfo(8, "");
    }
    ClientInfo m_state;
};

TEST_F(CachedPages, ShareholderPage) {
    std::vector<CachedRow> rows;
    int32_t total = -1;
    int8_t ok = 0;
    ColumnWidths widths{{5, 100, 0}, [](std::string_view text) { return text.size() * 10.5; }};
    EXPECT_EQ("", GetGdCacheInfo(m_state, rows, &widths, 1, 10, total, ok));
    EXPECT_EQ(3, total);
    EXPECT_EQ(1, ok);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ((std::vector<std::string>{"A1(主)", "户名", "沪A", m_state.GetZjzh()}),
              rows[0].cells);
    EXPECT_EQ("F7", rows[1].cells[3]);
    EXPECT_EQ("A2", rows[1].cells[0]);
    EXPECT_EQ(m_state.GetZjzh(), rows[2].cells[3]);  // "0" means the client's own
    EXPECT_EQ(core::Colour::Black(), rows[0].colour);
    EXPECT_EQ(73, widths.maxwidth[0]);  // "A1(主)" is 7 bytes: 73.5 cut
    EXPECT_EQ(100, widths.maxwidth[1]);
    EXPECT_EQ(42, widths.maxwidth[2]);
}

TEST_F(CachedPages, PagingBounds) {
    struct Case {
        int32_t start, lines;
        std::vector<std::string> codes;
    };
    const Case cases[] = {{2, 1, {"A2"}}, {3, 5, {"01"}},       {4, 5, {}},
                          {1, 0, {}},     {0, 2, {"A1", "A2"}}, {-5, 1, {"A1"}}};
    for (const Case& c : cases) {
        std::vector<CachedRow> rows;
        int32_t total = 0;
        int8_t ok = 0;
        GetGdCacheInfo(m_state, rows, nullptr, c.start, c.lines, total, ok);
        std::vector<std::string> codes;
        for (const CachedRow& row : rows) codes.push_back(row.cells[0].substr(0, 2));
        EXPECT_EQ(c.codes, codes) << c.start << "/" << c.lines;
        EXPECT_EQ(3, total);
    }
    // A count larger than the list walks only the list.
    m_state.gdinfos.m_gdcount = 40;
    std::vector<CachedRow> rows;
    int32_t total = 0;
    int8_t ok = 0;
    GetGdCacheInfo(m_state, rows, nullptr, 1, 50, total, ok);
    EXPECT_EQ(3u, rows.size());
    EXPECT_EQ(3, total);
}

TEST_F(CachedPages, FundPages) {
    JjdmInfo fund;
    fund.jjdm = "F1";
    fund.jjmc = "甲";
    fund.jjjz = 1.5f;
    fund.zgshfe = 2.25;
    fund.njjbs = 1;
    m_state.lcinfos.jjdminfo = {fund};
    JjgsInfo company;
    company.jjgsdm = "C1";
    m_state.jjinfos.jjgsinfo = {company, company};
    std::vector<CachedRow> rows;
    int32_t total = 0;
    int8_t ok = 0;
    GetLcdmCacheInfo(m_state, rows, nullptr, 1, 5, total, ok);
    ASSERT_EQ(1u, rows.size());
    ASSERT_EQ(9u, rows[0].cells.size());
    EXPECT_EQ("1.500", rows[0].cells[3]);
    EXPECT_EQ("2.25", rows[0].cells[8]);
    EXPECT_EQ(m_state.GetUIColorFromJjbs(1), rows[0].colour);
    rows.clear();
    GetJjgsCacheInfo(m_state, rows, nullptr, 2, 5, total, ok);
    EXPECT_EQ(2, total);
    EXPECT_EQ(1u, rows.size());
    rows.clear();
    GetJjdmCacheInfo(m_state, rows, nullptr, 1, 5, total, ok);
    EXPECT_EQ(0, total);
    EXPECT_EQ(1, ok);
    EXPECT_TRUE(rows.empty());
}

}  // namespace
