// The facade's job operations and its forwards to the application core and
// the data services.
#include <cstring>

#include "files/folders.h"
#include "roved.h"
#include "rovedprops.h"
#include "safevcrt.h"
#include "session_mgr.h"
#include "ta5xhprops.h"
#include "tainetprops.h"
#include "xlog.h"

using namespace zav::mobile;
using namespace zav::roved::names;

namespace {

// Size of the raw command's option record; its text starts at byte 3.
const DWORD kRawOptionSize = 51;
const size_t kRawOptionTextMax = 47;

}  // namespace

zav::roved::IJob* SessionMgr::NewJob(int nType, const char* lpszClass, UINT64 u64JobData,
                                     DWORD dwJobType, ISession** ppSession) {
    m_lastOutcome = SendOutcome::kNoJob;
    m_dwRefusal = 0;
    SessionEntry* p = Find(nType);
    if (p == nullptr || p->pSession == nullptr) return nullptr;
    *ppSession = p->pSession;
    return p->pSession->CreateJob(lpszClass, u64JobData, dwJobType);
}

bool SessionMgr::Send(ISession* pSession, zav::roved::IJob* pJob) {
    if (!pSession->IsConnected()) pSession->Connect();
    const DWORD dw = pSession->SendJob(pJob);
    pJob->Release();
    if (SessionSendRefused(dw)) {
        // Refused (for example before the first login): nothing will answer
        // it, so the caller hears it now.
        m_lastOutcome = SendOutcome::kRefused;
        m_dwRefusal = dw;
        XLOG(XLOG_WARN, (int)dw, "SendJob refused %u", (unsigned)dw);
        return false;
    }
    m_lastOutcome = SendOutcome::kSent;
    return true;
}

bool SessionMgr::CallKwL(const char* lpszName, const char* lpszBody, UINT64 u64JobData, int nType,
                         DWORD dwJobType) {
    return CallKwLEx(lpszName, lpszBody, nullptr, u64JobData, nType, dwJobType);
}

bool SessionMgr::CallKwLEx(const char* lpszName, const char* lpszBody,
                           const char* lpszJobDataString, UINT64 u64JobData, int nType,
                           DWORD dwJobType) {
    ISession* pSession = nullptr;
    zav::roved::IJob* pJob = NewJob(nType, kJobInetKwL, u64JobData, dwJobType, &pSession);
    if (pJob == nullptr) return false;
    SetProperty(pJob, kName, lpszName != nullptr ? lpszName : "");
    if (lpszBody != nullptr && *lpszBody != 0)
        SetProperty(pJob, kBody, lpszBody, (DWORD)strlen(lpszBody));
    else
        SetProperty(pJob, kBody, "0", (DWORD)1);
    if (lpszJobDataString != nullptr) SetProperty(pJob, kJobDataString, lpszJobDataString);
    return Send(pSession, pJob);
}

bool SessionMgr::DownLoadFile(const char* lpszLocal, const char* lpszRemote, UINT64 u64JobData,
                              int nType) {
    ISession* pSession = nullptr;
    zav::roved::IJob* pJob = NewJob(nType, kJobTFSDownLoad, u64JobData, 5, &pSession);
    if (pJob == nullptr) return false;
    SetProperty(pJob, kTFSDownloadParam, lpszRemote, lpszLocal);
    return Send(pSession, pJob);
}

bool SessionMgr::UpLoadFile(const char* lpszLocal, const char* lpszRemote, BYTE bOverwrite,
                            UINT64 u64JobData, int nType) {
    ISession* pSession = nullptr;
    zav::roved::IJob* pJob = NewJob(nType, kJobTFSUpLoadEx, u64JobData, 5, &pSession);
    if (pJob == nullptr) return false;
    SetProperty(pJob, kTFSUploadParam, lpszRemote, lpszLocal, (DWORD)bOverwrite);
    SetProperty(pJob, kRateControl, (DWORD)37);
    return Send(pSession, pJob);
}

bool SessionMgr::CallRaw(DWORD dwCmdNo, const char* lpszOption, const void* pBody, DWORD dwLength,
                         UINT64 u64JobData, int nType) {
    ISession* pSession = nullptr;
    zav::roved::IJob* pJob = NewJob(nType, kJobRAW, u64JobData, 5, &pSession);
    if (pJob == nullptr) return false;
    SetProperty(pJob, kCmdNo, dwCmdNo);
    if (dwLength != 0 && pBody != nullptr)
        SetProperty(pJob, kBody, pBody, dwLength);
    else
        SetProperty(pJob, kBody, "0", (DWORD)1);
    BYTE option[kRawOptionSize] = {0};
    const size_t n = lpszOption != nullptr ? strlen(lpszOption) : 0;
    if (n >= 1 && n <= kRawOptionTextMax) memcpy(option + 3, lpszOption, n);
    SetProperty(pJob, kOption, (const void*)option, kRawOptionSize);
    return Send(pSession, pJob);
}

bool SessionMgr::CallRedirect(DWORD dwReqNo, DWORD dwTarget, DWORD dwUseBridge, const void* pBody,
                              DWORD dwLength, UINT64 u64JobData, int nType) {
    return CallRedirectEx(dwReqNo, dwTarget, dwUseBridge, pBody, dwLength, nullptr, u64JobData,
                          nType);
}

bool SessionMgr::CallRedirectEx(DWORD dwReqNo, DWORD dwTarget, DWORD dwUseBridge, const void* pBody,
                                DWORD dwLength, const char* lpszJobDataString, UINT64 u64JobData,
                                int nType) {
    ISession* pSession = nullptr;
    zav::roved::IJob* pJob = NewJob(nType, kJobRedirect, u64JobData, 5, &pSession);
    if (pJob == nullptr) return false;
    SetProperty(pJob, kReqNo, dwReqNo);
    SetProperty(pJob, kTarget, dwTarget);
    SetProperty(pJob, kUseBridge, dwUseBridge);
    if (dwLength != 0 && pBody != nullptr) SetProperty(pJob, kBody, pBody, dwLength);
    if (lpszJobDataString != nullptr) SetProperty(pJob, kJobDataString, lpszJobDataString);
    return Send(pSession, pJob);
}

bool SessionMgr::Call5xH(DWORD dwFuncID, const char* lpszBody, UINT64 u64JobData, int nType,
                         DWORD dwJobType) {
    ISession* pSession = nullptr;
    zav::roved::IJob* pJob = NewJob(nType, kJob5xHttp, u64JobData, dwJobType, &pSession);
    if (pJob == nullptr) return false;
    SetProperty(pJob, kFuncID, dwFuncID);
    // The engine's trade call reads the body as text and length.
    if (lpszBody != nullptr && *lpszBody != 0)
        SetProperty(pJob, kBody, lpszBody, (DWORD)strlen(lpszBody));
    return Send(pSession, pJob);
}

// ---- Forwards ----------------------------------------------------------------

void SessionMgr::SetSessionPolicy(const char* lpszClusterID, bool bUseBalance,
                                  const char* lpszDefHost) {
    if (m_pCore == nullptr) return;
    m_pCore->SetSessionPolicy(lpszClusterID, lpszDefHost != nullptr ? lpszDefHost : "",
                              bUseBalance ? 1 : 0);
}

void SessionMgr::SetNetworkStatus(DWORD dwStatus) {
    if (m_pCore != nullptr) m_pCore->SetNetworkStatus(dwStatus);
}

std::string SessionMgr::GetSystemCfg(const char* lpszSection, const char* lpszKey) {
    ILocalCfg* pCfg = m_pCore != nullptr ? m_pCore->GetSystemCfg() : nullptr;
    if (pCfg == nullptr) return std::string();
    char szValue[1024] = {0};
    pCfg->GetString(lpszSection, lpszKey, szValue, sizeof(szValue), -1, 0);
    szValue[sizeof(szValue) - 1] = 0;
    return szValue;
}

std::string SessionMgr::GetRovedXML() {
    ILocalCfg* pCfg = m_pCore != nullptr ? m_pCore->GetRovedCfg() : nullptr;
    if (pCfg == nullptr) return std::string();
    const int nSize = 131072;
    std::string text(nSize + 1, '\0');
    pCfg->GetCfgText(text.data(), nSize);
    text.resize(strnlen(text.c_str(), nSize));
    return text;
}

void SessionMgr::SetRovedXML(const char* lpszText) {
    ILocalCfg* pCfg = m_pCore != nullptr ? m_pCore->GetRovedCfg() : nullptr;
    if (pCfg == nullptr || lpszText == nullptr) return;
    pCfg->SetCfgText(lpszText);
    pCfg->FlushCfg(1);
}

IDataService* SessionMgr::ClientService(int nType, const char* lpszName) {
    SessionEntry* p = Find(nType);
    if (p == nullptr || p->pClient == nullptr) return nullptr;
    return p->pClient->GetDataService(lpszName);
}

bool SessionMgr::RunSelfStock(int nType, bool bLocalChanged, bool bForce, bool bMerge,
                              const char* lpszUserID) {
    IDataService* pService = ClientService(nType, "SelfStockDS");
    if (pService == nullptr) return false;
    pService->SetOption("GroupName", "zxg", (DWORD)(bLocalChanged ? 1 : 0));
    pService->SetOption("FroceUp", (DWORD)(bForce ? 1 : 0));
    pService->SetOption("MergeDown", (DWORD)(bMerge ? 1 : 0));
    pService->SetOption("UserID", lpszUserID != nullptr ? lpszUserID : "");
    pService->Run(0, "", 0);
    return true;
}

bool SessionMgr::SelfStockDS(int nType, bool bLocalChanged, bool bForce, const char* lpszUserID) {
    return RunSelfStock(nType, bLocalChanged, bForce, false, lpszUserID);
}

bool SessionMgr::StockDSMerge(int nType, const char* lpszUserID) {
    return RunSelfStock(nType, false, false, true, lpszUserID);
}

bool SessionMgr::Update(int nType) {
    IDataService* pService = ClientService(nType, "UpgradeService");
    if (pService == nullptr) return false;
    // "%d.%02d" of the first two numbers of the bundle's short version.
    const std::string strShort = platform::Folders::ShortVersion();
    int nMajor = 0, nMinor = 0;
    char szVersion[32] = "0.00";
    if (sscanf(strShort.c_str(), "%d.%d", &nMajor, &nMinor) == 2)
        SafeSnprintf(szVersion, sizeof(szVersion), "%d.%02d", nMajor, nMinor);
    pService->SetOption("Param", (DWORD)0, "apple", szVersion);
    pService->SetOption("ExpandParam", (DWORD)(m_nOldUpdateFlag != 0 ? 0 : 1),
                        (const char*)nullptr);
    pService->Run(0, "", 0);
    return true;
}

void SessionMgr::GetSecuZDT(const char* lpszName, const char* lpszCode, short nMarket, float fPrice,
                            float* pfUp, float* pfDown) {
    *pfUp = 0;
    *pfDown = 0;
    if (m_pCore == nullptr) return;
    IDataService* pService = m_pCore->GetDataService(nullptr, "HQDataService");
    if (pService == nullptr) return;
    char szClose[32];
    SafeSnprintf(szClose, sizeof(szClose), "%f", (double)fPrice);
    pService->Execute("CalcDZT", lpszCode, lpszName, szClose, (int)(unsigned short)nMarket, pfUp,
                      pfDown);
}

void SessionMgr::HQDataMaintainSubscribeStock(const char* lpszCode, short nMarket) {
    if (m_pCore == nullptr || lpszCode == nullptr || *lpszCode == 0) return;
    if (IDataService* p = m_pCore->GetDataService(nullptr, "HQDataMaintainSvr"))
        p->SetOption("SubscribeStock", lpszCode, (int)nMarket);
}

void SessionMgr::HQDataMaintainUnSubscribeStock(const char* lpszCode, short nMarket) {
    if (m_pCore == nullptr || lpszCode == nullptr || *lpszCode == 0) return;
    if (IDataService* p = m_pCore->GetDataService(nullptr, "HQDataMaintainSvr"))
        p->SetOption("UnSubscribeStock", lpszCode, (int)nMarket);
}

void SessionMgr::OnTimer() {
    if (m_pCore != nullptr && m_pSessionManager != nullptr) m_pCore->OnTimer();
}

const char* SessionMgr::ErrorText(int nError) {
    const char* lpsz = m_pCore != nullptr ? m_pCore->ErrorText(nError) : nullptr;
    return lpsz != nullptr ? lpsz : "";
}
