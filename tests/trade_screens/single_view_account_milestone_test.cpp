// The one-view buy form against the loopback server's simulated account over
// the real session stack: a new code fills the price, the funds and the
// maximum from the account, and a limit buy at the ask is taken.
#include <gtest/gtest.h>

#include "../trade/trade_account_rig.h"
#include "single_view_rules.h"
#include "single_view_screen.h"
#include "zav_mrmc_view.h"

namespace {

class SingleViewAccountMilestone : public trademilestone::TradeAccountMilestone {
protected:
    void SetUp() override {
        // The screens' clock is the one the server and the session read.
        m_ui.driver.clock().SetWall(trademilestone::TradingMorningWall());
        TradeAccountMilestone::SetUp();
        m_ui.Open();
    }
    void TearDown() override {
        m_ui.Close();
        TradeAccountMilestone::TearDown();
    }

    single_view_test::Screen m_ui;
};

TEST_F(SingleViewAccountMilestone, LimitBuyAtTheAskIsTaken) {
    LogIn("loopback");
    const trade::ParseRecv& login = Call(100);
    ASSERT_TRUE(login.bsucflag) << login.psErrorNum << " " << login.psErrorData;
    m_data->clientinfos->m_zjzh = login.getFieldData(0, 121);
    m_data->inputSave.accoutType = 1;
    // The shareholder accounts as the login fills them.
    const trade::ParseRecv& holders = Call(1122);
    ASSERT_TRUE(holders.bsucflag) << holders.psErrorData;
    trade::GdInfo& accounts = m_data->clientinfos->gdinfos;
    std::string shanghai;
    for (int row = 0; row < holders.nrownum; ++row) {
        trade::GdmxInfo account;
        account.gddm = holders.getFieldData(row, 123);
        account.wttype = std::atoi(holders.getFieldData(row, 125).c_str());
        if (account.wttype == trade::kWtSHA) shanghai = account.gddm;
        accounts.gddms.push_back(account);
    }
    accounts.m_gdcount = int16_t(accounts.gddms.size());
    ASSERT_FALSE(shanghai.empty());

    const loopback::Security* pSecurity = nullptr;
    for (const loopback::Security& s : m_model.securities())
        if (!s.index && s.market == 1 && s.code.starts_with("60")) {
            pSecurity = &s;
            break;
        }
    ASSERT_NE(pSecurity, nullptr);
    const std::string ask =
        Call(102, trade::TradeFields{}.Add(140, pSecurity->code)).getFieldData(0, 930);
    ASSERT_FALSE(ask.empty());

    auto form = trade::ZavMRMCView::Create(ui::Rect(0, 0, 360, 200), m_data, nullptr);
    form->setViewType(1);
    m_ui.root->view()->addSubview(form);
    m_ui.driver.RunTurn();
    form->SetGpInfo(pSecurity->code);
    EXPECT_EQ(form->shareholderCode(), shanghai);
    ASSERT_TRUE(Wait([&] { return form->maxNum() != "0"; })) << "price, funds and maximum";
    EXPECT_FALSE(form->priceText().empty());
    EXPECT_EQ(form->maxPurchasingPower(), 1000000);

    // The ask typed on the keypad, one lot.
    while (!form->priceText().empty() && form->priceText() != "0")
        form->btnKeyboardClick(trade::single_view::kDeleteKey);
    for (char c : ask)
        form->btnKeyboardClick(c == '.'   ? trade::single_view::kDotKey
                               : c == '0' ? trade::single_view::kZeroKey
                                          : c - '0');
    EXPECT_EQ(form->priceText(), ask);
    form->btnAddNumClicked();
    EXPECT_EQ(form->numText(), "100");
    form->btnOKClick();
    ASSERT_NE(form->confirmation(), nullptr);
    m_ui.driver.AdvanceClock(500);
    m_ui.driver.Tap(*form->confirmation()->buttonAtIndex(1));
    m_ui.driver.RunTurn();
    m_ui.driver.AdvanceClock(1000);  // the confirmation fades out
    ASSERT_TRUE(Wait([&] {
        ui::AlertView* shown = ui::AlertView::Showing();
        return shown != nullptr && shown->title().starts_with("下单");
    }));
    ui::AlertView* result = ui::AlertView::Showing();
    EXPECT_EQ(result->title(), "下单成功") << result->message();
    EXPECT_TRUE(result->message().starts_with("委托编号:")) << result->message();
    EXPECT_GT(result->message().size(), std::string("委托编号:").size());
}

}  // namespace
