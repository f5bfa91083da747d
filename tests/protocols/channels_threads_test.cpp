// Channels queried and route caches used from many threads while the
// engine's heartbeat checks the channels.
#include <string>
#include <thread>
#include <vector>

#include "engine_testkit.h"

namespace {

class BusyChannelEngine : public EngineFixture {
protected:
    std::string Config() override {
        return "<TAEngine>"
               "<ClusterGroup><Cluster ID=\"7\">"
               "<Host ID=\"1\" Addr=\"127.0.0.1\" Port=\"1\" CN=\"4\"/>"
               "</Cluster></ClusterGroup>"
               "<Channel><CheckConnect Val=\"0\"/></Channel>"
               "<RPCGroup><Host UniqueName=\"rpc\"/></RPCGroup>"
               "<JobOptionRIGroup><Route Call=\"*\" Cluster=\"all\"/></JobOptionRIGroup>"
               "</TAEngine>";
    }
};

}  // namespace

TEST_F(BusyChannelEngine, QueriesAndRoutesFromManyThreads) {
    CTAClientGroup* pGroup = Core()->FindChannel("rpc");
    ASSERT_NE(pGroup, nullptr);
    ASSERT_EQ(pGroup->GetClientCount(), 4u);
    for (UINT i = 0; i < 4; ++i) {
        CTestClient* pClient = static_cast<CTestClient*>(pGroup->GetClientAt(i));
        pClient->m_bReady = true;
        pClient->m_dwLoad = 10 + i;
    }
    CTAClient* pRouted = CTAClient::FromIClient(m_pClient);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                zav::roved::IClient* pClient = m_pEngine->QueryClient("rpc");
                EXPECT_EQ(pClient, static_cast<zav::roved::IClient*>(
                                       CTAClient::FromIClient(pGroup->GetClientAt(0))));
                if (pClient != nullptr) pClient->Release();
                if (t % 2 == 0) {
                    const std::string strRoute = "r" + std::to_string(i);
                    Core()->SaveRouteInfo(pRouted, "call",
                                          ("{\"RI\":\"" + strRoute + "\"}").c_str(),
                                          (DWORD)(strRoute.size() + 9));
                } else {
                    HJSONVARIANT hDoc = JsonVariantNew(NULL, "", JT_OBJECT);
                    Core()->AddRouteInfoOption(pRouted, hDoc, "call");
                    JsonVariantRelease(hDoc);
                }
                if (i % 50 == 0) pRouted->ClearRouteInfo();
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (UINT i = 0; i < 4; ++i) EXPECT_EQ(pGroup->GetClientAt(i)->GetRefCount(), 1) << i;
}
