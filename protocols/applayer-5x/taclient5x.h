// CTAClient5X: the engine client of the trading protocol ("CT_5X", family
// 14). It connects like every engine client, with the family's load probe,
// loader (3000, or 3010 with the entry point when balancing by entry point)
// and heartbeat (3001) requests, and bridges the engine to the trading
// client: it owns an embedded trading peer adapter through which trading
// jobs reach the wire over the client's engine peer, and, when trading is
// enabled, a trading client of the engine's trading client model. The
// trading client's state, passwords and versions are properties of the
// 5X client.
#pragma once

#include "mt.h"
#include "taclient.h"
#include "tafamily.h"
#include "taidentity.h"
#include "tcpeerex.h"

class CTcClient;
class CTcCliModel;

#define TA5X_FUNC_LOAD 3000
#define TA5X_FUNC_HEARTBEAT 3001
#define TA5X_FUNC_BRANCH_LOAD 3010
#define TA5X_LOAD_BODY 2
#define TA5X_HEARTBEAT_BODY 12
#define TA5X_LOAD_ANSWER_MIN 12
#define TA5X_ERR_REFUSED 10012

class CTAIdentity5X : public CTAIdentity {
    DECLARE_RTCLASS(CTAIdentity5X)
public:
    CTAIdentity5X();
    ~CTAIdentity5X() override;
};

// The part of a family client that holds its family's own value (kept and
// copied, never read).
class CTAFamily5X {
public:
    DWORD m_dwFamilyValue = 0;
};

class CTAClient5X : public CTAClient, public CTAFamily5X {
    DECLARE_RTCLASS(CTAClient5X)
public:
    CTAClient5X();
    ~CTAClient5X() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    using zav::IObject::_get;
    using zav::IObject::_set;

    // The base's binding, then the trading client when the engine has a
    // trading client model.
    void AttachPeer(CTAEngine* pEngine, DWORD dwNumber) override;
    using CTAClient::AttachPeer;
    // Hands the trading client back to its model before the client goes
    // back to its pool.
    void Recycle() override;

    BOOL BuildProbeRequest(const IPV6ADDR* pAddr, const BYTE* pMac, LPBYTE pBuffer, DWORD dwRoom,
                           WORD* pwFunction, DWORD* pdwLength) override;
    BOOL ParseProbeAnswer(const BYTE* pBody, DWORD dwLength, void* pSite) override;
    LPSKEPTRANSACTION NewLoaderRequest(CSkepPeer* pPeer, DWORD dwParam) override;
    void OnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry) override;
    LPSKEPTRANSACTION NewHeartBeatRequest(CSkepPeer* pPeer, DWORD dwParam) override;
    void OnHeartBeatAnswer(CSkepPeer*, LPSKEPMSG) override {}
    LPSKEPTRANSACTION NewCloseRequest(CSkepPeer*, DWORD) override { return NULL; }
    void OnCloseAnswer(CSkepPeer*, LPSKEPMSG) override {}

    CTcPeerEx* GetTcPeer() { return &m_PeerEx; }
    CTcCliModel* GetTcCliModel() const { return m_pTcModel; }
    CTcClient* GetTcClient() const { return m_pTcClient; }

private:
    // Whether load requests carry the entry point (engine setting
    // Balance/ByEPID).
    BOOL ByEntryPoint() const;
    void DropTradingClient();

    CTcPeerEx m_PeerEx;
    CTcCliModel* m_pTcModel;
    CTcClient* m_pTcClient;
};

// Gives the engine the 5X client, its identity and its trading jobs.
void TARegister5xClasses();
