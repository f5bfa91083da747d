// The classic trade data object against the loopback server's simulated
// brokerage account over the real session stack, at 10:00 of a trading
// morning in UTC+8 on the clock seam: the fixture of the trade milestones.
#pragma once

#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "files/folders.h"
#include "loopback/trade_sim.h"
#include "real_core.h"
#include "scoped_time_zone.h"
#include "temp_folder.h"
#include "trade_data_object.h"
#include "wait_until.h"

namespace trademilestone {

using platform::Value;
using trade::TradeFields;

// 2026-12-15 10:00 in UTC+8: the market trades.
inline int64_t TradingMorningWall() {
    struct tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 2;
    return static_cast<int64_t>(timegm(&t)) * 1000;
}

inline std::string Price(double price) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", price);
    return text;
}

// Keeps the table of each answer under the function it answers.
class Requester : public trade::asyncrecv {
public:
    explicit Requester(trade::EGetData* pData) : m_pData(pData) {}
    void OnAnswer(const Value& answer, const Value& param) {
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

class TradeAccountMilestone : public ::testing::Test {
protected:
    TradeAccountMilestone()
        : m_clock(TradingMorningWall()),
          m_scoped(&m_clock),
          m_model(7),
          m_core("<Security AllowUnsignedServer=\"YES\"/>", "nocerts/") {}

    void SetUp() override {
        // The client state's caches go into a folder of the test's own.
        platform::Folders::SetRoot(m_root.Path());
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
        platform::Folders::SetRoot("");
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
    const trade::ParseRecv& Call(uint32_t function, const TradeFields& fields = {}) {
        m_requester->tables.erase(int32_t(function));
        EXPECT_NE(0, m_data->sendJyReq(Value(int64_t(function)), function, m_requester,
                                       platform::Operation2(&Requester::OnAnswer), fields));
        EXPECT_TRUE(Wait([&] { return m_requester->tables.count(int32_t(function)) != 0; }));
        return m_requester->tables[int32_t(function)];
    }
    // One request of a builder (its answer has no parameter) and its table.
    const trade::ParseRecv& Built(const std::function<int64_t(const trade::ReplyTo&)>& send) {
        m_requester->tables.erase(0);
        const trade::ReplyTo to{m_requester, platform::Operation2(&Requester::OnAnswer)};
        EXPECT_NE(0, send(to));
        EXPECT_TRUE(Wait([&] { return m_requester->tables.count(0) != 0; }));
        return m_requester->tables[0];
    }
    void LogIn(const std::string& password) {
        trade::ActiveTradeAccount login;
        login.account = "loopback";
        login.branchId = "1";
        m_data->OnTradeLoginSucceeded(login, password);
    }
    TradeFields Order(const std::string& gddm, int side, const std::string& code, int quantity,
                      double price) {
        TradeFields fields;
        fields.Add(123, gddm)
            .Add(130, side)
            .Add(140, code)
            .Add(144, quantity)
            .Add(145, Price(price));
        return fields;
    }

    TempFolder m_root;
    ScopedTimeZone m_zone{"CST-8"};
    clib::ManualClock m_clock;
    clib::ScopedClock m_scoped;
    loopback::MarketModel m_model;
    // Before the core: the core's server, whose threads may still be serving
    // a request, stops before the simulated account it calls goes.
    std::unique_ptr<loopback::TradeSim> m_sim;
    realcore::Core m_core;
    SessionMgr m_mgr{&m_core};
    std::shared_ptr<SessionMgrBridge> m_bridge = SessionMgrBridge::Create(&m_mgr);
    std::shared_ptr<bridgetest::Requester> m_connection = std::make_shared<bridgetest::Requester>();
    std::shared_ptr<trade::EGetData> m_data;
    std::shared_ptr<Requester> m_requester;
};

}  // namespace trademilestone
