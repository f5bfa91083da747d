// The accounts logged in through the multi-account manager, in memory only:
// each entry keeps a private copy of the account's login record and its
// passwords in enciphered form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive_cache.h"

namespace trade {

using EncipheredBytes = std::vector<uint8_t>;

struct loginzh {
    LoginInfo zhinfo;
    std::optional<EncipheredBytes> password;      // trade password, enciphered
    std::optional<EncipheredBytes> authpassword;  // authentication password, enciphered
    int32_t nsiteindex = 0;                       // trade site used
    std::string tmpjymm;
    std::string tmpauthpass;
    bool blockflag = false;

    static loginzh initWithZhInfo(const LoginInfo& info,
                                  const std::optional<EncipheredBytes>& password,
                                  const std::optional<EncipheredBytes>& authpassword,
                                  int32_t siteIndex);
    std::string GetZhDesc() const { return zhinfo.m_rawzjzh; }
};

class MultiLoginInfo {
public:
    MultiLoginInfo() { zhinfo.reserve(10); }

    // The index of the entry of the same kind, typed account and host type
    // (nothing changes), or of a new entry appended.
    int32_t AddLoginZh(const LoginInfo& info, const std::optional<EncipheredBytes>& password,
                       const std::optional<EncipheredBytes>& authpassword, int32_t siteIndex);
    void SetZjzh(int32_t index, std::string_view account);
    // Removes the first entry of the same kind, typed account and host type.
    void DelLoginZh(const LoginInfo* info);
    void DelAllLoginZh() { zhinfo.clear(); }
    // The first entry of the same kind and typed account (any host type);
    // 0 also for none.
    int32_t GetCurIndex(const LoginInfo* info) const;
    int32_t multizhnum() const { return int32_t(zhinfo.size()); }
    std::string GetZhDesc(int32_t index) const;

    std::vector<loginzh> zhinfo;
};

}  // namespace trade
