// CTAClientMC: the INET client (family 11). It speaks the loader, probe,
// heartbeat and logout requests of its family and, for the channels the
// engine opens itself, runs the connect sequence step by step: open the
// connection, touch the server, exchange the session key and, unless the
// identity carries a login id, check the account. Each step's job comes
// back through the client's completion hook, which starts the next step
// and keeps the step jobs away from every queue.
#pragma once

#include "collection/clibstr.h"
#include "mt.h"
#include "taclient.h"
#include "taidentity.h"
#include "tastepsequence.h"

// Steps of the connect sequence.
#define TAMC_STEP_OPEN 0
#define TAMC_STEP_TOUCH 1
#define TAMC_STEP_SHAKE 2
#define TAMC_STEP_CHECK 3
#define TAMC_STEP_READY 4
#define TAMC_STEP_CLOSING 5
#define TAMC_STEP_CLOSED 6

#define TAMC_FUNC_LOADER 9900
#define TAMC_FUNC_HEARTBEAT 9905
#define TAMC_FUNC_LOGOUT 9906
#define TAMC_LOADER_BODY 30
#define TAMC_PROBE_ANSWER_MIN 25
// The two load words of a loader answer end at byte 9.
#define TAMC_LOADER_ANSWER_MIN 9
// Room for a password read back from the identity.
#define TAMC_PASSWORD_ROOM 128

class CTAIdentityMC : public CTAIdentity {
    DECLARE_RTCLASS(CTAIdentityMC)
public:
    CTAIdentityMC() {}
    ~CTAIdentityMC() override {}
};

class CTAClientMC : public CTAClient {
    DECLARE_RTCLASS(CTAClientMC)
public:
    CTAClientMC();
    ~CTAClientMC() override;

    // The properties run under the client lock.
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    using zav::IObject::_get;
    using zav::IObject::_set;

    BOOL Start() override;
    BOOL Stop() override;
    BOOL IsReady() override;
    BOOL SendsCloseRequest() override { return TRUE; }

    BOOL BuildProbeRequest(const IPV6ADDR* pAddr, const BYTE* pMac, LPBYTE pBuffer, DWORD dwRoom,
                           WORD* pwFunction, DWORD* pdwLength) override;
    BOOL ParseProbeAnswer(const BYTE* pBody, DWORD dwLength, void* pSite) override;
    LPSKEPTRANSACTION NewLoaderRequest(CSkepPeer* pPeer, DWORD dwParam) override;
    void OnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry) override;
    LPSKEPTRANSACTION NewHeartBeatRequest(CSkepPeer* pPeer, DWORD dwParam) override;
    void OnHeartBeatAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer) override {
        (void)pPeer;
        (void)pAnswer;
    }
    LPSKEPTRANSACTION NewCloseRequest(CSkepPeer* pPeer, DWORD dwParam) override;
    void OnCloseAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer) override;
    BOOL OnCompletionHook(CTAOriginJob* pJob) override { return OnStepJobDone(pJob); }
    void LoadChannelAttributes(DWORD dwKind, CXML* pDoc, HXMLNODE hHost) override;
    void CopyFamilyFields(CTAClient* pSource) override;

    // Runs the step of the current state (step lock held by the caller).
    BOOL StepConnect();
    // TRUE when the completed job was a step of the sequence and was taken.
    BOOL OnStepJobDone(CTAOriginJob* pJob);

    // The account-check texts other than the account and its password.
    void SetAccountFields(LPCSTR lpszBType, LPCSTR lpszAType, LPCSTR lpszSID, LPCSTR lpszRYYB,
                          LPCSTR lpszLYYB);
    void GetAccountFields(CClibString& strBType, CClibString& strAType, CClibString& strSID,
                          CClibString& strRYYB, CClibString& strLYYB);
    DWORD GetStepState();

private:
    // The INET steps: touch, key exchange and, unless the identity carries
    // a login id, the account check.
    class Steps : public CTAStepSequence {
    public:
        explicit Steps(CTAClientMC* pClient);

    protected:
        BOOL RunFamilyStep(DWORD dwState) override;
    };

    Steps m_steps;
    CClibString m_strBType;
    CClibString m_strAType;
    CClibString m_strSID;
    CClibString m_strRYYB;
    CClibString m_strLYYB;
};

// A request of the family with a body of one zero byte (heartbeat, logout).
LPSKEPTRANSACTION TAMCNewOneByteRequest(CSkepPeer* pPeer, DWORD dwParam, WORD wFunction);

// The family-11 loader and probe that the INET and RPC clients share: the
// 30-byte body (entry point, address, hardware address, client type and
// version), the probe and loader answers (maximum load at offset 1, current
// load at offset 5; a loader answer too short for them fails with 10014).
void TAMCFillLoaderBody(LPBYTE p, const IPV6ADDR* pAddr, const BYTE* pMac, CTAIdentity* pIdentity);
LPSKEPTRANSACTION TAMCNewBodyRequest(CSkepPeer* pPeer, DWORD dwParam, WORD wFunction,
                                     LPBYTE* ppBody, DWORD cbBody);
BOOL TAMCBuildProbeRequest(CTAIdentity* pIdentity, const IPV6ADDR* pAddr, const BYTE* pMac,
                           LPBYTE pBuffer, DWORD dwRoom, WORD* pwFunction, DWORD* pdwLength);
BOOL TAMCParseProbeAnswer(const BYTE* pBody, DWORD dwLength, void* pSite);
LPSKEPTRANSACTION TAMCNewLoaderRequest(CTAIdentity* pIdentity, CSkepPeer* pPeer, DWORD dwParam);
void TAMCOnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry);
// Splits an answer whose content is not read (logout).
void TAMCSplitAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer);

// Reads the identity's password into the buffer (cleared first) and checks
// the account with it; the buffer is wiped whatever happens.
class CTAJob_CheckACC;
void TAMCSetupCheck(CTAJob_CheckACC* pCheck, CTAClientMC* pClient);

// Gives the engine the INET client, its identity and its jobs.
void TARegisterInetClasses();
