// The engine's control jobs: heartbeat, pushed packets, closing a
// connection, the close notice and raw requests.
#pragma once

#include "collection/coll.h"
#include "rovedcore.h"

class CTAPeer;

// Sends the client's heartbeat request; its answer (or any end of the job)
// clears the heartbeat-in-flight mark of the peer that sent it.
class CTAJob_HeartBeat : public CTAOriginJob {
    DECLARE_RTCLASS(CTAJob_HeartBeat)
public:
    CTAJob_HeartBeat();
    ~CTAJob_HeartBeat() override;

    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
    // A job that times out or is cancelled ends here while its request may
    // still be pending: the mark goes now, not when the request lets go.
    void OnTimedOut() override { ClearMark(); }
    void OnCancelled() override { ClearMark(); }

    // The peer whose mark this job clears when it ends (held by reference).
    void SetMarkedPeer(CTAPeer* pPeer);

private:
    void ClearMark();

    CTAPeer* m_pMarkedPeer;
    LONG m_nMarkHeld;
};

// Gives a heartbeat job the peer whose mark it holds.
void TASetHeartBeatPeer(CTAOriginJob* pJob, CTAPeer* pPeer);

// A packet the server sent without request.
class CTAJob_Pushing : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_Pushing)
public:
    CTAJob_Pushing();
    ~CTAJob_Pushing() override;

    void OnPushedAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg) override;
};

// Ends the connection: with the client's logout request first when the
// client sends one, else at once. The connection is closed however the job
// ends (answer, failure, time-out, cancel): a logout the server never
// answers must not leave the socket open and the client connected.
class CTAJob_Close : public CTAOriginJob {
    DECLARE_RTCLASS(CTAJob_Close)
public:
    CTAJob_Close();
    ~CTAJob_Close() override;

    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
    void OnTimedOut() override { ClosePeer(); }
    void OnCancelled() override { ClosePeer(); }

private:
    void ClosePeer();
};

// Closes the connection at once.
class CTAJob_CloseEx : public CTAOriginJob {
    DECLARE_RTCLASS(CTAJob_CloseEx)
public:
    CTAJob_CloseEx();
    ~CTAJob_CloseEx() override;

    void OnExecute() override;
};

// Made by the peer when its connection has closed: the client is no longer
// connected.
class CTAJob_Closed : public CTAOriginJob {
    DECLARE_RTCLASS(CTAJob_Closed)
public:
    CTAJob_Closed();
    ~CTAJob_Closed() override;

    void OnPushedAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg) override;
};

// A request with a command number, option and body; the answer may come in
// several parts, collected into one body.
class CTAJob_RAW : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_RAW)
public:
    CTAJob_RAW();
    ~CTAJob_RAW() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;

private:
    WORD m_wCmdNo;
    BYTE m_bFragList;
    DWORD m_dwLastFragment;
    CClibByteArray m_FragSizes;  // DWORD sizes of the answer parts
    CClibByteArray m_Collected;
};
