// The self-selected stock synchronisation service "SelfStockDS" of a
// client: compares the local list file with the server's version
// ("ZXG:QueryVer"), then uploads the local list ("ZXG:UpSelfStock") or
// downloads the server's ("ZXG:DownSelfStock", optionally merged with the
// local one), and reports the outcome as the local event "SelfStockDS".
//
// Group names come from callers and from the server's answers: only names
// made of [A-Za-z0-9_.-] name a list file or a record (selfstocklist.h).
#pragma once

#include <string>

#include "dataservicebase.h"

namespace zav {
namespace mobile {

class CSelfStockDS : public CDataServiceBase {
public:
    CSelfStockDS(IMBClient* pClient, IAppCore* pAppCore);
    // Takes its hook off the client's session.
    ~CSelfStockDS() override;

    // "GroupName" (text, local-changed flag), "FroceUp" (flag), "UserID"
    // (text), "MergeDown" (flag); 1 for another key.
    int SetOption(const char* lpszKey, ...) override;
    // "SelfStockList" (group, buffer, size): copies the group's list file into
    // the buffer and starts a synchronisation. 1 for another key.
    int Execute(const char* lpszKey, ...) override;
    int Run(UINT64 u64JobData, const char* lpszTag, DWORD dwFlag) override;

protected:
    void OnJobOK(zav::roved::IJob* pJob, const char* lpszClass, const char* lpszName,
                 const char* pBody, DWORD dwBodyLen, UINT64 u64Value) override;

private:
    void QueryVer();
    void OnQueryVer(const char* lpszName, const char* pBody, DWORD dwLen);
    void OnDownSelfStock(const char* lpszName, const char* pBody, DWORD dwLen);
    void OnUpSelfStock(const char* lpszName, const char* pBody, DWORD dwLen);
    // Sends a named-service request with the fields in order.
    void SendRequest(const char* lpszFunction, DWORD dwBufferSize,
                     std::initializer_list<std::pair<const char*, std::string>> fields,
                     bool bWithZipFlag);
    // A result text of this service, written in UTF-8.
    void PostResult(int nErrType, const char* lpszText);
    // A result text that came from the server, already in code page 936.
    void PostServerResult(int nErrType, const char* lpszText);
    const char* UserID();
    // The group's list file name: its "file" record, else "<group>.blk".
    std::string ListFileName(const std::string& strGroup, size_t nMax);
    std::string GroupRecord(const std::string& strGroup, const char* lpszKey, int nSize);
    void SetGroupRecord(const std::string& strGroup, const char* lpszKey,
                        const std::string& strValue);
    // Reads the whole list file (up to its first NUL); false when it does not
    // open, or holds more than a list may.
    bool ReadListFile(const std::string& strFile, std::string* pstrList, bool* pbTooLong);
    // The folder of the list files: the application information's user
    // folder (the per-user folder the login names, where the shell writes
    // zxg.blk before an upload and reads it after a download), else the
    // core's user path when the core carries no application information.
    std::string ListFolder();

    ILocalCfg* m_pILocalCfgInfo = nullptr;
    BYTE m_bFroceUp = 0;
    BYTE m_bLocalChange = 0;
    char m_szCruentGroup[32] = "";
    char m_szDeveceName[32] = "";
    std::string m_strSelfStock;
    std::string m_strSelfStockZip;
    char m_szUserID[128] = "";
    BYTE m_bMergeDown = 0;
    BYTE m_bZip = 1;
};

}  // namespace mobile
}  // namespace zav
