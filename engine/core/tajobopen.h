// CTAJob_Open: connects a client to a host of its cluster.
//
// Three ways: one host (direct), every host at once with the best loader
// answer winning (parallel race), or the fastest-host probe picking the
// host that is then connected. Each host tried is an entry with its own
// engine peer; the decision binds the best peer to the client and closes
// the others.
#pragma once

#include "collection/clibstr.h"
#include "collection/coll.h"
#include "rovedcore.h"
#include "tacluster.h"

class CTAPeer;

#define TAJOB_EVENT_DECIDE 1102

#define TASK_DIRECT_CONNECT 0
#define TASK_PARALLEL_CONNECT 1
#define TASK_FIND_FASTEST 2

#define TAJOB_ERR_CONFIG 10008
#define TAJOB_ERR_NO_FASTEST 10009
#define TAJOB_ERR_NO_HOST 10010
#define TAJOB_ERR_NO_PEER 10011

// One host tried by a connect job. Clients fill the load figures and the
// text from their loader answer (CTAClient::OnLoaderAnswer).
class TACONNECTENTRY {
public:
    TACONNECTENTRY();

    // A host that may be chosen: success, the text and its load figures,
    // not excluded. The result type and code stay as they are.
    void Accept(LPCSTR lpszText, DWORD dwCurrent, DWORD dwMaximum, DWORD dwBaseTime);
    // A host refused by its loader answer, or whose answer could not be
    // read: no success, the result and its text; bExclude marks it excluded.
    // The load figures stay as they are.
    void Refuse(DWORD dwType, DWORD dwCode, LPCSTR lpszText, BOOL bExclude);

    CTAHost host;
    CTAPeer* pPeer;  // one reference; NULL once released
    INT64 tmStart;   // monotonic ms (GetTickMillis), as the other times
    INT64 tmConnected;
    INT64 tmLoaded;
    BYTE bDone;
    INT64 tmDone;
    BYTE bSuccess;
    DWORD dwResultType;
    DWORD dwResultCode;
    char szResult[260];
    DWORD dwCurrent;
    DWORD dwMaximum;
    DWORD dwBaseTime;
    DWORD dwExclude;
    DWORD dwScore;
};

// The body of a loader answer on an engine peer, split from its option;
// NULL when the peer is not an engine peer, the answer does not split or its
// body is shorter than cbMin (too short for the load figures the family
// reads from it).
const BYTE* TALoaderAnswerBody(CSkepPeer* pPeer, LPSKEPMSG pAnswer, DWORD cbMin);

// The load figures of an answered host into a score; lowest wins.
// dwWeight: byte 0 penalty A (percent), byte 1 time bias, byte 2 penalty B.
DWORD TAConnectScore(DWORD dwWeight, DWORD dwCurrent, DWORD dwMaximum, DWORD dwBaseTime,
                     INT64 nElapsed);

class CTAJob_Open : public CTAOriginJob {
    DECLARE_RTCLASS(CTAJob_Open)
public:
    CTAJob_Open();
    ~CTAJob_Open() override;

    BOOL DelayConstruct(CTAEngine* pEngine, CTAClient* pClient, DWORD dwKind, DWORD dwFlags,
                        UINT64 u64Data) override;
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    void OnExecute() override { Connect(); }
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
    void OnJobEvent(DWORD dwFlags, DWORD dwEvent, UINT_PTR a, UINT_PTR b) override;

    void Connect();
    void Decide(BOOL bForced);

    INT64 GetConnectStartSeconds() const { return m_tmConnectStart; }
    DWORD GetTaskMode() const { return m_dwTaskMode; }
    UINT GetEntryCount() const { return m_Entries.GetCount(); }
    const TACONNECTENTRY* GetEntry(UINT nIndex) const;
    const TACONNECTENTRY* GetChosen() const { return m_pChosen; }
    LPCSTR GetLoaderInfo() const { return m_strLoaderInfo; }

private:
    // Takes a peer, sets it up for the host and starts its connect; the new
    // entry (or pEntry, given in the probe mode) holds it. FALSE with the
    // job failed when no peer could be had.
    BOOL StartPeer(const CTAHost& host, TACONNECTENTRY* pEntry);
    TACONNECTENTRY* FindEntry(CSkepPeer* pPeer);
    void EndEntry(TACONNECTENTRY* pEntry, BOOL bSuccess, DWORD dwType, DWORD dwCode,
                  LPCSTR lpszText);
    void CloseEntries(TACONNECTENTRY* pKeep);
    void ReleaseEntries();
    BOOL PassesBranch(const CTAHost& host) const;
    void RunProbe();
    // Connect-only and failed decisions leave the client not connected
    // unless a connection of it stands.
    void SettleClientState();

    CTACluster m_CustomHosts;
    CTACluster m_Hosts;  // the host list of the current run
    BYTE m_bConnectOnly;
    BYTE m_bUseBalance;
    DWORD m_dwConnectTimeout;
    CClibString m_strYYS;
    SKEPPEEROPT m_PeerOpt;
    DWORD m_dwSlidWindow;  // kept; the pending limit is the model's, not a peer's
    BYTE m_bIPv6Given;
    BYTE m_bUseIPv6;
    DWORD m_dwTaskMode;
    INT64 m_tmConnectStart;  // seconds
    CClibPtrList m_Entries;  // TACONNECTENTRY*
    TACONNECTENTRY* m_pChosen;
    CClibString m_strLoaderInfo;
    BYTE m_bWatched;
};
