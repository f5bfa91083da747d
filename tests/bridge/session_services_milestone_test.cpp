// The session layer's data services end to end: the real application core,
// the facade, the bridge, the engine session manager and the engine, against
// the loopback server's market service on 127.0.0.1.
//   - A quote session quit and reopened: the new client gets data services
//     of its own (none is left keyed by the old one) and its "HQDataService"
//     translation is answered by the server.
//   - The quote maintenance service forgets the client of a quit session:
//     its tick has no session to poll on until a new request is seen.
//   - The page cache answers a stale request from its store, refreshes it
//     in the background and tells the page when the refresh is in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

#include "datacache.h"
#include "datamodel.h"
#include "hqdatamaintainsvr.h"
#include "market_client_rig.h"
#include "roved.h"
#include "temp_folder.h"

namespace {

using bridgetest::AnswerTo;
using marketrig::Client;
using marketrig::MarketServer;
using marketrig::QuoteRequest;
using platform::Value;
using zav::mobile::IMBClient;
using zav::mobile::ISession;
using zav::mobile::SessionEventRecord;

// A job hook that keeps the bodies of the local events of one name that its
// session delivers (on the engine's thread or the caller's).
class LocalEventWatch : public zav::mobile::CEventHookBase {
public:
    explicit LocalEventWatch(std::string name)
        : CEventHookBase("watch", nullptr), m_name(std::move(name)) {}
    DWORD OnRecvAfter(ISession*, SessionEventRecord* pRecord) override {
        const char* lpszName = nullptr;
        pRecord->pJob->_get("Name", &lpszName);
        if (lpszName == nullptr || m_name != lpszName) return 0;
        const void* pBody = nullptr;
        DWORD dwLen = 0;
        DWORD dwErrType = 0;
        pRecord->pJob->_get("Body", &pBody, &dwLen);
        pRecord->pJob->_get("ErrType", &dwErrType);
        std::lock_guard<std::mutex> lock(m_lock);
        m_bodies.emplace_back(static_cast<const char*>(pBody), pBody != nullptr ? dwLen : 0);
        m_errTypes.push_back(dwErrType);
        return 0;
    }
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bodies;
    }
    std::vector<DWORD> ErrTypes() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_errTypes;
    }

private:
    std::string m_name;
    std::mutex m_lock;
    std::vector<std::string> m_bodies;
    std::vector<DWORD> m_errTypes;
};

// The system clock with its wall time moved forward on request (monotonic
// time, which the engine's waits read, keeps running with the system's).
class ShiftedClock : public clib::IClock {
public:
    int64_t WallMillis() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() +
               m_nShift.load();
    }
    int64_t MonotonicMillis() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void Shift(int64_t nMillis) { m_nShift += nMillis; }

private:
    std::atomic<int64_t> m_nShift{0};
};

class SessionServicesMilestone : public ::testing::Test {
protected:
    std::string Root() const { return dir.Path() + "/client"; }
    std::string Srv() const { return Root() + "/Caches/home/srv"; }
    CDataModel* Model(Client& client) {
        return static_cast<CDataModel*>(client.m_core.GetDataModel());
    }

    TempFolder dir;
};

TEST_F(SessionServicesMilestone, QuitAndReopenGivesTheNewClientItsOwnServices) {
    MarketServer server(Srv());
    ASSERT_TRUE(server.started);
    LocalEventWatch watch("Local:HQDataService");
    Client client(Root(), server.server->port(), "phone");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.ConnectQuotes());
    IMBClient* pOld = client.m_core.FindClientBySessionName("HQSession");
    ASSERT_NE(nullptr, pOld);
    for (const char* lpszName : {"HQDataService", "SelfStockDS", "UpgradeService"})
        ASSERT_NE(nullptr, pOld->GetDataService(lpszName)) << lpszName;

    // The session type is quit and opened again: the old client's services
    // went with it.
    client.bridge->HQQuit();
    platform::RunLoop::Main().RunDue();
    for (const char* lpszName : {"HQDataService", "SelfStockDS", "UpgradeService"})
        EXPECT_EQ(nullptr, Model(client)->FindDataService(pOld, lpszName)) << lpszName;
    ASSERT_TRUE(client.ConnectQuotes());
    IMBClient* pNew = client.m_core.FindClientBySessionName("HQSession");
    ASSERT_NE(nullptr, pNew);
    ISession* pSession = pNew->GetSession();
    ASSERT_NE(nullptr, pSession);

    // The translation: F10 titles of a security, asked as JSON, sent as a
    // quote request on the new session and answered as JSON.
    pNew->AddEventHook(&watch);
    const std::string strReq = R"({"req":4611,"setcode":1,"code":"600007"})";
    ASSERT_EQ(0, client.m_core.CallDataService(pNew, "HQDataService", strReq.c_str(),
                                               (DWORD)strReq.size(), nullptr, 0, 77));
    ASSERT_TRUE(Client::RunUntil([&] { return !watch.Bodies().empty(); }));
    pNew->RemoveEventHook(&watch);
    ASSERT_EQ(1u, watch.Bodies().size());
    EXPECT_EQ(0u, watch.ErrTypes()[0]);
    const std::string strJson = watch.Bodies()[0];
    EXPECT_NE(std::string::npos, strJson.find("\"titlenum\"")) << strJson;
    EXPECT_NE(std::string::npos, strJson.find("\"sTitle\"")) << strJson;
    // Nothing of it is left pending.
    auto* pService =
        dynamic_cast<zav::mobile::CDataServiceBase*>(pNew->GetDataService("HQDataService"));
    ASSERT_NE(nullptr, pService);
    EXPECT_EQ(0u, pService->PendingJobCount());
}

TEST_F(SessionServicesMilestone, QuoteMaintenanceForgetsTheClientOfAQuitSession) {
    auto market = marketrig::ConnectMarket(
        Root(), R"("UserCache": 0, "UserNewCache": 0, "UseHQDataMaintain": 1)");
    ASSERT_TRUE(market);
    Client& client = *market->client;
    auto* pMaintain = dynamic_cast<zav::mobile::CHQDataMaintainSvr*>(
        client.m_core.GetDataService(nullptr, "HQDataMaintainSvr"));
    ASSERT_NE(nullptr, pMaintain);
    ASSERT_TRUE(pMaintain->HookOn());
    client.mgr.HQDataMaintainSubscribeStock("600007", 1);

    // A quote request of the security: the service keeps its session.
    auto screen = std::make_shared<bridgetest::Requester>();
    ASSERT_NE(0, client.bridge->CallRedirectJob(4650, 1, 0, QuoteRequest(1, "600007"), 0,
                                                AnswerTo(screen)));
    ASSERT_TRUE(Client::RunUntil([&] { return screen->answers.size() == 1; }));
    EXPECT_EQ(client.QuoteSession(), pMaintain->MaintainSession());

    // The session quits: the service keeps nothing of it, and the ticks
    // that follow have nothing to poll on.
    client.bridge->HQQuit();
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(nullptr, pMaintain->MaintainSession());
    EXPECT_EQ(0u, pMaintain->CaptureCount());
    for (int i = 0; i < 3; ++i) client.m_core.OnTimer();

    // Reopened, the next request of the security gives it the new session.
    ASSERT_TRUE(client.ConnectQuotes());
    ASSERT_NE(0, client.bridge->CallRedirectJob(4650, 1, 0, QuoteRequest(1, "600007"), 0,
                                                AnswerTo(screen)));
    ASSERT_TRUE(Client::RunUntil([&] { return screen->answers.size() == 2; }));
    EXPECT_EQ(0, screen->answers[1]["ERR_CODE"].IntValue()) << screen->answers[1].Description();
    EXPECT_EQ(client.QuoteSession(), pMaintain->MaintainSession());
    client.m_core.OnTimer();
}

class PageNotices : public HQCacheNotifyProtocol {
public:
    bool OnHQViewRefresh(const HQCacheReqParam& req, const Value&) override {
        views.push_back(req);
        return true;
    }
    bool OnHQUpdateTime(const std::string& time, uint64_t pageID, const Value&) override {
        times.push_back(time);
        pages.push_back(pageID);
        return true;
    }
    std::vector<HQCacheReqParam> views;
    std::vector<std::string> times;
    std::vector<uint64_t> pages;
};

TEST_F(SessionServicesMilestone, PageCacheRefreshesAStaleAnswerInTheBackground) {
    ShiftedClock clock;
    clib::ScopedClock scoped(&clock);
    auto market = marketrig::ConnectMarket(Root(), R"("UserCache": 0, "UserNewCache": 1)");
    ASSERT_TRUE(market);
    Client& client = *market->client;
    auto notices = std::make_shared<PageNotices>();
    HQCacheNotifyParam reg(notices, Value("page"));
    reg.pageID = 7;
    client.bridge->RegHQCacheNotify(reg);
    HQCacheReqParam page;
    page.pageID = 7;
    page.viewID = 1;

    // Nothing stored yet: the server answers, and the answer is stored.
    auto screen = std::make_shared<bridgetest::Requester>();
    ASSERT_NE(0, client.bridge->CallRedirectJob(4650, 1, 0, QuoteRequest(1, "600007"), page, false,
                                                0, AnswerTo(screen, Value("first"))));
    ASSERT_TRUE(Client::RunUntil([&] { return screen->answers.size() == 1; }));
    ASSERT_EQ(0, screen->answers[0]["ERR_CODE"].IntValue()) << screen->answers[0].Description();
    const platform::Data stored = screen->answers[0]["KEY_DATA"].Bytes();
    ASSERT_FALSE(stored.empty());

    // Five seconds on the answer is stale (a quote keeps 2 s): the same
    // request is answered from the store at once, and refreshed behind it.
    clock.Shift(5000);
    ASSERT_NE(0, client.bridge->CallRedirectJob(4650, 1, 0, QuoteRequest(1, "600007"), page, false,
                                                0, AnswerTo(screen, Value("stored"))));
    ASSERT_TRUE(Client::RunUntil([&] { return screen->answers.size() == 2; }));
    EXPECT_EQ("stored", screen->params[1].String());
    EXPECT_EQ(stored, screen->answers[1]["KEY_DATA"].Bytes());
    // The refresh's answer completes the view and the page.
    ASSERT_TRUE(
        Client::RunUntil([&] { return !notices->views.empty() && notices->times.size() >= 2; }));
    EXPECT_EQ(7u, notices->views[0].pageID);
    EXPECT_EQ(1u, notices->views[0].viewID);
    EXPECT_NE(0u, notices->views[0].batchID);
    // Before the refresh, the time of the stored data; after it, now.
    EXPECT_EQ(7u, notices->pages.back());
    // The refresh answer reaches no requester.
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(2u, screen->answers.size());
    auto* pCache =
        dynamic_cast<zav::mobile::CDataCache*>(client.m_core.GetDataService(nullptr, "DataCache"));
    ASSERT_NE(nullptr, pCache);
    EXPECT_EQ(0u, pCache->HeldJobCount());

    // Asked again with "GetCache", the refreshed row is served without a
    // new refresh.
    const size_t nViews = notices->views.size();
    ASSERT_NE(0, client.bridge->CallRedirectJob(4650, 1, 0, QuoteRequest(1, "600007"), page, true,
                                                0, AnswerTo(screen, Value("fresh"))));
    ASSERT_TRUE(Client::RunUntil([&] { return screen->answers.size() == 3; }));
    EXPECT_EQ(0, screen->answers[2]["ERR_CODE"].IntValue());
    EXPECT_EQ(0u, pCache->HeldJobCount());
    EXPECT_EQ(nViews, notices->views.size());
}

}  // namespace
