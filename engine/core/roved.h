// The engine's public interfaces.
//
// The session layer reaches the engine, its clients, jobs and job queues only
// through these tables of virtual operations, in this slot order, and through
// named properties. A property call takes the name and then one machine word
// per value: setters take the values, getters take pointers to the results.
// Objects handed out carry one reference for the caller, given back with
// Release; the default job queue lives with the engine and is never released.
//
// The argument-list forms take the list by reference: a caller's literal 0
// after the name (an integer value) could otherwise select them as a null
// list instead of the variable-argument form.
#pragma once

#include <cstdarg>

#include "wintypes.h"

namespace zav {

class IObject {
public:
    virtual void Release() = 0;
    // The variable arguments are collected and handed to the va_list forms.
    virtual int _set(const char* lpszName, ...) {
        va_list args;
        va_start(args, lpszName);
        const int n = _set(lpszName, args);
        va_end(args);
        return n;
    }
    virtual int _get(const char* lpszName, ...) {
        va_list args;
        va_start(args, lpszName);
        const int n = _get(lpszName, args);
        va_end(args);
        return n;
    }
    virtual void _release() = 0;
    virtual int _set(const char* lpszName, va_list& args) = 0;
    virtual int _get(const char* lpszName, va_list& args) = 0;

protected:
    ~IObject() {}
};

namespace roved {

class IClient : public IObject {
protected:
    ~IClient() {}
};

class IJob : public IObject {
public:
    virtual BOOL Execute() = 0;
    virtual BOOL Cancel() = 0;

protected:
    ~IJob() {}
};

class IJobQueue : public IObject {
public:
    // The oldest completed job (the caller takes its reference), or NULL with
    // 17010 when the wait ran out, 17000 when the queue is closed.
    virtual IJob* GetCompletedJob(DWORD dwWaitMillis, DWORD* pdwError) = 0;
    // The job of a synchronous call with a reference added, or NULL.
    virtual IJob* GetSyncJob() = 0;

protected:
    ~IJobQueue() {}
};

// "JobNotify" of the engine and of a queue: called with its context alone.
typedef void (*PFN_JOBNOTIFY)(void* lpContext);
// "CheckPoint" of the engine.
typedef int (*PFN_CHECKPOINT)(void* lpContext, IJob* pJob);
// "JobFilterProc" of a client: 0 with *ppNext set runs that job next, 21114
// lets the completed job through, anything else ends the composite job.
typedef int (*PFN_JOBFILTERPROC)(void* lpContext, IJob* pJob, IJob** ppNext);

class IEngine : public IObject {
public:
    virtual BOOL StartupEx(char* lpszError, DWORD dwCapacity) = 0;
    virtual void ShutdownEx(DWORD dwWaitSeconds) = 0;
    virtual void ClearupEx() = 0;
    virtual IClient* QueryClient(const char* lpszUniqueName) = 0;
    virtual IClient* CreateClient(const char* lpszType, DWORD dwClusterID) = 0;
    virtual IJob* CreateJob(IClient* pClient, const char* lpszClass, DWORD dwKind, DWORD dwFlags,
                            UINT64 u64Data, IJobQueue* pQueue) = 0;
    virtual IJobQueue* QueryJobQueue(const char* lpszName) = 0;
    virtual IJobQueue* CreateJobQueue(const char* lpszName, PFN_JOBNOTIFY pfnNotify,
                                      void* lpContext, BYTE bMerge, BYTE bSync) = 0;
    virtual void* CreateRpcUser(const char* lpszVUserData, const char* lpszDevice,
                                const char* lpszBuildName, const char* lpszEthernetIp,
                                const char* lpszInternetIp, const char* lpszMAC, WORD wClientType,
                                const char* lpszClientVer, DWORD dwServerID, DWORD dwSessionID) = 0;
    virtual void RemoveRpcUser(DWORD dwUserID) = 0;
    virtual void ClearRpcUser() = 0;

protected:
    ~IEngine() {}
};

}  // namespace roved
}  // namespace zav
