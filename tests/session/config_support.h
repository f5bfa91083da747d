// Helpers of the configuration file tests: fixtures copied into a scratch
// folder, file objects owned by the test, and a hook that records what it is
// told.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "localcfg_kinds.h"
#include "temp_folder.h"

namespace cfgtest {

inline std::string Fixture(const std::string& strName) {
    return std::string(CLIENT_TEST_DATA) + "/session/" + strName;
}

// Copies the fixture into the folder under the same relative name.
inline std::string CopyFixture(const TempFolder& folder, const std::string& strName) {
    return folder.Write(strName, TempFolder::Read(Fixture(strName)));
}

using CfgPtr = std::unique_ptr<CLocalCfgBase>;

inline CfgPtr Open(DWORD dwType, const std::string& strPath, BOOL bReadOnly = FALSE) {
    return CfgPtr(CreateLocalCfg(dwType, strPath.c_str(), bReadOnly));
}

inline std::string GetString(zav::mobile::ILocalCfg* pCfg, const char* lpszPath,
                             const char* lpszKey, int nRow = LOCALCFG_NOROW,
                             const char* lpszStart = "") {
    char szBuffer[256];
    snprintf(szBuffer, sizeof(szBuffer), "%s", lpszStart);
    return pCfg->GetString(lpszPath, lpszKey, szBuffer, sizeof(szBuffer), nRow, 0);
}

// The JSON text with the blank the writer puts after each member name
// dropped, so expectations read compactly.
inline std::string Compact(std::string strText) {
    for (size_t n = strText.find("\": "); n != std::string::npos; n = strText.find("\": ", n))
        strText.erase(n + 2, 1);
    return strText;
}

// Records every call as one line: "changing path key", "changed path key
// value", "replaced".
class RecordingHook : public zav::mobile::IConfigHook {
public:
    void OnCfgChanging(const char*, const char* lpszPath, const char* lpszKey) override {
        calls.push_back(std::string("changing ") + lpszPath + " " + lpszKey);
    }
    void OnCfgChanged(const char*, const char* lpszPath, const char* lpszKey,
                      const char* lpszValue) override {
        calls.push_back(std::string("changed ") + lpszPath + " " + lpszKey + " " + lpszValue);
    }
    void OnCfgReplaced(const char*) override { calls.push_back("replaced"); }

    std::vector<std::string> calls;
};

}  // namespace cfgtest
