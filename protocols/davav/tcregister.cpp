// The engine's factory of the trading client model.
#include "tcregister.h"

#include <stdio.h>

#include "rovedcore.h"
#include "tcclimodel.h"

namespace {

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
