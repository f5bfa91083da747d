// Shareholder accounts: the main-account calculation over lists of
// accounts, the lookups by market, side and position, the linked customer
// numbers, and the archive coding of the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account_records.h"

namespace {

using trade::GdInfo;
using trade::GdmxInfo;

GdmxInfo Gd(const char* code, int32_t wttype, int32_t credit = 0) {
    GdmxInfo account;
    account.gddm = code;
    account.wttype = wttype;
    account.bxyjygd = credit;
    account.bhgtgd = wttype == 40;
    return account;
}

std::string MainOf(const GdInfo& info, int32_t wttype, bool credit = false) {
    const trade::MainGd* main = info.MainSlot(wttype, credit);
    if (main == nullptr || main->flag != 1) return "-";
    return main->account.gddm;
}

TEST(ShareholderAccounts, MainAccountsByLoginKindAndText) {
    struct Case {
        const char* name;
        std::vector<GdmxInfo> accounts;
        int32_t loginType;
        const char* loginText;
        int32_t market;
        bool credit;
        const char* main;
    };
    const std::vector<Case> cases = {
        {"fund account login: first SHA", {Gd("A1", 1), Gd("A2", 1)}, 8, "A2", 1, false, "A1"},
        {"SHA login text in the second",
         {Gd("A10", 1), Gd("A22", 1), Gd("01", 0)},
         1,
         "22",
         1,
         false,
         "A22"},
        {"SHA login leaves SZA alone",
         {Gd("A10", 1), Gd("A22", 1), Gd("01", 0)},
         1,
         "22",
         0,
         false,
         "01"},
        {"SHA login text in none", {Gd("A10", 1), Gd("A22", 1)}, 1, "99", 1, false, "A10"},
        {"empty login text falls back", {Gd("A10", 1), Gd("A22", 1)}, 1, "", 1, false, "A10"},
        {"SHQH login", {Gd("A1", 1), Gd("Q1", 22), Gd("Q27", 22)}, 22, "27", 22, false, "Q27"},
        {"SHQH login keeps SHA",
         {Gd("A1", 1), Gd("Q1", 22), Gd("Q27", 22)},
         22,
         "27",
         1,
         false,
         "A1"},
        {"GZQH fallback", {Gd("Z1", 21), Gd("G1", 26), Gd("G2", 26)}, 26, "x", 26, false, "G1"},
        {"credit main is the first credit",
         {Gd("0a", 0), Gd("0b", 0, 1), Gd("0c", 0, 1)},
         8,
         "",
         0,
         true,
         "0b"},
        {"main stays the non-credit first",
         {Gd("0a", 0), Gd("0b", 0, 1), Gd("0c", 0, 1)},
         8,
         "",
         0,
         false,
         "0a"},
        {"Hong Kong", {Gd("H1", 40), Gd("H2", 40)}, 40, "H2", 40, false, "H2"},
        {"Hong Kong has no credit main", {Gd("H1", 40, 1)}, 8, "", 40, true, "-"},
        {"a code outside the markets", {Gd("X1", 5)}, 8, "", 5, false, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GdInfo info;
        info.gddms = c.accounts;
        info.CalcGdInfo(c.loginType, c.loginText);
        EXPECT_EQ(c.main, MainOf(info, c.market, c.credit));
        EXPECT_EQ(int(c.accounts.size()), info.m_gdcount);
    }
}

TEST(ShareholderAccounts, CountsAndBOnlyMark) {
    GdInfo info;
    info.gddms = {Gd("X5", 5), Gd("X24", 24), Gd("B2", 2)};
    info.CalcGdInfo(8, "");
    EXPECT_EQ(3, info.m_gdcount);
    EXPECT_EQ(1, info.m_SZBGDNUM);
    EXPECT_FALSE(info.m_bsfcguser);

    info.resetflag();
    info.gddms = {Gd("B2", 2), Gd("B3", 3, 1), Gd("H", 40)};
    info.CalcGdInfo(8, "");
    info.CalcGdInfo(8, "");  // twice over the same list: the same counts
    EXPECT_FALSE(info.m_bsfcguser);
    EXPECT_EQ(1, info.m_SHBGDNUM);
    EXPECT_EQ(1, info.m_hgtgdcount);
    EXPECT_EQ(1, info.m_xygdcount);
    EXPECT_EQ(3, info.m_gdcount);

    info.resetflag();
    info.gddms = {Gd("B2", 2), Gd("B3", 3)};
    info.CalcGdInfo(8, "");
    EXPECT_TRUE(info.m_bsfcguser);

    info.gddms.clear();
    info.CalcGdInfo(8, "");
    EXPECT_FALSE(info.m_bsfcguser);
    EXPECT_EQ(0, info.m_gdcount);
    EXPECT_EQ("-", MainOf(info, 2));
}

TEST(ShareholderAccounts, MergeKeepsChosenMainAccounts) {
    GdInfo info;
    info.gddms = {Gd("A1", 1)};
    info.CalcGdInfo(8, "");
    info.gddms.insert(info.gddms.begin(), Gd("A0", 1));
    info.gddms.push_back(Gd("01", 0));
    info.CalcGdInfo(8, "");
    EXPECT_EQ("A1", MainOf(info, 1));
    EXPECT_EQ("01", MainOf(info, 0));
    info.releasegdmxs();
    EXPECT_TRUE(info.gddms.empty());
    EXPECT_EQ("-", MainOf(info, 1));
}

TEST(ShareholderAccounts, LookupsBySideMarketAndPosition) {
    GdInfo info;
    info.gddms = {Gd("01", 0),    Gd("A1", 1),  Gd("G1", 26),
                  Gd("A2", 1, 1), Gd("S1", 12), Gd("H1", 40)};
    info.gddms[1].zjzh = "";
    info.gddms[3].zjzh = "credit-fund";
    info.gddms[4].zjzh = "fund-9";
    info.CalcGdInfo(8, "");

    EXPECT_EQ(4, info.GetGdCountBySc(0));  // 01, G1, S1, H1
    EXPECT_EQ(3, info.GetGdCountBySc(1));  // A1, G1, A2
    EXPECT_EQ(2, info.GetGdCountByScType(1));
    EXPECT_EQ("A2", info.GetGdMxByScIndexType(1, 1)->gddm);
    EXPECT_EQ(nullptr, info.GetGdMxByScIndexType(1, 2));
    EXPECT_EQ("G1", info.GetGdMxByScIndex(1, 1)->gddm);
    EXPECT_EQ("A1", info.GetGdMxByWttype(1)->gddm);
    EXPECT_EQ(nullptr, info.GetGdMxByScIndexAndName(0, "A1"));
    EXPECT_EQ(1, info.GetZhlbFromGddm("A2"));
    EXPECT_EQ(0, info.GetZhlbFromGddm("none"));

    // Identity, not equality: a copy of an element is not in the list.
    EXPECT_EQ(2, info.GetGdIndexBySc(1, &info.gddms[3]));
    const GdmxInfo copy = info.gddms[3];
    EXPECT_EQ(-1, info.GetGdIndexBySc(1, &copy));
    EXPECT_EQ(-1, info.GetGdIndexBySc(0, &info.gddms[3]));
    EXPECT_EQ(-1, info.GetGdIndexBySc(0, nullptr));

    EXPECT_EQ(0, info.GetGdIndex(7, false));  // out of range, first is non-credit
    EXPECT_EQ(3, info.GetGdIndex(1, true));
    EXPECT_EQ(4, info.GetGdIndex(4, false));
    EXPECT_EQ("H1", info.GetGdmx(0, false, true)->gddm);
    EXPECT_EQ("A2", info.GetGdmx(0, true, false)->gddm);
    EXPECT_EQ(nullptr, info.GetGdmx(1, true, false));
    EXPECT_EQ("fund-9", info.GetFxyZjzh());

    EXPECT_TRUE(info.IsMainGd("A1"));
    EXPECT_EQ("(主)", info.GetMainGdStr("H1"));
    // The SBA main account is not consulted.
    EXPECT_FALSE(info.IsMainGd("S1"));
    EXPECT_EQ("", info.GetMainGdStr("A2"));

    EXPECT_EQ(2, GdInfo::GetZhlbFromSetcode("27"));
    EXPECT_EQ(0, GdInfo::GetZhlbFromSetcode("1"));

    GdInfo empty;
    EXPECT_EQ(0, empty.GetGdIndex(3, true));
    EXPECT_EQ(nullptr, empty.GetGdMxByScIndex(0, 0));
    EXPECT_EQ("", empty.GetFxyZjzh());
}

TEST(ShareholderAccounts, Descriptions) {
    GdmxInfo account = Gd("A123", 1, 1);
    account.xwdm = "12345";
    EXPECT_EQ("沪A A123(信用)", account.GetGdDescribe());
    EXPECT_EQ("  沪A A123(信用)", account.GetGdDescribe3());
    EXPECT_EQ("沪A A123(席位:12345)", account.GetGdDescribe2());
    EXPECT_EQ("  沪A A123(席位:12345)", account.GetGdDescribe4());
    EXPECT_EQ("三板美元", GdmxInfo::GetWtTypeStr2(14));
    EXPECT_EQ("", GdmxInfo::GetWtTypeStr2(22));
    EXPECT_EQ("香港", Gd("H", 40).GetWtTypeStr());
}

TEST(ShareholderAccounts, LinkedCustomerNumbers) {
    trade::xyglkhInfo links;
    EXPECT_TRUE(links.IsExistGlzh("(null)"));
    EXPECT_TRUE(links.IsExistGlzh(""));
    EXPECT_FALSE(links.IsExistGlzh("K1"));
    trade::xyglkhmx entry;
    entry.strxykhh = "K1";
    entry.gddms = {Gd("01", 0), Gd("A1", 1), Gd("A2", 1)};
    links.xykhs.push_back(entry);
    EXPECT_TRUE(links.IsExistGlzh("K1"));
    EXPECT_EQ("A1", links.xykhs[0].GetXyPtGdmx(1)->gddm);
    EXPECT_EQ(2, links.xykhs[0].GetXyPtGdmxNum(1));
    EXPECT_EQ(nullptr, links.xykhs[0].GetXyPtGdmx1("B9"));
    links.xykhs[0].releasexyglkhh();
    EXPECT_EQ(nullptr, links.xykhs[0].GetXyPtGdmx(1));
}

TEST(ShareholderAccounts, CodingKeepsListAndDateButNoDerivedValues) {
    GdInfo info;
    info.gddms = {Gd("A1", 1, 1), Gd("01", 0)};
    info.gddms[0].gdmc = "张三";
    info.gddms[0].memo = "信用";
    info.gddms[0].specTrade = 7;
    info.savedate = 1700000000.0;
    info.CalcGdInfo(8, "");
    platform::KeyedArchiver coder;
    info.encodeWithCoder(coder);
    const platform::Dictionary dict = coder.TakeDictionary();
    const GdInfo back = GdInfo::initWithCoder(platform::KeyedUnarchiver(dict));
    ASSERT_EQ(2u, back.gddms.size());
    EXPECT_EQ("A1", back.gddms[0].gddm);
    EXPECT_EQ("张三", back.gddms[0].gdmc);
    EXPECT_EQ("信用", back.gddms[0].memo);
    EXPECT_EQ(7, back.gddms[0].specTrade);
    EXPECT_EQ(1, back.gddms[0].bxyjygd);
    EXPECT_EQ("01", back.gddms[1].gddm);
    EXPECT_EQ(1700000000.0, back.savedate.value_or(0));
    EXPECT_EQ(0, back.m_gdcount);
    EXPECT_EQ("-", MainOf(back, 1));
}

}  // namespace
