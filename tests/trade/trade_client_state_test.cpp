// The trade client state: its start values, the market and account category
// of security codes, the shareholder account of an order, the fund account
// choice, currencies and the idle lock on a hand-moved clock.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "trade_client_state.h"

namespace {

using trade::ClientInfo;
using trade::GdmxInfo;

GdmxInfo Account(const char* code, int32_t wttype, int32_t credit) {
    GdmxInfo account;
    account.gddm = code;
    account.wttype = wttype;
    account.bxyjygd = credit;
    return account;
}

class ClientState : public ::testing::Test {
protected:
    void SetUp() override { m_previous = clib::ClockInstall(&m_clock); }
    void TearDown() override { clib::ClockInstall(m_previous); }

    clib::ManualClock m_clock{1700000000000LL};
    clib::IClock* m_previous = nullptr;
};

TEST_F(ClientState, StartValues) {
    ClientInfo state;
    EXPECT_EQ(-1, state.nyybhosttype);
    EXPECT_TRUE(state.m_bKfsjjflag && state.m_bggflag && state.m_bqhflag && state.m_bgpflag &&
                state.m_bxyjyflag && state.m_byzgnflag && state.m_blcflag);
    EXPECT_FALSE(state.m_blocking || state.m_bmzflag || state.m_bGetMaxBuy || state.m_bgtbs);
    EXPECT_EQ(5, state.m_nlockscreenspan);
    EXPECT_EQ(1700000000, state.m_nlastjyopertime);
    EXPECT_EQ(2000, state.nwebindex);
    EXPECT_EQ(4000, state.nwebindex2);
    EXPECT_EQ(2000, state.nstartwebindex);
    EXPECT_EQ(4000, state.nstartwebindex2);
    EXPECT_EQ(-1, state.m_nTtlQyztflag);
    EXPECT_FALSE(state.m_realzjzh || state.m_realzjzhType || state.logininfos || state.qsconfigs ||
                 state.jyParams || state.khxxs);
    EXPECT_TRUE(state.webdict.empty());
    EXPECT_EQ(0, state.stzjgf.zzc[0]);
}

TEST_F(ClientState, MarketAndCategoryOfCodesWithoutAClassTable) {
    const struct {
        const char* code;
        int32_t market;
        int16_t category;
    } cases[] = {
        {"600000", 1, 1},  {"000001", 0, 0},  {"200011", 0, 2},  {"900901", 1, 3},
        {"420001", 0, 13}, {"410001", 0, 14}, {"400001", 0, 12}, {"300001", 0, 0},
        {"159901", 2, -1}, {"700001", 1, 1},  {"000696", 1, 1},  {"100115", 0, 0},
        {"009905", 1, 1},  {"009001", 1, 1},  {"100200", 1, 1},  {"131810", 0, 0},
        {"510050", 1, 1},  {"183001", 2, -1}, {"260001", 1, 1},  {"", 1, 1},
    };
    ClientInfo state;
    for (const auto& c : cases) {
        EXPECT_EQ(c.market, state.GetDomainFromCode(c.code, -1)) << c.code;
        EXPECT_EQ(c.category, state.GetScNoZS_FromCode(c.code, -1)) << c.code;
    }
    EXPECT_EQ(-1, state.GetNowSC("600000", -1));
    EXPECT_EQ(nullptr, state.GetScStructInfo("600000", -1));
}

TEST_F(ClientState, MarketClassTableTakesTheLongestPrefix) {
    ClientInfo state;
    state.scinfos.m_scinfos = {
        {"60", 1, 1, 0, "sixty"},   {"600", 1, 5, 2, "six hundred"}, {"601", 0, 7, 0, "first"},
        {"601", 1, 8, 0, "second"}, {"", 1, 9, 0, "empty prefix"},
    };
    // Not loaded: the table is not consulted.
    EXPECT_EQ(-1, state.GetNowSC("600519", -1));
    state.scinfos.m_bHasSCStruc = true;
    EXPECT_EQ(1, state.GetNowSC("600519", -1));
    EXPECT_EQ(5, state.GetScNoZS_FromCode("600519", -1));
    EXPECT_EQ(0, state.GetNowSC("602001", 1));
    EXPECT_EQ(2, state.GetNowSC("601001", -1));  // equal length: the earlier one
    EXPECT_EQ(3, state.GetNowSC("601001", 1));
    EXPECT_EQ(0, state.GetDomainFromCode("601001", 0));
    EXPECT_EQ(-1, state.GetNowSC("600519", 0));
    EXPECT_EQ(-1, state.GetNowSC("300001", -1));
    // Without a matching record the fixed rules answer.
    EXPECT_EQ(0, state.GetDomainFromCode("300001", -1));
    ASSERT_NE(nullptr, state.GetScStructInfo("600519", 1));
    EXPECT_EQ(2, state.GetScStructInfo("600519", 1)->nxsflag);
}

TEST_F(ClientState, ShareholderAccountOfAnOrder) {
    ClientInfo state;
    GdmxInfo sha = Account("A100", 1, 0);
    GdmxInfo shaCredit = Account("E100", 1, 1);
    GdmxInfo sza = Account("0100", 0, 0);
    state.gdinfos.m_SHA_Main = {sha, 1};
    state.gdinfos.m_SHA_Mainxy = {shaCredit, 1};
    state.gdinfos.m_SZA_Main = {sza, 0};  // flag not 1: no main account

    auto code = [](const std::optional<GdmxInfo>& g) { return g ? g->gddm : "none"; };
    EXPECT_EQ("A100", code(state.AutoChangeGddm(nullptr, "600000", false, -1)));
    EXPECT_EQ("E100", code(state.AutoChangeGddm(nullptr, "600000", true, -1)));
    EXPECT_EQ("none", code(state.AutoChangeGddm(nullptr, "000001", false, -1)));
    // A current account of the category and credit kind stays.
    GdmxInfo other = Account("A200", 1, 0);
    EXPECT_EQ("A200", code(state.AutoChangeGddm(&other, "600000", false, -1)));
    EXPECT_EQ("E100", code(state.AutoChangeGddm(&other, "600000", true, -1)));
    // No category: the current account unchanged, none stays none.
    EXPECT_EQ("A200", code(state.AutoChangeGddm(&other, "159901", false, -1)));
    EXPECT_EQ("none", code(state.AutoChangeGddm(nullptr, "159901", false, -1)));
    // Broker 4 orders on credit with the ordinary main account, but keeps a
    // current credit account of the category.
    state.m_nQsbs = 4;
    EXPECT_EQ("A100", code(state.AutoChangeGddm(nullptr, "600000", true, -1)));
    GdmxInfo credit = Account("E300", 1, 1);
    EXPECT_EQ("E300", code(state.AutoChangeGddm(&credit, "600000", true, -1)));
    // Categories from a class table: 5 uses Shanghai A, 6 has no account.
    state.scinfos.m_bHasSCStruc = true;
    state.scinfos.m_scinfos = {{"58", 1, 5, 0, ""}, {"59", 1, 6, 0, ""}};
    EXPECT_EQ("A100", code(state.AutoChangeGddm(nullptr, "580001", false, -1)));
    EXPECT_EQ("none", code(state.AutoChangeGddm(nullptr, "590001", false, -1)));
}

TEST_F(ClientState, FundAccountChoice) {
    ClientInfo state;
    state.m_zjzh = "LOGIN";
    EXPECT_EQ("LOGIN", state.GetZjzh());
    EXPECT_EQ("LOGIN", state.GetRealZjzh());
    EXPECT_EQ(0, state.GetZjzhType());
    state.m_realzjzh = std::vector<std::string>{"R1", "R2", "R3"};
    state.m_realzjzhType = std::vector<std::string>{"1", "0", "0"};
    state.m_nRealZjzhNum = 3;
    state.m_nrealIndex = 2;
    EXPECT_EQ("R2", state.GetRealZjzh());
    EXPECT_EQ("R2", state.GetRealZjzh(true));
    EXPECT_EQ("R3", state.GetZjzh());
    EXPECT_EQ(0, state.GetZjzhType());
    state.m_nrealIndex = 0;
    EXPECT_EQ(1, state.GetZjzhType());
    (*state.m_realzjzhType)[1] = (*state.m_realzjzhType)[2] = "2";
    EXPECT_EQ("LOGIN", state.GetRealZjzh());
    // Only the counted entries are walked.
    (*state.m_realzjzhType)[2] = "0";
    state.m_nRealZjzhNum = 2;
    EXPECT_EQ("LOGIN", state.GetRealZjzh());
    // An index past the lists left by a later login: the login account.
    state.m_nrealIndex = 7;
    EXPECT_EQ("LOGIN", state.GetZjzh());
    EXPECT_EQ(0, state.GetZjzhType());
}

TEST_F(ClientState, CacheTokenAndCurrencies) {
    ClientInfo state;
    state.m_nQsbs = 7;
    state.m_zjzh = "1234";
    state.initcache();
    EXPECT_EQ("71234", state.caches.token);
    const struct {
        int32_t zhlb, bz;
        const char* name;
    } cases[] = {{0, 2, "港币"}, {1, 1, "美元"}, {2, 2, "港币"}, {-1, 2, "港币"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.bz, ClientInfo::GetBzFromZhlb(c.zhlb));
        EXPECT_EQ(c.name, ClientInfo::GetBzStr(c.bz));
    }
    EXPECT_EQ("人民币", ClientInfo::GetBzStr(0));
    EXPECT_EQ("人民币", ClientInfo::GetBzStr(9));
}

TEST_F(ClientState, IdleLockRunsOutAfterTheSpan) {
    ClientInfo state;
    m_clock.Advance(300 * 1000);
    EXPECT_FALSE(state.IsJyAutoLock());  // exactly 300 s
    m_clock.Advance(1000);
    EXPECT_TRUE(state.IsJyAutoLock());
    state.jyhasoper();
    EXPECT_FALSE(state.IsJyAutoLock());
    EXPECT_EQ(1700000301, state.m_nlastjyopertime);

    // Locked: the clock is frozen and the answer is YES at once.
    state.m_blocking = true;
    EXPECT_TRUE(state.IsJyAutoLock());
    m_clock.Advance(10 * 1000);
    state.jyhasoper();
    EXPECT_EQ(1700000301, state.m_nlastjyopertime);
    state.m_blocking = false;
    state.jyhasoper();
    EXPECT_EQ(1700000311, state.m_nlastjyopertime);

    state.m_nlockscreenspan = 1;
    m_clock.Advance(61 * 1000);
    EXPECT_TRUE(state.IsJyAutoLock());
}

}  // namespace
