// The upgrade service "UpgradeService" of a client: asks the version server
// which packages differ from what the client holds
// ("VersionAdm2:QueryUpgradeInfo"), downloads each in ranges (raw command
// 9911 over the session, or HTTP range requests), resumes partial downloads
// after a restart, checks each package against the MD5 digest of the query
// answer and installs it (unpacks it under the home folder, copies it, or
// only records it). Progress and completion reach the screens as the local
// events "UPDS_progress" and "UPDS_Done"; records live in datacache.json of
// the temporary folder under "Upgrade/<package name>".
//
// What the server names (install folders, file names, archive entries) is
// confined to the client's folders (upgrade_install.h); a package whose
// digest does not match is deleted, never installed.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "dataservicebase.h"
#include "httpdownfile.h"

namespace zav {
namespace mobile {

// A file's size and MD5 digest, as the server sends it with each range.
struct UpgradeFileHash {
    DWORD m_dwSize;
    BYTE m_digest[16];
};

struct UpgradePackage {
    char PKGName[32];
    char PKGFileName[512];
    char UnZipPath[128];
    char PKGMD5[64];
    int PKGSize;
    int AlreadyDownLen;
    INT64 UpType;
    UpgradeFileHash Hash;
    DWORD LastestVersion;
    int UNZip;
    int URLType;
    int PKGType;
};

class CUpgradeService : public CDataServiceBase, public CDownNotify {
public:
    CUpgradeService(IMBClient* pClient, IAppCore* pAppCore);
    ~CUpgradeService() override;

    // "Param" (direct flag, name, version) and "ExpandParam" (query flag,
    // frame flag); 0.
    int SetOption(const char* lpszKey, ...) override;
    // "Target": 0; other keys: 1.
    int Execute(const char* lpszKey, ...) override;
    // 1 when a run is under way, else 0 after starting one.
    int Run(UINT64 u64JobData, const char* lpszTag, DWORD dwFlag) override;

    void RangeNotify(DWORD dwID, LPCSTR lpszPath, int nStatus, LPCSTR lpszETag, int nTotal,
                     const char* pData, int nLength) override;

    // The bytes asked per range (61,440 unless a test asks for fewer).
    void SetRangeLength(DWORD dwLength) { m_nRangeLen = dwLength; }

protected:
    void OnJobOK(zav::roved::IJob* pJob, const char* lpszClass, const char* lpszName,
                 const char* pBody, DWORD dwBodyLen, UINT64 u64Value) override;
    DWORD OnJobError(zav::roved::IJob* pJob, const char* lpszClass, const char* lpszName,
                     int nErrType, const char* lpszErrText, UINT64 u64Value) override;

private:
    void Reset();
    void StopDownloader();
    void QueryUpgradeInfo();
    void OnQueryUpgradeInfo(const char* lpszName, const char* pBody, DWORD dwLen);
    void StartDownload();
    void SendRawRange();
    void OnRawAnswer(const char* pBody, DWORD dwLen);
    void OnDownData(const UpgradeFileHash& record, DWORD dwRangeLen, const char* pData);
    // Ends the current package as failed and starts the next one; 0 when
    // none is left.
    int NextItem();
    // Ends the run with the service's error event.
    void FailRun(const char* lpszText);
    void Finish();
    void FinishPackage();
    int ResumeCheck(UpgradePackage& pkg, const std::string& strStoredHash);
    bool VerifyFile(const UpgradePackage& pkg);
    bool Install(const UpgradePackage& pkg);
    void ReloadEngineConfig(const UpgradePackage& pkg);
    void CloseFile();
    void MakeCurrent(size_t nIndex);

    // Records of datacache.json under "Upgrade/<name>".
    std::string Record(const char* lpszPackage, const char* lpszKey, int nSize);
    int RecordInt(const char* lpszPackage, const char* lpszKey);
    void SetRecord(const char* lpszPackage, const char* lpszKey, const char* lpszValue);
    void SetRecordInt(const char* lpszPackage, const char* lpszKey, int nValue);
    bool HasRecord(const char* lpszPackage);

    std::string TempFile(const UpgradePackage& pkg);
    void PostDone();
    void PostProgress();
    void PostError(int nErrType, const char* lpszText);

    DWORD m_nCurUpdateType = 0;
    DWORD m_nAlreadyDownLen = 0;
    size_t m_nCurIndex = 0;
    DWORD m_nRangeLen = 61440;
    FILE* m_pFile = nullptr;
    BYTE m_bDirect = 0;
    std::vector<UpgradePackage> m_packages;
    std::atomic<bool> m_bRunning{false};
    char m_szTag[16] = "Update";
    char m_szFileName[260] = "";
    char m_szDirectName[32] = "";
    char m_szCurFrameworkVer[16] = "";
    UpgradeFileHash m_Hash = {};
    BYTE m_bQuery = 0;
    BYTE m_bFrame = 0;
    // A package of this run that could not be installed: the screens hear
    // of it as an error rather than as "done".
    bool m_bInstallFailed = false;
    CHttpDownFile* m_pDown = nullptr;
    ILocalCfg* m_pDataCache = nullptr;
};

}  // namespace mobile
}  // namespace zav
