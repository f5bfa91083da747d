// The engine's clients: creation with identity and number, cloning, and the
// configured channels that callers query by name.
#include <cstring>

#include "rovedcore.h"
#include "safevcrt_time.h"
#include "talog.h"

CTAClient* CTAEngine::NewClientObject(const CRuntimeClass* pClientClass) {
    CTAClient* pClient =
        static_cast<CTAClient*>(m_pools.NewPoolObject(m_pools.m_mapClientPools, pClientClass));
    if (pClient == NULL) return NULL;
    pClient->AttachPeer(this, (DWORD)InterlockedIncrement(&m_nClientCounter));
    const CRuntimeClass* pIdentityClass = pClient->GetIdentityClass();
    if (pIdentityClass == NULL) pIdentityClass = TAGetIdentityClassOf(pClientClass);
    CTAIdentity* pIdentity = static_cast<CTAIdentity*>(
        m_pools.NewPoolObject(m_pools.m_mapIdentityPools, pIdentityClass));
    if (pIdentity == NULL) {
        // The client goes back to its pool without an identity to drop.
        pClient->Release();
        return NULL;
    }
    pIdentity->SetEngine(this);
    pClient->SetIdentity(pIdentity);
    return pClient;
}

CTAClient* CTAEngine::CloneClientObject(CTAClient* pSource) {
    if (pSource == NULL || pSource->GetIdentity() == NULL) return NULL;
    CTAClient* pClient = static_cast<CTAClient*>(
        m_pools.NewPoolObject(m_pools.m_mapClientPools, pSource->GetRuntimeClass()));
    if (pClient == NULL) return NULL;
    pClient->AttachPeer(this, (DWORD)InterlockedIncrement(&m_nClientCounter));
    pSource->GetIdentity()->AddRef();
    pClient->SetIdentity(pSource->GetIdentity());
    pClient->CopyFamilyFields(pSource);
    return pClient;
}

zav::roved::IClient* CTAEngine::CreateClient(LPCSTR lpszType, DWORD dwClusterID) {
    const CRuntimeClass* pClass = TAGetClientClass(lpszType);
    if (pClass == NULL) {
        TALog(TALOG_DETAIL, "CTAEngine::CreateClient Client Is Not Exist %s",
              lpszType != NULL ? lpszType : "");
        return NULL;
    }
    DWORD dwCluster = TA_ID_NONE;
    {
        CAutoLock lock(&m_clusters.m_lock);
        CTACluster* pCluster = m_clusters.FindCluster(dwClusterID);
        if (pCluster == NULL) pCluster = m_clusters.FirstCluster();
        if (pCluster == NULL) return NULL;
        dwCluster = pCluster->m_dwID;
    }
    CTAClient* pClient = NewClientObject(pClass);
    if (pClient == NULL) {
        TALog(TALOG_DETAIL, "CTAEngine::CreateClient FAILED %s", lpszType);
        return NULL;
    }
    {
        CAutoLock lock(&m_clusters.m_lock);
        pClient->SetCluster(m_clusters.FindCluster(dwCluster));
    }
    return pClient;
}

// ---------------------------------------------------------------------------
// Configured channels

BOOL CTAEngine::HasChannel(LPCSTR lpszUniqueName) { return FindChannel(lpszUniqueName) != NULL; }

CTAClientGroup* CTAEngine::FindChannel(LPCSTR lpszUniqueName) {
    if (lpszUniqueName == NULL) return NULL;
    CAutoLock lock(&m_csChannels);
    return static_cast<CTAClientGroup*>(m_mapChannels.GetValue(lpszUniqueName));
}

void CTAEngine::AddChannel(DWORD dwKind, LPCSTR lpszUniqueName, CXML* pDoc, HXMLNODE hHost) {
    if (lpszUniqueName == NULL) return;
    CTAClientGroup* pGroup = new (std::nothrow) CTAClientGroup(this);
    if (pGroup == NULL) return;
    if (dwKind == TACONFIG_CHANNEL_RPC)
        pGroup->LoadRpcHost(pDoc, hHost);
    else
        pGroup->LoadInetHost(pDoc, hHost);
    CAutoLock lock(&m_csChannels);
    // A channel stays in the map, with or without clients, until the
    // engine goes.
    if (m_mapChannels.GetValue(lpszUniqueName) != NULL) {
        delete pGroup;
        return;
    }
    m_mapChannels.SetAt(lpszUniqueName, pGroup);
    if (m_mapChannels.GetValue(lpszUniqueName) != pGroup) {
        delete pGroup;
        return;
    }
    if (m_channelOrder.AddTail(pGroup) == nullptr) {
        m_mapChannels.RemoveKey(lpszUniqueName);
        delete pGroup;
    }
}

zav::roved::IClient* CTAEngine::QueryClient(LPCSTR lpszUniqueName) {
    if (lpszUniqueName == NULL) return NULL;
    CAutoLock lock(&m_csChannels);
    CTAClientGroup* pGroup = static_cast<CTAClientGroup*>(m_mapChannels.GetValue(lpszUniqueName));
    CTAClient* pClient = pGroup != NULL ? pGroup->SelectClient() : NULL;
    if (pClient == NULL) return NULL;
    const LONG nRef = pClient->AddRefCaller(__FILE__, __LINE__);
    TALog(TALOG_DETAIL, "CTAEngine::QueryClient(%s) %s->AddRefCaller(), %u", lpszUniqueName,
          pClient->GetRuntimeClass()->m_lpszClassName, (unsigned)nRef);
    return pClient;
}

void CTAEngine::StartChannels() {
    CAutoLock lock(&m_csChannels);
    for (auto* p = m_channelOrder.GetHeadPosition(); p != nullptr; p = p->pNext)
        static_cast<CTAClientGroup*>(p->data)->StartClients();
}

void CTAEngine::CheckChannels(INT64 nNowSeconds) {
    CAutoLock lock(&m_csChannels);
    for (auto* p = m_channelOrder.GetHeadPosition(); p != nullptr; p = p->pNext)
        static_cast<CTAClientGroup*>(p->data)->CheckConnect(nNowSeconds, m_config.m_dwCheckConnect);
}
