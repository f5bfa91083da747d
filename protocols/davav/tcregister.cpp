// The engine's factory of the trading client model.
#include "tcregister.h"

#include <stdio.h>
#include <string.h>

#include <new>

#include "rovedcore.h"
#include "tacluster.h"
#include "tcclimodel.h"

namespace {

// The engine configuration's clusters become the model's server groups: a
// cluster's id is the group, its default host the preferred one and its
// balance flag the fastest-host search.
void TcFillSiteTable(CTcCliModel* pModel, CTAClusterList* pClusters) {
    TCSITEINFO* pSite = new (std::nothrow) TCSITEINFO;
    if (pSite == NULL) return;
    const UINT nCount = pClusters->GetCount();
    for (UINT id = 0, nFound = 0; nFound < nCount && id < 0x10000; ++id) {
        CTACluster* pCluster = pClusters->FindCluster(id);
        if (pCluster == NULL) continue;
        ++nFound;
        memset(pSite, 0, sizeof(*pSite));
        pSite->dwGroup = pCluster->m_dwID;
        pSite->dwPreferredHost = pCluster->m_dwDefHost;
        pSite->bFastestSearch = pCluster->m_bBalance;
        for (UINT i = 0; i < pCluster->GetHostCount() && i < TC_MAX_GROUP_HOSTS; ++i) {
            const CTAHost* pHost = pCluster->GetHostAt(i);
            TCHOSTINFO& h = pSite->aHosts[pSite->nHosts++];
            h.dwID = pHost->m_dwID;
            snprintf(h.szName, sizeof(h.szName), "%s", (LPCSTR)pHost->m_strName);
            snprintf(h.szAddress, sizeof(h.szAddress), "%s",
                     pHost->m_bUseIPV6 ? (LPCSTR)pHost->m_strAddrIPV6 : (LPCSTR)pHost->m_strAddr);
            h.wPort = pHost->m_wPort;
            h.dwWeights = pHost->m_dwWeightFactor;
        }
        pModel->SetSiteInfo(*pSite);
    }
    delete pSite;
}

void* CreateTradingModel(CTAEngine* pEngine, LPCSTR lpszHome, LPCSTR lpszWork, LPCSTR lpszUorg,
                         LPCSTR lpszUID, DWORD dwClientKind) {
    TCMODELSETTINGS settings;
    TcDefaultModelSettings(&settings);
    if (pEngine != NULL) {
        const TAENGINESETTINGS& s = pEngine->GetSettings();
        if (s.szPeerBlowfishKey[0] != 0)
            snprintf(settings.szBlowfishKey, sizeof(settings.szBlowfishKey), "%s",
                     s.szPeerBlowfishKey);
        settings.bHasCertificate = s.bDavavCertificate;
    }
    CTcCliModel* pModel = new (std::nothrow)
        CTcCliModel(lpszHome, lpszWork, lpszUorg, lpszUID, 0, (WORD)dwClientKind, 1, &settings);
    if (pModel == NULL) return NULL;
    if (pEngine != NULL) TcFillSiteTable(pModel, pEngine->GetClusters());
    char szError[256];
    if (!pModel->Startup(szError, sizeof(szError))) {
        pModel->Shutdown();
        pModel->Release();
        return NULL;
    }
    return pModel;
}

void ReleaseTradingModel(void* pModel) {
    CTcCliModel* p = static_cast<CTcCliModel*>(pModel);
    if (p == NULL) return;
    p->Shutdown();
    p->Release();
}

const TATRADEMODELFACTORY kFactory = {&CreateTradingModel, &ReleaseTradingModel};

}  // namespace

void TcRegisterTradingModel() { TARegisterTradeModelFactory(&kFactory); }
