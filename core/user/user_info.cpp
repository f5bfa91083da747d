#include "user_info.h"

#include <sys/stat.h>

#include "files/atomic_file.h"
#include "log/system_log.h"
#include "market_tables.h"
#include "pack_paths.h"
#include "zxg_manager.h"

namespace core {

bool IsValidUserFolderId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        bool bOk = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-';
        if (!bOk) return false;
    }
    return true;
}

std::string MakeZxgBlk(const platform::Array& list) {
    std::string text;
    for (const platform::Value& e : list) {
        int64_t setcode = e[kZqSetCode].IntegerValue();
        std::string code = e[kZqCode].StringValue();
        if (code.find_first_of("#\r\n") != std::string::npos) {
            // A "#" or a line end in the code would split the line otherwise.
            platform::SystemLogf(
                "zxg: a code with \"#\" or a line end cannot be written to "
                "zxg.blk; left out");
            continue;
        }
        if (e[kTarget].IntegerValue() == 1) {
            text += std::to_string(setcode) + "#" + code;
        } else if (setcode >= 0 && setcode <= 9) {
            text += std::to_string(setcode) + code;
        } else {
            // Read back, the line would name another security.
            platform::SystemLogf("zxg: %s in market %lld cannot be written to zxg.blk; left out",
                                 code.c_str(), static_cast<long long>(setcode));
            continue;
        }
        text += "\r\n";
    }
    return text;
}

platform::Array ParseZxgBlk(std::string_view text) {
    platform::Array list;
    size_t i = 0;
    while (i <= text.size()) {
        size_t j = text.find("\r\n", i);
        std::string_view piece = text.substr(i, j == std::string_view::npos ? j : j - i);
        if (!piece.empty()) {
            size_t hash = piece.find('#');
            bool bTwoParts = hash != std::string_view::npos &&
                             piece.find('#', hash + 1) == std::string_view::npos;
            if (bTwoParts) {
                list.emplace_back(MakeSecurity(std::string(piece.substr(hash + 1)), "",
                                               platform::TextIntegerValue(piece.substr(0, hash)),
                                               1));
            } else {
                list.emplace_back(MakeSecurity(std::string(piece.substr(1)), "",
                                               platform::TextIntegerValue(piece.substr(0, 1)), 0));
            }
            list.back().MutableDict().Remove(kZqName);
        }
        if (j == std::string_view::npos) break;
        i = j + 2;
    }
    return list;
}

ZavUserInfo::ZavUserInfo() : m_home(CachesPath("home")) { m_data.Reserve(10); }

std::optional<std::string> ZavUserInfo::UserDir() const {
    if (!IsValidUserFolderId(m_zavid)) {
        platform::SystemLogf("user: the id \"%.64s\" cannot name a user folder", m_zavid.c_str());
        return std::nullopt;
    }
    return m_home + "/user/user_" + m_zavid;
}

bool ZavUserInfo::CreateUserDir() const {
    std::optional<std::string> dir = UserDir();
    if (!dir) return false;
    struct stat st;
    if (stat(dir->c_str(), &st) == 0) return false;
    return platform::MakeFolders(*dir);
}

bool ZavUserInfo::FlushUserZxgBlk() const {
    std::optional<std::string> dir = UserDir();
    if (!dir) return false;
    std::optional<platform::Array> list = ReadEntryList(DocumentsPath("zxg_local.plist"));
    std::string text = MakeZxgBlk(list ? *list : platform::Array());
    return platform::WriteFileAtomically(*dir + "/zxg.blk", text);
}

bool ZavUserInfo::FlushUserZxgPlist(ZAVZXGProtocol& manager) const {
    std::optional<std::string> dir = UserDir();
    if (!dir) return false;
    std::optional<std::string> text = platform::ReadWholeFile(*dir + "/zxg.blk");
    if (!text) return false;
    platform::Array list = ParseZxgBlk(*text);
    if (list.empty()) return false;
    return manager.ReplaceZXG(list);
}

}  // namespace core
