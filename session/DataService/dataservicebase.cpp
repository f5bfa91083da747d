#include "dataservicebase.h"

#include <cstring>
#include <string>

#include "feature/iximplv2.h"
#include "rovedprops.h"
#include "tainetprops.h"
#include "xlog.h"

namespace zav {
namespace mobile {

using zav::roved::IJob;
using namespace zav::roved::names;

CDataServiceBase::CDataServiceBase(IMBClient* pClient, IAppCore* pAppCore, const char* lpszName)
    : CEventHookBase(lpszName, pAppCore),
      m_pIMBClient(pClient),
      m_pIAppCore(pAppCore),
      m_pISession(pClient != nullptr ? pClient->GetSession() : nullptr) {
    SafeSnprintf(m_szServiceName, sizeof(m_szServiceName), "%s",
                 lpszName == nullptr ? "" : lpszName);
}

CDataServiceBase::~CDataServiceBase() { UnhookFromClient(); }

void CDataServiceBase::OnClientGone(IMBClient*, ISession*) {}

void CDataServiceBase::HookOnClient() {
    if (m_pIMBClient == nullptr || m_pHookClient != nullptr) return;
    m_pHookClient = m_pIMBClient;
    m_pHookClient->AddEventHook(this);
}

void CDataServiceBase::UnhookFromClient() {
    if (m_pHookClient == nullptr) return;
    m_pHookClient->RemoveEventHook(this);
    m_pHookClient = nullptr;
}

size_t CDataServiceBase::PendingJobCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_mapPending.Size();
}

void CDataServiceBase::OnJobOK(IJob*, const char*, const char*, const char*, DWORD, UINT64) {}

DWORD CDataServiceBase::OnJobError(IJob*, const char*, const char*, int, const char*, UINT64) {
    return 0;
}

JobResult ReadJobResult(IJob* pJob) {
    JobResult r;
    GetProperty(pJob, kErrInfo, &r.lpszErrInfo);
    GetProperty(pJob, kObjClsName, &r.lpszClass);
    GetProperty(pJob, kErrType, &r.dwErrType);
    if (r.lpszClass == nullptr) r.lpszClass = "";
    if (strcmp(r.lpszClass, kJobInetKwL) == 0) GetProperty(pJob, kName, &r.lpszName);
    GetProperty(pJob, kBody, &r.pBody, &r.dwBodyLen);
    if (r.lpszName == nullptr) r.lpszName = "";
    if (r.lpszErrInfo == nullptr) r.lpszErrInfo = "";
    return r;
}

DWORD CDataServiceBase::SendJob(IJob* pJob, UINT64 u64Value) {
    if (pJob == nullptr) return (DWORD)-1;
    ISession* pSession = m_pISession;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_mapPending.Put(pJob, u64Value, pSession);
    }
    const DWORD dwResult = pSession != nullptr ? pSession->SendJob(pJob) : (DWORD)-1;
    if (pSession == nullptr || SessionSendRefused(dwResult)) {
        // Refused: it will not complete. (A session woken by the send returns
        // its wake-up result; the job was taken and its answer will come.)
        JobRef refused;
        std::lock_guard<std::mutex> lock(m_lock);
        refused = m_mapPending.Take(pJob);
    }
    return dwResult;
}

DWORD CDataServiceBase::OnRecvAfter(ISession* pSession, SessionEventRecord* pRecord) {
    if (m_pIMBClient == nullptr && m_pIAppCore != nullptr)
        m_pIMBClient = m_pIAppCore->FindClientBySession(pSession);
    if (m_pIMBClient != nullptr) XLOG_CHECK(pSession == m_pIMBClient->GetSession());
    if (pRecord == nullptr || pRecord->pJob == nullptr) return 0;
    IJob* pJob = pRecord->pJob;
    UINT64 u64Value = 0;
    JobRef held;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        held = m_mapPending.Take(pJob, &u64Value);
    }
    if (!held) return 0;
    const JobResult r = ReadJobResult(pJob);
    const char* lpszClass = r.lpszClass;
    const char* lpszName = r.lpszName;
    const char* lpszErrInfo = r.lpszErrInfo;
    const DWORD dwErrType = r.dwErrType;
    const void* pBody = r.pBody;
    const DWORD dwBodyLen = r.dwBodyLen;
    if (dwErrType == 0) {
        OnJobOK(pJob, lpszClass, lpszName, static_cast<const char*>(pBody), dwBodyLen, u64Value);
    } else {
        XLOG(XLOG_WARN, 0, "Func=%s;ErrorInfo=%s", lpszName, lpszErrInfo);
        if (OnJobError(pJob, lpszClass, lpszName, (int)dwErrType, lpszErrInfo, u64Value) == 0)
            PostLocalEvent(nullptr, nullptr, "0", (int)dwErrType, lpszErrInfo, TRUE);
    }
    return 1;
}

std::string BuildLocalEventBody(const char* lpszStruct, const char* lpszContent,
                                const char* lpszContentType, int nErrType,
                                const char* lpszErrText) {
    char szReq[256];
    CIXCommon req;
    if (!req.CreateStructToNodeWrite(lpszStruct, szReq, sizeof(szReq))) return std::string();
    req.ModifyPkgOpt(0x200, 0);
    req.InitBuffer();
    req.SetItemValue("Req", "", FALSE);
    req.AddEOL();
    XLOG_CHECK(req.SetEOR());

    // The content decides the size: the answer buffer grows with it.
    std::string strBuffer(1024 + strlen(lpszContent) * 2, '\0');
    CIXCommon ans;
    if (!ans.CreateStructToHostWrite(lpszStruct, &strBuffer[0], (DWORD)strBuffer.size(),
                                     req.GetSpec(), FALSE))
        return std::string();
    ans.ModifyOpenMode(0x10, 0);
    ans.ModifyPkgOpt(0, 0x400);
    ans.AddField("Content");
    ans.AddField("ContentType");
    ans.AddItemValue(lpszContent, FALSE);
    ans.AddItemValue(lpszContentType, FALSE);
    ans.AddEOL();
    ans.SetReturn(nErrType, lpszErrText, 1);
    return std::string(ans.GetBuffer(), ans.GetLength());
}

void CDataServiceBase::PostLocalEvent(HJSONVARIANT hContent, const char* lpszEvent,
                                      const char* lpszContentType, int nErrType,
                                      const char* lpszErrText, BOOL bSetError) {
    PostLocalEventOn(m_pISession, m_pIMBClient, hContent, lpszEvent, lpszContentType, nErrType,
                     lpszErrText, bSetError);
}

void CDataServiceBase::PostLocalEventOn(ISession* pSession, IMBClient* pClient,
                                        HJSONVARIANT hContent, const char* lpszEvent,
                                        const char* lpszContentType, int nErrType,
                                        const char* lpszErrText, BOOL bSetError) {
    if (pSession == nullptr) {
        XLOG(XLOG_ERR, -1, "%s Must be True", "m_pISession!=NULL");
        return;
    }
    IJob* pIJobSend = pSession->CreateJob(kJobInetKwL, m_u64JobData, pSession->GetState());
    if (pIJobSend == nullptr) {
        XLOG_CHECK(pIJobSend != NULL);
        return;
    }
    char szName[32];
    SafeSnprintf(szName, sizeof(szName), "Local:%s",
                 lpszEvent != nullptr ? lpszEvent : m_szServiceName);
    SetProperty(pIJobSend, kName, szName);
    if (bSetError) {
        SetProperty(pIJobSend, kErrInfo, lpszErrText != nullptr ? lpszErrText : "");
        SetProperty(pIJobSend, kErrType, (DWORD)nErrType);
    }
    CClibString strContent;
    if (hContent != nullptr) {
        JsonVariantWrite(strContent, hContent);
    } else {
        strContent = "{}";
    }
    const std::string strBody =
        BuildLocalEventBody(szName, strContent, lpszContentType != nullptr ? lpszContentType : "0",
                            nErrType, lpszErrText != nullptr ? lpszErrText : "");
    // The body's terminator travels with it, as the answer's buffer size says.
    SetProperty(pIJobSend, kBody, strBody.c_str(), (DWORD)strBody.size() + 1);
    ISession* pTarget = pClient != nullptr ? pClient->GetSession() : nullptr;
    if (pTarget == nullptr) {
        XLOG(XLOG_ERR, -1, "%s Must be True", "m_pIMBClient!=NULL");
    } else {
        SessionEventRecord rec{SE_JOBDONE, pTarget, pIJobSend};
        pTarget->DeliverEvent(&rec, 0);
    }
    pIJobSend->Release();
}

}  // namespace mobile
}  // namespace zav
