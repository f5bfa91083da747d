// The engine client: one protocol connection of the session layer, held as
// zav::roved::IClient. It keeps the connection state, its identity (shared
// with its clones), its cluster and chosen host, its job time-out, the
// composite-job filter, the route information of its calls and the family
// operations the connect, heartbeat and close jobs call. The family clients
// derive from it; the class itself is never made.
#pragma once

#include <cstdarg>

#include "collection/coll.h"
#include "litexml/xml.h"
#include "roved.h"
#include "rtobject.h"
#include "safevcrt_net.h"
#include "skepcaller.h"
#include "skeptypes.h"

class CTAEngine;
class CTAOriginJob;
class CTAIdentity;
class CTACluster;

// Connection states, read and changed under the client's lock.
#define TACLIENT_IDLE 1
#define TACLIENT_CONNECTING 2
#define TACLIENT_CONNECTED 3

// Result of a job filter procedure that lets the completed job through.
#define TAFILTER_PASS 21114

// The load a client without a measure of its own reports.
#define TACLIENT_NO_LOAD 2147483647u

#define TACLIENT_ROUTE_BUCKETS 17

class CTAClient : public CSkepClient, public CRTObject, public zav::roved::IClient {
    DECLARE_RTCLASS(CTAClient)
public:
    CTAClient();
    ~CTAClient() override;

    // zav::IObject: both the model's and the caller's Release drop one
    // reference.
    void AddRef() override { CSkepClient::AddRef(); }
    void Release() override { _release(); }
    void _release() override;
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    using zav::IObject::_get;
    using zav::IObject::_set;
    // The last reference: the identity reference goes, then the client goes
    // back to the engine pool of its class.
    void DeleteThis() override { Recycle(); }
    virtual void Recycle();
    // Unbinds the client from its peer.
    void DetachPeer() override { Detach(); }
    virtual void Detach();

    // ---- Client operations --------------------------------------------------
    // A connect job that only connects may run without a peer.
    virtual BOOL IsConnectOnly() { return FALSE; }
    // Whether a connection sends the loader request.
    virtual BOOL NeedLoader() { return TRUE; }
    // Whether closing a connection first sends the logout request (the
    // close-request flag of the family).
    virtual BOOL SendsCloseRequest() { return FALSE; }
    // Channels: start the connect sequence, stop, and whether the client is
    // ready for calls (a family restarts a failed connection when asked).
    virtual BOOL Start() { return FALSE; }
    virtual BOOL Stop() { return FALSE; }
    virtual BOOL IsReady() { return FALSE; }
    // Calls sent and not yet answered; the base has no measure.
    virtual DWORD GetLoad() { return TACLIENT_NO_LOAD; }
    // Binds the client to the engine's client model with its number and
    // gives it the engine's job time-out.
    virtual void AttachPeer(CTAEngine* pEngine, DWORD dwNumber);
    using CSkepClient::AttachPeer;
    // Keeps the cluster's id; GetCluster finds the engine's cluster of that
    // id (the caller holds the engine's cluster lock).
    virtual void SetCluster(const CTACluster* pCluster);
    virtual CTACluster* GetCluster();

    // Family operations: each client class provides them; the base builds
    // nothing and refuses.
    virtual BOOL BuildProbeRequest(const IPV6ADDR* pAddr, const BYTE* pMac, LPBYTE pBuffer,
                                   DWORD dwRoom, WORD* pwFunction, DWORD* pdwLength);
    virtual BOOL ParseProbeAnswer(const BYTE* pBody, DWORD dwLength, void* pSite);
    virtual LPSKEPTRANSACTION NewLoaderRequest(CSkepPeer* pPeer, DWORD dwParam);
    virtual void OnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry);
    virtual LPSKEPTRANSACTION NewHeartBeatRequest(CSkepPeer* pPeer, DWORD dwParam);
    virtual void OnHeartBeatAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer);
    virtual LPSKEPTRANSACTION NewCloseRequest(CSkepPeer* pPeer, DWORD dwParam);
    virtual void OnCloseAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer);
    virtual BOOL OnHostChosen(DWORD dwHostID) {
        (void)dwHostID;
        return FALSE;
    }
    virtual void SetKeyExchanged(BYTE bExchanged) { m_bKeyExchanged = bExchanged; }
    BYTE IsKeyExchanged() const { return m_bKeyExchanged; }
    // Whether the family's connect sequence negotiates a session key. Until
    // it has, a peer refuses the requests of an identity that asks for
    // level 2; a family without a key exchange protects them under the
    // peer's configured Blowfish key instead.
    virtual BOOL NegotiatesSessionKey() { return TRUE; }

    // What the engine writes into family clients. A channel's "Host"
    // element gives each family its own attributes (dwKind: 1 RPC, 2 INET);
    // a clone takes over its source's family fields; the connection closed.
    virtual void LoadChannelAttributes(DWORD dwKind, CXML* pDoc, HXMLNODE hHost) {
        (void)dwKind;
        (void)pDoc;
        (void)hHost;
    }
    virtual void CopyFamilyFields(CTAClient* pSource) { (void)pSource; }
    virtual void OnConnectionClosed() {}

    // The family's hook on every completed job; TRUE when it took the job.
    virtual BOOL OnCompletionHook(CTAOriginJob* pJob) {
        (void)pJob;
        return FALSE;
    }
    // Composite jobs: TRUE when the client took the completed job.
    BOOL FilterCompletionJob(CTAOriginJob* pJob);
    // The job filter set holds class records.
    void AddJob(const CRuntimeClass* pClass);
    void RemoveJob(const CRuntimeClass* pClass);
    BOOL HasJobFilter(const CRuntimeClass* pClass);
    // Composite jobs install themselves as the filter procedure for a while:
    // under the client lock the procedure and context are replaced and the
    // previous ones handed back, to be put back the same way at the end.
    void ExchangeJobFilterProc(zav::roved::PFN_JOBFILTERPROC pfnNew, void* lpNewContext,
                               zav::roved::PFN_JOBFILTERPROC* ppfnOld, void** plpOldContext);

    DWORD GetConnState();
    void SetConnState(DWORD dwState);
    // Sets the state to dwTo only when it is dwFrom; TRUE when it changed.
    BOOL ChangeConnState(DWORD dwFrom, DWORD dwTo);

    // ---- Route information of calls (17-bucket cache, its own lock) --------
    // The route of the group when it is at most dwExpire seconds old (its
    // stamp is renewed), copied into the buffer; NULL when there is none or
    // it expired (it is removed then).
    LPSTR GetRouteInfo(LPCSTR lpszGroup, LPSTR lpBuffer, int nCapacity, DWORD dwExpire);
    void SetRouteInfo(LPCSTR lpszGroup, LPCSTR lpszText);
    void ClearRouteInfo();
    UINT GetRouteCount();

    // The machine information text: the stored one, or built from the
    // current connection's addresses when none is stored.
    void GetMachineInfo(LPSTR lpBuffer, int nCapacity);

    void SetIdentity(CTAIdentity* pIdentity) { m_pIdentity = pIdentity; }
    CTAIdentity* GetIdentity() const { return m_pIdentity; }
    const CRuntimeClass* GetIdentityClass() const { return m_pIdentityClass; }
    CTAEngine* GetEngine() const { return m_pEngine; }
    DWORD GetClientNumber() const { return m_dwNumber; }
    DWORD GetClusterID() const { return m_dwClusterID; }
    DWORD GetHostID() const { return m_dwHostID; }
    void SetHostID(DWORD dwHostID) { m_dwHostID = dwHostID; }
    DWORD GetJobTimeOut() const { return m_dwJobTimeOut; }
    DWORD GetFamilyType() const { return m_dwFamilyType; }
    DWORD GetFamilyParam() const { return m_dwFamilyParam; }
    BYTE GetKindByte() const { return m_bKind; }
    DWORD GetKeepAlive() const { return m_dwKeepAlive; }
    LPCSTR GetUID() const { return m_szUID; }
    CRITICAL_SECTION* GetClientLock() { return &m_csClient; }

    static CTAClient* FromIClient(zav::roved::IClient* p) { return static_cast<CTAClient*>(p); }

protected:
    // The identity setters of the properties; FALSE when the name is none
    // of them.
    BOOL SetIdentityProperty(const char* lpszName, va_list& args);

    void* m_pClientData;
    const CRuntimeClass* m_pIdentityClass;  // set by each family's constructor
    DWORD m_dwFamilyType;                   // 11, 14 or 14000; 65535 until a family sets it
    DWORD m_dwFamilyParam;
    BYTE m_bKind;
    CTAIdentity* m_pIdentity;
    DWORD m_dwKeepAlive;
    DWORD m_dwClusterID;
    DWORD m_dwHostID;
    char m_szUID[64];
    CRITICAL_SECTION m_csClient;
    DWORD m_dwConnState;
    zav::roved::PFN_JOBFILTERPROC m_pfnFilter;
    void* m_lpFilterContext;
    CClibMapPtrToPtr m_mapJobFilter;  // class record -> itself
    CTAOriginJob* m_pJobBeginFilter;
    CRITICAL_SECTION m_csRoute;
    CClibMapStrToPtr m_mapRoutes;  // group name -> route entry
    BYTE m_bKeyExchanged;
    DWORD m_dwJobTimeOut;
    char m_szMachineInfo[512];
    CTAEngine* m_pEngine;
    DWORD m_dwNumber;
    IPV6ADDR m_InternetAddr;  // "InternetIp": the address the machine information names
};
