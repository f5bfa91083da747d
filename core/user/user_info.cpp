#include "user_info.h"

#include <sys/stat.h>

#include <algorithm>

#include "app_info.h"
#include "files/atomic_file.h"
#include "log/system_log.h"
#include "market_tables.h"
#include "pack_paths.h"
#include "zxg_manager.h"

namespace core {

namespace {

enum class BlkFit { kFits, kSplitsLine, kOtherSecurity };

// Whether a zxg.blk line carries the entry: a "#" or a line end in its code
// would split the line, and a market code of other than one digit without
// the "#" form would read back as another security.
BlkFit ZxgBlkFit(const platform::Value& e) {
    if (e[kZqCode].StringValue().find_first_of("#\r\n") != std::string::npos)
        return BlkFit::kSplitsLine;
    if (e[kTarget].IntegerValue() == 1) return BlkFit::kFits;
    const int64_t setcode = e[kZqSetCode].IntegerValue();
    return setcode >= 0 && setcode <= 9 ? BlkFit::kFits : BlkFit::kOtherSecurity;
}

}  // namespace

std::string MakeZxgBlk(const platform::Array& list) {
    std::string text;
    for (const platform::Value& e : list) {
        int64_t setcode = e[kZqSetCode].IntegerValue();
        std::string code = e[kZqCode].StringValue();
        switch (ZxgBlkFit(e)) {
            case BlkFit::kSplitsLine:
                platform::SystemLogf(
                    "zxg: a code with \"#\" or a line end cannot be written to "
                    "zxg.blk; left out");
                continue;
            case BlkFit::kOtherSecurity:
                platform::SystemLogf(
                    "zxg: %s in market %lld cannot be written to zxg.blk; left out", code.c_str(),
                    static_cast<long long>(setcode));
                continue;
            case BlkFit::kFits:
                break;
        }
        text += std::to_string(setcode);
        if (e[kTarget].IntegerValue() == 1) text += "#";
        text += code + "\r\n";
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
    // zxg.blk never carried the entries it cannot hold: the list keeps them,
    // after the entries read back, instead of losing them at every sync.
    for (const platform::Value& e : manager.GetAllZXG()) {
        if (ZxgBlkFit(e) == BlkFit::kFits) continue;
        if (std::any_of(list.begin(), list.end(),
                        [&](const platform::Value& x) { return IsSameSecurity(x, e); }))
            continue;
        if (list.size() >= ZAVZXGMgr::kMaxEntries) {
            platform::SystemLogf(
                "zxg: the list read back is full; entries zxg.blk cannot hold "
                "are dropped");
            break;
        }
        list.push_back(e);
    }
    return manager.ReplaceZXG(list);
}

}  // namespace core
