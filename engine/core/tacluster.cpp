#include "tacluster.h"

#include <new>

#include "mt.h"

CTAHost::CTAHost() : m_dwID(0), m_wPort(0), m_dwWeightFactor(0), m_dwCN(1), m_bUseIPV6(0) {}

void CTAHost::CopyFrom(const CTAHost& other) {
    m_dwID = other.m_dwID;
    m_strName = other.m_strName;
    m_strAddr = other.m_strAddr;
    m_wPort = other.m_wPort;
    m_dwWeightFactor = other.m_dwWeightFactor;
    m_dwCN = other.m_dwCN;
    m_strYYS = other.m_strYYS;
    m_strAddrIPV6 = other.m_strAddrIPV6;
    m_bUseIPV6 = other.m_bUseIPV6;
}

CTACluster::CTACluster()
    : m_dwID(TA_ID_NONE), m_dwDefHost(TA_ID_NONE), m_bBalance(0), m_hosts(10), m_bSSLBalance(0) {}

CTACluster::~CTACluster() { ClearHosts(); }

CTAHost* CTACluster::FindHost(DWORD dwID) const {
    for (auto* pNode = m_hosts.GetHeadPosition(); pNode != nullptr; pNode = pNode->pNext) {
        CTAHost* pHost = static_cast<CTAHost*>(pNode->data);
        if (pHost->m_dwID == dwID) return pHost;
    }
    return NULL;
}

CTAHost* CTACluster::AddHost(DWORD dwID) {
    if (FindHost(dwID) != NULL) return NULL;
    CTAHost* pHost = new (std::nothrow) CTAHost();
    if (pHost == NULL) return NULL;
    pHost->m_dwID = dwID;
    if (m_hosts.AddTail(pHost) == nullptr) {
        delete pHost;
        return NULL;
    }
    return pHost;
}

CTAHost* CTACluster::GetHostAt(UINT nIndex) const {
    auto* pNode = m_hosts.GetHeadPosition();
    for (; pNode != nullptr && nIndex > 0; --nIndex) pNode = pNode->pNext;
    return pNode != nullptr ? static_cast<CTAHost*>(pNode->data) : NULL;
}

void CTACluster::ClearHosts() {
    for (auto* pNode = m_hosts.GetHeadPosition(); pNode != nullptr; pNode = pNode->pNext)
        delete static_cast<CTAHost*>(pNode->data);
    m_hosts.RemoveAll();
}

CTAClusterList::CTAClusterList() { InitCriticalSectionEx(TRUE, &m_lock); }

CTAClusterList::~CTAClusterList() {
    for (auto* pNode = m_clusters.GetHeadPosition(); pNode != nullptr; pNode = pNode->pNext)
        delete static_cast<CTACluster*>(pNode->data);
    m_clusters.RemoveAll();
    DeleteCriticalSection(&m_lock);
}

CTACluster* CTAClusterList::AddCluster(DWORD dwID, BOOL bReplace) {
    CAutoLock lock(&m_lock);
    CTACluster* pOld = FindCluster(dwID);
    if (pOld != NULL) {
        if (!bReplace) return NULL;
        pOld->m_dwID = TA_ID_NONE;
    }
    CTACluster* pCluster = new (std::nothrow) CTACluster();
    if (pCluster == NULL) return NULL;
    pCluster->m_dwID = dwID;
    if (m_clusters.AddTail(pCluster) == nullptr) {
        delete pCluster;
        return NULL;
    }
    return pCluster;
}

CTACluster* CTAClusterList::FindCluster(DWORD dwID) {
    if (dwID == TA_ID_NONE) return NULL;
    CAutoLock lock(&m_lock);
    for (auto* pNode = m_clusters.GetHeadPosition(); pNode != nullptr; pNode = pNode->pNext) {
        CTACluster* pCluster = static_cast<CTACluster*>(pNode->data);
        if (pCluster->m_dwID == dwID) return pCluster;
    }
    return NULL;
}

CTACluster* CTAClusterList::FirstCluster() {
    CAutoLock lock(&m_lock);
    for (auto* pNode = m_clusters.GetHeadPosition(); pNode != nullptr; pNode = pNode->pNext) {
        CTACluster* pCluster = static_cast<CTACluster*>(pNode->data);
        if (pCluster->m_dwID != TA_ID_NONE) return pCluster;
    }
    return NULL;
}

UINT CTAClusterList::GetCount() {
    CAutoLock lock(&m_lock);
    return m_clusters.GetCount();
}
