// The jobs of the 5X-over-HTTP client: the touch (server key, own key pair),
// the shake (client key out, session key in), trade calls, and the
// keep-alive job through which a failed heartbeat reaches the caller.
#pragma once

#include "rovedcore.h"
#include "tajobtime.h"

class CTAClient5XH;

// Delivered with the code and text of a heartbeat answer that failed.
class CTAJob_5xhKeepAlive : public CTAJob_Null {
    DECLARE_RTCLASS(CTAJob_5xhKeepAlive)
public:
    CTAJob_5xhKeepAlive();
    ~CTAJob_5xhKeepAlive() override;
};

// What the three request jobs share: the client check and the answer's
// first checks.
class CTAJob_5xhBase : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_5xhBase)
public:
    CTAJob_5xhBase() {}
    ~CTAJob_5xhBase() override {}

protected:
    // The job's client as a 5XH client; NULL with the job failed when it is
    // none.
    CTAClient5XH* Client5XH();
    // Sends a built request; a request that could not be built fails the
    // job with the text.
    void SendBuilt(LPSKEPTRANSACTION pRequest, LPCSTR lpszFailure);
    // The base answer step, then the content: NULL with the job completed
    // when the base failed or the content is missing, shorter than a block
    // header, longer than cbMax (0: no bound) or plain text. The content
    // is followed by a NUL.
    LPBYTE AnswerContent(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction, DWORD cbMax,
                         DWORD* pcbContent);
    // The content of a key step's answer (touch, shake), with its client:
    // NULL with the job completed as AnswerContent says, or when the answer
    // is marked enciphered or the job's client is no 5XH client.
    LPBYTE KeyAnswerContent(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction, DWORD* pcbContent,
                            CTAClient5XH** ppClient);
};

class CTAJob_5xhSSLTouch : public CTAJob_5xhBase {
    DECLARE_RTCLASS(CTAJob_5xhSSLTouch)
public:
    CTAJob_5xhSSLTouch();
    ~CTAJob_5xhSSLTouch() override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
};

class CTAJob_5xhSSLShake : public CTAJob_5xhBase {
    DECLARE_RTCLASS(CTAJob_5xhSSLShake)
public:
    CTAJob_5xhSSLShake();
    ~CTAJob_5xhSSLShake() override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
};

class CTAJob_5xHttp : public CTAJob_5xhBase {
    DECLARE_RTCLASS(CTAJob_5xHttp)
public:
    CTAJob_5xHttp();
    ~CTAJob_5xHttp() override;
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;

private:
    WORD m_wFuncType;
    WORD m_wFuncID;
    UINT64 m_u64SessionID;
};
