#include "order_placement_flow.h"

#include "frame_theme.h"
#include "order_form_text.h"
#include "runloop/run_loop.h"
#include "trade_account_registry.h"
#include "ui/root_host.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

namespace order_placement_flow_detail {

constexpr int64_t kOverlayMillis = 30'000;

order::OrderTicket Ticket(const OrderFormData& d, order::OrderMarket market,
                          const std::string& flag, const std::string& price,
                          const std::string& orderClass) {
    order::OrderTicket t;
    t.market = market;
    t.flag = flag;
    t.price = price;
    t.orderClass = orderClass;
    t.quantity = d.quantityToSend;
    t.code = d.code;
    t.priceWT = d.priceWT;
    t.nZHLB = d.nZHLB;
    t.gddm = d.gddm;
    return t;
}

}  // namespace order_placement_flow_detail
using namespace order_placement_flow_detail;
using orderform::F;

OrderPlacementFlow::OrderPlacementFlow(TradeAccountRegistry& registry, SessionMgrProtocol& sessions,
                                       core::ZAVCoreSDKDelegate* locator)
    : m_registry(registry),
      m_locator(locator),
      m_sender(order::OrderPlacementSender::Create(registry, sessions)) {}

OrderPlacementFlow::~OrderPlacementFlow() {
    *m_alive = false;
    HideOverlay();
}

void OrderPlacementFlow::ShowOverlay() {
    HideOverlay();
    ui::RootHost* host = ui::RootHost::KeyHost();
    if (host == nullptr || host->rootView() == nullptr) return;
    m_overlay = std::make_shared<ui::ProgressOverlay>();
    m_overlay->setLabelText(F("下单中"));
    m_overlay->setDetailsText(F("如果长时间未收到反馈,请前往撤单查询是否下单成功"));
    m_overlay->setMargin(10);
    m_overlay->setRemoveFromSuperViewOnHide(true);
    m_overlay->ShowInView(*host->rootView());
}

void OrderPlacementFlow::HideOverlay() {
    if (m_overlay) m_overlay->Hide(0);
    m_overlay.reset();
}

void OrderPlacementFlow::Send(order::OrderTicket ticket) {
    // A double tap: the first order still waits for its answer.
    if (m_sender->busy()) return;
    ShowOverlay();
    const order::OrderMarket market = ticket.market;
    const std::string code = ticket.code;
    std::weak_ptr<bool> alive = m_alive;
    const auto result = m_sender->Send(
        sessionId, ticket, [this, alive, market, code](const order::OrderOutcome& outcome) {
            if (alive.lock()) Finished(outcome, market, code);
        });
    if (result == order::OrderPlacementSender::SendResult::kNoRequest) {
        Finished(order::UnsentOrder(), market, code);
        return;
    }
    if (result != order::OrderPlacementSender::SendResult::kSent) return;
    // Without an answer the overlay goes after its time and the next order
    // may be sent; a late answer is still shown.
    std::weak_ptr<order::OrderPlacementSender> sender = m_sender;
    platform::RunLoop::Main().PostDelayed(
        kOverlayMillis,
        [this, alive, sender] {
            if (!alive.lock()) return;
            if (auto s = sender.lock(); s && s->busy()) {
                s->StopWaiting();
                HideOverlay();
            }
        },
        m_alive.get());
}

void OrderPlacementFlow::SendAShare(const OrderFormData& d, const std::string& flag,
                                    const std::string& price, const std::string& orderClass) {
    Send(Ticket(d, order::OrderMarket::kAShare, flag, price, orderClass));
}

void OrderPlacementFlow::SendHongKong(const OrderFormData& d, const std::string& flag,
                                      const std::string& price) {
    Send(Ticket(d, order::OrderMarket::kHongKong, flag, price, ""));
}

void OrderPlacementFlow::SendBond(const OrderFormData& d, const std::string& flag,
                                  const std::string& price, const std::string& orderClass) {
    if (m_sender->busy()) return;
    std::optional<int32_t> bondFlag;
    if (const ScStrucInfo* market = m_registry.GetScStructInfo(d.code, d.exchangeNameCode))
        bondFlag = market->ngzbz;
    const ClientInfoRef client = m_registry.GetClientInfo(sessionId);
    if (client && order::BrokerRefusesBond(client->qsid, bondFlag)) {
        AgreementLimit(order::kBondRefusal);
        return;
    }
    const std::optional<std::string> quantity =
        order::SentQuantity(order::OrderMarket::kBond, d.quantityToSend, d.exchangeNameCode,
                            scaleShanghai, scaleShenzhen);
    if (!quantity) {
        AgreementLimit("委托数量须为整数!");
        return;
    }
    order::OrderTicket ticket = Ticket(d, order::OrderMarket::kBond, flag, price, orderClass);
    ticket.quantity = *quantity;
    Send(ticket);
}

void OrderPlacementFlow::ShowRising(const std::string& message, const char* image) {
    ui::ImagePtr icon =
        m_locator != nullptr ? m_locator->GetZavSkinImg2("ZavJyPlugin_Resource", image) : nullptr;
    m_rising = quotes::ZavRisingView::WithMessage(F("确认"), "", message, icon);
    const char* group = "GGFlaTrdMsgBox";
    m_rising->bgColor = shell::SchemeColor(group, "BackColor");
    m_rising->subbgColor = shell::SchemeColor(group, "BackColor3");
    m_rising->SureColor = shell::SchemeColor(group, "TxtColor");
    m_rising->lineColor = shell::SchemeColor(group, "DivideColor");
    m_rising->textColor = shell::SchemeColor(group, "TxtColor");
    m_rising->ClickColor = shell::SchemeColor(group, "BackColor3_sel");
    m_rising->ZavRisingShow();
}

void OrderPlacementFlow::ShowAlert(const std::string& title, const std::string& message) {
    m_result = quotes::ZavAlertView::WithSingle(F(title), F("确定"), message);
    m_result->ZavAlertShow();
}

void OrderPlacementFlow::AgreementLimit(const std::string& message) {
    HideOverlay();
    if (qtype_h != 0) {
        ShowRising(F(message), "succeedHook_type2");
    } else {
        ShowAlert("通知", F(message));
    }
}

void OrderPlacementFlow::Finished(const order::OrderOutcome& outcome, order::OrderMarket market,
                                  const std::string& code) {
    HideOverlay();
    const std::string message = F(outcome.message);
    if (!outcome.succeeded) {
        if (qtype_h != 0) {
            ShowRising(message, "failHook_type2");
        } else {
            ShowAlert(outcome.title, message);
        }
        return;
    }
    if (qtype_h != 0) {
        ShowRising(message, "succeedHook_type2");
    } else {
        if (AgreementSucceed) AgreementSucceed();
        ShowAlert(outcome.title, message);
    }
    (void)code;
    if (market != order::OrderMarket::kHongKong && rerunPreparation) rerunPreparation();
}

void OrderPlacementFlow::ShowRiskPrompt(OrderFormData& d) {
    const order::ArrivalPrompt arrival = order::RiskPromptOnArrival(d.riskInfo);
    d.fxAlertInfo = arrival.fxAlertInfo;
    if (!arrival.prompt) return;
    const order::RiskPrompt& p = *arrival.prompt;
    std::vector<std::string> others;
    for (size_t i = 1; i < p.buttons.size(); ++i) others.push_back(F(p.buttons[i]));
    m_risk = std::make_shared<ui::AlertView>(F(p.title), F(p.message), nullptr,
                                             F(p.buttons.front()), others);
    m_risk->setTag(p.tag);
    m_risk->show();
}

}  // namespace trade
