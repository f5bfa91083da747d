// The base of every engine job.
//
// CTAJob is the part of a job the session layer holds as zav::roved::IJob.
// CTAOriginJob joins the client model's job (identity, references, result,
// single completion) with that part, adds the engine-level fields (job data
// text, job type, request flags, time-out, job queue) and turns the model's
// job events into execution, cancellation and time-out. CTABinaryJob adds an
// option block and a body in each direction. Jobs live in units of their
// class's engine pool: the last reference hands the job back to the pool.
#pragma once

#include <cstdarg>

#include "collection/clibstr.h"
#include "collection/coll.h"
#include "roved.h"
#include "rtobject.h"
#include "skepjob.h"
#include "skeptypes.h"

class CTAEngine;
class CTAClient;
class CTAPeer;
class CTAOriginJob;
namespace zav {
namespace roved {
class CTASkepJobQueue;
}
}  // namespace zav

// Job events posted to the model.
#define TAJOB_EVENT_EXECUTE 1000
#define TAJOB_EVENT_CANCEL 1001
#define TAJOB_EVENT_TIMEOUT 1002

// Local result codes of engine jobs.
#define TAJOB_ERR_CANCELLED 10000
#define TAJOB_ERR_TIMEDOUT 10001
#define TAJOB_ERR_NO_MEMORY 10002
#define TAJOB_ERR_CONNECTED 10004
#define TAJOB_ERR_NOT_CONNECTED 10005
#define TAJOB_ERR_NOT_ALLOWED 10006
#define TAJOB_ERR_DECODE 10013

// Kind of the trading jobs, which carry only the CTAJob part.
#define TAJOB_KIND_TRADE 101

#define TAJOB_DEFAULT_TIMEOUT 10000

class CTAJob : public CRTObject, public zav::roved::IJob {
    DECLARE_RTCLASS(CTAJob)
public:
    CTAJob();
    ~CTAJob() override;

    virtual BOOL DelayConstruct(CTAEngine* pEngine, CTAClient* pClient, DWORD dwKind, DWORD dwFlags,
                                UINT64 u64Data);
    virtual void SetJobQueue(zav::roved::CTASkepJobQueue* pQueue);
    virtual zav::roved::IJob* ToIJob();
    virtual CSkepJob* ToCSkepJob();
    virtual CTAOriginJob* ToOriginJob() { return NULL; }

    // zav::IObject and zav::roved::IJob.
    void Release() override { _release(); }
    void _release() override;
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    BOOL Execute() override;
    BOOL Cancel() override;
    using zav::IObject::_get;
    using zav::IObject::_set;

    // The job of an interface pointer handed in by a caller.
    static CTAJob* FromIJob(zav::roved::IJob* pJob) { return static_cast<CTAJob*>(pJob); }
    // The engine part of a model job, wherever it sits among the job's
    // bases; NULL for a model job that has none.
    static CTAJob* FromSkepJob(CSkepJob* pJob) { return dynamic_cast<CTAJob*>(pJob); }

protected:
    CClibString m_strJobData;   // "JobDataString"
    CClibString m_strReserved;  // never filled by the engine
};

// The properties every engine job answers ("ErrCode", "ErrType", "ErrInfo",
// "JobType", "JobFlag", "JobData", "ObjClsName", "Engine", "Client"); FALSE
// for any other name (nothing is read from the arguments then).
BOOL TAGetJobProperty(const CSkepJob* pJob, CTAEngine* pEngine, CTAClient* pClient,
                      LPCSTR lpszClass, DWORD dwJobType, const char* lpszName, va_list& args);

class CTAOriginJob : public CSkepJob, public CTAJob {
    DECLARE_RTCLASS(CTAOriginJob)
public:
    CTAOriginJob();
    ~CTAOriginJob() override;

    // ---- CSkepJob ------------------------------------------------------
    void OnTransaction(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
    void OnMessage(BOOL bCleanup, UINT_PTR nParam1, UINT_PTR nParam2, UINT_PTR nParam3) override;
    void OnTimeout() override { PostTimeout(); }
    // A job that ends gives up the RPC transaction id it registered first.
    void OnComplete() override;
    // The last reference: back to the engine pool of the class.
    void DeleteThis() override { Recycle(); }
    void AddRef() override { CSkepJob::AddRef(); }
    void Release() override { _release(); }

    // ---- CTAJob --------------------------------------------------------
    BOOL DelayConstruct(CTAEngine* pEngine, CTAClient* pClient, DWORD dwKind, DWORD dwFlags,
                        UINT64 u64Data) override;
    void SetJobQueue(zav::roved::CTASkepJobQueue* pQueue) override;
    zav::roved::IJob* ToIJob() override { return this; }
    CSkepJob* ToCSkepJob() override { return this; }
    CTAOriginJob* ToOriginJob() override { return this; }
    void _release() override;
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    BOOL Execute() override;
    BOOL Cancel() override;

    // ---- Own operations ----------------------------------------------------
    virtual void Recycle();
    virtual void PostTimeout();
    // Writes the job's address as "0x%p".
    virtual void GetName(CClibString& strName);
    // Runs before the engine delivers the completed job; nothing here.
    virtual void OnBeforeDeliver() {}
    // Whether a job of the engine's time chain is due at nNowSeconds; jobs
    // of other classes are due at once.
    virtual BOOL IsTimeDue(INT64 nNowSeconds) const {
        (void)nNowSeconds;
        return TRUE;
    }
    virtual void OnJobEvent(DWORD dwFlags, DWORD dwEvent, UINT_PTR a, UINT_PTR b);
    virtual void OnExecute() {}
    virtual void OnExecuted() {}
    virtual void OnCancelled() {}
    virtual void OnTimedOut() {}
    // A job the peer made for a server push (with its message) or a close
    // notice (without): decodes and checks the message and completes.
    virtual void OnPushedAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg);
    virtual void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
        (void)pPeer;
        (void)pTransaction;
    }
    virtual void OnOtherEvent(DWORD dwFlags, DWORD dwEvent, UINT_PTR a, UINT_PTR b) {
        (void)dwFlags;
        (void)dwEvent;
        (void)a;
        (void)b;
    }

    // Sends a request built on the peer: the job's request flags go into
    // the transaction, the peer encodes and queues it. FALSE when the peer
    // refused it (the transaction then completes with the error).
    BOOL SendRequest(LPSKEPTRANSACTION pTransaction, CSkepPeer* pPeer);
    // TRUE for no message. Otherwise the peer decodes the message (failure:
    // type 7, 10013 "数据解包错误。") and the family checks it against the
    // request's function number (failure: the type, code and text it set).
    BOOL DecodeAnswer(LPSKEPTRANSACTION pTransaction, CSkepPeer* pPeer, LPSKEPMSG pMsg,
                      DWORD* pdwType, DWORD* pdwCode, LPSTR lpszText, int nSize);

    // TRUE when the transaction carries no transport error; otherwise its
    // error type and code and the transport text.
    BOOL CheckTransError(LPSKEPTRANSACTION pTransaction, DWORD* pdwType, DWORD* pdwCode,
                         LPSTR lpszText, int nSize);

    // TRUE when the job has been registered with the model longer than its
    // own time-out or than the model's (dwModelLimit ms) at tmNow.
    BOOL IsPastTimeOut(INT64 tmNow, DWORD dwModelLimit) const {
        return tmNow - m_tmRegister > (INT64)m_dwTimeOut ||
               tmNow - m_tmRegister > (INT64)dwModelLimit;
    }

    // Marks the job complete without the model's delivery, for jobs the
    // engine hands to a queue itself (time and null jobs). FALSE when the
    // job had completed already: it must not be delivered twice.
    BOOL MarkCompleted();
    // Makes a completed job that the engine delivers itself (a timer job)
    // ready to run and be delivered once more; its result stays.
    void ResetCompletion();
    // The transaction id the engine mapped to a virtual user for this job's
    // call: it is removed again when the job ends, whatever its result, so
    // that a call never answered does not keep its user.
    void SetRpcTransID(DWORD dwTransID);

    CTAEngine* GetEngine() const { return m_pEngine; }
    CTAClient* GetClient() const;
    zav::roved::CTASkepJobQueue* GetJobQueue() const { return m_pJobQueue; }
    LPCSTR GetClassName() const { return GetRuntimeClass()->m_lpszClassName; }
    BYTE GetComposite() const { return m_bComposite; }
    BYTE GetOneway() const { return m_bOneway; }
    BYTE GetCompress() const { return m_bCompress; }
    BYTE GetNoEncrypt() const { return m_bNoEncrypt; }
    BYTE NeedsConnection() const { return m_bNeedConnect; }
    DWORD GetJobTimeOut() const { return m_dwTimeOut; }
    DWORD GetJobType() const { return m_dwJobType; }
    INT64 GetStartTime() const { return m_tmStart; }
    // Transaction flags of the request: 1 composite, 2 one-way, 4 forced
    // compression, 8 no cipher.
    DWORD GetTransactionFlags() const;

    // The job of a model job, NULL for a job that is not an engine job.
    static CTAOriginJob* FromSkepJob(CSkepJob* pJob) { return dynamic_cast<CTAOriginJob*>(pJob); }

protected:
    // Fails the job when the connection state does not fit it; TRUE then.
    BOOL CheckConnection();

    CTAEngine* m_pEngine;
    zav::roved::CTASkepJobQueue* m_pJobQueue;
    BYTE m_bComposite;
    BYTE m_bOneway;
    BYTE m_bCompress;
    BYTE m_bNoEncrypt;
    BYTE m_bNeedConnect;
    INT64 m_tmStart;
    WORD m_wLastCmdNo;
    DWORD m_dwJobType;
    DWORD m_dwTimeOut;
    BYTE m_bAnswerDone;
    DWORD m_dwRpcTransID;
    LONG m_nRpcTransID;  // 1 while m_dwRpcTransID is mapped

private:
    void RemoveRpcTransID();
};

class CTABinaryJob : public CTAOriginJob {
    DECLARE_RTCLASS(CTABinaryJob)
public:
    CTABinaryJob();
    ~CTABinaryJob() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    void OnExecuted() override { ClearOptionAndBody(); }
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;

    // Forgets option and body, so the request's copies are gone once the
    // request was written into its transaction.
    void ClearOptionAndBody();
    // Forgets the pointers to the last answer fragment's option and body
    // (they point into a message chain about to be freed); unlike
    // ClearOptionAndBody it keeps the request's own copies.
    void ClearAnswerFields() {
        m_pOption = NULL;
        m_dwOptionLen = 0;
        m_pBody = NULL;
        m_dwBodyLen = 0;
    }
    // Returns the answer chain to the client model (and the copy of the
    // first answer's body, when one was made).
    void FreeAnswerChain();

    const BYTE* GetOption() const { return m_pOption; }
    DWORD GetOptionLength() const { return m_dwOptionLen; }
    const BYTE* GetBody() const { return m_pBody; }
    DWORD GetBodyLength() const { return m_dwBodyLen; }
    // Whether the body of this class is text (dumped as text in the log).
    BOOL IsTextBody() const;
    // Writes option and body to the log at the body level: text bodies with
    // their secrets redacted, others in hexadecimal.
    void LogOptionAndBody(const void* pOption, DWORD dwOptionLen);

protected:
    // Writes a zero byte after the first answer's body; a body that ends its
    // message's buffer is copied with one (*plpBody then points into the
    // copy). FALSE when no memory could be had for the copy.
    BOOL TerminateBody(LPSKEPMSG pMsg, LPBYTE* plpBody, DWORD cbBody);

    // One answer of a chain with its option and body as the peer splits
    // them; bSplit FALSE, and the parts NULL and 0, when it does not split.
    struct AnswerPart {
        LPSKEPMSG pMsg;
        BOOL bSplit;
        LPBYTE lpOption;
        DWORD cbOption;
        LPBYTE lpBody;
        DWORD cbBody;
    };
    // What the handler of an answer tells the walk over the chain.
    enum PartStep {
        PART_NOTIFY,  // go on, after the job's notification
        PART_QUIET,   // go on without notifying
        PART_STOP,    // end the walk
    };
    // Walks an answer chain in order and hands each answer, split by the
    // engine peer, to fn (PartStep fn(const AnswerPart&)). With pDecodeFor
    // each answer is decoded first and the walk ends once the job has
    // completed; an answer that does not decode completes the job with the
    // decoder's result and ends it too. FALSE, with nothing walked, when
    // pPeer is not an engine peer.
    template <typename Fn>
    BOOL ForEachAnswer(CSkepPeer* pPeer, LPSKEPMSG pChain, LPSKEPTRANSACTION pDecodeFor, Fn fn) {
        CTAPeer* pTAPeer = EnginePeer(pPeer);
        if (pTAPeer == NULL) return FALSE;
        for (LPSKEPMSG pMsg = pChain; pMsg != NULL; pMsg = pMsg->m_pNext) {
            if (pDecodeFor != NULL && !DecodeChainAnswer(pDecodeFor, pPeer, pMsg)) break;
            const PartStep step = fn(SplitAnswerPart(pTAPeer, pMsg));
            if (step == PART_STOP) break;
            if (step == PART_NOTIFY && m_pfnNotify != NULL) m_pfnNotify(m_lpNotifyContext);
        }
        return TRUE;
    }

    LPSKEPMSG m_pAnswerChain;
    LPSKEPMSG m_pFirstAnswer;
    DWORD m_dwFragNo;
    const BYTE* m_pOption;
    DWORD m_dwOptionLen;
    CClibByteArray m_Option;
    const BYTE* m_pBody;
    DWORD m_dwBodyLen;
    CClibByteArray m_Body;
    CClibByteArray m_AnswerBody;  // the first answer's body when its message had no byte after it
    zav::roved::PFN_JOBNOTIFY m_pfnNotify;
    void* m_lpNotifyContext;

private:
    // Steps of ForEachAnswer.
    static CTAPeer* EnginePeer(CSkepPeer* pPeer);
    static AnswerPart SplitAnswerPart(CTAPeer* pPeer, LPSKEPMSG pMsg);
    BOOL DecodeChainAnswer(LPSKEPTRANSACTION pTransaction, CSkepPeer* pPeer, LPSKEPMSG pMsg);
};
