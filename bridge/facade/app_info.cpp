#include "app_info.h"

#include <cstring>

#include "files/folders.h"

namespace {

// caches/<name>/
std::string FolderOf(const char* lpszName) {
    return platform::Folders::Caches() + "/" + lpszName + "/";
}

}  // namespace

CAppInfo::CAppInfo()
    : m_strHome(FolderOf("home")),
      m_strSysCfg(FolderOf("home/syscfg")),
      m_strLog(FolderOf("home/log")),
      m_strTemp(FolderOf("home/tmp")),
      m_strGuest(FolderOf("home/user/user_guest")) {}

const char* CAppInfo::GetUserPath() {
    return m_strUser.empty() ? m_strGuest.c_str() : m_strUser.c_str();
}

void CAppInfo::SetUserPath(const char* lpszUserID) {
    if (lpszUserID == nullptr || strlen(lpszUserID) > 512) return;
    // The id names one folder: a slash would lead out of the user folders.
    if (strchr(lpszUserID, '/') != nullptr) return;
    m_strUser = platform::Folders::Caches() + "/home/user/user_" + lpszUserID + "/";
}
