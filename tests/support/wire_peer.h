// A client-model peer that speaks a packet family through CTAFamily with
// plain bodies (no compression, no cipher), and a caller that keeps what
// reaches it: the pieces the peer tests, the peer fuzz target and the peer
// benchmark drive a real connection with. The engine's own peer adds the
// protection and compression of its bodies; the pipeline below is the same.
#pragma once

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "mt.h"
#include "skepclimodel.h"
#include "tafamily.h"

namespace wirepeer {

class WirePeer : public CSkepPeer {
public:
    WirePeer(CSkepCliModel* pModel, DWORD dwFamily) : CSkepPeer(pModel), m_dwFamily(dwFamily) {}

    // A request of the family with the body, ready for SendRequest; NULL when
    // no record or buffer can be had.
    LPSKEPTRANSACTION NewRequest(WORD wFunction, const void* lpBody, DWORD cbBody,
                                 WORD wFlags = 0) {
        LPSKEPTRANSACTION p = m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_REQUEST, 0);
        if (p == NULL) return NULL;
        LPSKEPMSG pReq = p->m_pReqMsg;
        if (!m_pModel->ReserveMessageBuffer(pReq, 16 + cbBody, 0) ||
            !CTAFamily::InitRequestHeader(m_dwFamily, pReq, (BYTE)m_dwFamily, 0, p->m_dwRequest, 0,
                                          wFunction)) {
            m_pModel->ReleaseTransaction(p);
            return NULL;
        }
        DWORD cbHeader = 0, cbOption = 0;
        LPBYTE lpDest = NULL;
        CTAFamily::GetRequestBody(m_dwFamily, pReq, &cbHeader, &cbOption, &lpDest);
        if (cbBody > 0) memcpy(lpDest, lpBody, cbBody);
        pReq->m_cbBody = cbBody;
        pReq->m_wFunction = wFunction;
        p->m_wFlags = wFlags;
        return p;
    }

    // Requests with this body length are refused by the encoder.
    std::atomic<DWORD> dwRefusedBody{0xFFFFFFFF};

    BOOL EncodeRequest(LPSKEPTRANSACTION, LPSKEPMSG pReq) override {
        DWORD dwCompression = 0, dwCipher = 0, cbHeader = 0, cbOption = 0;
        if (pReq->m_cbBody == dwRefusedBody.load()) return FALSE;
        if (!CTAFamily::GetRequestFlags(m_dwFamily, pReq, &dwCompression, &dwCipher, &cbHeader,
                                        &cbOption))
            return FALSE;
        if (cbHeader + cbOption + pReq->m_cbBody > pReq->m_cbBufMax) return FALSE;
        if (!CTAFamily::FinishRequestHeader(m_dwFamily, pReq, 0, 0, (WORD)pReq->m_cbBody,
                                            (WORD)pReq->m_cbBody))
            return FALSE;
        pReq->m_cbUsed = cbHeader + cbOption + pReq->m_cbBody;
        return TRUE;
    }
    LONG PacketLength(DWORD cbCapacity, const BYTE* lpBuffer, DWORD cbHeld) override {
        return (LONG)CTAFamily::PacketLength(m_dwFamily, cbCapacity, lpBuffer, cbHeld);
    }
    BOOL AnswerIds(LPSKEPTRANSACTION pRecving, LPSKEPTRANSACTION* ppTransaction, WORD* pwFunction,
                   DWORD* pdwFragment, DWORD* pdwCompletion) override {
        return TAFindAnswerTransaction(this, m_dwFamily, pRecving, ppTransaction, pwFunction,
                                       pdwFragment, pdwCompletion);
    }
    // Answers without request and the end of the connection reach the peer.
    void OnTransaction(CSkepPeer*, LPSKEPTRANSACTION p) override {
        if (p->m_eTransaction == SKEP_TRANSACTION_ANSWER) {
            ++nUnrequested;
            evUnrequested.Set(TRUE, 1);
        } else if (p->m_eTransaction == SKEP_TRANSACTION_CLOSING) {
            ++nClosings;
            evClosed.Set(TRUE, 1);
        }
    }
    DWORD Family() const { return m_dwFamily; }
    DWORD Pending() {
        CAutoLock lock(&m_lock);
        return m_PendingList.GetCount() + m_SendQueue.GetCount() + (m_pSending != NULL ? 1 : 0);
    }

    std::atomic<int> nUnrequested{0};
    std::atomic<int> nClosings{0};
    CSingleEvent evUnrequested;
    CSingleEvent evClosed;

protected:
    DWORD m_dwFamily;
};

// What one delivery carried.
struct Outcome {
    DWORD dwKind = 0;
    DWORD dwRequest = 0;
    DWORD dwStatus = 0;
    DWORD dwErrorType = 0;
    DWORD dwErrorCode = 0;
    DWORD dwCompletion = 0;
    WORD wFunction = 0;
    std::vector<BYTE> answer;  // the last answer packet, whole
};

// A caller that records every delivery, by request number.
class Recorder : public CSkepClient {
public:
    explicit Recorder(CSkepCliModel* pModel) : CSkepClient(pModel) {}

    void OnTransaction(CSkepPeer*, LPSKEPTRANSACTION p) override {
        Outcome o;
        o.dwKind = p->m_eTransaction;
        o.dwRequest = p->m_dwRequest;
        o.dwStatus = p->m_dwStatus;
        o.dwErrorType = p->m_dwErrorType;
        o.dwErrorCode = p->m_dwErrorCode;
        LPSKEPMSG pLast = NULL;
        for (LPSKEPMSG m = p->m_pAnsMsg; m != NULL; m = m->m_pNext)
            if (m->m_bDone) pLast = m;
        if (pLast != NULL && p->m_eTransaction == SKEP_TRANSACTION_REQUEST) {
            o.answer.assign(pLast->m_lpBuffer, pLast->m_lpBuffer + pLast->m_cbUsed);
            o.dwCompletion = pLast->m_dwCompletion;
            o.wFunction = pLast->m_wFunction;
        }
        // The answers of a composite request are taken as they come (one
        // delivery may find several).
        std::vector<std::pair<DWORD, std::vector<BYTE>>> taken;
        if (p->m_wFlags & SKEP_TRANSFLAG_COMPOSITE) {
            LPSKEPMSG pChain = m_pModel->TakeMessages(p, FALSE);
            for (LPSKEPMSG m = pChain; m != NULL; m = m->m_pNext)
                if (m->m_lpBuffer != NULL)
                    taken.emplace_back(
                        m->m_dwCompletion,
                        std::vector<BYTE>(m->m_lpBuffer, m->m_lpBuffer + m->m_cbUsed));
            m_pModel->FreeMessageChain(pChain);
        }
        {
            std::lock_guard<std::mutex> lock(mu);
            for (auto& t : taken) compositeAnswers[o.dwRequest].push_back(std::move(t));
            outcomes.push_back(o);
            ++byRequest[o.dwRequest];
        }
        evDelivered.Set(TRUE, 1);
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mu);
        return outcomes.size();
    }
    // Waits until n deliveries have come (bounded).
    bool WaitCount(size_t n, LONG nMilliseconds = 10000) {
        for (;;) {
            if (Count() >= n) return true;
            if (!evDelivered.Wait(nMilliseconds)) return Count() >= n;
        }
    }
    std::vector<Outcome> Outcomes() {
        std::lock_guard<std::mutex> lock(mu);
        return outcomes;
    }

    std::mutex mu;
    std::vector<Outcome> outcomes;
    std::map<DWORD, int> byRequest;
    // Completion byte and packet of every answer of a composite request.
    std::map<DWORD, std::vector<std::pair<DWORD, std::vector<BYTE>>>> compositeAnswers;
    CSingleEvent evDelivered;
};

}  // namespace wirepeer
