#include "order_shots.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "buy_sell_screen.h"
#include "clock/clock.h"
#include "order_form.h"
#include "order_manager_adapter.h"
#include "order_placement_flow.h"
#include "runloop/run_loop.h"
#include "stock_order_manager.h"
#include "ui/button.h"
#include "trade_account_registry.h"
#include "zav_alert_view.h"

namespace client {
namespace {

// How long the run waits for the quote and for the order's answer.
constexpr int64_t kOrderWaitMillis = 10000;

// The form manager of the last order placed: its flow shows the result,
// also once the screen has gone on to a new manager.
std::weak_ptr<trade::StockOrderFormManager> g_placing;

bool WaitFor(const std::function<bool()>& done) {
    platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + kOrderWaitMillis);
    return done();
}

// The order screen with a share, when an account of normal trading is
// logged in.
trade::ZavAStockMRMCViewController_V2* OrderScreen(ui::ViewController& screen) {
    auto* order = dynamic_cast<trade::ZavAStockMRMCViewController_V2*>(&screen);
    if (order == nullptr || !order->manager() || order->manager()->code.empty()) return nullptr;
    if (!trade::TradeAccountRegistry::Shared().GetActiveClientInfo(0)) return nullptr;
    return order;
}

}  // namespace

void WaitForOrderBook(ui::ViewController& screen) {
    trade::ZavAStockMRMCViewController_V2* order = OrderScreen(screen);
    if (order == nullptr) return;
    const std::shared_ptr<trade::ZavAStockManager> manager = order->manager();
    WaitFor([&manager] {
        return manager->futuresTradeData[0]->sellContractPrice > 0 &&
               !manager->labelMaxNum.empty() && manager->labelMaxNum != "0";
    });
}

void AskToBuyAtTheAsk(ui::ViewController& screen) {
    WaitForOrderBook(screen);
    trade::ZavAStockMRMCViewController_V2* order = OrderScreen(screen);
    if (order == nullptr || order->zavMRMCControlViewController() == nullptr) return;
    // The best ask is the last row of the asks.
    order->zavPKViewController()->tapRow({0, 4});
    trade::OrderForm& form = *order->zavMRMCControlViewController();
    form.quantityField()->setText("100");
    form.BuyBtnClick();
}

void BuyAtTheAsk(ui::ViewController& screen) {
    AskToBuyAtTheAsk(screen);
    trade::ZavAStockMRMCViewController_V2* order = OrderScreen(screen);
    if (order == nullptr) return;
    trade::OrderForm& form = *order->zavMRMCControlViewController();
    if (form.confirmation() == nullptr) return;
    // An accepted order empties the screen onto a new manager: the one
    // placing it is held here.
    const std::shared_ptr<trade::StockOrderFormManager> placing = order->formManager();
    g_placing = placing;
    // The confirmation's own button, as the user presses it once the card
    // is laid out: it confirms and closes the card.
    form.confirmation()->layoutIfNeeded();
    if (ui::Button* sure = form.confirmation()->sureBtn)
        sure->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    else
        form.ZavAlertSureBtnClick();
    trade::OrderPlacementFlow* flow = placing->flow();
    if (flow == nullptr || !WaitFor([flow] { return flow->resultAlert() != nullptr; })) {
        std::fprintf(stderr, "client: no result of the order within %lld ms\n",
                     static_cast<long long>(kOrderWaitMillis));
        return;
    }
    std::printf("client: order result: %s %s\n", flow->resultAlert()->TitleMessage.c_str(),
                flow->resultAlert()->detailmeassage.c_str());
    std::fflush(stdout);
}

void CloseOrderAlerts(ui::ViewController& screen) {
    auto* order = dynamic_cast<trade::ZavAStockMRMCViewController_V2*>(&screen);
    if (order == nullptr) return;
    if (trade::OrderForm* form = order->zavMRMCControlViewController()) {
        if (form->confirmation() != nullptr) form->confirmation()->ZavAlertHide();
        if (form->notice() != nullptr) form->notice()->ZavAlertHide();
    }
    if (auto placing = g_placing.lock();
        placing && placing->flow() && placing->flow()->resultAlert())
        placing->flow()->resultAlert()->ZavAlertHide();
    g_placing.reset();
}

}  // namespace client
