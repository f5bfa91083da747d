// Milestone helpers of the quote screens: a local wall-clock time of a
// trading day and the shell's service locator over the real session bridge.
#pragma once

#include <ctime>

#include "zav_service_locator.h"

namespace milestone {

// 2026-03-10 at the local time given.
inline int64_t LocalWall(int hour, int minute, int second) {
    tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 10;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return int64_t(mktime(&t)) * 1000;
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
