// CTAPeer: the engine's network peer.
//
// A client-model peer that knows its protocol family: it builds request
// transactions with the family's header, decides per packet whether the body
// is compressed and which cipher protects it, encodes outgoing packets and
// decodes incoming ones, tells the I/O pipeline how long a packet is and
// which request an answer belongs to, and turns packets that arrive without
// a waiting job (server pushes, close notices) into jobs.
#pragma once

#include "rtobject.h"
#include "safevcrt_net.h"
#include "skeppeer.h"
#include "tafamily.h"
#include "tapeercodec.h"
#include "tasettings.h"

class CTAEngine;

// Size class of the scratch buffer a packet borrows for zlib.
#define TAPEER_SCRATCH_CLASS 4

class CTAPeer : public CSkepPeer, public CRTObject, public CTAFamily {
    DECLARE_RTCLASS(CTAPeer)
public:
    CTAPeer();
    ~CTAPeer() override;

    // ---- CSkepPeer ---------------------------------------------------------
    // Transactions no job waits for: pushed answers and close notices.
    void OnTransaction(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
    BOOL EncodeRequest(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pReqMsg) override;
    BOOL DecodeAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg) override;
    LONG PacketLength(DWORD cbCapacity, const BYTE* lpBuffer, DWORD cbHeld) override;
    BOOL AnswerIds(LPSKEPTRANSACTION pRecving, LPSKEPTRANSACTION* ppTransaction, WORD* pwFunction,
                   DWORD* pdwFragment, DWORD* pdwCompletion) override;
    // The last reference: back to the engine's peer pool.
    void DeleteThis() override;

    // ---- Requests ----------------------------------------------------------
    // A request transaction with the family's header: its cipher follows the
    // protection level (2 or more: the session cipher; 1: Blowfish when
    // keyed; 0: none). NULL when no transaction, buffer or header could be
    // had.
    LPSKEPTRANSACTION NewRequestTransaction(DWORD dwParam, WORD wFunction, DWORD dwSizeClass,
                                            BYTE bOptionLength, DWORD dwLevel);
    void ReleaseTransaction(LPSKEPTRANSACTION pTransaction);
    // Option (NULL when empty) and its length, the body and the room left
    // for it in the request message.
    BOOL GetRequestBody(LPSKEPMSG pReqMsg, LPBYTE* ppOption, DWORD* pcbOption, LPBYTE* ppBody,
                        DWORD* pcbRoom);
    // Option and body of a decoded answer.
    BOOL SplitAnswer(LPSKEPMSG pMsg, LPBYTE* ppOption, DWORD* pcbOption, LPBYTE* ppBody,
                     DWORD* pcbBody);
    BOOL CheckAnswerHeader(WORD wFunction, LPSKEPMSG pMsg, DWORD* pdwType, DWORD* pdwCode,
                           LPSTR lpszText, DWORD cbText);
    // The job class of a pushed packet: the engine's pushing-job table by
    // family, message type and command (the peer's family, then any
    // family), else "CTAJob_Pushing". NULL when that class is not linked in.
    virtual const CRuntimeClass* GetPushJobClass(LPSKEPTRANSACTION pTransaction);

    // ---- Peer fields -----------------------------------------------------
    void SetFamilyInfo(DWORD dwFamily, DWORD dwParam, BYTE bKind) {
        SetFamily(dwFamily);
        m_dwFamilyParam = dwParam;
        m_bKind = bKind;
    }
    DWORD GetFamilyParam() const { return m_dwFamilyParam; }
    BYTE GetKind() const { return m_bKind; }
    const IPV6ADDR& GetInternetAddress() const { return m_InternetAddr; }
    void SetInternetAddress(const IPV6ADDR& addr) { m_InternetAddr = addr; }
    // The protection level the client's identity asks for (the bound
    // client's identity is asked as well). From level 2 on
    // a request that asks for level 2 goes out under the session cipher or
    // not at all: without the key exchange it is refused rather than sent
    // under a Blowfish key that travelled in clear.
    void SetIdentityLevel(BYTE bLevel) { m_bIdentityLevel = bLevel; }
    // The higher of that level and the one of the identity of the client
    // the peer is bound to, when that client's family negotiates a session
    // key.
    BYTE GetRequiredLevel();

    CTAEngine* GetEngine() const;

    // ---- Heartbeat and zombie removal --------------------------------------
    // Once per slow-timer period while connected: a heartbeat job after
    // silence, closing after much longer silence.
    void OnHeartBeatTimer() override;
    // The heartbeat-in-flight mark: TRUE when this call set it (one
    // heartbeat job per peer at a time); EndHeartBeat clears it again.
    BOOL BeginHeartBeat();
    void EndHeartBeat();
    LONG GetHeartBeatInFlight() const {
        return __atomic_load_n(&m_nHeartBeatInFlight, __ATOMIC_SEQ_CST);
    }
    INT64 GetLastHeartBeat() const { return __atomic_load_n(&m_tmLastHeartBeat, __ATOMIC_RELAXED); }
    // The connection settings a connect job gives the peer (its proxies and
    // time-outs), in place of the model's defaults.
    void SetOptions(const SKEPPEEROPT& opt) { m_PeerOpt = opt; }
    // The peer lives in a unit of the engine's peer pool (it goes back there
    // when its last reference goes).
    void SetPooled() { m_bPooled = 1; }

private:
    // Borrows a scratch buffer of the model's size class 4; its size.
    LPBYTE BorrowScratch(DWORD* pcbScratch);
    // Family 14000: inflates a compressed content after its block header
    // and rewrites the message as a plain answer; FALSE when it cannot.
    BOOL InflateHttpContent(LPSKEPMSG pMsg);
    void ReturnScratch(LPBYTE lpScratch);

    DWORD m_dwFamilyParam;
    BYTE m_bKind;
    IPV6ADDR m_InternetAddr;
    BYTE m_bIdentityLevel;
    INT64 m_tmLastHeartBeat;  // seconds; the creation time until the first heartbeat
    LONG m_nHeartBeatInFlight;
    BYTE m_bPooled;
};

// The heartbeat rules of one peer at one instant. Due: with bOnIdle, at
// least nTimeSpan s since the last activity (ms); without, at least
// nTimeSpan s since the last heartbeat (whole seconds); with bJustNoQueue
// only while no request waits. Zombie (never with bInetDebug): at least
// 2000 + 2000 x (slow period + nTimeSpan) ms since the last received byte;
// the peer's own sends (its heartbeats) keep it active but do not show the
// server alive.
void TAHeartBeatRules(const TAENGINESETTINGS& s, DWORD dwSlowPeriod, INT64 tmNowMs,
                      INT64 tmLastActivityMs, INT64 tmLastReceiveMs, INT64 tmLastHeartBeatSec,
                      LONG nOutstanding, BOOL* pbDue, BOOL* pbZombie);
