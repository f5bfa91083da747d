// The 5X trading jobs: trading jobs (CTcJob) that are also engine jobs, so
// the session layer creates, configures, executes, cancels and takes them
// like every engine job while their requests and answers are those of the
// trading protocol. They run on a connected 5X client: the job's engine
// peer carries the packets, the client's trading peer adapter builds them,
// and the client's trading client holds what the steps learn.
//   "CTAJob_DI50_GetServerInfo"  server info
//   "CTAJob_DI50_PreLogin"       key negotiation
//   "CTAJob_DI50_Login"          identity check, then the dictionaries
//   "CTAJob_DI50_RawCall"        raw call of "FuncID" with the raw data
//   "CTAJob_DI50_SimpCall"       IX call, 28-byte option form (3013)
//   "CTAJob_DI50_FuncCall"       IX call, 27-byte option form (4000)
// A job completes once: with the first failure of the answer check or of
// the trading step, or with success once the step has read its answer.
#pragma once

#include "tajob.h"
#include "tcjob.h"
#include "tcresultset.h"

class CTAClient5X;

#define TA5X_JOB_EVENT_EXECUTE TAJOB_EVENT_EXECUTE
#define TA5X_ERR_NO_DAVAV 10003

class CTAJob_DI50 : public CTcJob, public CTAJob {
    DECLARE_RTCLASS(CTAJob_DI50)
public:
    CTAJob_DI50();
    ~CTAJob_DI50() override;

    // ---- CSkepJob / CTcJob -------------------------------------------------
    void OnTransaction(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
    void OnMessage(BOOL bCleanup, UINT_PTR nParam1, UINT_PTR nParam2, UINT_PTR nParam3) override;
    void OnTimeout() override { PostMessage(TAJOB_EVENT_TIMEOUT, 0, 0); }
    void OnComplete() override;
    void DeleteThis() override;
    void AddRef() override { CSkepJob::AddRef(); }
    void Release() override { _release(); }
    BOOL SendRequest(LPSKEPTRANSACTION pTransaction, CTcPeer* pPeer) override;
    void ClosePeer(CSkepPeer* pPeer, DWORD dwReason, DWORD dwCode) override;
    const BYTE* GetServerKeyDigest(CSkepPeer* pPeer) override;
    BOOL BlowfishDecrypt(CSkepPeer* pPeer, LPBYTE lpData, DWORD cbData) override;
    BOOL SetSessionKey(CSkepPeer* pPeer, LPBYTE lpData, DWORD cbData) override;
    void GetPeerLocalAddress(CSkepPeer* pPeer, IPV6ADDR* pAddr) override;
    void GetPeerMac(CSkepPeer* pPeer, BYTE abMac[6]) override;
    void GetPeerRelayAddress(CSkepPeer* pPeer, IPV6ADDR* pAddr) override;
    DWORD GetPublicKeyType(CSkepPeer* pPeer) override;
    BYTE GetKeySizeCode(CSkepPeer* pPeer) override;
    void SetKeyPair(CSkepPeer* pPeer, const BYTE* lpPublicKey, const BYTE* lpPrivateKey) override;
    BOOL ExchangePubKey(CSkepPeer* pPeer, LPBYTE lpBuffer, WORD* pcbLength, LPBYTE lpSignature,
                        DWORD* pcbSignature) override;
    CTcPeer* GetPeer() override;
    CTcClient* GetTcClient() override;
    CTcCliModel* GetTcCliModel() override;

    // ---- CTAJob ------------------------------------------------------------
    BOOL DelayConstruct(CTAEngine* pEngine, CTAClient* pClient, DWORD dwKind, DWORD dwFlags,
                        UINT64 u64Data) override;
    zav::roved::IJob* ToIJob() override { return this; }
    CSkepJob* ToCSkepJob() override { return this; }
    void _release() override;
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    using zav::IObject::_get;
    using zav::IObject::_set;
    BOOL Execute() override;
    BOOL Cancel() override;

    // ---- Own operations ------------------------------------------------------
    void OnJobEvent(DWORD dwFlags, DWORD dwEvent);
    // The answer check of the 5X jobs: FALSE after completing the job with
    // the transport error, the missing answer, the decoding failure or the
    // header check's result.
    BOOL CheckDI50Answer(LPSKEPTRANSACTION pTransaction);
    // The class's run step and answer handler (none in the base).
    virtual void Run() {}
    virtual void OnAnswerDone(LPSKEPTRANSACTION pTransaction) { (void)pTransaction; }
    // The answer dataset of the call classes ("JobIXCommon"), or NULL.
    virtual CIXCommon* GetIXCommon() { return NULL; }

    CTAClient5X* GetClient5X() const { return m_pClient5X; }
    CTAEngine* GetEngine() const { return m_pEngine; }
    LPCSTR GetClassName() const { return GetRuntimeClass()->m_lpszClassName; }

protected:
    // The engine peer the job works through (no reference), or NULL.
    CSkepPeer* EnginePeer() const { return m_pPeer; }

    CTAEngine* m_pEngine;
    CTAClient5X* m_pClient5X;
    DWORD m_dwJobType;
};

class CTAJob_DI50_GetServerInfo : public CTAJob_DI50 {
    DECLARE_RTCLASS(CTAJob_DI50_GetServerInfo)
public:
    CTAJob_DI50_GetServerInfo();
    ~CTAJob_DI50_GetServerInfo() override;
    void Run() override;
    void OnAnswerDone(LPSKEPTRANSACTION pTransaction) override;
};

class CTAJob_DI50_PreLogin : public CTAJob_DI50 {
    DECLARE_RTCLASS(CTAJob_DI50_PreLogin)
public:
    CTAJob_DI50_PreLogin();
    ~CTAJob_DI50_PreLogin() override;
    void Run() override;
    void OnAnswerDone(LPSKEPTRANSACTION pTransaction) override;
};

class CTAJob_DI50_Login : public CTAJob_DI50 {
    DECLARE_RTCLASS(CTAJob_DI50_Login)
public:
    CTAJob_DI50_Login();
    ~CTAJob_DI50_Login() override;
    void Run() override;
    void OnAnswerDone(LPSKEPTRANSACTION pTransaction) override;
};

class CTAJob_DI50_RawCall : public CTAJob_DI50 {
    DECLARE_RTCLASS(CTAJob_DI50_RawCall)
public:
    CTAJob_DI50_RawCall();
    ~CTAJob_DI50_RawCall() override;
    void Run() override;
    void OnAnswerDone(LPSKEPTRANSACTION pTransaction) override;
};

// The two IX call classes keep the answer dataset in memory of their own.
class CTAJob_DI50_IXCall : public CTAJob_DI50 {
    DECLARE_RTCLASS(CTAJob_DI50_IXCall)
public:
    CIXCommon* GetIXCommon() override { return m_Answer.GetDataset(); }

protected:
    // Copies the dataset read over the answer into the job's own dataset.
    void KeepDataset(CIXCommon* pRead);
    CTcResultSet m_Answer;
};

class CTAJob_DI50_SimpCall : public CTAJob_DI50_IXCall {
    DECLARE_RTCLASS(CTAJob_DI50_SimpCall)
public:
    CTAJob_DI50_SimpCall();
    ~CTAJob_DI50_SimpCall() override;
    void Run() override;
    void OnAnswerDone(LPSKEPTRANSACTION pTransaction) override;
};

class CTAJob_DI50_FuncCall : public CTAJob_DI50_IXCall {
    DECLARE_RTCLASS(CTAJob_DI50_FuncCall)
public:
    CTAJob_DI50_FuncCall();
    ~CTAJob_DI50_FuncCall() override;
    void Run() override;
    void OnAnswerDone(LPSKEPTRANSACTION pTransaction) override;
};
