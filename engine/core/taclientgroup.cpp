// Configured channels: building them from the configuration, choosing a
// client by load, starting and checking their clients.
#include "taclientgroup.h"

#include <cstring>

#include "rovedcore.h"
#include "safevcrt_text.h"
#include "safevcrt_time.h"
#include "talog.h"

namespace {

const WORD kInetClientType = 40;
const WORD kRpcClientType = 120;
const char kDefaultClientVer[] = "1.1.009";
const char kDefaultOEMName[] = "zav";

LPCSTR Attr(CXML* pDoc, HXMLNODE hNode, LPCSTR lpszName) {
    return TAConfigAttr(pDoc, hNode, lpszName);
}

}  // namespace

CTAClientGroup::CTAClientGroup(CTAEngine* pEngine)
    : m_pEngine(pEngine),
      m_clients(10),
      m_privateClusters(10),
      m_dwKind(TACHANNEL_NONE),
      m_tmLastCheck(GetTickMillis() / 1000) {}

CTAClientGroup::~CTAClientGroup() {
    while (!m_clients.IsEmpty()) {
        CTAClient* pClient = static_cast<CTAClient*>(m_clients.RemoveHead());
        pClient->Release();
    }
    while (!m_privateClusters.IsEmpty())
        delete static_cast<CTACluster*>(m_privateClusters.RemoveHead());
}

CTAClient* CTAClientGroup::GetClientAt(UINT nIndex) const {
    UINT i = 0;
    for (auto* p = m_clients.GetHeadPosition(); p != nullptr; p = p->pNext, ++i)
        if (i == nIndex) return static_cast<CTAClient*>(p->data);
    return NULL;
}

CTACluster* CTAClientGroup::GetPrivateClusterAt(UINT nIndex) const {
    UINT i = 0;
    for (auto* p = m_privateClusters.GetHeadPosition(); p != nullptr; p = p->pNext, ++i)
        if (i == nIndex) return static_cast<CTACluster*>(p->data);
    return NULL;
}

DWORD CTAClientGroup::ChooseCluster(CXML* pDoc, HXMLNODE hHost) {
    CTAClusterList* pClusters = m_pEngine->GetClusters();
    CAutoLock lock(&pClusters->m_lock);
    CTACluster* pCluster = NULL;
    if (Attr(pDoc, hHost, "ClusterID") != NULL)
        pCluster = pClusters->FindCluster(TAConfigNumber(pDoc, hHost, "ClusterID", TA_ID_NONE));
    if (pCluster == NULL) pCluster = pClusters->FirstCluster();
    return pCluster != NULL ? pCluster->m_dwID : TA_ID_NONE;
}

CTAClient* CTAClientGroup::NewChannelClient(LPCSTR lpszType) {
    const CRuntimeClass* pClass = TAGetClientClass(lpszType);
    return pClass != NULL ? m_pEngine->NewClientObject(pClass) : NULL;
}

void CTAClientGroup::AddClient(CTAClient* pClient) {
    if (m_clients.AddTail(pClient) == nullptr) pClient->Release();
}

void CTAClientGroup::LoadInetHost(CXML* pDoc, HXMLNODE hHost) {
    const DWORD dwCluster = ChooseCluster(pDoc, hHost);
    if (dwCluster == TA_ID_NONE) return;
    CTAClient* pClient = NewChannelClient("CT_INET");
    if (pClient == NULL) return;
    if (CTAIdentity* pId = pClient->GetIdentity()) {
        if (LPCSTR p = Attr(pDoc, hHost, "Device")) pId->SetDevice(p);
        if (LPCSTR p = Attr(pDoc, hHost, "BuildName")) pId->SetBuildName(p);
        pId->SetClientType((WORD)TAConfigNumber(pDoc, hHost, "ClientType", kInetClientType));
        LPCSTR lpszVer = Attr(pDoc, hHost, "ClientVer");
        pId->SetClientVer(ParseVersion32(lpszVer != NULL ? lpszVer : kDefaultClientVer));
        if (Attr(pDoc, hHost, "EntryPointID") != NULL)
            pId->SetEntryPointID((WORD)TAConfigNumber(pDoc, hHost, "EntryPointID", 0));
        if (Attr(pDoc, hHost, "PersistentFlag") != NULL)
            pId->SetPersistentFlag((BYTE)TAConfigNumber(pDoc, hHost, "PersistentFlag", 0));
        if (Attr(pDoc, hHost, "EncryptLv") != NULL)
            pId->SetEncryptLv((BYTE)TAConfigNumber(pDoc, hHost, "EncryptLv", 0));
        if (LPCSTR p = Attr(pDoc, hHost, "WeakAlgoRirm"))
            pId->SetWeakAlgoRirm(strcmp(p, "YES") == 0);
        if (Attr(pDoc, hHost, "IdealPKIType") != NULL)
            pId->SetIdealPKIType((BYTE)TAConfigNumber(pDoc, hHost, "IdealPKIType", 0));
        LPCSTR lpszOem = Attr(pDoc, hHost, "OEMName");
        pId->SetOEMName(lpszOem != NULL ? lpszOem : kDefaultOEMName);
        if (LPCSTR p = Attr(pDoc, hHost, "LoginID")) pId->SetLoginID(p);
        if (LPCSTR p = Attr(pDoc, hHost, "LoginPass")) pId->SetLoginPass(p);
        // The account fields come after, so they win.
        if (LPCSTR p = Attr(pDoc, hHost, "AID")) pId->SetLoginID(p);
        if (LPCSTR p = Attr(pDoc, hHost, "PSWD")) pId->SetLoginPass(p);
    }
    pClient->LoadChannelAttributes(TACHANNEL_INET, pDoc, hHost);
    if (LPCSTR p = Attr(pDoc, hHost, "UID")) pClient->_set("UID", p);
    {
        CTAClusterList* pClusters = m_pEngine->GetClusters();
        CAutoLock lock(&pClusters->m_lock);
        pClient->SetCluster(pClusters->FindCluster(dwCluster));
    }
    AddClient(pClient);
    m_dwKind = TACHANNEL_INET;
}

void CTAClientGroup::LoadRpcHost(CXML* pDoc, HXMLNODE hHost) {
    const DWORD dwCluster = ChooseCluster(pDoc, hHost);
    if (dwCluster == TA_ID_NONE) return;
    CTAClient* pFirst = NewChannelClient("CT_RPC");
    if (pFirst == NULL) return;
    if (CTAIdentity* pId = pFirst->GetIdentity()) {
        if (LPCSTR p = Attr(pDoc, hHost, "Device")) pId->SetDevice(p);
        if (LPCSTR p = Attr(pDoc, hHost, "BuildName")) pId->SetBuildName(p);
        pId->SetClientType(kRpcClientType);
        LPCSTR lpszVer = Attr(pDoc, hHost, "ClientVer");
        pId->SetClientVer(ParseVersion32(lpszVer != NULL ? lpszVer : kDefaultClientVer));
        if (LPCSTR p = Attr(pDoc, hHost, "Username")) pId->SetLoginID(p);
        if (LPCSTR p = Attr(pDoc, hHost, "Password")) pId->SetLoginPass(p);
    }
    pFirst->LoadChannelAttributes(TACHANNEL_RPC, pDoc, hHost);

    // Each host of the cluster gets a private cluster of its own and as many
    // clients as its CN; the first client made above serves the first of
    // them, clones of it the others.
    CClibPtrList hosts(10);
    {
        CTAClusterList* pClusters = m_pEngine->GetClusters();
        CAutoLock lock(&pClusters->m_lock);
        CTACluster* pCluster = pClusters->FindCluster(dwCluster);
        for (UINT i = 0; pCluster != NULL && i < pCluster->GetHostCount(); ++i) {
            CTAHost* pSource = pCluster->GetHostAt(i);
            CTACluster* pPrivate = new (std::nothrow) CTACluster();
            if (pPrivate == NULL) continue;
            pPrivate->m_dwID = pCluster->m_dwID;
            pPrivate->m_strName.Assign((LPCSTR)pCluster->m_strName);
            pPrivate->m_dwDefHost = pSource->m_dwID;
            CTAHost* pCopy = pPrivate->AddHost(pSource->m_dwID);
            if (pCopy == NULL || m_privateClusters.AddTail(pPrivate) == nullptr) {
                delete pPrivate;
                continue;
            }
            pCopy->CopyFrom(*pSource);
            hosts.AddTail(pPrivate);
        }
    }
    BOOL bFirstUsed = FALSE;
    for (auto* p = hosts.GetHeadPosition(); p != nullptr; p = p->pNext) {
        CTACluster* pPrivate = static_cast<CTACluster*>(p->data);
        const DWORD dwCN = pPrivate->GetHostAt(0)->m_dwCN;
        for (DWORD n = 0; n < dwCN; ++n) {
            CTAClient* pClient = NULL;
            if (!bFirstUsed) {
                pClient = pFirst;
                bFirstUsed = TRUE;
            } else {
                pClient = m_pEngine->CloneClientObject(pFirst);
                if (pClient == NULL) continue;
            }
            pClient->SetCluster(pPrivate);
            AddClient(pClient);
        }
    }
    if (!bFirstUsed) pFirst->Release();
    m_dwKind = TACHANNEL_RPC;
}

CTAClient* CTAClientGroup::SelectClient() {
    CTAClient* pBest = NULL;
    DWORD dwBest = 0;
    for (auto* p = m_clients.GetHeadPosition(); p != nullptr; p = p->pNext) {
        CTAClient* pClient = static_cast<CTAClient*>(p->data);
        if (!pClient->IsReady()) continue;
        const DWORD dwLoad = pClient->GetLoad();
        if (dwLoad == 0) return pClient;
        if (pBest == NULL || dwLoad < dwBest) {
            pBest = pClient;
            dwBest = dwLoad;
        }
    }
    return pBest;
}

void CTAClientGroup::StartClients() {
    for (auto* p = m_clients.GetHeadPosition(); p != nullptr; p = p->pNext)
        static_cast<CTAClient*>(p->data)->Start();
}

void CTAClientGroup::CheckConnect(INT64 nNowSeconds, DWORD dwInterval) {
    if (nNowSeconds < m_tmLastCheck + (INT64)dwInterval) return;
    m_tmLastCheck = nNowSeconds;
    for (auto* p = m_clients.GetHeadPosition(); p != nullptr; p = p->pNext)
        static_cast<CTAClient*>(p->data)->IsReady();
}
