// The identity of the one-account user, its per-user folder
// home/user/user_<id> and the text form zxg.blk of the self-selected list in
// it, through which the list travels to and from the server.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "value.h"

namespace core {

class ZAVZXGProtocol;

// The zxg.blk text of a list (one CR LF line per entry); entries that the
// format cannot carry (target flag not 1 and a market code of several
// digits, or a code holding "#" or a line end) are left out and logged.
std::string MakeZxgBlk(const platform::Array& list);
// The entries of a zxg.blk text.
platform::Array ParseZxgBlk(std::string_view text);

class ZavUserInfo {
public:
    ZavUserInfo();

    std::string m_home;
    std::string m_zavid;
    std::string m_uid;
    std::string m_qsid;
    std::string m_token;
    std::string m_yyb;
    platform::Dictionary m_data;

    // The per-user folder; nothing when m_zavid cannot name a folder (the
    // session bridge's rule for user folders, IsValidUserFolderId).
    std::optional<std::string> UserDir() const;
    // Creates the per-user folder; true only when it was created now.
    bool CreateUserDir() const;
    // Writes zxg.blk from the stored self-selected list.
    bool FlushUserZxgBlk() const;
    // Reads zxg.blk into the manager through ReplaceZXG.
    bool FlushUserZxgPlist(ZAVZXGProtocol& manager) const;
};

}  // namespace core
