#include "remembered_account.h"

#include <sys/stat.h>

#include "files/atomic_file.h"
#include "log/system_log.h"
#include "user_info.h"

namespace account {
namespace {

std::string OidOf(const core::ZavUserInfo& user) {
    const platform::Value* oid = user.m_data.Find("OID");
    return oid != nullptr && oid->IsString() ? oid->String() : std::string();
}

bool Fits(const std::string& field) {
    for (unsigned char c : field)
        if (c >= 0x80 || c == ':' || c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

}  // namespace

bool RememberAccount(const core::ZavUserInfo& user, const std::string& path) {
    const bool written = shell::WriteAccountFile(user.m_uid, user.m_token, OidOf(user), path);
    if (written) platform::SystemLog("Write account success!");
    return written;
}

bool RememberAccountWithString(const std::string& text, const core::ZavUserInfo& user,
                               const std::string& path) {
    return shell::WriteAccountFile(text, std::string(), OidOf(user), path);
}

bool RememberLoggedOut(const std::string& uid, const std::string& path) {
    if (!Fits(uid)) return false;
    struct stat st;
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (!platform::WriteFileAtomically(path, existed ? uid + ":" : uid, 0600)) return false;
    return ::chmod(path.c_str(), 0600) == 0;
}

void ForgetLogin(core::ZavUserInfo& user, const std::string& path) {
    RememberLoggedOut(user.m_uid, path);
    user.m_token.clear();
    user.m_uid.clear();
    user.m_zavid.clear();
    user.m_yyb.clear();
    user.m_qsid.clear();
}

}  // namespace account
