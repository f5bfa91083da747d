#include "app_info.h"

#include "files/folders.h"

namespace {

// caches/<name>/
std::string FolderOf(const char* lpszName) {
    return platform::Folders::Caches() + "/" + lpszName + "/";
}

// Longer ids are not user ids.
constexpr size_t kMaxUserIdBytes = 512;

}  // namespace

bool IsValidUserFolderId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxUserIdBytes &&
           id.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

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
    if (lpszUserID == nullptr || !IsValidUserFolderId(lpszUserID)) return;
    m_strUser = platform::Folders::Caches() + "/home/user/user_" + lpszUserID + "/";
}
