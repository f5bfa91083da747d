// The order form's view of the order data manager of the buy/sell screen:
// before the form reads the manager's values (on each of its notices) the
// adapter copies them into the form's data, and before it asks the
// manager for something it hands back what the user chose (price, price
// type, quantity, shareholder account). Confirmed orders go through the
// placement flow on the account's trade session.
#pragma once

#include <functional>
#include <memory>

#include "notify/notification_center.h"
#include "order_form_manager.h"
#include "order_placement_flow.h"

namespace trade {

class ZavAStockManager;

class StockOrderFormManager : public OrderFormManager {
public:
    // Observes the manager's notices from now on, ahead of any view that
    // starts observing later.
    StockOrderFormManager(std::shared_ptr<ZavAStockManager> manager, TradeAccountRegistry& registry,
                          SessionMgrProtocol* sessions, core::ZAVCoreSDKDelegate* locator);
    ~StockOrderFormManager() override;

    // Copies the manager's values into the form's data.
    void Pull();
    // Hands the user's choices back to the manager.
    void Push();

    void SetTimerStart(bool start) override;
    void ChoicesChanged() override { Push(); }
    void GetMRMCFlag() override;
    void SendAgreementAG() override;
    void SendAgreementGGT() override;
    void SendAgreementZQ() override;
    std::string GetMinMRChangePrice(const std::string& price) override;
    void SendAgreementData(const std::string& code, const std::string& flag) override;
    void SendOrder(const std::string& flag, const std::string& price,
                   const std::string& orderClass) override;
    void SendOrderGGT(const std::string& flag, const std::string& price) override;
    void SendOrderZQ(const std::string& flag, const std::string& price,
                     const std::string& orderClass) override;

    const std::shared_ptr<ZavAStockManager>& manager() const { return m_manager; }
    // Null when there is no session bridge.
    OrderPlacementFlow* flow() const { return m_flow.get(); }
    // Runs after a successful order.
    std::function<void()> AgreementSucceed;

private:
    // The placement flow on the manager's current account.
    bool PrepareFlow();

    std::shared_ptr<ZavAStockManager> m_manager;
    std::unique_ptr<OrderPlacementFlow> m_flow;
    platform::Observation m_quotes;
    platform::Observation m_data;
};

}  // namespace trade
