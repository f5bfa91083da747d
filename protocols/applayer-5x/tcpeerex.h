// CTcPeerEx: the trading peer of a 5X client. It holds no connection of its
// own: the trading jobs build, encode and decode their packets through it,
// and it hands each of these to its target, the engine peer of the 5X
// client's current connection, so trading packets are framed and protected
// as family 14 by the engine. Its model accessor answers the 5X client's
// trading client model.
#pragma once

#include "mt.h"
#include "tcpeer.h"

class CTAClient5X;
class CTAPeer;

class CTcPeerEx : public CTcPeer {
public:
    explicit CTcPeerEx(CTAClient5X* pOwner);
    ~CTcPeerEx() override;

    // Points the adapter at the engine peer (a caller reference is kept)
    // and takes the peer's destination as its own; NULL drops the target
    // and keeps the destination.
    void SetTarget(CTAPeer* pPeer);
    // The target with a reference for the caller, or NULL.
    CTAPeer* GetTarget();

    void OnPeerEvent(LPSKEPTRANSACTION pTransaction) override;
    BOOL EncodeRequest(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pReqMsg) override;
    BOOL DecodeAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg) override;
    LONG PacketLength(DWORD cbCapacity, const BYTE* lpBuffer, DWORD cbHeld) override;
    BOOL AnswerIds(LPSKEPTRANSACTION pRecving, LPSKEPTRANSACTION* ppTransaction, WORD* pwFunction,
                   DWORD* pdwFragment, DWORD* pdwCompletion) override;
    CTcCliModel* GetCliModel() const override;
    LPSKEPTRANSACTION NewRequest(DWORD dwStep, WORD wFunction, DWORD dwHeap, BYTE bOptionLength,
                                 DWORD dwCipher, LPCSTR lpszFile, int nLine) override;
    void ReleaseRequest(LPSKEPTRANSACTION pTransaction) override;

    // The adapter lives inside its client: references never delete it.
    void AddRef() override {}
    void Release() override {}

private:
    CTAClient5X* m_pOwner;
    CRITICAL_SECTION m_csTarget;
    CTAPeer* m_pTarget;
};
