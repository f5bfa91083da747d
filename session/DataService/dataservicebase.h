// The base of the session layer's named data services.
//
// A service sends its own jobs through its client's session (SendJob keeps
// them as pending), recognises their completions in the session's receive
// hook (OnRecvAfter hands them to OnJobOK or OnJobError and takes them over)
// and reports to the screens through local events: completed named-service
// jobs named "Local:<event>", delivered through the session's ordinary queue.
#pragma once

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "eventhookbase.h"
#include "heldjobs.h"
#include "litejson/json.h"
#include "roved.h"

namespace zav {
namespace mobile {

class CDataServiceBase : public IDataService, public CEventHookBase {
public:
    CDataServiceBase(IMBClient* pClient, IAppCore* pAppCore, const char* lpszName);
    ~CDataServiceBase() override;
    CDataServiceBase(const CDataServiceBase&) = delete;
    CDataServiceBase& operator=(const CDataServiceBase&) = delete;

    DWORD NextSerial() override { return (DWORD)++m_nSerial; }
    int Run(UINT64 u64JobData, const char* lpszTag, DWORD dwFlag) override = 0;
    DWORD OnRecvAfter(ISession* pSession, SessionEventRecord* pRecord) override;

    const char* GetServiceName() const { return m_szServiceName; }

    // The client and its session are about to be deleted (the application
    // core calls this on every service before it deletes a client). Services
    // shared by every session forget what they kept of them; the base does
    // nothing: a client's own services are deleted with it.
    virtual void OnClientGone(IMBClient* pClient, ISession* pSession);
    // How many of its jobs the service holds as sent and not yet completed.
    size_t PendingJobCount();

protected:
    virtual void OnJobOK(zav::roved::IJob* pJob, const char* lpszClass, const char* lpszName,
                         const char* pBody, DWORD dwBodyLen, UINT64 u64Value);
    virtual DWORD OnJobError(zav::roved::IJob* pJob, const char* lpszClass, const char* lpszName,
                             int nErrType, const char* lpszErrText, UINT64 u64Value);

    // Puts the service on its client's session as a job hook, and takes it
    // off again. The most derived destructor of a service that hooked itself
    // calls UnhookFromClient first, while the whole service can still answer
    // a call in progress (the removal waits for it).
    void HookOnClient();
    void UnhookFromClient();

    // Records the job as pending with the value and sends it on the
    // service's session; the session's result. A job the session refuses
    // (a non-zero result: not logged in, no way to send it) is taken out
    // again; one a hook stops stays recorded, with its reference, until the
    // service goes.
    DWORD SendJob(zav::roved::IJob* pJob, UINT64 u64Value);
    // Posts one local event (see the file comment). A null content posts an
    // empty object; a null event name uses the service name.
    void PostLocalEvent(HJSONVARIANT hContent, const char* lpszEvent, const char* lpszContentType,
                        int nErrType, const char* lpszErrText, BOOL bSetError);
    // The same on a given session through a given client (services shared by
    // every session keep these per request, under their own lock).
    void PostLocalEventOn(ISession* pSession, IMBClient* pClient, HJSONVARIANT hContent,
                          const char* lpszEvent, const char* lpszContentType, int nErrType,
                          const char* lpszErrText, BOOL bSetError);

    IMBClient* m_pIMBClient;
    IAppCore* m_pIAppCore;
    std::atomic<int> m_nSerial{0};
    ISession* m_pISession;
    UINT64 m_u64JobData = 0;
    char m_szServiceName[32];

private:
    IMBClient* m_pHookClient = nullptr;  // the client hooked on, until unhooked
    std::mutex m_lock;                   // guards the pending jobs
    CHeldJobs<UINT64> m_mapPending;
};

// The result items of a completed job; texts are never null. The name is
// read for named-service jobs ("CTAJob_InetKwL") only.
struct JobResult {
    const char* lpszClass = "";
    const char* lpszName = "";
    const char* lpszErrInfo = "";
    DWORD dwErrType = 0;
    const void* pBody = nullptr;
    DWORD dwBodyLen = 0;
};
JobResult ReadJobResult(zav::roved::IJob* pJob);

// Builds the IX answer body of a local event: the struct named lpszStruct
// with the fields "Content" and "ContentType", one row, and the return line
// (error type, error text, 1). The text of the body, empty when it cannot be
// built.
std::string BuildLocalEventBody(const char* lpszStruct, const char* lpszContent,
                                const char* lpszContentType, int nErrType, const char* lpszErrText);

}  // namespace mobile
}  // namespace zav
