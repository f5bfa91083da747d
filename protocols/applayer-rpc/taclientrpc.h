// CTAClientRPC: the RPC client (family 11). Its invokes call named services
// on behalf of virtual users; the engine makes these clients for the RPC
// channels of its configuration and starts them with their own connect
// sequence, step by step: open the connection, touch the server, send back
// the client's address, log in. Each step's job comes back through the
// client's completion hook, which starts the next step and keeps the step
// jobs away from every queue. The load a channel weighs its clients by is
// the number of invokes in flight.
#pragma once

#include "collection/clibstr.h"
#include "mt.h"
#include "taclient.h"
#include "taidentity.h"
#include "tapushparse.h"
#include "tastepsequence.h"

// Steps of the connect sequence.
#define TARPC_STEP_OPEN TASTEP_OPEN
#define TARPC_STEP_TOUCH 1
#define TARPC_STEP_SESSIONKEY 2
#define TARPC_STEP_LOGIN 3
#define TARPC_STEP_READY 4
#define TARPC_STEP_CLOSING 5
#define TARPC_STEP_CLOSED 6

#define TARPC_FUNC_HEARTBEAT 4560
#define TARPC_DEFAULT_DOMAIN "Intranet"

class CTACluster;
class CTARpcUsers;

class CTAIdentityRPC : public CTAIdentity {
    DECLARE_RTCLASS(CTAIdentityRPC)
public:
    CTAIdentityRPC();
    ~CTAIdentityRPC() override;
};

// What an invoke sends of its client, read under the client lock.
struct TARPCCALLFIELDS {
    CClibString strDomain;
    DWORD dwServerID;
    BYTE bFromExtern;
    BYTE bPartition;
    BYTE bMSFlag;
};

class CTAClientRPC : public CTAClient, public ITAPushUsers {
    DECLARE_RTCLASS(CTAClientRPC)
public:
    CTAClientRPC();
    ~CTAClientRPC() override;

    // The properties run under the client lock.
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    using zav::IObject::_get;
    using zav::IObject::_set;

    BOOL Start() override;
    BOOL Stop() override;
    BOOL IsReady() override;
    DWORD GetLoad() override { return GetPendingInvokes(); }
    BOOL SendsCloseRequest() override { return TRUE; }
    // The connect sequence exchanges no key: the login and the calls travel
    // under the peer's Blowfish key from level 1 on.
    BOOL NegotiatesSessionKey() override { return FALSE; }
    // The client keeps its own (private) cluster record.
    void SetCluster(const CTACluster* pCluster) override;
    CTACluster* GetCluster() override;

    BOOL BuildProbeRequest(const IPV6ADDR* pAddr, const BYTE* pMac, LPBYTE pBuffer, DWORD dwRoom,
                           WORD* pwFunction, DWORD* pdwLength) override;
    BOOL ParseProbeAnswer(const BYTE* pBody, DWORD dwLength, void* pSite) override;
    LPSKEPTRANSACTION NewLoaderRequest(CSkepPeer* pPeer, DWORD dwParam) override {
        return LoaderRequestBuilderAS(pPeer, dwParam);
    }
    void OnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry) override;
    LPSKEPTRANSACTION NewHeartBeatRequest(CSkepPeer* pPeer, DWORD dwParam) override {
        return HeartBeatRequestBuilder(pPeer, dwParam);
    }
    void OnHeartBeatAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer) override {
        (void)pPeer;
        (void)pAnswer;
    }
    LPSKEPTRANSACTION NewCloseRequest(CSkepPeer* pPeer, DWORD dwParam) override;
    void OnCloseAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer) override;
    BOOL OnCompletionHook(CTAOriginJob* pJob) override { return OnStepJobDone(pJob); }
    void LoadChannelAttributes(DWORD dwKind, CXML* pDoc, HXMLNODE hHost) override;
    void CopyFamilyFields(CTAClient* pSource) override;

    LPSKEPTRANSACTION LoaderRequestBuilderAS(CSkepPeer* pPeer, DWORD dwParam);
    LPSKEPTRANSACTION HeartBeatRequestBuilder(CSkepPeer* pPeer, DWORD dwParam);

    // Runs the step of the current state (step lock held by the caller).
    BOOL StepConnect();
    // TRUE when the completed job was a step of the sequence and was taken.
    BOOL OnStepJobDone(CTAOriginJob* pJob);

    // Invokes in flight.
    DWORD GetPendingInvokes() const {
        return (DWORD)__atomic_load_n(&m_nPending, __ATOMIC_SEQ_CST);
    }
    void AddPendingInvoke() { InterlockedIncrement(&m_nPending); }
    void DropPendingInvoke() { InterlockedDecrement(&m_nPending); }

    void GetCallFields(TARPCCALLFIELDS& fields);
    DWORD GetServerID();
    DWORD GetStepState();

    // What the pushes do to the engine's virtual users; nothing without an
    // engine (and a route push is then dropped).
    void OnPushKickOut(LPCSTR lpszFrom) override;
    DWORD OnPushUserManage(const BYTE* pBody, DWORD cbBody, CSequence& seq) override;
    void OnPushSSManage(const BYTE* pBody, DWORD cbBody, const DWORD adwValues[4]) override;
    BOOL OnPushRouteUser(LPCSTR lpszAP, CSequence& user) override;

private:
    // The engine's virtual users; NULL without an engine.
    CTARpcUsers* PushedRpcUsers();

    CClibString m_strDomain;
    BYTE m_bPartition;
    BYTE m_bMSFlag;
    BYTE m_bFromExtern;
    CTAStepSequence m_steps;
    DWORD m_dwServerID;
    LONG m_nPending;
    CTACluster* m_pCluster;
};

// Gives the engine the RPC client, its identity and its jobs ("CT_RPC").
void TARegisterRpcClasses();
