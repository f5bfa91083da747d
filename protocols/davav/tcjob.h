// CTcJob: the unit of work of the trading client. A job is bound to one
// trading client and, once connected, to one trading peer; its kind says
// what it does (connect, log in, reconnect, log out, notices, heartbeat,
// numbered calls). The run step (Continue) starts a job and moves it from
// one protocol step to the next; every answer carries the step its request
// was made for and is routed back to that step's handler; the completion
// moves the client's state.
//
// The step operations (server info, key negotiation, identity check,
// dictionaries, calls) are public so that jobs built on this class for
// other transports call the same code. Everything a step needs from the
// peer, the client or the model goes through the virtual accessors, which
// such jobs replace.
#pragma once

#include "collection/coll.h"
#include "skepjob.h"
#include "tcclient.h"
#include "tcdict.h"
#include "tchooks.h"
#include "tcparamset.h"
#include "tcresultset.h"
#include "wintypes.h"

class CIXCommon;
class CTcCliModel;
class CTcPeer;

// Job kinds.
#define TCJOB_CONNECT 0
#define TCJOB_LOGIN 1
#define TCJOB_RECONNECT 2
#define TCJOB_LOGOUT 3
#define TCJOB_SYSTEM_NOTICES 4
#define TCJOB_BRANCH_NOTICES 5
#define TCJOB_HEARTBEAT 6
#define TCJOB_RAW_CALL 7
#define TCJOB_CALL_3013 8
#define TCJOB_CALL_4000 9
#define TCJOB_NOTHING 10

// Call flags.
#define TCCALL_NO_RUN 0x01          // do not run at construction
#define TCCALL_NO_STATE_CHECK 0x02  // no client-state check before a call
#define TCCALL_NO_PEER 0x04         // do not require or attach the client's peer
#define TCCALL_COMPRESS 0x20        // compress the request
#define TCCALL_NO_CIPHER 0x40       // send the request without cipher

// Steps a request is made for (its answer comes back with it).
#define TCSTEP_SERVER_INFO 1
#define TCSTEP_KEY 2
#define TCSTEP_LOGIN_HOOK 3
#define TCSTEP_IDENTITY 4
#define TCSTEP_DICT_INFO 6
#define TCSTEP_DICT 7
#define TCSTEP_SESSION_INFO 8
#define TCSTEP_SHAREHOLDERS 9
#define TCSTEP_BANKS 10
#define TCSTEP_LOGIN_HOOK2 11
#define TCSTEP_LOGGED_IN 12
#define TCSTEP_RAW_CALL 13
#define TCSTEP_CALL_3013 14
#define TCSTEP_CALL_4000 15
#define TCSTEP_PUSHED 16
#define TCSTEP_LOGOUT 17
#define TCSTEP_PROBE_CONNECT 18
#define TCSTEP_SITE_LOAD 19
#define TCSTEP_BRANCH_LOAD 20
#define TCSTEP_SYSTEM_NOTICES 23
#define TCSTEP_BRANCH_NOTICES 24
#define TCSTEP_HEARTBEAT 25

// Trading functions.
#define TCFUNC_SITE_LOAD 3000
#define TCFUNC_HEARTBEAT 3001
#define TCFUNC_SERVER_INFO 3002
#define TCFUNC_KEY 3005
#define TCFUNC_IDENTITY 3006
#define TCFUNC_DICT_INFO 3007
#define TCFUNC_SYSTEM_NOTICES 3008
#define TCFUNC_BRANCH_NOTICES 3009
#define TCFUNC_BRANCH_LOAD 3010
#define TCFUNC_CALL_3013 3013
#define TCFUNC_DICT 3014
#define TCFUNC_CALL_4000 4000

// Result codes of the trading jobs (result type 7 unless noted).
#define TCJOBERR_COMM 10000
#define TCJOBERR_INTERNAL 10001
#define TCJOBERR_UNPACK_IDENTITY 10002
#define TCJOBERR_NO_GROUP 10003
#define TCJOBERR_NO_HOSTS 10004
#define TCJOBERR_CONNECT 10005
#define TCJOBERR_DECRYPT 10006
#define TCJOBERR_NO_DATASET 10007
#define TCJOBERR_OVERFLOW 10008
#define TCJOBERR_ANSWER_DATASET 10009
#define TCJOBERR_ANSWER_LENGTH 10010
#define TCJOBERR_NO_ROWS 10011
#define TCJOBERR_BUSY 10013
#define TCJOBERR_STATE 10014
#define TCJOBERR_NO_SIGNATURE 10015
#define TCJOBERR_BAD_SIGNATURE 10016
#define TCJOBERR_DICT_CHECK 10017
// A pushed answer whose function type has no dictionary is not read.
#define TCJOBERR_PUSH_NO_DICT 10018

// Result types beyond the local errors.
#define TCRESULT_SERVER_CODE 5    // a negative return code of the answer
#define TCRESULT_DATASET_ERROR 6  // a negative return number of the dataset

// One connection the connect step opened (or a host the search probed).
typedef struct tagTCPROBE {
    DWORD dwHostID;
    char szSite[260];  // "name(address:port)"
    DWORD dwWeights;   // byte 0 weight A, byte 1 delay allowance, byte 2 weight B
    CTcPeer* pPeer;    // holds a reference
    UINT64 tmStart;    // ms
    UINT64 tmFinish;   // ms, 0 while open
    DWORD bOK;
    DWORD dwType, dwCode;
    char szText[260];
    DWORD dwConnections;
    DWORD dwMaximum;
    DWORD dwBackDelay;  // 0xFFFFFFFF when the host refused
    DWORD bException;
    DWORD dwScore;
} TCPROBE;

class CTcJob : public CSkepJob {
public:
    // A job of the kind for the client (NULL: the job is bound later, see
    // SetJobInfo and AttachCaller); the parameters are copied. The job runs
    // at once unless call flag TCCALL_NO_RUN is set.
    CTcJob(CTcClient* pClient, DWORD dwKind, DWORD dwJobFlags, const CTcParameterSet* pParams,
           UINT64 u64Data, DWORD dwCallFlags);
    // The job of an answer the server pushed on the client's peer: kind 10,
    // already complete in content (its result says whether the dataset could
    // be read); the model hands it on with PostPushedJob.
    CTcJob(CTcClient* pClient, CTcPeer* pPeer, BYTE bFuncType, WORD wStructID,
           const BYTE* lpDataset, DWORD cbDataset);
    ~CTcJob() override;

    // ---- Set-up --------------------------------------------------------
    void SetParameters(const CTcParameterSet* pParams);
    // Option 0: the chosen site id becomes the value; FALSE for any other.
    BOOL SetSiteId(DWORD dwOption, DWORD dwValue);
    void SetFunction(BYTE bFuncType, WORD wFuncID) {
        m_bFuncType = bFuncType;
        m_wFuncID = wFuncID;
    }
    BYTE GetFuncType() const { return m_bFuncType; }
    WORD GetFuncID() const { return m_wFuncID; }
    DWORD GetCallFlags() const { return m_dwCallFlags; }
    void SetCallFlags(DWORD dwFlags) { m_dwCallFlags = dwFlags; }
    DWORD GetSiteId() const { return m_dwSiteId; }
    DWORD GetCurrentStep() const { return m_dwStep; }
    DWORD GetConnectSerial() const { return m_dwSerial; }
    LONG GetPending() const { return m_nPending; }
    LPCSTR GetTitle() const { return m_szTitle; }
    CTcResultSet* GetResultSet() { return &m_Result; }
    // Bytes held for the dictionary being downloaded (its buffer's size).
    DWORD GetDictCapacity() const { return m_cbDictBytes; }
    CTcParameterSet* GetParameters() { return &m_Params; }
    // The attachment added behind the request dataset (none by default).
    void SetAttachment(const BYTE* lpData, DWORD cbData);

    // ---- Run step, routing, completion ------------------------------------
    // Under the client lock, adds one to the pending count unless negative.
    virtual void AddPending();
    // The run step: lowers the pending count and, at zero, starts the job or
    // moves it to its next step.
    virtual void Continue();
    // Answers of the job's requests (client-model call).
    void OnTransaction(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
    virtual void OnCallerEvent(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction);
    virtual void OnConnectEvent(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction);
    void OnComplete() override;
    // The client-side half of the completion (state, stored password and
    // session text), under the client lock; OnComplete calls it before it
    // completes the base job. Jobs with another completion path call it
    // themselves.
    void ApplyCompletion();
    // FALSE when either job already has a result; else appends the other
    // job's result set to this one's.
    virtual BOOL MergeResults(CTcJob* pOther);
    // Sends a request on the peer with the call flags' transaction flags.
    virtual BOOL SendRequest(LPSKEPTRANSACTION pTransaction, CTcPeer* pPeer);

    // ---- What the job works through (replaced by jobs of other transports)
    virtual void ClosePeer(CSkepPeer* pPeer, DWORD dwReason, DWORD dwCode);
    virtual const BYTE* GetServerKeyDigest(CSkepPeer* pPeer);
    virtual BOOL BlowfishDecrypt(CSkepPeer* pPeer, LPBYTE lpData, DWORD cbData);
    virtual BOOL SetSessionKey(CSkepPeer* pPeer, LPBYTE lpData, DWORD cbData);
    virtual void GetPeerLocalAddress(CSkepPeer* pPeer, IPV6ADDR* pAddr);
    virtual void GetPeerMac(CSkepPeer* pPeer, BYTE abMac[6]);
    virtual void GetPeerRelayAddress(CSkepPeer* pPeer, IPV6ADDR* pAddr);
    virtual DWORD GetPublicKeyType(CSkepPeer* pPeer);
    virtual BYTE GetKeySizeCode(CSkepPeer* pPeer);
    virtual void SetKeyPair(CSkepPeer* pPeer, const BYTE* lpPublicKey, const BYTE* lpPrivateKey);
    // The peer's public key enciphered into the buffer (*pcbLength: room in,
    // length out) and, with a digest buffer, its signature.
    virtual BOOL ExchangePubKey(CSkepPeer* pPeer, LPBYTE lpBuffer, WORD* pcbLength,
                                LPBYTE lpSignature, DWORD* pcbSignature);
    // The trading peer the job builds its requests with (no reference).
    virtual CTcPeer* GetPeer();
    virtual CTcClient* GetTcClient();
    virtual CTcCliModel* GetTcCliModel();

    // ---- Steps -------------------------------------------------------------
    // Connect and host selection.
    void RunConnect();
    void EvaluateProbes();
    BOOL RequestSiteLoad(CTcPeer* pPeer);
    BOOL RequestBranchLoad(CTcPeer* pPeer);
    void RunLogout();
    // Server info.
    BOOL RequestServerInfo(WORD wClientVersion, DWORD dwOptionWord);
    int OnServerInfoAnswer(LPSKEPTRANSACTION pTransaction);
    // Key negotiation and identity check.
    BOOL NegotiateKey(LPCSTR lpszText1, LPCSTR lpszText2, BOOL bSendPublicKey);
    int OnKeyAnswer(BOOL bWithSessionKey, LPSKEPTRANSACTION pTransaction);
    BOOL CheckIdentity();
    int OnIdentityAnswer(LPSKEPTRANSACTION pTransaction);
    int UnpackIdentityResults(CTcClient* pClient);
    // Dictionaries, notices, heartbeat.
    BOOL RequestDictInfo();
    int OnDictInfoAnswer(LPSKEPTRANSACTION pTransaction);
    BOOL RequestDict();
    int OnDictAnswer(LPSKEPTRANSACTION pTransaction, BOOL* pbRepeat);
    // Makes the dictionary buffer hold at least cbNeeded bytes, keeping
    // those received; FALSE when memory runs out.
    BOOL GrowDictBytes(DWORD cbNeeded);
    BOOL RequestSystemNotices();
    BOOL RequestBranchNotices();
    BOOL SendHeartbeat();
    void OnHeartbeatAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction);
    // Generic calls.
    BOOL RawCall(DWORD dwStep, WORD wFuncID, const CTcParameterSet* pParams);
    BOOL CallIX3013(DWORD dwStep, BYTE bFuncType, WORD wFuncID, const CTcParameterSet* pParams);
    BOOL CallIX(DWORD dwStep, BYTE bFuncType, WORD wFuncID, const CTcParameterSet* pParams);
    // Answer readers: 2 when the dataset was read into pDataset (whose
    // buffer is the answer's), 0 when the job was completed or failed.
    int ReadAnswerIX(LPSKEPTRANSACTION pTransaction, CIXCommon* pDataset, BOOL bStrict);
    int ReadAnswerIX3013(LPSKEPTRANSACTION pTransaction, CIXCommon* pDataset);
    // 2 done, 1 next page requested, 0 finished with an error.
    int ReadCallAnswer(LPSKEPTRANSACTION pTransaction, CTcResultSet* pResult, BOOL bStrict);
    void OnRawAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction);
    void OnIX3013Answer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction);
    void OnIXAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction);
    int OnSessionInfoAnswer(LPSKEPTRANSACTION pTransaction);
    int OnAccountListAnswer(LPSKEPTRANSACTION pTransaction);
    // Field writers of IX requests.
    BOOL AddCommonFields(CIXCommon* pDataset);
    BOOL AddIdentityFields(CIXCommon* pDataset);
    BOOL AddIdentityFields3013(CIXCommon* pDataset);
    BOOL AddSessionInfoFields(CIXCommon* pDataset);
    BOOL AddGeneralFields(CIXCommon* pDataset);

    // The answer check of every handler: TRUE when readable, else the job
    // completes with the check's type, code and text.
    BOOL CheckAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction);
    // The title of the current activity, reported to the model.
    void SetTitle(LPCSTR lpszTitle);
    // The client address and hardware address sent in requests.
    DWORD GetClientIPv4(CTcPeer* pPeer);
    void GetClientMac(CTcPeer* pPeer, BYTE abMac[6]);

    // Probe list (connect step).
    int GetProbeCount() const { return (int)m_Probes.GetCount(); }
    const TCPROBE* GetProbeAt(int nIndex) const;

protected:
    // State checks of the steps: FALSE after failing the job.
    BOOL CheckConnecting();
    BOOL CheckStepPeer(CTcPeer* pPeer);
    // The start of a step: sets the title, then checks the state and the
    // peer. The peer, or NULL after failing the job.
    CTcPeer* BeginStep(LPCSTR lpszTitle);
    // The request's buffer when the request came and holds cbNeeded bytes;
    // else the request goes back, the job fails (communication) and NULL
    // comes back.
    LPBYTE RequestRoom(CTcPeer* pPeer, LPSKEPTRANSACTION t, DWORD cbNeeded);
    // The answer's peer is the client's current one; FALSE after failing.
    BOOL CheckCurrentPeer();
    // First run and later runs of Continue (client lock held).
    void RunFirst(CTcClient* pClient);
    void RunLater(CTcClient* pClient);
    // The log-in sequence from the step after the current one.
    void RunLoginSequence(CTcClient* pClient);
    // Starts the kind's first step.
    void StartKind();
    // Empties the probe list, closing every peer but the kept one.
    void ClearProbes(CTcPeer* pKeep);
    TCPROBE* FindProbe(CSkepPeer* pPeer);
    // Connects one host as a probe of the list.
    BOOL StartProbe(const struct tagTCHOSTINFO& host, DWORD dwConnectTimeout);
    void OnProbeEvent(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction);
    // The host found by the multi-thread search is connected (see RunConnect).
    void RunSearch(const struct tagTCSITEINFO& site);
    // Drops the job's dictionary and takes the client's of the function
    // type; FALSE (verified) when the client has none.
    BOOL TakeDictionary(BYTE bFuncType);
    // Whether a result was stored or the job completed.
    BOOL HasResult() const;
    // Completes with the stored result.
    void CompleteWithStored();
    // A request dataset's tail: the job's attachment and the end of record.
    BOOL FinishDataset(CIXCommon* pDataset);

    LONG m_nPending;
    UINT64 m_tmStepStart;
    DWORD m_dwRuns;
    UINT64 m_tmLastRun;
    CClibPtrList m_Probes;  // TCPROBE*
    CTcDict* m_pDictRef;
    BYTE m_bFuncType;
    WORD m_wFuncID;
    DWORD m_dwCallFlags;
    DWORD m_dwSiteId;
    CTcResultSet m_Result;
    CTcParameterSet m_Params;
    char m_szTitle[260];
    DWORD m_dwSerial;
    BYTE m_bStale;
    DWORD m_dwStep;
    // Function of the request under way (the answer is read as its
    // structure + 1).
    BYTE m_bCallFuncType;
    WORD m_wCallFuncID;
    // Dictionary download.
    BYTE m_bDictIndex;
    BYTE m_abDictDigest[16];
    DWORD m_dwDictSize;
    LPBYTE m_lpDictBytes;
    DWORD m_cbDictBytes;  // the buffer's size, grown as pieces come
    DWORD m_dwDictReceived;
    // Attachment behind the request dataset.
    LPBYTE m_lpAttach;
    DWORD m_cbAttach;
};

// The score of a finished probe (lowest wins), by the connect step's bands:
// the delay is the time to the load answer plus the back-end delay, less the
// delay allowance of the weights word.
DWORD TcProbeScore(UINT64 tmDelay, DWORD dwBackDelay, DWORD dwConnections, DWORD dwMaximum,
                   DWORD dwWeights);
