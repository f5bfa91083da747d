#include "zxg_manager.h"

#include <sys/stat.h>

#include <cstring>

#include "log/system_log.h"
#include "market_tables.h"
#include "pack_paths.h"
#include "plist/property_list.h"

namespace core {
namespace {

constexpr const char kLocalList[] = "zxg_local.plist";
constexpr const char kSeedList[] = "home/user/zxg.plist";
// Codes pass through a buffer of this many bytes (with its NUL).
constexpr size_t kCodeBuffer = 100;

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The code as the list compares it: its text up to the first NUL.
std::string_view CodeText(std::string_view code) {
    size_t nul = code.find('\0');
    return nul == std::string_view::npos ? code : code.substr(0, nul);
}

}  // namespace

bool IsSameSecurity(const platform::Value& a, const platform::Value& b) {
    return a[kZqCode].StringValue() == b[kZqCode].StringValue() &&
           a[kZqSetCode].IntegerValue() == b[kZqSetCode].IntegerValue();
}

bool StoreEntryList(const std::string& path, const platform::Array& list) {
    return platform::WritePropertyListFile(path, platform::Value(list),
                                           platform::PlistFormat::kXml);
}

std::optional<platform::Array> ReadEntryList(const std::string& path) {
    std::optional<platform::Value> root = platform::ReadPropertyListFile(path);
    if (!root || !root->IsArray()) return std::nullopt;
    return root->Elements();
}

platform::Array ZAVZXGMgr::BuiltInList() {
    return {platform::Value(MakeSecurity("999999", "上证指数", 1, 0)),
            platform::Value(MakeSecurity("399001", "深证成指", 0, 0))};
}

ZAVZXGMgr::ZAVZXGMgr() {
    std::string local = DocumentsPath(kLocalList);
    if (Exists(local)) {
        std::optional<platform::Array> list = ReadEntryList(local);
        if (!list) platform::SystemLogf("zxg: %s is not a list; starting empty", local.c_str());
        m_array = list ? std::move(*list) : platform::Array();
        return;
    }
    std::string seed = CachesPath(kSeedList);
    if (Exists(seed)) {
        std::optional<platform::Array> list = ReadEntryList(seed);
        if (!list) platform::SystemLogf("zxg: %s is not a list; starting empty", seed.c_str());
        m_array = list ? std::move(*list) : platform::Array();
    } else {
        m_array = BuiltInList();
    }
    if (!m_array.empty() && !StoreEntryList(local, m_array))
        platform::SystemLogf("zxg: cannot store %s", local.c_str());
}

void ZAVZXGMgr::SetNotify(std::shared_ptr<ZAVZXGChangeProtocol> notify) {
    m_notify = std::move(notify);
}

bool ZAVZXGMgr::StoreOrRollBack(platform::Array previous, const char* pszWhat) {
    if (StoreEntryList(DocumentsPath(kLocalList), m_array)) {
        if (m_notify) m_notify->zxgChange(m_array);
        return true;
    }
    platform::SystemLogf("zxg: cannot store the list after %s; the change is undone", pszWhat);
    m_array = std::move(previous);
    return false;
}

bool ZAVZXGMgr::AddZXG(const platform::Value& entry) {
    // Every entry has its code as a text; an entry without one would be
    // stored with an empty code that names no security.
    const platform::Value& codeValue = entry[kZqCode];
    std::string_view code = codeValue.IsString() ? CodeText(codeValue.String()) : "";
    if (code.empty()) {
        platform::SystemLogf("zxg: an entry without a code is not added");
        return false;
    }
    if (code.size() >= kCodeBuffer) {
        platform::SystemLogf("zxg: a code of %zu bytes is not a security code", code.size());
        return false;
    }
    if (m_array.size() >= kMaxEntries) return false;
    if (IsInZXG(entry)) return false;
    platform::Value copy = entry;
    copy.MutableDict().Set(kZqCode, std::string(code));
    platform::Array previous = m_array;
    m_array.insert(m_array.begin(), std::move(copy));
    return StoreOrRollBack(std::move(previous), "adding");
}

bool ZAVZXGMgr::DelZXG(const platform::Value& entry) {
    for (size_t i = 0; i < m_array.size(); ++i) {
        if (!IsSameSecurity(m_array[i], entry)) continue;
        platform::Array previous = m_array;
        m_array.erase(m_array.begin() + long(i));
        return StoreOrRollBack(std::move(previous), "deleting");
    }
    return false;
}

bool ZAVZXGMgr::IsInZXG(const platform::Value& entry) const {
    for (const platform::Value& e : m_array)
        if (IsSameSecurity(e, entry)) return true;
    return false;
}

bool ZAVZXGMgr::ReplaceZXG(const platform::Array& list) {
    if (list.size() > kMaxEntries) return false;
    platform::Array previous = std::move(m_array);
    m_array = list;
    return StoreOrRollBack(std::move(previous), "replacing");
}

bool ZAVZXGMgr::IsInZXG2(std::string_view code, int64_t setcode) const {
    code = CodeText(code);
    if (code.empty()) return false;
    if (code.size() >= kCodeBuffer) code = code.substr(0, kCodeBuffer - 1);
    for (const platform::Value& e : m_array) {
        if (e[kZqCode].StringValue() != code) continue;
        if (setcode == -1 || e[kZqSetCode].IntegerValue() == setcode) return true;
    }
    return false;
}

}  // namespace core
