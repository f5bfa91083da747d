#include "head_photo.h"

#include <sys/stat.h>

#include <cstring>

#include "files/atomic_file.h"
#include "files/folders.h"
#include "file_size.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "one_account_requests.h"
#include "safevcrt_text.h"
#include "user_info.h"

namespace shell {

namespace {

constexpr size_t kMaxIdLength = 64;
// A photo of more than this is not one the drawer shows.
constexpr size_t kMaxPhotoBytes = 8 * 1024 * 1024;

// The PNG signature followed by the header chunk of a non-empty image.
bool IsPng(const std::string& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 + 8 + 13 + 4) return false;
    if (std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    auto u32 = [&bytes](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    return u32(8) == 13 && u32(16) != 0 && u32(20) != 0;
}

}  // namespace

HeadPhoto::HeadPhoto(ServiceContext context, ServiceUi ui)
    : m_context(std::move(context)), m_ui(std::move(ui)) {}

bool HeadPhoto::ValidUserId(const std::string& zavID) {
    if (zavID.empty() || zavID.size() > kMaxIdLength) return false;
    for (char c : zavID)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

std::optional<std::string> HeadPhoto::PhotoPath(const std::string& zavID) {
    if (!ValidUserId(zavID)) return std::nullopt;
    return platform::Folders::Caches() + "/home/tmp/" + zavID + ".png";
}

void HeadPhoto::downloadHeadPhoto() {
    core::ZavUserInfo* user = m_context.user();
    SessionMgrProtocol* bridge = m_context.bridge();
    if (user == nullptr || bridge == nullptr) return;
    const std::string id = user->m_zavid;
    std::optional<std::string> path = PhotoPath(id);
    if (!path) return;
    if (fileSizeAtPath(*path) > 0) return;
    // Only a logged-in one-account user (id, token and user id) has a photo.
    if (user->m_token.empty() || user->m_uid.empty()) return;
    const ControllerCustomSetting* s = m_context.setting();
    bridge->CallKwL("PUL:get_user_image", "[{}]", s != nullptr ? s->sessionType : 6,
                    std::make_shared<SessionCallParam>(
                        shared_from_this(),
                        platform::Operation2(&HeadPhoto::OnDownLoadReceive, "OnDownLoadReceive"),
                        platform::Value(id)));
}

void HeadPhoto::OnDownLoadReceive(const platform::Value& answer, const platform::Value& option) {
    if (ErrCode(answer) != 0) {
        if (m_ui.statusNotice) m_ui.statusNotice(ShownText(ErrInfo(answer)));
        return;
    }
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsString() || data.String().empty()) return;
    std::optional<platform::Value> json = platform::ReadJson(data.String());
    if (!json || !json->IsArray() || json->Count() < 4) return;
    const platform::Value& row = (*json)[3];
    if (!row.IsArray() || row.Count() == 0 || !row[0].IsString()) return;
    const std::string& base64 = row[0].String();
    platform::SystemLogf("get base64 size:%lu", static_cast<unsigned long>(base64.size()));
    if (base64.empty() || base64.size() / 4 * 3 > kMaxPhotoBytes) return;
    std::string bytes(base64.size() / 4 * 3 + 4, '\0');
    const int n =
        Base64Decode(base64.c_str(), reinterpret_cast<LPBYTE>(bytes.data()), int(bytes.size()));
    if (n <= 0) return;
    bytes.resize(size_t(n));
    // The photo is kept as PNG, whatever kind of picture the server sent.
    if (!IsPng(bytes)) {
        std::optional<std::string> png = m_ui.imageToPng ? m_ui.imageToPng(bytes) : std::nullopt;
        if (!png || !IsPng(*png)) return;
        bytes = std::move(*png);
    }
    std::optional<std::string> path = PhotoPath(option.IsString() ? option.String() : "");
    if (!path) return;
    platform::MakeFolders(platform::Folders::Caches() + "/home/tmp", 0755);
    platform::WriteFileAtomically(*path, bytes, 0644);
}

int64_t HeadPhoto::fileSizeAtPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return int64_t(st.st_size);
}

float HeadPhoto::folderSizeAtPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    return float(Filesize(path));
}

}  // namespace shell
