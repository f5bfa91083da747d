// Milestone helpers of the quote screens: an exchange time of a
// trading day and the shell's service locator over the real session bridge.
#pragma once

#include <cstdint>

#include "loopback/exchange_time.h"
#include "zav_service_locator.h"

namespace milestone {

// 2026-03-10 at the exchange time given (UTC+8, where the loopback
// market keeps its time, whatever the machine's zone).
inline int64_t ExchangeWall(int hour, int minute, int second) {
    return loopback::ExchangeWallMillis(20260310, uint32_t(hour * 3600 + minute * 60 + second));
}

// The shell's locator whose session bridge is the real one.
class BridgeLocator : public shell::ZavServiceLocator {
public:
    BridgeLocator(core::ZavCore& core, shell::ControllerCustomSetting& settings,
                  SessionMgrProtocol& bridge)
        : shell::ZavServiceLocator(core, settings), m_bridge(bridge) {}
    SessionMgrProtocol* GetSessionMgr() override { return &m_bridge; }

private:
    SessionMgrProtocol& m_bridge;
};

}  // namespace milestone
