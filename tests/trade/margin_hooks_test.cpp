// The margin-trading settings: function numbers by broker with the
// switches as made, the credit flag following a login, the menu tables and
// the transfer request's templates.
#include "margin_hooks.h"

#include <gtest/gtest.h>

namespace {

using trade::zsrzrq;

TEST(MarginHooksTest, FunctionNumbersByBroker) {
    const zsrzrq hooks;
    struct Case {
        int32_t (zsrzrq::*hook)(int32_t) const;
        int32_t broker;
        int32_t function;
    } cases[] = {
        {&zsrzrq::ZSRZRQ_0031, 5, 614},  {&zsrzrq::ZSRZRQ_0031, 1, -1},
        {&zsrzrq::ZSRZRQ_0031, 49, -1},  {&zsrzrq::ZSRZRQ_0031, 51, -1},
        {&zsrzrq::ZSRZRQ_0030, 5, -1},   {&zsrzrq::ZSRZRQ_0030, 16, 502},
        {&zsrzrq::ZSRZRQ_0030, 32, 610}, {&zsrzrq::ZSRZRQ_0030, 45, 630},
        {&zsrzrq::ZSRZRQ_0026, 32, 600}, {&zsrzrq::ZSRZRQ_0026, 5, 624},
        {&zsrzrq::ZSRZRQ_0027, 4, 624},  {&zsrzrq::ZSRZRQ_0027, 5, 622},
        {&zsrzrq::ZSRZRQ_0028, 5, 502},  {&zsrzrq::ZSRZRQ_0029, 28, 622},
        {&zsrzrq::ZSRZRQ_0029, 5, 630},  {&zsrzrq::ZSRZRQ_0032, 20, 630},
        {&zsrzrq::ZSRZRQ_0035, 18, 630}, {&zsrzrq::ZSRZRQ_0035, 5, -1},
    };
    for (const Case& c : cases) EXPECT_EQ((hooks.*c.hook)(c.broker), c.function) << c.broker;

    // Without the collateral switch the broker lists decide.
    zsrzrq plain;
    plain.m_tradeccf.m_bdbphzptcx = false;
    EXPECT_EQ(plain.ZSRZRQ_0031(7), 502);
    EXPECT_EQ(plain.ZSRZRQ_0031(5), 622);
    EXPECT_EQ(plain.ZSRZRQ_0031(32), 614);
}

TEST(MarginHooksTest, TheCreditFlagStartsSetAndFollowsTheLogin) {
    zsrzrq hooks;
    EXPECT_TRUE(hooks.ZSRZRQ_0011(8120));
    EXPECT_TRUE(hooks.ZSRZRQ_0017(8121));
    EXPECT_FALSE(hooks.ZSRZRQ_0017(8157));
    hooks.m_bxyjyflag = false;
    EXPECT_FALSE(hooks.ZSRZRQ_0011(8120));
    EXPECT_FALSE(hooks.ZSRZRQ_0017(8121));
}

TEST(MarginHooksTest, MenuAndPositionTables) {
    const zsrzrq hooks;
    EXPECT_EQ(hooks.ZSRZRQ_0025(8), -1);
    EXPECT_EQ(hooks.ZSRZRQ_0025(-1), -1);
    EXPECT_EQ(hooks.ZSRZRQ_0025(7), 8143);
    EXPECT_EQ(hooks.ZSRZRQ_0008(8), -1);
    EXPECT_EQ(hooks.ZSRZRQ_0008(3), 8122);
    EXPECT_EQ(hooks.ZSRZRQ_0036(8143), 69);
    EXPECT_EQ(hooks.ZSRZRQ_0036(8169), 69);
    EXPECT_EQ(hooks.ZSRZRQ_0036(8148), 75);
    EXPECT_EQ(hooks.ZSRZRQ_0012(8157), "查询");
    EXPECT_EQ(hooks.ZSRZRQ_0012(8165), "查询");
    EXPECT_EQ(hooks.ZSRZRQ_0012(8128), "融资合约查询");
    EXPECT_EQ(hooks.ZSRZRQ_0018(8161), 3218);
    EXPECT_EQ(hooks.ZSRZRQ_0018(8144), 0);
    EXPECT_EQ(hooks.ZSRZRQ_0021(3), "");
    EXPECT_EQ(hooks.ZSRZRQ_0034(1), "  划出信用账户");
    EXPECT_EQ(hooks.ZSRZRQ_0024().size(), 9u);
    EXPECT_EQ(hooks.ZSRZRQ_0024()[8].size(), 8u);
    EXPECT_TRUE(hooks.ZSRZRQ_0067("0"));
    EXPECT_FALSE(hooks.ZSRZRQ_0067("1"));
    EXPECT_FALSE(hooks.ZSRZRQ_0067(""));
}

TEST(MarginHooksTest, RateTextAndTemplates) {
    const zsrzrq hooks;
    EXPECT_EQ(hooks.ZSRZRQ_0041("0.086", 32), "8.60%  /年");
    EXPECT_EQ(hooks.ZSRZRQ_0041("0.086", 5), "");
    EXPECT_TRUE(hooks.ZSRZRQ_0073(16));
    EXPECT_FALSE(hooks.ZSRZRQ_0073(5));
    EXPECT_TRUE(hooks.ZSRZRQ_0083(50));
    EXPECT_EQ(trade::FillRequestTemplate(hooks.ZSRZRQ_0070(), {"202", "G", "C", "S", "1", "0"}),
              "FuncID=202&F123=G&F140=C&F173=S&F213='X'&F166=1&F130=0&");
    // Missing values leave their place empty; "%%" is a percent sign.
    EXPECT_EQ(trade::FillRequestTemplate("a=%@&b=%i&c=%%", {"1"}), "a=1&b=&c=%");
}

}  // namespace
