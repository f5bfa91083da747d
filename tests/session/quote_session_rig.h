// A fixture for tests of a quote session on the real engine against the
// loopback server: the server's INET side in a scratch folder (with the
// services a test adds), the engine session manager started on it, and the
// session "HQSession" bound to a collector; time on the test clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "clock/clock.h"
#include "loopback/inet.h"
#include "session_fixture.h"
#include "session_loopback_support.h"
#include "temp_folder.h"
#include "zavsession.h"
#include "zavssmanager.h"

namespace loopsession {

class QuoteSessionRig : public ::testing::Test {
protected:
    // Starts the server (after addServices has added the test's services,
    // given the server and its data folder), the engine and the session.
    void StartRig(const std::function<void(loopback::InetServer&, const std::filesystem::path&)>&
                      addServices = {}) {
        loopback::InetConfig config;
        config.data_folder = m_dir / "srv";
        m_server = std::make_unique<loopback::InetServer>(config);
        if (addServices) addServices(*m_server, config.data_folder);
        ASSERT_TRUE(m_server->Start());
        m_core.m_strHome = m_dir.Path() + "/";
        m_manager = std::make_unique<GatedManager>(&m_core);
        ASSERT_EQ(0u, m_manager->StartEngine(EngineXml(m_server->port()).c_str()));
        m_pSession = static_cast<CZAVSession*>(m_manager->CreateSession("HQSession"));
        ASSERT_NE(nullptr, m_pSession);
        m_collector.Bind(m_pSession);
    }
    // Shuts the manager down (the session with it), then stops the server.
    void StopRig() {
        m_collector.Unbind();
        if (m_manager) {
            m_manager->Shutdown();
            m_manager.reset();
        }
        if (m_server) m_server->Stop();
    }

    clib::ManualClock m_clock;
    clib::ScopedClock m_scoped{&m_clock};
    TempFolder m_dir;
    std::unique_ptr<loopback::InetServer> m_server;
    fake::AppCore m_core;
    std::unique_ptr<GatedManager> m_manager;
    Collector m_collector;
    CZAVSession* m_pSession = nullptr;
};

}  // namespace loopsession
