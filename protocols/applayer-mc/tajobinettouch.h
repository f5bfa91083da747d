// The two jobs that protect a new INET connection. CTAJob_InetTouch
// introduces the client (device, build, type and version, protection wishes),
// may hand the server a fresh Blowfish key, and learns the server's clock,
// the client's internet address and, for strong protection, the server's
// public key, which must verify against the root certificate named by the
// identity's OEM name. CTAJob_InetSSLShake then sends the client's public key
// and receives the session key enciphered with it.
#pragma once

#include "rovedcore.h"
#include "tajob.h"

#define TAINET_FUNC_TOUCH 9901
#define TAINET_FUNC_SHAKE 9902
#define TAINET_TOUCH_BODY 82
// Address, 20 free bytes and the server time come before the protection
// block of a touch answer.
#define TAINET_TOUCH_HEAD 40

class CTAJob_InetTouch : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_InetTouch)
public:
    CTAJob_InetTouch();
    ~CTAJob_InetTouch() override;

    int _get(const char* lpszName, va_list& args) override;
    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;

    DWORD GetServerNow() const { return m_dwServerNow; }

private:
    // Reads the touch answer body; FALSE with the job failed.
    BOOL ReadAnswer(CSkepPeer* pPeer, const BYTE* pBody, DWORD cbBody);

    DWORD m_dwServerNow;
};

class CTAJob_InetSSLShake : public CTABinaryJob {
    DECLARE_RTCLASS(CTAJob_InetSSLShake)
public:
    CTAJob_InetSSLShake();
    ~CTAJob_InetSSLShake() override;

    void OnExecute() override;
    void OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
};

// A Blowfish key of 16 characters from letters and digits, NUL-terminated.
void TAInetNewBlowfishKey(char szKey[17]);
