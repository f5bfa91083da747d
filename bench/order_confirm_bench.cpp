// From the tap on the order confirmation's confirm button to the order
// request on the wire, on the main thread: the form hands the order to its
// manager, the placement puts up its overlay, builds the request on the
// account's common fields and gives it to the session bridge (the fake
// session manager, which only records it, so the time is the client's
// alone). Goal: at most 2 ms per order. The answer that frees the next
// order and the next confirmation are made outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "fake_session_mgr.h"
#include "files/folders.h"
#include "order_form.h"
#include "order_placement_flow.h"
#include "session_call_param.h"
#include "trade_account_registry.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_util.h"
#include "screen_rig.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

const char kCatalogue[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root><Classification><ITEM QsTag="Sample" QsId="88" QsJc="SMP" QsBs="S88" PtjySite="pt">
 <LoginMode><ITEM AccountType="8" HostType="0"/></LoginMode></ITEM></Classification></Root>)";

// The manager's order operations, handed to the placement.
class BenchManager : public trade::OrderFormManager {
public:
    trade::OrderPlacementFlow* flow = nullptr;
    void SendOrder(const std::string& flag, const std::string& price,
                   const std::string& orderClass) override {
        flow->SendAShare(data, flag, price, orderClass);
    }
    void SendOrderGGT(const std::string& flag, const std::string& price) override {
        flow->SendHongKong(data, flag, price);
    }
    void SendOrderZQ(const std::string& flag, const std::string& price,
                     const std::string& orderClass) override {
        flow->SendBond(data, flag, price, orderClass);
    }
};

class OrderConfirmBench {
public:
    OrderConfirmBench() {
        m_rig.core.InitAfterCfg();

        m_registry.SetSessionMgr(m_rig.fake.get());
        m_registry.LoadTradeXMLText(kCatalogue);
        auto cb = std::make_shared<const SessionCallParam>(nullptr, platform::Operation1());
        auto info = trade::ZavDI50ClientInfo::Create();
        info->sessionid = int32_t(m_rig.fake->TCJYConnectSession(cb, "pt"));
        info->qsid = 88;
        info->inputsave.account = "1001";
        info->inputsave.setPassword("pw");
        m_registry.AddClient(*info);
        m_flow =
            std::make_unique<trade::OrderPlacementFlow>(m_registry, *m_rig.fake, &m_rig.locator);
        m_flow->sessionId = info->sessionid;

        m_manager = std::make_shared<BenchManager>();
        m_manager->flow = m_flow.get();
        trade::OrderFormData& d = m_manager->data;
        d.code = "600100";
        d.priceTypeNames = {"限价委托", "五档即成剩撤", "五档即成转限价"};
        d.exchangeNameCode = 1;
        d.tradingUnit = "100";
        d.maxQuantity = "1000";
        d.presentPrice = "10.00";
        d.summary = {{"涨停", "11.00"}, {"跌停", "9.00"}};
        d.gddm = "A123";
        d.gddmChoice = "上海A股 A123";
        m_form = std::make_shared<trade::OrderForm>(&m_rig.locator);
        ui::ViewController::SetRootViewController(m_rig.driver, m_form);
        m_rig.driver.RunTurn();
        m_form->setManager(m_manager);
        m_form->initData();
        m_form->setNotification();
        platform::NotificationCenter::Default().Post("Manager_ShuaXin");
        platform::NotificationCenter::Default().Post("Manager_GotData");
        m_form->quantityField()->setText("100");
        m_rig.driver.RunTurn();
    }
    ~OrderConfirmBench() {
        m_form->cleandata();
        m_flow.reset();
        ui::ViewController::ClearRootViewController(m_rig.driver);
        m_rig.driver.RunTurn();
    }
    // The confirmation of the next order, and the last order's answer.
    void Prepare() {
        for (uint32_t job : m_rig.fake->Pending())
            m_rig.fake->Answer(
                job, platform::Dictionary{{"ERR_CODE", 0},
                                          {"KEY_DATA", "0|1|\r\nF146|wtbh|0|\r\nW1|\r\n"}});
        if (auto* result = m_flow->resultAlert()) result->ZavAlertHide();
        m_rig.driver.AdvanceClock(1000);
        m_rig.driver.RunTurn();
        m_form->BuyBtnClick();
    }
    // The confirm button's tap; answers the calls recorded so far.
    size_t Confirm() {
        m_form->ZavAlertSureBtnClick();
        return m_rig.fake->Calls().size();
    }
    bool Sent() const {
        return !m_rig.fake->Calls().empty() && m_rig.fake->Calls().back().op == "Call5xHCheck";
    }

private:
    bench_pack::ScreenRig m_rig{"order-confirm-bench"};
    trade::TradeAccountRegistry m_registry;
    std::unique_ptr<trade::OrderPlacementFlow> m_flow;
    std::shared_ptr<BenchManager> m_manager;
    std::shared_ptr<trade::OrderForm> m_form;
};

void BM_OrderConfirmToWire(benchmark::State& state) {
    OrderConfirmBench bench;
    size_t sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Prepare();
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench.Confirm());
        state.PauseTiming();
        sent += bench.Sent() ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["sent_per_tap"] = double(sent) / double(state.iterations());
}
BENCHMARK(BM_OrderConfirmToWire)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
