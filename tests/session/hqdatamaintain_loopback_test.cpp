// The quote maintenance service on a real quote session against the loopback
// server's market: the subscribed security's 4650 answer is captured, the
// store subscribes with "FastHQ.Subscribe" (mode 2), and the server's timed
// type-111 pushes are merged into the kept quote and go no further than the
// hook. Time moves on the test clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datasvc_fakes.h"
#include "hqdatamaintainsvr.h"
#include "loopback/market_service.h"
#include "quote_record_builder.h"
#include "quote_records.h"
#include "quote_session_rig.h"
#include "scoped_time_zone.h"
#include "test_day.h"

namespace {

using loopsession::Delivered;
using zav::mobile::ByteArray;
using zav::mobile::CHQDataMaintainSvr;
using namespace qrec;

class MaintainOnLoopback : public loopsession::QuoteSessionRig {
protected:
    void SetUp() override {
        // A trading morning, so the market's quotes move with the clock: the
        // device in the exchanges' zone, where the market keeps its time.
        m_clock.SetWall(LocalMillis(10, 30));
        StartRig([&](loopback::InetServer& server, const std::filesystem::path& folder) {
            loopback::MarketConfig market;
            market.push_interval_ms = 3000;
            m_market = std::make_unique<loopback::MarketService>(server, market, folder);
        });
    }
    void TearDown() override {
        m_service.reset();
        StopRig();
    }
    const ScopedTimeZone m_zone{"CST-8"};
    Bytes Kept() {
        ByteArray out;
        if (auto p = m_service->Store()) p->GetHQInfo(&out);
        return out;
    }

    std::unique_ptr<loopback::MarketService> m_market;
    std::unique_ptr<dsfake::Client> m_client;
    std::unique_ptr<dsfake::AppCore> m_serviceCore;
    std::unique_ptr<CHQDataMaintainSvr> m_service;
};

TEST_F(MaintainOnLoopback, SubscribedSecurityMergesTheServersPushes) {
    loopsession::SetQuoteSessionOptions(m_pSession);
    ASSERT_EQ(1, m_pSession->Open(&m_collector, 0, "100"));
    m_pSession->Connect();
    Delivered d;
    ASSERT_TRUE(m_collector.WaitFor(SE_CONNECTED, &d)) << m_collector.Seen();
    m_pSession->LoginSucceeded();

    // The service, switched on, in the mode that subscribes to pushes.
    m_client = std::make_unique<dsfake::Client>(m_pSession);
    m_serviceCore =
        std::make_unique<dsfake::AppCore>(m_pSession, m_client.get(), m_dir.Path() + "/");
    m_serviceCore->SetPublic("UseHQDataMaintain", "1");
    m_serviceCore->m_sysCfg.SetString("HQ", "HQMaintainMode", "2", -1, 0);
    m_service = std::make_unique<CHQDataMaintainSvr>(m_serviceCore.get());
    ASSERT_TRUE(m_service->HookOn());

    const loopback::Security* pSecurity = nullptr;
    for (const loopback::Security& s : m_market->model().securities())
        if (!s.index && s.market == loopback::kMarketShanghai) {
            pSecurity = &s;
            break;
        }
    ASSERT_NE(nullptr, pSecurity);
    m_service->SetOption("SubscribeStock", pSecurity->code.c_str(), (int)pSecurity->market);

    // The stock page's quote request: captured on its way out, its answer
    // kept on its way back, and still delivered.
    uint8_t req[hqrec::kQuoteReqSize];
    hqrec::BuildQuoteRequest(req, pSecurity->market, pSecurity->code.c_str());
    zav::roved::IJob* pJob = m_pSession->CreateJob("CTAJob_Redirect", 1, 5);
    ASSERT_NE(nullptr, pJob);
    pJob->_set("ReqNo", (DWORD)4650);
    pJob->_set("Body", reinterpret_cast<const char*>(req), (DWORD)sizeof(req));
    pJob->_set("Target", (DWORD)0);
    ASSERT_EQ(0u, m_pSession->SendJob(pJob));
    pJob->Release();
    ASSERT_TRUE(m_collector.WaitFor(SE_JOBDONE, &d)) << m_collector.Seen();
    EXPECT_EQ("CTAJob_Redirect", d.strClass);
    EXPECT_EQ(0u, d.dwErrType);
    const Bytes first = Kept();
    ASSERT_TRUE(hqrec::QuoteAnswerValid(first.data(), first.size()));
    EXPECT_EQ(pSecurity->market, Get16(first, 8));

    // The first quote subscribed the security.
    ASSERT_TRUE(m_manager->WaitUntil([&] { return m_market->subscriptions() == 1; }));

    // Pushes come on the clock and are merged into the kept quote.
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        m_clock.Advance(3000);
        ASSERT_TRUE(m_manager->WaitUntil([&] { return m_market->pushes() >= (uint64_t)i; }));
        const loopback::Quote now = m_market->model().QuoteNow(*pSecurity);
        ASSERT_TRUE(m_manager->WaitUntil([&] {
            const Bytes kept = Kept();
            return kept.size() == first.size() && Get32(kept, 96 + 36) == now.volume &&
                   GetF(kept, 96 + 28) == now.now;
        })) << "volume "
            << Get32(Kept(), 96 + 36) << " vs " << now.volume;
        const Bytes kept = Kept();
        EXPECT_FLOAT_EQ(now.high, GetF(kept, 96 + 20));
        EXPECT_FLOAT_EQ(now.low, GetF(kept, 96 + 24));
        EXPECT_FLOAT_EQ(now.amount, GetF(kept, 96 + 40));
    }
    // The day went on: the merged quote is not the first answer's.
    EXPECT_LT(Get32(first, 96 + 36), Get32(Kept(), 96 + 36));
    // No push reached the session's queue: the hook took each one.
    EXPECT_FALSE(m_collector.WaitFor(SE_PUSH, nullptr, 0)) << m_collector.Seen();
}

}  // namespace
