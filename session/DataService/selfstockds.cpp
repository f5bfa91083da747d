#include "selfstockds.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "codepage.h"
#include "feature/iximplv2.h"
#include "ixanswer.h"
#include "localcfg.h"
#include "rovedprops.h"
#include "selfstocklist.h"
#include "tainetprops.h"
#include "xlog.h"

namespace zav {
namespace mobile {

namespace {

const char kBadGroup[] = "自选股分组名无效";
const char kTooLongDown[] = "自选股数据过长,未保存";
// Longest text AnswerReader::Text can tell apart from a cut one.
const size_t kMaxFieldText = 65533;

using AnswerReader = IXAnswerReader;
using namespace zav::roved::names;

std::string Cut(const std::string& str, size_t nMax) { return str.substr(0, nMax); }

}  // namespace

CSelfStockDS::CSelfStockDS(IMBClient* pClient, IAppCore* pAppCore)
    : CDataServiceBase(pClient, pAppCore, "SelfStockDS") {
    if (pAppCore != nullptr) {
        m_pILocalCfgInfo = pAppCore->OpenLocalCfg("datacache.json", 0, pAppCore->GetTempPath(), 0);
        if (ILocalCfg* pSys = pAppCore->GetSystemCfg())
            pSys->GetString("Public", "DeviceName", m_szDeveceName, sizeof(m_szDeveceName),
                            LOCALCFG_NOROW, 0);
    }
    XLOG_CHECK(m_pILocalCfgInfo != NULL);
    XLOG_CHECK(pClient);
    HookOnClient();
}

CSelfStockDS::~CSelfStockDS() { UnhookFromClient(); }

int CSelfStockDS::SetOption(const char* lpszKey, ...) {
    va_list args;
    va_start(args, lpszKey);
    int nResult = 0;
    if (lpszKey != nullptr && strcmp(lpszKey, "GroupName") == 0) {
        const char* lpszGroup = va_arg(args, const char*);
        SafeSnprintf(m_szCruentGroup, sizeof(m_szCruentGroup), "%s",
                     lpszGroup != nullptr ? lpszGroup : "");
        m_bLocalChange = va_arg(args, int) != 0;
    } else if (lpszKey != nullptr && strcmp(lpszKey, "FroceUp") == 0) {
        m_bFroceUp = va_arg(args, int) != 0;
    } else if (lpszKey != nullptr && strcmp(lpszKey, "UserID") == 0) {
        const char* lpsz = va_arg(args, const char*);
        SafeSnprintf(m_szUserID, sizeof(m_szUserID), "%s", lpsz != nullptr ? lpsz : "");
    } else if (lpszKey != nullptr && strcmp(lpszKey, "MergeDown") == 0) {
        m_bMergeDown = va_arg(args, int) != 0;
    } else {
        XLOG(XLOG_WARN, 0, "不支持Key-->%s", lpszKey != nullptr ? lpszKey : "");
        nResult = 1;
    }
    va_end(args);
    return nResult;
}

int CSelfStockDS::Execute(const char* lpszKey, ...) {
    if (lpszKey == nullptr || strcmp(lpszKey, "SelfStockList") != 0) {
        XLOG(XLOG_WARN, 0, "不支持Key-->%s", lpszKey != nullptr ? lpszKey : "");
        return 1;
    }
    va_list args;
    va_start(args, lpszKey);
    const char* lpszGroup = va_arg(args, const char*);
    char* lpBuffer = va_arg(args, char*);
    const int nSize = va_arg(args, int);
    va_end(args);
    const std::string strGroup = lpszGroup != nullptr ? lpszGroup : "";
    if (m_pIMBClient == nullptr) return -1;
    if (!selfstock::GroupNameNamesFile(strGroup)) return -1;
    const std::string strFile = ListFileName(strGroup, 47);
    if (ILocalCfg* pCfg = m_pIMBClient->OpenUserCfg(strFile.c_str(), CfgType_Other, 0))
        pCfg->GetCfgText(lpBuffer, (int)(WORD)nSize);
    m_bLocalChange = 0;
    SafeSnprintf(m_szCruentGroup, sizeof(m_szCruentGroup), "%s", strGroup.c_str());
    return Run(0, "", 0);
}

int CSelfStockDS::Run(UINT64 u64JobData, const char*, DWORD) {
    m_u64JobData = u64JobData;
    QueryVer();
    return 0;
}

const char* CSelfStockDS::UserID() {
    if (m_szUserID[0] == 0 && m_pIMBClient != nullptr)
        SafeSnprintf(m_szUserID, sizeof(m_szUserID), "%s", m_pIMBClient->GetZavID());
    return m_szUserID;
}

std::string CSelfStockDS::GroupRecord(const std::string& strGroup, const char* lpszKey, int nSize) {
    if (m_pILocalCfgInfo == nullptr) return "";
    std::vector<char> out((size_t)nSize + 1, '\0');
    const std::string strPath = "SelfStock/" + strGroup;
    m_pILocalCfgInfo->GetString(strPath.c_str(), lpszKey, out.data(), nSize + 1, LOCALCFG_NOROW, 0);
    return std::string(out.data());
}

void CSelfStockDS::SetGroupRecord(const std::string& strGroup, const char* lpszKey,
                                  const std::string& strValue) {
    if (m_pILocalCfgInfo == nullptr) return;
    const std::string strPath = "SelfStock/" + strGroup;
    m_pILocalCfgInfo->SetString(strPath.c_str(), lpszKey, strValue.c_str(), LOCALCFG_NOROW,
                                LOCALCFG_FLAG_SYNC);
}

std::string CSelfStockDS::ListFileName(const std::string& strGroup, size_t nMax) {
    std::string strFile = Cut(GroupRecord(strGroup, "file", (int)nMax), nMax);
    if (strFile.empty()) strFile = Cut(strGroup + ".blk", nMax);
    return strFile;
}

std::string CSelfStockDS::ListFolder() {
    IAppInfo* pInfo = m_pIAppCore->GetAppInfo();
    const char* lpszFolder = pInfo != nullptr ? pInfo->GetUserPath() : nullptr;
    if (lpszFolder == nullptr || lpszFolder[0] == '\0') lpszFolder = m_pIAppCore->GetUserPath();
    return lpszFolder != nullptr ? lpszFolder : "";
}

bool CSelfStockDS::ReadListFile(const std::string& strFile, std::string* pstrList,
                                bool* pbTooLong) {
    *pbTooLong = false;
    const std::string strPath = ListFolder() + strFile;
    FILE* pFile = fopen(strPath.c_str(), "rb");
    if (pFile == nullptr) return false;
    // The whole file, never cut: one byte past the longest list tells it is too long.
    std::vector<char> data(selfstock::kMaxList + 1);
    const size_t nRead = fread(data.data(), 1, data.size(), pFile);
    fclose(pFile);
    if (nRead > selfstock::kMaxList) {
        *pbTooLong = true;
        return true;
    }
    const std::string strData(data.data(), nRead);
    *pstrList = strData.substr(0, strData.find('\0'));
    return true;
}

void CSelfStockDS::PostResult(int nErrType, const char* lpszText) {
    // The result texts are written here in UTF-8; the notice carries them in
    // code page 936, as every text of an IX answer.
    char szText[256];
    Utf8ToCodePage(lpszText, (int)strlen(lpszText), 936, szText, sizeof(szText));
    PostServerResult(nErrType, szText);
}

void CSelfStockDS::PostServerResult(int nErrType, const char* lpszText) {
    HJSONVARIANT hEmpty = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    PostLocalEvent(hEmpty, "SelfStockDS", "0", nErrType, lpszText, TRUE);
    JsonVariantRelease(hEmpty);
}

void CSelfStockDS::SendRequest(const char* lpszFunction, DWORD dwBufferSize,
                               std::initializer_list<std::pair<const char*, std::string>> fields,
                               bool bWithZipFlag) {
    std::vector<char> buffer(dwBufferSize);
    CIXCommon ix;
    ix.CreateStructToNodeWrite(lpszFunction, buffer.data(), dwBufferSize);
    ix.ModifyPkgOpt(0x200, 0);
    ix.InitBuffer();
    for (const auto& field : fields) {
        if (bWithZipFlag && strcmp(field.first, "CustID") == 0 &&
            !ix.SetItemLongValue("IFZip", (LONG)m_bZip))
            XLOG(XLOG_ERR, -1, "%s Must be True", "SetItemLongValue(IFZip)");
        if (!ix.SetItemValue(field.first, field.second.c_str(), FALSE))
            XLOG(XLOG_ERR, -1, "SetItemValue(%s) Must be True", field.first);
    }
    ix.AddEOL();
    if (!ix.SetEOR()) XLOG(XLOG_ERR, -1, "%s Must be True", "IXReq.SetEOR()");
    if (m_pISession == nullptr) return;
    zav::roved::IJob* pJob = m_pISession->CreateJob(kJobInetKwL, 0, 5);
    if (pJob == nullptr) return;
    SetProperty(pJob, kName, lpszFunction);
    SetProperty(pJob, kBody, ix.GetBuffer(), ix.GetBufferSize());
    SendJob(pJob, 0);
    pJob->Release();
}

void CSelfStockDS::QueryVer() {
    if (m_pIAppCore == nullptr || m_pIAppCore->FindClientBySession(m_pISession) == nullptr) {
        PostResult(-1, "自选股服务异常,请退出重试");
        return;
    }
    if (!selfstock::GroupNameNamesFile(m_szCruentGroup)) {
        PostResult(-1, kBadGroup);
        return;
    }
    SendRequest("ZXG:QueryVer", 1024, {{"ZAVID", UserID()}}, false);
}

void CSelfStockDS::OnJobOK(zav::roved::IJob*, const char* lpszClass, const char* lpszName,
                           const char* pBody, DWORD dwBodyLen, UINT64) {
    if (strcmp(lpszClass, kJobInetKwL) != 0) return;
    if (strcmp(lpszName, "ZXG:QueryVer") == 0) OnQueryVer(lpszName, pBody, dwBodyLen);
    if (strcmp(lpszName, "ZXG:DownSelfStock") == 0) OnDownSelfStock(lpszName, pBody, dwBodyLen);
    if (strcmp(lpszName, "ZXG:UpSelfStock") == 0) OnUpSelfStock(lpszName, pBody, dwBodyLen);
}

void CSelfStockDS::OnQueryVer(const char* lpszName, const char* pBody, DWORD dwLen) {
    AnswerReader answer(lpszName, pBody, dwLen);
    if (answer.ReturnNo() == 0) {
        const int nRows = answer.Rows();
        for (int i = 1; i <= nRows; ++i) {
            if (!answer.Row(i)) break;
            std::string strGroup = answer.Text("GroupName", 31);
            if (strGroup.empty()) strGroup = m_szCruentGroup;
            const std::string strVersion = answer.Text("Version", 127);
            m_bZip = answer.Long("IFZip") == 1;
            // A group name that could not name a record is passed over.
            if (selfstock::GroupNameNamesFile(strGroup))
                SetGroupRecord(strGroup, "serverver", strVersion);
            if (strVersion.empty()) m_bFroceUp = 1;
        }
        if (nRows < 1) m_bFroceUp = 1;
    }
    const std::string strGroup = m_szCruentGroup;
    const std::string strServerVer = GroupRecord(strGroup, "serverver", 127);
    bool bTooLong = false;
    std::string strList;
    if (ReadListFile(ListFileName(strGroup, 259), &strList, &bTooLong) && !bTooLong)
        m_strSelfStock = strList;
    bool bZip = m_bZip != 0;
    if (bTooLong || !selfstock::PrepareUpload(m_strSelfStock, &bZip, &m_strSelfStockZip)) {
        m_bZip = bZip;
        PostResult(0, "自选股条数太多,请删除一部分重新同步");
        return;
    }
    m_bZip = bZip;
    const std::string strLocalVer = selfstock::Version(m_strSelfStock);
    bool bUpload = false;
    if (strLocalVer != strServerVer) {
        bUpload = m_bFroceUp != 0;
    } else if (m_bLocalChange) {
        bUpload = true;
    } else if (!m_strSelfStock.empty()) {
        PostResult(0, "自选股版本相同,不需要更新");
        return;
    }
    if (bUpload) {
        IMBClient* pCur = m_pIAppCore->GetCurActionClient();
        SendRequest("ZXG:UpSelfStock", 8192,
                    {{"ZAVID", UserID()},
                     {"YYB", pCur != nullptr ? pCur->GetBranch() : ""},
                     {"GroupName", m_szCruentGroup},
                     {"DeviceName", m_szDeveceName},
                     {"CustID", pCur != nullptr ? pCur->GetUID() : ""},
                     {"SelfStock", m_bZip ? m_strSelfStockZip : m_strSelfStock}},
                    true);
    } else {
        SendRequest("ZXG:DownSelfStock", 1024,
                    {{"ZAVID", UserID()}, {"GroupName", m_szCruentGroup}}, false);
    }
}

void CSelfStockDS::OnDownSelfStock(const char* lpszName, const char* pBody, DWORD dwLen) {
    AnswerReader answer(lpszName, pBody, dwLen);
    const int nReturn = answer.ReturnNo();
    if (nReturn != 0) {
        PostServerResult(nReturn, Cut(answer.Errmsg(), 127).c_str());
        return;
    }
    if (answer.Rows() < 1 || !answer.Row(1)) return;
    const std::string strVersion = answer.Text("Version", 127);
    // The dataset reader's buffers are counted in 16 bits: read into the
    // largest (65,535 bytes); a value that fills it may have been cut, and a
    // cut list is refused rather than stored.
    std::string strText = answer.Text("SelfStock", kMaxFieldText);
    const std::string strDevice = answer.Text("DeviceName", 127);
    const std::string strGroup = answer.Text("GroupName", 31);
    if (strText.size() > kMaxFieldText) {
        PostResult(0, kTooLongDown);
        return;
    }
    if (answer.Long("IFZip") == 1) {
        std::string strList;
        if (!selfstock::UnpackDownload(strText, &strList)) {
            PostResult(0, "自选股解压失败");
            return;
        }
        strText = strList;
    }
    if (!selfstock::GroupNameNamesFile(strGroup)) {
        PostResult(0, kBadGroup);
        return;
    }
    if (m_bMergeDown) {
        selfstock::CollapseDoubleCR(&strText);
        strText = selfstock::Merge(&m_strSelfStock, strText);
    }
    SetGroupRecord(strGroup, "DeviceName", strDevice);
    SetGroupRecord(strGroup, "localver", strVersion);
    const std::string strFile = ListFileName(strGroup, 47);
    const std::string strFolder = ListFolder();
    ILocalCfg* thepILocalCfg =
        m_pIAppCore->OpenLocalCfg(strFile.c_str(), CfgType_Other, strFolder.c_str(), 0);
    XLOG_CHECK(thepILocalCfg != NULL);
    if (thepILocalCfg != nullptr) thepILocalCfg->SetCfgText(strText.c_str());
    PostResult(0, "自选股下载完成");
}

void CSelfStockDS::OnUpSelfStock(const char* lpszName, const char* pBody, DWORD dwLen) {
    AnswerReader answer(lpszName, pBody, dwLen);
    const int nReturn = answer.ReturnNo();
    if (nReturn != 0) {
        PostServerResult(nReturn, Cut(answer.Errmsg(), 127).c_str());
        return;
    }
    answer.Row(1);
    const std::string strVersion = answer.Text("Version", 127);
    const std::string strGroup = answer.Text("GroupName", 31);
    if (selfstock::GroupNameNamesFile(strGroup)) {
        SetGroupRecord(strGroup, "localver", strVersion);
        SetGroupRecord(strGroup, "serverver", strVersion);
    }
    PostResult(0, "自选股上传完成");
}

}  // namespace mobile
}  // namespace zav
