#include "errorservice.h"

#include <cstring>

#include "clock/clock.h"
#include "localcfg.h"
#include "roved.h"
#include "tainetprops.h"
#include "xlog.h"

using namespace zav::roved::names;

namespace zav {
namespace mobile {

CErrorService::CErrorService(IAppCore* pAppCore) : CDataServiceBase(nullptr, pAppCore, "ErrorSvc") {
    if (pAppCore == nullptr) return;
    pAppCore->AddEventHook(this);
    if (ILocalCfg* pCfg = pAppCore->GetSystemCfg()) {
        const DWORD dw = (DWORD)pCfg->GetInt("Public", "ErrReNotifyTime", LOCALCFG_NOROW, 0);
        if (dw != 0) m_dwReNotify = dw;
    }
}

// The sessions keep calling the hook until it is removed; the removal waits
// for a call in progress.
CErrorService::~CErrorService() {
    if (m_pIAppCore != nullptr) m_pIAppCore->RemoveEventHook(this);
}

DWORD CErrorService::OnRecvAfter(ISession* pSession, SessionEventRecord* pRecord) {
    if (pRecord == nullptr || pRecord->pJob == nullptr) {
        XLOG_CHECK(pRecord != NULL && pRecord->pJob != NULL);
        return 0;
    }
    m_pISession = pSession;
    m_pIMBClient = m_pIAppCore != nullptr ? m_pIAppCore->FindClientBySession(pSession) : nullptr;
    zav::roved::IJob* pJob = pRecord->pJob;
    const JobResult result = ReadJobResult(pJob);
    const char* lpszClass = result.lpszClass;
    const DWORD dwErrType = result.dwErrType;
    if (dwErrType == 0) return 0;
    const std::string strErr = result.lpszErrInfo;
    const DWORD dwNow = (DWORD)clib::ClockWallSeconds();
    auto it = m_mapNoticeTimes.find(strErr);
    const DWORD dwElapsed = dwNow - (it == m_mapNoticeTimes.end() ? 0 : it->second);
    const bool bDue = dwElapsed > m_dwReNotify;
    bool bCacheNotice = false;
    if (strcmp(lpszClass, kJobInetKwL) == 0)
        bCacheNotice = strcmp(result.lpszName, "Local:CacheNotify") == 0;
    if (strcmp(lpszClass, kJobRedirect) != 0 && !bCacheNotice) return 0;
    if (!bDue) return bCacheNotice ? 1 : 0;
    PostLocalEvent(nullptr, "ErrorNotify", "0", (int)dwErrType, strErr.c_str(), TRUE);
    m_mapNoticeTimes[strErr] = dwNow;
    return 1;
}

}  // namespace mobile
}  // namespace zav
