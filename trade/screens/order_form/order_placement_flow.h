// Placing a confirmed order on behalf of the order data manager: the
// in-progress overlay, the broker's refusal of bond orders, the request
// (function 202 or 1450) sent at once on the account's trade session, the
// result with its order number, the owner's success hook and the refresh
// of the manager's preparation after a success; and the risk prompt shown
// when a security's risk information arrives.
//
// The overlay hides itself after 30 seconds when no answer came; the order
// list then tells whether the order was taken. Until the answer (or that
// limit) a second order is not sent.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "order_form_manager.h"
#include "order_placement_sender.h"
#include "ui/alert_view.h"
#include "ui/status_banner.h"
#include "zav_alert_view.h"
#include "zav_rising_view.h"

class SessionMgrProtocol;

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class TradeAccountRegistry;

class OrderPlacementFlow {
public:
    OrderPlacementFlow(TradeAccountRegistry& registry, SessionMgrProtocol& sessions,
                       core::ZAVCoreSDKDelegate* locator);
    ~OrderPlacementFlow();

    // The trade session of the account the orders are for.
    int32_t sessionId = -1;
    // Quick mode (not 0): results in the rising panel, no success hook.
    int32_t qtype_h = 0;
    // Bond quantities counted in tens on the Shanghai or Shenzhen exchange.
    int32_t scaleShanghai = 0;
    int32_t scaleShenzhen = 0;
    // The owner's success hook, and the manager's preparation run again
    // after a successful order other than Hong Kong.
    std::function<void()> AgreementSucceed;
    std::function<void()> rerunPreparation;

    void SendAShare(const OrderFormData& d, const std::string& flag, const std::string& price,
                    const std::string& orderClass);
    void SendHongKong(const OrderFormData& d, const std::string& flag, const std::string& price);
    void SendBond(const OrderFormData& d, const std::string& flag, const std::string& price,
                  const std::string& orderClass);
    // Shows a refusal.
    void AgreementLimit(const std::string& message);
    // The risk prompt of newly arrived risk information; keeps its text in
    // the manager's data.
    void ShowRiskPrompt(OrderFormData& d);

    // What is showing, for the host and tests.
    ui::ProgressOverlay* overlay() const { return m_overlay.get(); }
    quotes::ZavAlertView* resultAlert() const { return m_result.get(); }
    quotes::ZavRisingView* risingPanel() const { return m_rising.get(); }
    ui::AlertView* riskPrompt() const { return m_risk.get(); }
    bool busy() const { return m_sender->busy(); }

private:
    void Send(order::OrderTicket ticket);
    void ShowOverlay();
    void HideOverlay();
    void Finished(const order::OrderOutcome& outcome, order::OrderMarket market,
                  const std::string& code);
    void ShowRising(const std::string& message, const char* image);
    void ShowAlert(const std::string& title, const std::string& message);

    TradeAccountRegistry& m_registry;
    core::ZAVCoreSDKDelegate* m_locator;
    std::shared_ptr<order::OrderPlacementSender> m_sender;
    std::shared_ptr<ui::ProgressOverlay> m_overlay;
    std::shared_ptr<quotes::ZavAlertView> m_result;
    std::shared_ptr<quotes::ZavRisingView> m_rising;
    std::shared_ptr<ui::AlertView> m_risk;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace trade
