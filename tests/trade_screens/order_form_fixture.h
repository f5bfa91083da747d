// The order form on a phone-sized screen over the generated pack, with a
// manager of the test's own that records what the form asks of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../shell_screens/screen_fixture.h"
#include "frame_theme.h"
#include "order_form.h"

namespace orderformtest {

class RecordingManager : public trade::OrderFormManager {
public:
    std::vector<std::string> calls;

    void SetTimerStart(bool start) override { calls.push_back(start ? "timer on" : "timer off"); }
    void GetMRMCFlag() override {
        data.mrmcFlag = data.vtype == 1 ? "0" : "1";
        calls.push_back("flag");
    }
    void SendAgreementAG() override { calls.push_back("max AG"); }
    void SendAgreementGGT() override { calls.push_back("max GGT"); }
    void SendAgreementZQ() override { calls.push_back("max ZQ"); }
    void SendAgreementData(const std::string& code, const std::string& flag) override {
        calls.push_back("data " + code + " " + flag);
    }
    void SendOrder(const std::string& flag, const std::string& price,
                   const std::string& orderClass) override {
        calls.push_back("202 " + flag + " " + price + " " + orderClass + " " + data.quantityToSend +
                        " " + data.gddm);
    }
    void SendOrderGGT(const std::string& flag, const std::string& price) override {
        calls.push_back("1450 " + flag + " " + price + " " + data.quantityToSend);
    }
    void SendOrderZQ(const std::string& flag, const std::string& price,
                     const std::string& orderClass) override {
        calls.push_back("202 bond " + flag + " " + price + " " + orderClass + " " +
                        data.quantityToSend);
    }
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

// A Shenzhen A share on a normal account, buying, with a quote.
inline std::shared_ptr<RecordingManager> AShare(int32_t vtype = 1) {
    auto m = std::make_shared<RecordingManager>();
    trade::OrderFormData& d = m->data;
    d.code = "000100";
    d.stype_h = 1;
    d.vtype = vtype;
    d.priceTypeNames = {"限价委托",         "对方最优价格", "本方最优价格",
                        "即时成交剩余撤销", "五档即成剩撤", "全额成交或撤销"};
    d.tradingUnit = "100";
    d.maxQuantity = "1250";
    d.purchasingPower = "13000.00";
    d.summary = {{"涨停", "11.00"}, {"跌停", "9.00"}, {"涨幅", "-1.20"}};
    d.name = "样本科技";
    d.presentPrice = "10.00";
    d.gddmChoice = "深圳A股 0001234";
    d.gddm = "0001234";
    d.gddmChoices = {"深圳A股 0001234", "深圳A股 0005678"};
    return m;
}

class OrderFormTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_form = std::make_shared<trade::OrderForm>(&m_locator);
        m_form->setHost({[this] { ++m_searches; },
                         [this](int id, const std::string& title, const std::string& page) {
                             m_switches.push_back(std::to_string(id) + " " + title + " " + page);
                         }});
        ui::ViewController::SetRootViewController(m_driver, m_form);
        m_driver.RunTurn();
    }
    void TearDown() override {
        m_form->cleandata();
        ScreenTest::TearDown();
    }
    // Hands the form a manager and applies its profile, with the first quote
    // and capacity answers.
    RecordingManager& Use(std::shared_ptr<RecordingManager> manager, bool answered = true) {
        m_manager = std::move(manager);
        m_form->setManager(m_manager);
        m_form->initData();
        m_form->setNotification();
        if (answered) {
            platform::NotificationCenter::Default().Post("Manager_ShuaXin");
            platform::NotificationCenter::Default().Post("Manager_GotData");
        }
        m_driver.RunTurn();
        return *m_manager;
    }
    static std::string F(const std::string& text) { return shell::DisplayText(text); }
    void ChoosePriceType(int entry) {
        m_form->XjBtnClick();
        ui::ActionSheet& sheet = *m_form->priceTypeSheet();
        m_form->actionSheetClickedButtonAtIndex(sheet, sheet.firstOtherButtonIndex() + entry);
        sheet.dismissWithClickedButtonIndex(sheet.cancelButtonIndex(), false);
        m_driver.RunTurn();
    }
    static int CountTag(ui::View& root, int tag) {
        int n = root.tag() == tag ? 1 : 0;
        for (const auto& sub : root.subviews()) n += CountTag(*sub, tag);
        return n;
    }

    std::shared_ptr<trade::OrderForm> m_form;
    std::shared_ptr<RecordingManager> m_manager;
    int m_searches = 0;
    std::vector<std::string> m_switches;
};

}  // namespace orderformtest
