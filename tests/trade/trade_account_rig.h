// The loopback server's simulated brokerage account over the real session
// stack, with the classic trade data object on its session: for the trade
// milestones of the data side and of the screens.
#pragma once

#include <gtest/gtest.h>
#include <time.h>

#include <functional>
#include <map>
#include <memory>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "loopback/trade_sim.h"
#include "real_core.h"
#include "scoped_time_zone.h"
#include "trade_data_object.h"
#include "wait_until.h"

namespace tradetest {

// 2026-12-15 10:00 in UTC+8: the market trades.
inline int64_t TradingMorningWall() {
    struct tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 2;
    return static_cast<int64_t>(timegm(&t)) * 1000;
}

// Keeps the table of each answer under the function it answers.
class Requester : public trade::asyncrecv {
public:
    explicit Requester(trade::EGetData* pData) : m_pData(pData) {}
    void OnAnswer(const platform::Value& answer, const platform::Value& param) {
        m_pData->ProcessResultDict(int32_t(param.IntegerValue()), answer, this);
    }
    bool OnReceiveData(int32_t nReqIndex, trade::ParseRecv& parser) override {
        tables[nReqIndex] = parser;
        return true;
    }
    std::map<int32_t, trade::ParseRecv> tables;

private:
    trade::EGetData* m_pData;
};

class TradeAccountRig : public ::testing::Test {
protected:
    TradeAccountRig()
        : m_clock(TradingMorningWall()),
          m_scoped(&m_clock),
          m_model(7),
          m_core("<Security AllowUnsignedServer=\"YES\"/>", "nocerts/") {}

    void SetUp() override {
        loopback::TradeSimConfig config;
        config.data_folder = m_core.dir.Path() + "/srv5x";
        m_sim = std::make_unique<loopback::TradeSim>(config, m_model);
        ASSERT_TRUE(m_sim->Load());
        m_sim->Register(*m_core.server5x);
        ASSERT_TRUE(m_core.StartServer());
        ASSERT_TRUE(m_bridge->Init("3.07"));
        ASSERT_TRUE(m_bridge->ConnectSession(3, bridgetest::ConnectionTo(m_connection), "102"));
        ASSERT_TRUE(Wait([&] { return !m_connection->connections.empty(); }));
        ASSERT_TRUE(m_connection->connections[0].IsNull());
        m_data = std::make_shared<trade::EGetData>(m_bridge.get());
        m_requester = std::make_shared<Requester>(m_data.get());
    }
    void TearDown() override {
        m_bridge->JYQuit(3);
        platform::RunLoop::Main().RunDue();
    }

    // The main run loop takes the answers; the clock seam stands still, so
    // the bound is real time.
    virtual bool Wait(const std::function<bool()>& done) {
        return testsupport::WaitUntil([&] {
            platform::RunLoop::Main().RunDue();
            return done();
        });
    }
    // One request and its table.
    const trade::ParseRecv& Call(uint32_t function, const trade::TradeFields& fields = {}) {
        m_requester->tables.erase(int32_t(function));
        EXPECT_NE(0, m_data->sendJyReq(platform::Value(int64_t(function)), function, m_requester,
                                       platform::Operation2(&Requester::OnAnswer), fields));
        EXPECT_TRUE(Wait([&] { return m_requester->tables.count(int32_t(function)) != 0; }));
        return m_requester->tables[int32_t(function)];
    }

    ScopedTimeZone m_zone{"CST-8"};
    clib::ManualClock m_clock;
    clib::ScopedClock m_scoped;
    loopback::MarketModel m_model;
    realcore::Core m_core;
    std::unique_ptr<loopback::TradeSim> m_sim;
    SessionMgr m_mgr{&m_core};
    std::shared_ptr<SessionMgrBridge> m_bridge = SessionMgrBridge::Create(&m_mgr);
    std::shared_ptr<bridgetest::Requester> m_connection = std::make_shared<bridgetest::Requester>();
    std::shared_ptr<trade::EGetData> m_data;
    std::shared_ptr<Requester> m_requester;
};

}  // namespace tradetest
