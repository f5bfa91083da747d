// The margin and fund screens made by menu code: the factory's table row by
// row (class, title, settings in order, parameters passed or not), codes it
// does not know, and each screen opened from the table of screens showing
// its title and account and sending nothing.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "screen_registry.h"
#include "trade_plugin_factory.h"
#include "trade_plugin_screens.h"

namespace {

using platform::Dictionary;
using StrVec = std::vector<std::string>;

class TradePluginsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_registry.SetSessionMgr(m_fake.get());
        for (int host : {0, 1}) {
            trade::ZavDI50ClientInfo info;
            info.sessionid = 100 + host;
            info.qsid = 88;
            info.inputsave.account = host == 0 ? "20001" : "30001";
            info.inputsave.hostType = host;
            ASSERT_TRUE(m_registry.AddClient(info));
        }
    }
    std::shared_ptr<trade::ZavTradeFunctionScreen> Make(std::optional<std::string> name,
                                                        std::string_view code, uint64_t host,
                                                        std::optional<Dictionary> param2) {
        return trade::VovUruroPluginPlus_V2::CreateTradePluginPlusController(
            name, code, &m_locator, host, param2, m_registry);
    }
    trade::TradeAccountRegistry m_registry;
};

struct TradePluginsRow {
    const char* code;
    std::optional<std::string> name;
    std::optional<Dictionary> param2;
    const char* screenClass;
    const char* title;
    StrVec order;  // after setGnname
    bool passesParam2;
    std::optional<int32_t> mmType, yzType;
};

TEST_F(TradePluginsTest, EveryRowOfTheTableMakesItsScreen) {
    const Dictionary jy{{"MMType", "JY"}}, zj{{"MMType", "ZJ"}}, other{{"MMType", "XX"}};
    const Dictionary menu{{"HaveMenu", true}, {"direct", "2"}};
    const StrVec hp{"setHostType", "setPDict"};
    const std::vector<TradePluginsRow> rows = {
        {"TM_XGMM",
         "改交易密码",
         jy,
         "ZavXGMMJYViewController_V2",
         "修改密码",
         {"setHostType", "setPDict", "setMMType"},
         true,
         0,
         {}},
        {"TM_XGMM",
         "修改资金密码",
         zj,
         "ZavXGMMJYViewController_V2",
         "修改密码",
         {"setHostType", "setPDict", "setMMType"},
         true,
         1,
         {}},
        {"TM_XGMM", "x", other, "ZavXGMMJYandZJViewController_V2", "修改密码", hp, true, {}, {}},
        {"TM_XGMM",
         "x",
         std::nullopt,
         "ZavXGMMJYandZJViewController_V2",
         "修改密码",
         hp,
         false,
         {},
         {}},
        // A number under "MMType" is no text: the combined screen.
        {"TM_XGMM",
         "x",
         Dictionary{{"MMType", 1}},
         "ZavXGMMJYandZJViewController_V2",
         "修改密码",
         hp,
         true,
         {},
         {}},
        {"TM_XQHQ", "", menu, "ZavXQHQViewController_V2", "现券还券", hp, true, {}, {}},
        {"TM_XQHQ", "还券", menu, "ZavXQHQViewController_V2", "还券", hp, true, {}, {}},
        {"TM_XJHK",
         std::nullopt,
         menu,
         "ZavXJHKViewController_V2",
         "现金还款",
         {"setPDict", "setHostType"},
         true,
         {},
         {}},
        {"TM_MQHK", "卖券还款啦", menu, "ZavMQHKViewController_V2", "卖券还款啦", hp, true, {}, {}},
        {"TM_MQHK", "", menu, "ZavMQHKViewController_V2", "卖券还款", hp, true, {}, {}},
        {"TM_MQHK", std::nullopt, menu, "ZavMQHKViewController_V2", "卖券还款", hp, true, {}, {}},
        {"TM_MQHQ", "买还", menu, "ZavMQHQViewController_V2", "买还", hp, true, {}, {}},
        {"TM_YHYE",
         "余额",
         menu,
         "ZavYHYEViewController_V2",
         "银行余额",
         {"setHostType", "setYzType"},
         false,
         {},
         0},
        {"TM_YZZZ",
         "转账",
         menu,
         "ZavYZZZViewController_V2",
         "银证转账",
         {"setHostType", "setPDict", "setYzType"},
         true,
         {},
         0},
        {"TM_DYHYE",
         "",
         menu,
         "ZavYHYEViewController_V2",
         "",
         {"setHostType", "setPDict", "setYzType"},
         true,
         {},
         1},
        {"TM_DYHYZZZ",
         "多银",
         menu,
         "ZavYZZZViewController_V2",
         "多银行转账",
         {"setHostType", "setPDict", "setYzType"},
         true,
         {},
         1},
        {"TM_ZJDB",
         "资金调拨",
         menu,
         "ZavZJDBViewController_V2",
         "资金调拨",
         {"setHostType"},
         false,
         {},
         {}},
        {"TM_ZJGJ", "", menu, "ZavZJGJViewController_V2", "", {"setHostType"}, false, {}, {}},
        {"TM_ZJGJ",
         std::nullopt,
         std::nullopt,
         "ZavZJGJViewController_V2",
         "",
         {"setHostType"},
         false,
         {},
         {}},
    };
    for (const TradePluginsRow& row : rows) {
        SCOPED_TRACE(std::string(row.code) + " " + row.name.value_or("<none>"));
        auto screen = Make(row.name, row.code, 1, row.param2);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->screenClass(), row.screenClass);
        EXPECT_EQ(screen->title(), row.title);
        // The fixed title comes first; a caption replaces it afterwards.
        StrVec order = screen->settingsOrder();
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), "setGnname");
        order.erase(std::remove(order.begin(), order.end(), "setGnname"), order.end());
        EXPECT_EQ(order, row.order);
        EXPECT_EQ(screen->pDict().has_value(), row.passesParam2 && row.param2.has_value());
        if (row.passesParam2 && row.param2) {
            EXPECT_EQ(*screen->pDict(), *row.param2);
        }
        EXPECT_EQ(screen->mmType(), row.mmType);
        EXPECT_EQ(screen->yzType(), row.yzType);
        EXPECT_EQ(screen->hostType(), 1u);
        ASSERT_TRUE(screen->account());
        EXPECT_EQ(screen->account()->inputsave.account, "30001");
        EXPECT_EQ(screen->locator(), &m_locator);
    }
    EXPECT_TRUE(m_fake->Calls().empty()) << "making a screen sends nothing";
}

TEST_F(TradePluginsTest, CodesOutsideTheTableMakeNothing) {
    for (const char* code : {"tm_mqhk", "TM_MQHK ", " TM_MQHK", "TM_", "", "TM_WEB"})
        EXPECT_FALSE(Make("卖券还款", code, 0, std::nullopt)) << code;
}

TEST_F(TradePluginsTest, AnAccountNotLoggedInIsHandedOverUnchecked) {
    auto screen = trade::VovUruroPluginPlus_V2::CreateTradePluginPlusController(
        "资金归集", "TM_ZJGJ", nullptr, 3, std::nullopt, m_registry);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->locator(), nullptr);
    EXPECT_FALSE(screen->account());
    ui::ViewController::SetRootViewController(m_driver, screen);
    m_driver.RunTurn();
    EXPECT_EQ(screen->accountLabel()->text(), "交易账号未登录");
}

TEST_F(TradePluginsTest, EachScreenOpensWithItsTitleAndAccountAndSendsNothing) {
    shell::ScreenRegistry screens;
    trade::RegisterTradePluginScreens(screens, m_locator, m_registry);
    const StrVec classes = {"ZavXGMMJYViewController_V2", "ZavXGMMJYandZJViewController_V2",
                            "ZavXQHQViewController_V2",   "ZavXJHKViewController_V2",
                            "ZavMQHKViewController_V2",   "ZavMQHQViewController_V2",
                            "ZavYHYEViewController_V2",   "ZavYZZZViewController_V2",
                            "ZavZJDBViewController_V2",   "ZavZJGJViewController_V2"};
    for (int skin : {0, 1}) {
        SetSkin(skin);
        for (const std::string& name : classes) {
            SCOPED_TRACE(name);
            shell::ScreenRequest request;
            request.key = name;
            request.params = {{"gnname", "功能 " + name.substr(3, 4)}, {"hostType", 0}};
            auto screen =
                std::dynamic_pointer_cast<trade::ZavTradeFunctionScreen>(screens.Make(request));
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->screenClass(), name);
            ui::ViewController::SetRootViewController(m_driver, screen);
            m_driver.RunTurn();
            EXPECT_NE(m_driver.FindByText("功能 " + name.substr(3, 4)), nullptr);
            EXPECT_NE(m_driver.FindByText("账号：20001"), nullptr);
            EXPECT_NE(m_driver.FindByText("该功能暂未开放"), nullptr);
            m_driver.AdvanceClock(5000);
            m_driver.RunTurn();
        }
    }
    EXPECT_TRUE(m_fake->Calls().empty());
}

}  // namespace
