// The trade sessions' cookie stores through the bridge: a dataset bound to
// one keeps working after the session resets its store or quits.
#include <gtest/gtest.h>

#include "bridge_rig.h"
#include "feature/iximplv2.h"
#include "ix_common.h"

namespace {

using namespace bridgetest;

const char kCachingAnswer[] =
    "IX,SPEC=1058,STRUCT=5\r\n0||1|||\r\n101,,A,0,0,10,0,1|102,,B,1,2,8,0,0|\r\nsess|5|\r\n";

class CookieStores : public BridgeRig {};

TEST_F(CookieStores, DatasetsShareTheSessionStoreAndOutliveIt) {
    EXPECT_EQ(nullptr, bridge->GetTPJYCData(5, 0)) << "no session yet";
    Open(5);
    Open(0);
    EXPECT_EQ(nullptr, bridge->GetTPJYCData(0, 0)) << "a quote session keeps no store";
    EXPECT_EQ(nullptr, bridge->GetTPJYCData2("nobody", 0));
    std::shared_ptr<CWtCache> store = bridge->GetTPJYCData(5, 0);
    ASSERT_NE(nullptr, store);

    IXCommon reader(*bridge, 5);
    ASSERT_TRUE(reader.ReadInitIXStr("5", kCachingAnswer));
    EXPECT_EQ(1, store->GetCount());
    IXCommon writer(*bridge, 5);

    // A reset gives the session a new empty store; the bound datasets keep
    // theirs, and new datasets bind to the new one.
    bridge->ResetTPJYCData(5);
    EXPECT_NE(store, bridge->GetTPJYCData(5, 0));
    EXPECT_EQ(0, bridge->GetTPJYCData(5, 0)->GetCount());
    bridge->ResetTPJYCData(0);
    EXPECT_EQ(nullptr, bridge->GetTPJYCData(0, 0));

    // The session quits: the datasets still read and write their store.
    bridge->TPJYQuit();
    Deliver();
    EXPECT_EQ(nullptr, bridge->GetTPJYCData(5, 0));
    ASSERT_TRUE(writer.WriteInit("6", 64));
    ASSERT_TRUE(writer.AddEOL());
    ASSERT_TRUE(writer.SetEOR());
    EXPECT_EQ("F101=sess", writer.GetMobIXStr());
    ASSERT_TRUE(reader.ReadInitIXStr("5", kCachingAnswer));
    EXPECT_EQ(1, reader.Cache()->GetCount());
}

}  // namespace
