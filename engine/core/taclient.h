// The engine client: one protocol connection of the session layer, held as
// zav::roved::IClient. This is the part of the client the job base and the
// completion path rely on (connection state, cluster binding, job time-out
// and the composite-job filter); the family clients derive from it.
#pragma once

#include <cstdarg>

#include "collection/coll.h"
#include "roved.h"
#include "rtobject.h"
#include "skepcaller.h"

class CTAEngine;
class CTAOriginJob;

// Connection states, read and changed under the client's lock.
#define TACLIENT_IDLE 1
#define TACLIENT_CONNECTING 2
#define TACLIENT_CONNECTED 3

// Result of a job filter procedure that lets the completed job through.
#define TAFILTER_PASS 21114

class CTAClient : public CSkepClient, public CRTObject, public zav::roved::IClient {
    DECLARE_RTCLASS(CTAClient)
public:
    CTAClient();
    ~CTAClient() override;

    // Binds a new client to its engine and cluster (the engine's job
    // time-out becomes the client's).
    virtual void Bind(CTAEngine* pEngine, DWORD dwClusterID);

    // zav::IObject: both the model's and the caller's Release drop one
    // reference.
    void AddRef() override { CSkepClient::AddRef(); }
    void Release() override { _release(); }
    void _release() override;
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    using zav::IObject::_get;
    using zav::IObject::_set;
    // The last reference: back to the engine pool of the class.
    void DeleteThis() override;

    // A connect job that only connects may run without a peer.
    virtual BOOL IsConnectOnly() { return FALSE; }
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

    DWORD GetConnState();
    void SetConnState(DWORD dwState);
    // Sets the state to dwTo only when it is dwFrom; TRUE when it changed.
    BOOL ChangeConnState(DWORD dwFrom, DWORD dwTo);

    CTAEngine* GetEngine() const { return m_pEngine; }
    DWORD GetClusterID() const { return m_dwClusterID; }
    DWORD GetJobTimeOut() const { return m_dwJobTimeOut; }
    CRITICAL_SECTION* GetClientLock() { return &m_csClient; }

    static CTAClient* FromIClient(zav::roved::IClient* p) { return static_cast<CTAClient*>(p); }

protected:
    CTAEngine* m_pEngine;
    CRITICAL_SECTION m_csClient;
    DWORD m_dwConnState;
    DWORD m_dwClusterID;
    DWORD m_dwHostID;
    DWORD m_dwJobTimeOut;
    void* m_pClientData;
    zav::roved::PFN_JOBFILTERPROC m_pfnFilter;
    void* m_lpFilterContext;
    CClibMapPtrToPtr m_mapJobFilter;  // class record -> itself
    CTAOriginJob* m_pJobBeginFilter;
};
