#include "order_placement_sender.h"

#include "ix_common.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "trade_account_registry.h"

namespace trade::order {

std::shared_ptr<OrderPlacementSender> OrderPlacementSender::Create(TradeAccountRegistry& registry,
                                                                   SessionMgrProtocol& sessions) {
    return std::make_shared<OrderPlacementSender>(registry, sessions);
}

std::string OrderPlacementSender::RequestText(int32_t sessionId, const OrderTicket& ticket) const {
    const RequestFields fields = OrderFields(ticket);
    if (fields.empty()) return {};
    std::shared_ptr<IXCommon> request = m_registry.Create5XCommon(sessionId);
    if (!request) return {};
    for (const auto& [id, value] : fields) request->SetItemValue2(id, value, false);
    request->AddEOL();
    request->SetEOR();
    return request->GetMobIXStr().value_or("");
}

OrderPlacementSender::SendResult OrderPlacementSender::Send(int32_t sessionId,
                                                            const OrderTicket& ticket, Done done) {
    if (busy()) return SendResult::kBusy;
    const std::string text = RequestText(sessionId, ticket);
    if (text.empty()) return SendResult::kNoRequest;
    const int64_t sequence = ++m_sequence;
    auto self = std::static_pointer_cast<OrderPlacementSender>(shared_from_this());
    auto cb = std::make_shared<const SessionCallParam>(
        self, platform::Operation2(&OrderPlacementSender::OnAnswer, "OnGetResult"),
        platform::Value(sequence));
    // Marked busy before the call: an answer delivered inside it still
    // finds its order.
    m_job = sequence;
    m_done = std::move(done);
    if (m_sessions.TCJYCall5xHCheck(OrderFunction(ticket.market), text, sessionId, cb) == 0) {
        m_job = 0;
        Done report = std::move(m_done);
        m_done = nullptr;
        if (report) report(UnsentOrder());
        return SendResult::kUnsent;
    }
    return SendResult::kSent;
}

void OrderPlacementSender::OnAnswer(const platform::Value& answer, const platform::Value& param) {
    if (param.IntegerValue() == m_job) m_job = 0;
    if (param.IntegerValue() != m_sequence) return;  // an answer to an order already replaced
    Done report = std::move(m_done);
    m_done = nullptr;
    if (report) report(ReadOrderAnswer(answer));
}

}  // namespace trade::order
