// Sends a confirmed order on the trade account's session and reads its
// answer.
//
// One order is outstanding at a time: a second confirmation while the
// first waits for its answer (a double tap) sends nothing. The request goes
// out at once, never on a later timer pass. A request that the session
// bridge refuses to send ends at once as a failure, so the user always
// hears how the order went.
#pragma once

#include <functional>
#include <memory>

#include "object/object.h"
#include "order_placement.h"
#include "value/value.h"

class SessionMgrProtocol;

namespace trade {
class TradeAccountRegistry;
}

namespace trade::order {

class OrderPlacementSender : public platform::Object {
public:
    using Done = std::function<void(const OrderOutcome&)>;

    static std::shared_ptr<OrderPlacementSender> Create(TradeAccountRegistry& registry,
                                                        SessionMgrProtocol& sessions);
    OrderPlacementSender(TradeAccountRegistry& registry, SessionMgrProtocol& sessions)
        : m_registry(registry), m_sessions(sessions) {}

    enum class SendResult {
        kSent,
        kBusy,       // an order waits for its answer: nothing sent
        kNoRequest,  // no registered account on the session, or no market: nothing sent
        kUnsent,     // the bridge refused it: done was called with the failure
    };
    // Builds the request of the ticket on the session's common fields and
    // sends it; done hears the outcome once.
    SendResult Send(int32_t sessionId, const OrderTicket& ticket, Done done);
    bool busy() const { return m_job != 0; }
    // Stops waiting (the in-progress overlay's time ran out); a later answer
    // is still reported.
    void StopWaiting() { m_job = 0; }

    // The bridge's answer.
    void OnAnswer(const platform::Value& answer, const platform::Value& param);

    // The request text of the ticket on the session's common fields, as it
    // goes on the wire; empty when it cannot be built.
    std::string RequestText(int32_t sessionId, const OrderTicket& ticket) const;

private:
    TradeAccountRegistry& m_registry;
    SessionMgrProtocol& m_sessions;
    int64_t m_job = 0;
    int64_t m_sequence = 0;
    Done m_done;
};

}  // namespace trade::order
