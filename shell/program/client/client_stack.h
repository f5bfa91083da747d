// The client program's session stack and its server configuration: the
// session layer's application core, its facade and the session bridge the
// core object keeps; and the engine's server list written into the
// installed configuration for the server of the command line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "appcore.h"
#include "session_app_core.h"
#include "session_mgr.h"
#include "session_mgr_bridge.h"

namespace client {

class SessionStack {
public:
    SessionStack() = default;
    // Stops the deliveries (when the program has not yet), quits the quote
    // session and the one-account sessions and stops the application core.
    ~SessionStack();
    SessionStack(const SessionStack&) = delete;
    SessionStack& operator=(const SessionStack&) = delete;

    std::shared_ptr<SessionMgrBridge> bridge() const { return m_bridge; }
    // The first step of the program's teardown, before its screens and
    // services go: no answer, connection event or push is delivered from
    // now on, and the pending requests' records (with the screens they
    // hold) are dropped unanswered.
    void StopDeliveries() { m_bridge->StopDeliveries(); }

private:
    CAppCore m_core;
    zav::mobile::AppCoreLink m_link{&m_core};
    SessionMgr m_mgr{&m_link};
    std::shared_ptr<SessionMgrBridge> m_bridge = SessionMgrBridge::Create(&m_mgr);
};

// The engine's server list for one server: the quote clusters the bridge
// opens (100, and 200 of the one-account services) on host:port, root
// certificates from certs/ of the engine's work folder.
// With a trade port, the trade cluster of the pack's trade sites ("2") goes
// to tradeHost:tradePort as well.
std::string ServerList(const std::string& host, uint16_t port, const std::string& tradeHost = "",
                       uint16_t tradePort = 0);

// Writes the server list into home/syscfg/roved.xml of the installed
// configuration and copies the trusted root certificate (when one is
// given) into home/certs/. False with *error saying why.
bool PointAtServer(const std::string& home, const std::string& host, uint16_t port,
                   const std::string& trustFile, std::string* error,
                   const std::string& tradeHost = "", uint16_t tradePort = 0);

}  // namespace client
