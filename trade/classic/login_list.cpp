#include "login_list.h"

namespace trade {

namespace {

bool SameAccount(const LoginInfo& a, const LoginInfo& b) {
    return a.m_loginWtType == b.m_loginWtType && a.m_rawzjzh == b.m_rawzjzh;
}

bool SameLogin(const LoginInfo& a, const LoginInfo& b) {
    return SameAccount(a, b) && a.nhosttype == b.nhosttype;
}

}  // namespace

loginzh loginzh::initWithZhInfo(const LoginInfo& info,
                                const std::optional<EncipheredBytes>& password,
                                const std::optional<EncipheredBytes>& authpassword,
                                int32_t siteIndex) {
    loginzh entry;
    entry.zhinfo = info.deepcopy();
    entry.password = password;
    entry.authpassword = authpassword;
    entry.nsiteindex = siteIndex;
    return entry;
}

int32_t MultiLoginInfo::AddLoginZh(const LoginInfo& info,
                                   const std::optional<EncipheredBytes>& password,
                                   const std::optional<EncipheredBytes>& authpassword,
                                   int32_t siteIndex) {
    for (size_t i = 0; i < zhinfo.size(); ++i)
        if (SameLogin(zhinfo[i].zhinfo, info)) return int32_t(i);
    zhinfo.push_back(loginzh::initWithZhInfo(info, password, authpassword, siteIndex));
    return int32_t(zhinfo.size() - 1);
}

void MultiLoginInfo::SetZjzh(int32_t index, std::string_view account) {
    if (index >= 0 && size_t(index) < zhinfo.size())
        zhinfo[size_t(index)].zhinfo.SetRawZjzh(account);
}

void MultiLoginInfo::DelLoginZh(const LoginInfo* info) {
    if (info == nullptr) return;
    for (auto it = zhinfo.begin(); it != zhinfo.end(); ++it) {
        if (SameLogin(it->zhinfo, *info)) {
            zhinfo.erase(it);
            return;
        }
    }
}

int32_t MultiLoginInfo::GetCurIndex(const LoginInfo* info) const {
    if (info == nullptr) return 0;
    for (size_t i = 0; i < zhinfo.size(); ++i)
        if (SameAccount(zhinfo[i].zhinfo, *info)) return int32_t(i);
    return 0;
}

std::string MultiLoginInfo::GetZhDesc(int32_t index) const {
    if (index < 0 || size_t(index) >= zhinfo.size()) return "";
    return zhinfo[size_t(index)].GetZhDesc();
}

}  // namespace trade
