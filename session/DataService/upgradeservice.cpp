// The upgrade service's run: options, the query and its answer, ranges over
// the session or HTTP, resume, the digest check and the hand-over to
// installation.
#include "upgradeservice.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bytereader.h"
#include "clock/clock.h"
#include "clibmisc/rsmanager.h"
#include "feature/iximplv2.h"
#include "hextext.h"
#include "ixanswer.h"
#include "localcfg.h"
#include "rovedprops.h"
#include "tainetprops.h"
#include "upgrade_install.h"
#include "xlog.h"

namespace zav {
namespace mobile {

using zav::roved::IJob;
using namespace zav::roved::names;

namespace {

const DWORD kRawCommand = 9911;
const size_t kRawRequestSize = 74;
const size_t kRawAnswerHead = 22;  // file record (20 bytes), range length (16 bits)

// 32 hex characters into 16 bytes; zeros where the text is not hex.
void ReadHex(const std::string& strHex, BYTE out[16]) {
    memset(out, 0, 16);
    for (size_t i = 0; i < 16 && i * 2 + 1 < strHex.size(); ++i) {
        const int nHigh = HexDigitValue((unsigned char)strHex[i * 2]);
        const int nLow = HexDigitValue((unsigned char)strHex[i * 2 + 1]);
        if (nHigh >= 0 && nLow >= 0) out[i] = (BYTE)(nHigh << 4 | nLow);
    }
}

void Copy(char* lpszTo, size_t nSize, const std::string& str) {
    SafeSnprintf(lpszTo, nSize, "%s", str.c_str());
}

// "LastestVersion": decimal, or hexadecimal after "0X".
DWORD ReadVersion(const std::string& str) {
    if (str.size() > 2 && str[0] == '0' && (str[1] == 'X' || str[1] == 'x'))
        return (DWORD)strtoul(str.c_str() + 2, nullptr, 16);
    return (DWORD)strtoul(str.c_str(), nullptr, 10);
}

}  // namespace

CUpgradeService::CUpgradeService(IMBClient* pClient, IAppCore* pAppCore)
    : CDataServiceBase(pClient, pAppCore, "UpgradeService") {
    if (pAppCore != nullptr)
        m_pDataCache = pAppCore->OpenLocalCfg("datacache.json", 0, pAppCore->GetTempPath(), 0);
    HookOnClient();
}

CUpgradeService::~CUpgradeService() {
    // The worker is joined before the service it notifies goes away, and
    // before the hook that recognises the jobs it sent.
    delete m_pDown;
    m_pDown = nullptr;
    UnhookFromClient();
    CloseFile();
}

int CUpgradeService::SetOption(const char* lpszKey, ...) {
    va_list args;
    va_start(args, lpszKey);
    if (lpszKey != nullptr && strcmp(lpszKey, "Param") == 0) {
        m_bDirect = va_arg(args, int) != 0;
        const char* lpszName = va_arg(args, const char*);
        const char* lpszVersion = va_arg(args, const char*);
        SafeSnprintf(m_szDirectName, sizeof(m_szDirectName), "%s", lpszName ? lpszName : "");
        SafeSnprintf(m_szCurFrameworkVer, sizeof(m_szCurFrameworkVer), "%s",
                     lpszVersion ? lpszVersion : "");
    } else if (lpszKey != nullptr && strcmp(lpszKey, "ExpandParam") == 0) {
        m_bQuery = va_arg(args, int) != 0;
        m_bFrame = va_arg(args, int) != 0;
    } else {
        XLOG(XLOG_WARN, 0, "不支持Key-->%s", lpszKey != nullptr ? lpszKey : "");
    }
    va_end(args);
    return 0;
}

int CUpgradeService::Execute(const char* lpszKey, ...) {
    if (lpszKey != nullptr && strcmp(lpszKey, "Target") == 0) return 0;
    XLOG(XLOG_WARN, 0, "不支持Key-->%s", lpszKey != nullptr ? lpszKey : "");
    return 1;
}

int CUpgradeService::Run(UINT64 u64JobData, const char*, DWORD) {
    if (m_bRunning.load()) return 1;
    m_u64JobData = u64JobData;
    Reset();
    m_bRunning.store(true);
    m_bInstallFailed = false;
    // Only recorded when fetched (UNZip 0): the configuration file stays in
    // the temporary folder, the framework package is the screens' to install.
    UpgradePackage pkg = {};
    pkg.UpType = 1;
    if (m_bDirect) {
        SafeSnprintf(m_szFileName, sizeof(m_szFileName), "%s", m_szDirectName);
        SafeSnprintf(pkg.PKGName, sizeof(pkg.PKGName), "%s",
                     m_pIAppCore != nullptr ? m_pIAppCore->GetDeviceName() : "");
        SafeSnprintf(pkg.PKGFileName, sizeof(pkg.PKGFileName), "%s", m_szDirectName);
        m_packages.push_back(pkg);
        m_nCurUpdateType = 1;
    } else if (!m_bQuery) {
        SafeSnprintf(pkg.PKGName, sizeof(pkg.PKGName), "%s", "upgrade");
        SafeSnprintf(pkg.PKGFileName, sizeof(pkg.PKGFileName), "%s", "upgrade.json");
        SafeSnprintf(m_szFileName, sizeof(m_szFileName), "%s", "upgrade.json");
        m_packages.push_back(pkg);
        m_nCurUpdateType = 2;
    }
    if (!m_bQuery || m_bDirect)
        StartDownload();
    else
        QueryUpgradeInfo();
    return 0;
}

void CUpgradeService::CloseFile() {
    if (m_pFile != nullptr) fclose(m_pFile);
    m_pFile = nullptr;
}

void CUpgradeService::StopDownloader() {
    if (m_pDown != nullptr) m_pDown->Stop();
}

void CUpgradeService::Reset() {
    m_Hash = {};
    m_packages.clear();
    m_nAlreadyDownLen = 0;
    m_nCurIndex = 0;
    m_szFileName[0] = 0;
    CloseFile();
    StopDownloader();
    m_bRunning.store(false);
}

// ---------------------------------------------------------------------------
// Records

std::string CUpgradeService::Record(const char* lpszPackage, const char* lpszKey, int nSize) {
    if (m_pDataCache == nullptr) return std::string();
    std::vector<char> out((size_t)nSize + 1, '\0');
    const std::string strPath = std::string("Upgrade/") + lpszPackage;
    m_pDataCache->GetString(strPath.c_str(), lpszKey, out.data(), nSize + 1, LOCALCFG_NOROW, 0);
    return std::string(out.data());
}

int CUpgradeService::RecordInt(const char* lpszPackage, const char* lpszKey) {
    if (m_pDataCache == nullptr) return 0;
    const std::string strPath = std::string("Upgrade/") + lpszPackage;
    return m_pDataCache->GetInt(strPath.c_str(), lpszKey, LOCALCFG_NOROW, 0);
}

void CUpgradeService::SetRecord(const char* lpszPackage, const char* lpszKey,
                                const char* lpszValue) {
    if (m_pDataCache == nullptr) return;
    const std::string strPath = std::string("Upgrade/") + lpszPackage;
    m_pDataCache->SetString(strPath.c_str(), lpszKey, lpszValue, LOCALCFG_NOROW,
                            LOCALCFG_FLAG_SYNC);
}

void CUpgradeService::SetRecordInt(const char* lpszPackage, const char* lpszKey, int nValue) {
    if (m_pDataCache == nullptr) return;
    const std::string strPath = std::string("Upgrade/") + lpszPackage;
    m_pDataCache->SetInt(strPath.c_str(), lpszKey, nValue, LOCALCFG_NOROW, LOCALCFG_FLAG_SYNC);
}

bool CUpgradeService::HasRecord(const char* lpszPackage) {
    if (m_pDataCache == nullptr) return false;
    const char* lpszText = m_pDataCache->GetCfgString();
    HJSONVARIANT hRoot = JsonVariantParse(lpszText != nullptr ? lpszText : "", 936, 936);
    HJSONVARIANT hUpgrade = JsonVariantGetMember(hRoot, "Upgrade", FALSE);
    HJSONVARIANT hPackage = JsonVariantGetMember(hUpgrade, lpszPackage, FALSE);
    const bool bHas = hPackage != nullptr && JsonVariantGetType(hPackage) != JT_NULL;
    JsonVariantRelease(hPackage);
    JsonVariantRelease(hUpgrade);
    JsonVariantRelease(hRoot);
    return bHas;
}

std::string CUpgradeService::TempFile(const UpgradePackage& pkg) {
    const std::string strName = upgrade::LocalFileName(pkg.PKGFileName);
    if (strName.empty() || m_pIAppCore == nullptr) return std::string();
    return std::string(m_pIAppCore->GetTempPath()) + strName;
}

// ---------------------------------------------------------------------------
// Events

namespace {

HJSONVARIANT NewDoneContent(const std::vector<UpgradePackage>& packages) {
    std::string strList;
    for (const UpgradePackage& p : packages) strList += std::string(p.PKGFileName) + ",";
    HJSONVARIANT hContent = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    HJSONVARIANT hState = JsonVariantNewInt(0);
    HJSONVARIANT hList = JsonVariantNewString(strList.c_str());
    JsonVariantSetMember(hContent, "UpdateState", hState);
    JsonVariantSetMember(hContent, "PkgList", hList);
    JsonVariantRelease(hState);
    JsonVariantRelease(hList);
    return hContent;
}

}  // namespace

void CUpgradeService::PostDone() {
    if (m_bInstallFailed) {
        // A package the screens wait for could not be installed.
        PostError(-1, "解压文件失败");
        return;
    }
    HJSONVARIANT hContent = NewDoneContent(m_packages);
    PostLocalEvent(hContent, "UPDS_Done", "0", 0, "", FALSE);
    JsonVariantRelease(hContent);
}

void CUpgradeService::PostProgress() {
    HJSONVARIANT hContent = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    HJSONVARIANT hName = JsonVariantNewString(m_szFileName);
    HJSONVARIANT hSize = JsonVariantNewInt((int)m_Hash.m_dwSize);
    HJSONVARIANT hDone = JsonVariantNewInt((int)m_nAlreadyDownLen);
    JsonVariantSetMember(hContent, "FName", hName);
    JsonVariantSetMember(hContent, "FSize", hSize);
    JsonVariantSetMember(hContent, "AlreadDownLen", hDone);
    JsonVariantRelease(hName);
    JsonVariantRelease(hSize);
    JsonVariantRelease(hDone);
    PostLocalEvent(hContent, "UPDS_progress", "0", 0, "", FALSE);
    JsonVariantRelease(hContent);
}

void CUpgradeService::PostError(int nErrType, const char* lpszText) {
    HJSONVARIANT hEmpty = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    PostLocalEvent(hEmpty, nullptr, "0", nErrType, lpszText, TRUE);
    JsonVariantRelease(hEmpty);
}

// ---------------------------------------------------------------------------
// The query

void CUpgradeService::QueryUpgradeInfo() {
    XLOG_CHECK(m_pDataCache != NULL);
    const char* lpszDevice = m_pIAppCore != nullptr ? m_pIAppCore->GetDeviceName() : "";
    const char* lpszText = m_pDataCache != nullptr ? m_pDataCache->GetCfgString() : nullptr;
    HJSONVARIANT hRoot = JsonVariantParse(lpszText != nullptr ? lpszText : "", 936, 936);
    if (hRoot == nullptr) XLOG(XLOG_ERR, -1, "%s Must be True", "!thepJsonSysCfg.IsNull()");
    HJSONVARIANT hUpgrade = JsonVariantGetMember(hRoot, "Upgrade", FALSE);
    std::string strModules;
    const time_t tNow = clib::ClockWallSeconds();
    for (POSITION pos = JsonVariantHasChildren(hUpgrade); pos != nullptr;) {
        HJSONVARIANT hMember = JsonVariantGetNext(hUpgrade, pos);
        const std::string strName = JsonVariantGetName(hMember);
        if (strName == lpszDevice) {
            if (m_szCurFrameworkVer[0] == 0)
                SafeSnprintf(m_szCurFrameworkVer, sizeof(m_szCurFrameworkVer), "%s",
                             Record(strName.c_str(), "CurFrameworkVer", 15).c_str());
        } else {
            std::string strMD5 = Record(strName.c_str(), "CurMD5", 63);
            const std::string strLocal =
                upgrade::LocalFileName(Record(strName.c_str(), "FileName", 511).c_str());
            const std::string strPath = strLocal.empty()
                                            ? std::string()
                                            : std::string(m_pIAppCore->GetTempPath()) + strLocal;
            const long nDone = atol(Record(strName.c_str(), "DownCPLTime", 31).c_str());
            FILE* pFile = strPath.empty() ? nullptr : fopen(strPath.c_str(), "rb");
            if (pFile != nullptr) {
                fclose(pFile);
            } else if (tNow - nDone <= 17999) {
                // Installed a short while ago and its file has gone: asked
                // for again.
                SetRecord(strName.c_str(), "CurMD5", "");
                strMD5.clear();
            }
            const std::string strItem = strName + "," + strMD5 + ";";
            if (strModules.size() + strItem.size() < 1024) strModules += strItem;
        }
        JsonVariantRelease(hMember);
    }
    JsonVariantRelease(hUpgrade);
    JsonVariantRelease(hRoot);

    std::vector<char> buffer(1024 + strModules.size());
    CIXCommon ix;
    ix.CreateStructToNodeWrite("VersionAdm2:QueryUpgradeInfo", buffer.data(), (DWORD)buffer.size());
    ix.ModifyPkgOpt(0x200, 0);
    ix.InitBuffer();
    char szFrame[16], szNet[16];
    SafeSnprintf(szFrame, sizeof(szFrame), "%d", (int)m_bFrame);
    SafeSnprintf(szNet, sizeof(szNet), "%d",
                 m_pIAppCore != nullptr ? (int)m_pIAppCore->GetNetworkStatus() : 0);
    const std::pair<const char*, const char*> fields[] = {
        {"DeviceName", lpszDevice},
        {"ClientVer", m_szCurFrameworkVer},
        {"ModuleInfo", strModules.c_str()},
        {"GetFrame", szFrame},
        {"ClientType", "0"},
        {"NetType", szNet},
    };
    for (const auto& field : fields)
        if (!ix.SetItemValue(field.first, field.second, FALSE))
            XLOG(XLOG_ERR, -1, "SetItemValue(%s) Must be True", field.first);
    ix.AddEOL();
    if (!ix.SetEOR()) XLOG(XLOG_ERR, -1, "%s Must be True", "IXReq.SetEOR()");
    IJob* pJob = m_pISession != nullptr ? m_pISession->CreateJob(kJobInetKwL, 0, 5) : nullptr;
    if (pJob == nullptr) {
        XLOG(XLOG_ERR, -1, "%s Must be True", "m_pISession!=NULL");
        Reset();
        return;
    }
    SetProperty(pJob, kName, "VersionAdm2:QueryUpgradeInfo");
    SetProperty(pJob, kBody, ix.GetBuffer(), ix.GetBufferSize());
    SendJob(pJob, 0);
    pJob->Release();
}

void CUpgradeService::OnQueryUpgradeInfo(const char* lpszName, const char* pBody, DWORD dwLen) {
    IXAnswerReader answer(lpszName, pBody, dwLen);
    const int nReturn = answer.ReturnNo();
    if (nReturn != 0) {
        const std::string strMsg = answer.Errmsg().substr(0, 127);
        Reset();
        PostError(nReturn, strMsg.c_str());
        return;
    }
    const int nRows = answer.Rows();
    for (int i = 1; i <= nRows; ++i) {
        if (!answer.Row(i)) break;
        UpgradePackage pkg = {};
        pkg.PKGType = (int)answer.Long("PKGType");
        Copy(pkg.PKGName, sizeof(pkg.PKGName), answer.Text("PKGName", 31));
        Copy(pkg.PKGFileName, sizeof(pkg.PKGFileName), answer.Text("PKGFileName", 511));
        Copy(pkg.PKGMD5, sizeof(pkg.PKGMD5), answer.Text("PKGMD5", 63));
        Copy(pkg.UnZipPath, sizeof(pkg.UnZipPath), answer.Text("UnZipPath", 127));
        pkg.PKGSize = (int)answer.Long("PKGSize");
        pkg.UpType = answer.Long("UpType");
        pkg.LastestVersion = ReadVersion(answer.Text("LastestVersion", 127).substr(0, 127));
        pkg.URLType = (int)answer.Long("URLType");
        const std::string strUnzip = answer.Text("UNZip", 15).substr(0, 15);
        pkg.UNZip = strUnzip.empty() ? 1 : (int)atol(strUnzip.c_str());
        const long nVersionST = answer.Long("VersionST");
        if (HasRecord(pkg.PKGName) && pkg.URLType != 2)
            ResumeCheck(pkg, Record(pkg.PKGName, "Hash", 63));
        if (nVersionST == 2 && pkg.PKGType == 0 && m_bFrame) {
            m_nCurUpdateType = 1;
            m_nCurIndex = 0;
            Copy(m_szFileName, sizeof(m_szFileName), pkg.PKGFileName);
            m_nAlreadyDownLen = (DWORD)pkg.AlreadyDownLen;
            m_Hash = {};
            m_packages.push_back(pkg);
            StartDownload();
            return;
        }
        m_packages.push_back(pkg);
    }
    m_nCurIndex = 0;
    m_nCurUpdateType = 0;
    Finish();
}

int CUpgradeService::ResumeCheck(UpgradePackage& pkg, const std::string& strStoredHash) {
    std::string strHash = strStoredHash;
    const int nStoredLen = RecordInt(pkg.PKGName, "AlreadyDownLen");
    const int nStoredFile = RecordInt(pkg.PKGName, "FileLen");
    const std::string strPath = TempFile(pkg);
    long nLocalSize = -1;
    if (!strPath.empty()) {
        if (FILE* pFile = fopen(strPath.c_str(), "rb")) {
            if (fseek(pFile, 0, SEEK_END) == 0) nLocalSize = ftell(pFile);
            fclose(pFile);
        }
    }
    const auto Drop = [&](const char* lpszFolder) {
        XLOG(XLOG_INFO, 0, "删除残缺文件(path=%s;name=%s)", lpszFolder, pkg.PKGFileName);
        if (!strPath.empty()) remove(strPath.c_str());
        return 0;
    };
    if ((m_nCurUpdateType == 1 || pkg.PKGType == 0) && nStoredLen == nStoredFile &&
        nLocalSize != nStoredLen)
        return Drop(strPath.c_str());
    if (nStoredLen == 0) strHash.clear();
    if (strHash != pkg.PKGMD5)
        return Drop(m_pIAppCore != nullptr ? m_pIAppCore->GetTempPath() : "");
    pkg.AlreadyDownLen = nStoredLen;
    pkg.Hash.m_dwSize = (DWORD)pkg.PKGSize;
    const auto Clear = [&] {
        pkg.PKGSize = 0;
        pkg.AlreadyDownLen = 0;
        pkg.Hash = {};
        return 0;
    };
    if (strHash.empty()) return Clear();
    if (pkg.URLType != 2) ReadHex(strHash, pkg.Hash.m_digest);
    if (pkg.Hash.m_dwSize == 0) return 1;
    // The stored count must be bytes the file really holds: a shorter file
    // would leave a hole in the package.
    if (nLocalSize < 0 || nStoredLen < 0 || nLocalSize < nStoredLen) return Clear();
    return 1;
}

// ---------------------------------------------------------------------------
// Downloads

void CUpgradeService::MakeCurrent(size_t nIndex) {
    const UpgradePackage& pkg = m_packages[nIndex];
    Copy(m_szFileName, sizeof(m_szFileName), pkg.PKGFileName);
    m_nAlreadyDownLen = (DWORD)pkg.AlreadyDownLen;
}

void CUpgradeService::StartDownload() {
    if (m_nCurIndex >= m_packages.size()) return;
    UpgradePackage& pkg = m_packages[m_nCurIndex];
    // A package whose name or install folder would lead out of the client's
    // folders is not fetched.
    const bool bInstalls = m_nCurUpdateType == 2 && (pkg.UNZip == 1 || pkg.UNZip == 2);
    if (TempFile(pkg).empty() ||
        (bInstalls && upgrade::InstallFolder(m_pIAppCore->GetHomePath(), pkg.UnZipPath).empty())) {
        XLOG(XLOG_WARN, 0, "升级包名称无效(name=%s;file=%s;path=%s)", pkg.PKGName, pkg.PKGFileName,
             pkg.UnZipPath);
        if (NextItem() == 0) PostError(-1, "文件下载失败");
        return;
    }
    if (pkg.URLType == 2) {
        std::string strURL = pkg.PKGFileName;
        if (strURL.compare(0, 7, "http://") == 0) strURL.erase(0, 7);
        const size_t nSlash = strURL.find('/');
        const std::string strHost = strURL.substr(0, nSlash).substr(0, 127);
        const std::string strPath = nSlash == std::string::npos ? "/" : strURL.substr(nSlash);
        if (m_pDown == nullptr) {
            ISysRSManager* pRS = m_pIAppCore != nullptr ? m_pIAppCore->GetSysRSManager() : nullptr;
            m_pDown = new (std::nothrow) CHttpDownFile(this, pRS);
        }
        if (m_pDown != nullptr)
            m_pDown->Download(strHost.c_str(), strPath.c_str(), m_nAlreadyDownLen, m_nRangeLen);
        return;
    }
    SendRawRange();
}

void CUpgradeService::SendRawRange() {
    if (m_pISession == nullptr) {
        XLOG(XLOG_ERR, -1, "%s Must be True", "m_pISession!=NULL");
        return;
    }
    IJob* pJob = m_pISession->CreateJob(kJobRAW, 0, 5);
    if (pJob == nullptr) return;
    char body[kRawRequestSize] = {};
    memcpy(body, m_szTag, strnlen(m_szTag, 15));
    memcpy(body + 16, m_szFileName, strnlen(m_szFileName, 31));
    const DWORD dwOffset = m_nAlreadyDownLen;
    for (int i = 0; i < 4; ++i) body[48 + i] = (char)(dwOffset >> (8 * i));
    const WORD wLength = (WORD)m_nRangeLen;
    body[52] = (char)(wLength & 0xFF);
    body[53] = (char)(wLength >> 8);
    for (int i = 0; i < 4; ++i) body[54 + i] = (char)(m_Hash.m_dwSize >> (8 * i));
    memcpy(body + 58, m_Hash.m_digest, 16);
    SetProperty(pJob, kCmdNo, kRawCommand);
    SetProperty(pJob, kBody, (const char*)body, (DWORD)kRawRequestSize);
    SendJob(pJob, 0);
    pJob->Release();
}

void CUpgradeService::OnJobOK(IJob*, const char* lpszClass, const char* lpszName, const char* pBody,
                              DWORD dwBodyLen, UINT64) {
    if (strcmp(lpszClass, kJobInetKwL) == 0 &&
        strcmp(lpszName, "VersionAdm2:QueryUpgradeInfo") == 0) {
        OnQueryUpgradeInfo(lpszName, pBody, dwBodyLen);
    } else if (strcmp(lpszClass, kJobRAW) == 0) {
        OnRawAnswer(pBody, dwBodyLen);
    }
}

DWORD CUpgradeService::OnJobError(IJob*, const char*, const char*, int, const char*, UINT64) {
    return (DWORD)NextItem();
}

void CUpgradeService::OnRawAnswer(const char* pBody, DWORD dwLen) {
    // The file record, the range length, then exactly that many bytes within
    // the body.
    if (pBody == nullptr || dwLen < kRawAnswerHead) {
        XLOG(XLOG_WARN, 0, "文件(%s)数据包格式错误(len=%u)", m_szFileName, (unsigned)dwLen);
        if (NextItem() == 0) PostError(-1, "文件下载失败");
        return;
    }
    CByteReader body(pBody, dwLen);
    UpgradeFileHash record;
    body.U32(&record.m_dwSize);
    body.Bytes(record.m_digest, sizeof(record.m_digest));
    WORD wRange = 0;
    body.U16(&wRange);
    const DWORD dwRange = wRange;
    if (kRawAnswerHead + dwRange > dwLen) {
        XLOG(XLOG_WARN, 0, "文件(%s)数据包格式错误(len=%u)", m_szFileName, (unsigned)dwLen);
        if (NextItem() == 0) PostError(-1, "文件下载失败");
        return;
    }
    OnDownData(record, dwRange, pBody + kRawAnswerHead);
}

void CUpgradeService::RangeNotify(DWORD, LPCSTR, int nStatus, LPCSTR lpszETag, int nTotal,
                                  const char* pData, int nLength) {
    if (m_nCurIndex >= m_packages.size()) return;
    UpgradePackage& pkg = m_packages[m_nCurIndex];
    // A whole-file answer (200) carries no range: it is the file only when
    // the range asked began at its start.
    if (nStatus == 200 && m_nAlreadyDownLen == 0 && nLength >= 0) nTotal = nLength;
    if ((nStatus != 200 && nStatus != 206) || (nStatus == 200 && m_nAlreadyDownLen != 0) ||
        nTotal <= 0 || nLength < 0) {
        XLOG(XLOG_WARN, 0, "FileName=%s;Code=%d;ETag=%s", pkg.PKGFileName, nStatus,
             lpszETag != nullptr ? lpszETag : "");
        XLOG(XLOG_INFO, 0, "RangeNotify下载过程出错,清理当前下载环境");
        NextItem();
        return;
    }
    // The package keeps the digest of the query answer: the ETag only names
    // the server's version of the file.
    pkg.PKGSize = nTotal;
    UpgradeFileHash record = {};
    record.m_dwSize = (DWORD)nTotal;
    OnDownData(record, (DWORD)nLength, pData);
}

void CUpgradeService::OnDownData(const UpgradeFileHash& record, DWORD dwRangeLen,
                                 const char* pData) {
    if (m_nCurIndex >= m_packages.size()) return;
    UpgradePackage& pkg = m_packages[m_nCurIndex];
    m_Hash = record;
    const DWORD dwPrevious = m_nAlreadyDownLen;
    // A range past the size the server announces, or an empty one before the
    // end, would never finish the file.
    if ((UINT64)dwPrevious + dwRangeLen > record.m_dwSize ||
        (dwRangeLen == 0 && dwPrevious < record.m_dwSize)) {
        XLOG(XLOG_WARN, 0, "文件(%s)数据范围错误(offset=%u;len=%u;size=%u)", m_szFileName,
             (unsigned)dwPrevious, (unsigned)dwRangeLen, (unsigned)record.m_dwSize);
        if (NextItem() == 0 && pkg.URLType != 2) PostError(-1, "文件下载失败");
        return;
    }
    m_nAlreadyDownLen += dwRangeLen;
    if (dwPrevious == 0 && ((m_nCurUpdateType == 1 && !m_bFrame) || pkg.URLType == 2)) {
        XLOG(XLOG_INFO, 0, "进入框架断线续传逻辑");
        if (pkg.URLType != 2) {
            Copy(pkg.PKGMD5, sizeof(pkg.PKGMD5), HexString(record.m_digest, 16, true));
            pkg.Hash = record;
            pkg.PKGSize = (int)record.m_dwSize;
        }
        if (ResumeCheck(pkg, Record(pkg.PKGName, "Hash", 63)) && pkg.AlreadyDownLen > 0) {
            m_nAlreadyDownLen = (DWORD)pkg.AlreadyDownLen;
            if (m_nAlreadyDownLen != record.m_dwSize) {
                StartDownload();
                return;
            }
            CloseFile();
            if (m_bQuery && !VerifyFile(pkg)) {
                FailRun("文件下载失败");
                return;
            }
            Finish();
            return;
        }
    }
    if (dwRangeLen > 0) {
        if (m_pFile == nullptr) {
            const std::string strPath = TempFile(pkg);
            if (dwPrevious > 0) {
                m_pFile = fopen(strPath.c_str(), "rb+");
                if (m_pFile != nullptr && fseek(m_pFile, (long)dwPrevious, SEEK_SET) != 0)
                    CloseFile();
            }
            if (m_pFile == nullptr) m_pFile = fopen(strPath.c_str(), "wb+");
            XLOG(XLOG_INFO, 0, "打开文件(szPath=%s)", strPath.c_str());
        }
        if (m_pFile != nullptr && fwrite(pData, 1, dwRangeLen, m_pFile) != dwRangeLen) {
            XLOG(XLOG_INFO, 0, "文件写入失败(szPath=%s)", m_szFileName);
            FailRun("文件写入失败");
            return;
        }
    }
    SetRecordInt(pkg.PKGName, "AlreadyDownLen", (int)m_nAlreadyDownLen);
    SetRecordInt(pkg.PKGName, "FileLen", (int)m_Hash.m_dwSize);
    SetRecord(pkg.PKGName, "Hash", pkg.PKGMD5);
    XLOG(XLOG_INFO, 0, "m_nAlreadyDownLen=%d,m_Hash.m_dwSize=%d", (int)m_nAlreadyDownLen,
         (int)m_Hash.m_dwSize);
    if (m_nAlreadyDownLen == m_Hash.m_dwSize) {
        CloseFile();
        if (m_nCurUpdateType != 0 && m_bQuery && !VerifyFile(pkg)) {
            XLOG(XLOG_WARN, 0, "文件(%s)下载后MD5检查失败", pkg.PKGFileName);
            FailRun("文件下载失败");
            return;
        }
    }
    PostProgress();
    if (m_nAlreadyDownLen == m_Hash.m_dwSize) {
        CloseFile();
        Finish();
    } else {
        StartDownload();
    }
}

bool CUpgradeService::VerifyFile(const UpgradePackage& pkg) {
    // Every package, whatever way it came, must match the digest the query
    // answer gave for it.
    const std::string strPath = TempFile(pkg);
    const std::string strMD5 = strPath.empty() ? std::string() : upgrade::FileMD5Hex(strPath);
    if (!strMD5.empty() && strcasecmp(strMD5.c_str(), pkg.PKGMD5) == 0) return true;
    XLOG(XLOG_INFO, 0, "删除校验失败文件(path=%s;name=%s)",
         m_pIAppCore != nullptr ? m_pIAppCore->GetTempPath() : "", pkg.PKGFileName);
    if (!strPath.empty()) remove(strPath.c_str());
    // The partial-download records must not resume the deleted file.
    SetRecordInt(pkg.PKGName, "AlreadyDownLen", 0);
    return false;
}

void CUpgradeService::FailRun(const char* lpszText) {
    // The run ends here, so that a later run can try again.
    Reset();
    PostError(-1, lpszText);
}

int CUpgradeService::NextItem() {
    CloseFile();
    m_Hash = {};
    ++m_nCurIndex;
    if (m_nCurIndex >= m_packages.size()) {
        if (m_nCurUpdateType == 2) {
            PostDone();
            XLOG(XLOG_INFO, 0, "UPDS_Done");
        }
        Reset();
        return 0;
    }
    XLOG(XLOG_INFO, 0, "文件(%s)下载失败,继续下载(%s)", m_szFileName,
         m_packages[m_nCurIndex].PKGFileName);
    MakeCurrent(m_nCurIndex);
    StartDownload();
    return 1;
}

// ---------------------------------------------------------------------------
// Completion

void CUpgradeService::Finish() {
    m_nAlreadyDownLen = 0;
    m_Hash = {};
    XLOG(XLOG_INFO, 0, "m_nCurUpdateType=%d", (int)m_nCurUpdateType);
    if (m_nCurUpdateType == 1) {
        if (m_nCurIndex < m_packages.size()) {
            const UpgradePackage& pkg = m_packages[m_nCurIndex];
            char szTime[32];
            SafeSnprintf(szTime, sizeof(szTime), "%ld", (long)clib::ClockWallSeconds());
            SetRecord(pkg.PKGName, "CurFrameworkVer", pkg.PKGMD5);
            SetRecord(pkg.PKGName, "DownCPLTime", szTime);
            SetRecord(pkg.PKGName, "CurMD5", pkg.PKGMD5);
        }
        PostDone();
        Reset();
    } else if (m_nCurUpdateType == 0) {
        XLOG(XLOG_INFO, 0, "模块升级开始(%d)", (int)m_packages.size());
        if (m_packages.empty()) {
            PostDone();
            Reset();
            return;
        }
        if (m_packages[0].UpType != 1) PostDone();
        m_nCurUpdateType = 2;
        if (m_nCurIndex >= m_packages.size()) return;
        MakeCurrent(m_nCurIndex);
        m_Hash = m_packages[m_nCurIndex].Hash;
        StartDownload();
    } else if (m_nCurUpdateType == 2) {
        FinishPackage();
    }
}

void CUpgradeService::FinishPackage() {
    if (m_nCurIndex >= m_packages.size()) {
        XLOG(XLOG_WARN, 0, "错误分支!");
        return;
    }
    const UpgradePackage pkg = m_packages[m_nCurIndex++];
    char szTime[32];
    SafeSnprintf(szTime, sizeof(szTime), "%ld", (long)clib::ClockWallSeconds());
    SetRecord(pkg.PKGName, "FileName", pkg.PKGFileName);
    SetRecord(pkg.PKGName, "DownCPLTime", szTime);
    if (Install(pkg)) {
        SetRecord(pkg.PKGName, "CurMD5", pkg.PKGMD5);
    } else if (pkg.UpType == 1) {
        m_bInstallFailed = true;
    } else {
        PostError(-1, "解压文件失败");
    }
    if (m_nCurIndex < m_packages.size()) {
        if (pkg.UpType == 1 && m_packages[m_nCurIndex].UpType != 1) PostDone();
        MakeCurrent(m_nCurIndex);
        StartDownload();
        return;
    }
    if (pkg.UpType == 1) PostDone();
    Reset();
}

bool CUpgradeService::Install(const UpgradePackage& pkg) {
    const std::string strFile = TempFile(pkg);
    const std::string strTarget = upgrade::InstallFolder(
        m_pIAppCore != nullptr ? m_pIAppCore->GetHomePath() : "", pkg.UnZipPath);
    const std::string strHome = m_pIAppCore != nullptr ? m_pIAppCore->GetHomePath() : "";
    if (pkg.UNZip == 1) {
        std::vector<std::string> placed;
        if (strFile.empty() || strTarget.empty() ||
            !upgrade::UnpackInto(strFile, strTarget, m_pIAppCore->GetTempPath(), &placed)) {
            XLOG(XLOG_WARN, 0, "解压文件失败(zip=%s;file=%s)", strFile.c_str(), strTarget.c_str());
            return false;
        }
        XLOG(XLOG_DEBUG, 0, "解压文件成功(zip=%s;file=%s)", strFile.c_str(), strTarget.c_str());
        // The start-up check of the configuration pack keeps these.
        upgrade::RecordUpgradedFiles(strHome, placed);
        ReloadEngineConfig(pkg);
        return true;
    }
    if (pkg.UNZip == 2) {
        const std::string strName = upgrade::LocalFileName(pkg.PKGFileName);
        if (strFile.empty() || strTarget.empty() ||
            !upgrade::CopyInto(strFile, strTarget, strName)) {
            XLOG(XLOG_WARN, 0, "复制文件失败(zip=%s;file=%s)", strFile.c_str(), strTarget.c_str());
            return false;
        }
        XLOG(XLOG_DEBUG, 0, "复制文件成功(zip=%s;file=%s)", strFile.c_str(), strTarget.c_str());
        upgrade::RecordUpgradedFiles(strHome, {strTarget + strName});
        return true;
    }
    XLOG(XLOG_INFO, 0, "更新CurMD5(Name=%s;MD5=%s)", pkg.PKGName, pkg.PKGMD5);
    return true;
}

void CUpgradeService::ReloadEngineConfig(const UpgradePackage& pkg) {
    std::string strName = pkg.PKGName;
    for (char& c : strName) c = (char)tolower((unsigned char)c);
    if (strName.find("roved") == std::string::npos || m_pIAppCore == nullptr) return;
    ILocalCfg* pCfg = m_pIAppCore->GetRovedCfg();
    if (pCfg == nullptr) return;
    pCfg->ReloadCfg(TRUE);
    std::vector<char> text(131073, '\0');
    pCfg->GetCfgText(text.data(), (int)text.size());
    ISessionManager* pManager = m_pIAppCore->GetSessionManager();
    zav::roved::IEngine* pEngine = pManager != nullptr ? pManager->GetEngine() : nullptr;
    if (pEngine != nullptr)
        SetProperty(pEngine, kConfigXml, (const char*)text.data(), (DWORD)strlen(text.data()));
}

}  // namespace mobile
}  // namespace zav
