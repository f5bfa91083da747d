// A pooled peer's life: its last Release hands it back to its pool while it
// still knows its model, and drops the model's reference only afterwards, so
// even the model's last reference going with the peer finds the pool intact.
#include <gtest/gtest.h>

#include "rtobject.h"
#include "skep_testkit.h"
#include "tapool.h"

namespace {

CSkepCliModel* g_pModel = nullptr;
CTAPools* g_pPools = nullptr;
int g_nReturnedWithModel = 0;
int g_nModelsDeleted = 0;

class CPooledPeer : public CSkepPeer, public CRTObject {
    DECLARE_RTCLASS(CPooledPeer)

public:
    CPooledPeer() : CSkepPeer(g_pModel) {}
    void DeleteThis() override {
        if (GetModel() == nullptr) {
            delete this;
            return;
        }
        ++g_nReturnedWithModel;
        g_pPools->ReleaseObject(this);
    }
};
IMPLEMENT_RTCLASS(CPooledPeer, CRTObject)

class CountedModel : public skeptest::TestModel {
public:
    using TestModel::TestModel;
    ~CountedModel() override { ++g_nModelsDeleted; }
};

TEST(SkepPeerPool, LastReleaseReturnsThePeerToItsPoolBeforeTheModelGoes) {
    skeptest::VerifyWatch watch;
    skeptest::RSManager rs;
    CTAPools pools(&rs, 4);
    ASSERT_TRUE(pools.CreatePeerPool(RTCLASS(CPooledPeer), -1));
    g_pPools = &pools;
    g_pModel = new CountedModel(&rs);
    g_nReturnedWithModel = g_nModelsDeleted = 0;

    CPooledPeer* a = static_cast<CPooledPeer*>(pools.NewPeerObject(RTCLASS(CPooledPeer)));
    CPooledPeer* b = static_cast<CPooledPeer*>(pools.NewPeerObject(RTCLASS(CPooledPeer)));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(3, g_pModel->GetRefCount());
    EXPECT_EQ(2u, pools.GetPeerPool()->GetUsedCount());

    a->AddRef();
    a->Release();
    EXPECT_EQ(2u, pools.GetPeerPool()->GetUsedCount());
    a->Release();
    EXPECT_EQ(1, g_nReturnedWithModel);
    EXPECT_EQ(1u, pools.GetPeerPool()->GetUsedCount());
    EXPECT_EQ(2, g_pModel->GetRefCount());

    // The model's own reference goes first: the peer's is the last one.
    g_pModel->Release();
    EXPECT_EQ(0, g_nModelsDeleted);
    b->Release();
    EXPECT_EQ(2, g_nReturnedWithModel);
    EXPECT_EQ(1, g_nModelsDeleted);
    EXPECT_EQ(0u, pools.GetPeerPool()->GetUsedCount());
    EXPECT_EQ(0, watch.Reports()) << skeptest::VerifyWatch::First();
    g_pModel = nullptr;
}

}  // namespace
