// How an overview tile sends its quote request and takes the answer back:
// a receiver object the session bridge holds until the answer arrives (the
// tile itself may go first: the receiver then forgets it), and a gate that
// keeps a tile from sending a second request of its kind while one is still
// under way. A request that neither answers nor fails within the gate's
// limit no longer holds the gate, so a lost answer never stops a tile.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "clock/clock.h"
#include "object/object.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "value/value.h"

namespace quotes {

class TileReceiver : public platform::Object {
public:
    using Handler =
        std::function<void(const platform::Value& answer, const platform::Value& param)>;
    explicit TileReceiver(Handler handler) : m_handler(std::move(handler)) {}
    void OnRecive(const platform::Value& answer, const platform::Value& param) {
        if (m_handler) m_handler(answer, param);
    }
    void Forget() { m_handler = nullptr; }

private:
    Handler m_handler;
};

class RequestGate {
public:
    // After this long a request no longer counts as under way.
    static constexpr int64_t kLimitMillis = 30000;

    bool Busy() const {
        return m_sentAt >= 0 && clib::ClockMonotonicMillis() - m_sentAt < kLimitMillis;
    }
    void Sent() { m_sentAt = clib::ClockMonotonicMillis(); }
    void Done() { m_sentAt = -1; }

private:
    int64_t m_sentAt = -1;
};

// Sends a redirect job through the gate: nothing when one is under way or
// there is no bridge; the gate opens again on the answer (whatever it
// holds) or at once when the bridge refuses the request. `selector` names
// the answer operation in the bridge's logs.
inline bool SendTileJob(SessionMgrProtocol* session, RequestGate& gate,
                        const std::shared_ptr<TileReceiver>& receiver, const char* selector,
                        uint32_t job, uint32_t target, const platform::Data& record,
                        int sessionType, const platform::Value& param = platform::Value()) {
    if (session == nullptr || gate.Busy()) return false;
    auto cb = std::make_shared<SessionCallParam>(
        receiver, platform::Operation2(&TileReceiver::OnRecive, selector), param);
    gate.Sent();
    if (session->CallRedirectJob(job, target, 0, record, sessionType, cb) <= 0) {
        gate.Done();
        return false;
    }
    return true;
}

}  // namespace quotes
