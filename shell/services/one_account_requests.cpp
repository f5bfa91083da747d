#include "one_account_requests.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "device/device_info.h"
#include "files/atomic_file.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "hextext.h"
#include "randpool.h"
#include "session_mgr_bridge.h"
#include "user_info.h"
#include "zav_util.h"

namespace shell {

namespace {

constexpr int32_t kOneAccountRequestsServerSession = 6;
constexpr uint64_t kAnswerLimit = 1024;

const std::string& OIDOf(const core::ZavUserInfo* user) {
    static const std::string none;
    if (user == nullptr) return none;
    const platform::Value* oid = user->m_data.Find("OID");
    return oid != nullptr && oid->IsString() ? oid->String() : none;
}

// A dataset over the bridge's cached IX data of the session type, or a
// plain one when the bridge keeps none.
std::unique_ptr<IXCommon> Dataset(const ServiceContext& context, bool cached) {
    if (cached)
        if (auto* provider = dynamic_cast<IXCacheProvider*>(context.bridge()))
            return std::make_unique<IXCommon>(*provider, kOneAccountRequestsServerSession);
    return std::make_unique<IXCommon>();
}

std::optional<std::string> Finish(IXCommon& ix) {
    if (!ix.AddEOL() || !ix.SetEOR()) return std::nullopt;
    std::optional<std::string> text = ix.GetIXStr(IXTextEncoding::kUtf8);
    if (!text) return std::nullopt;
    text->resize(std::min(text->size(), text->find('\0')));
    if (text->empty()) return std::nullopt;
    return text;
}

struct Field {
    const char* key;
    std::string value;
};

std::optional<std::string> Write(const ServiceContext& context, bool cached, const char* function,
                                 uint64_t bufSize, const std::vector<Field>& fields) {
    std::unique_ptr<IXCommon> ix = Dataset(context, cached);
    if (!ix->WriteInit(function, bufSize)) return std::nullopt;
    for (const Field& f : fields) ix->SetItemValue(f.key, f.value, false);
    return Finish(*ix);
}

int32_t SessionType(const ServiceContext& context) {
    const ControllerCustomSetting* s = context.setting();
    return s != nullptr ? s->sessionType : kOneAccountRequestsServerSession;
}

std::vector<Field> DeviceFields(const ServiceContext& context, const std::string& pushToken,
                                const std::string& channel) {
    const std::string version = context.versionText ? context.versionText() : "1.00";
    return {{"MobileMachineInfo", MachineInfo(version)},
            {"OID", OIDOf(context.user())},
            {"PTYPE", pushToken.empty() ? "-1" : "2"},
            {"PTOKEN", pushToken},
            {"CHANNEL", channel}};
}

std::vector<Field> With(std::vector<Field> head, const std::vector<Field>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

}  // namespace

SessionMgrProtocol* ServiceContext::bridge() const {
    core::ZavCore* c = core ? core() : nullptr;
    return c != nullptr ? c->sessionmgrPro() : nullptr;
}

core::ZavUserInfo* ServiceContext::user() const {
    core::ZavCore* c = core ? core() : nullptr;
    return c != nullptr ? c->zavuserinfo.get() : nullptr;
}

std::string ShownText(std::string_view text) {
    std::optional<std::string> shown = core::ZavUtil::F(text);
    return shown ? *shown : std::string(text);
}

namespace {

// 8-4-4-4-12 hexadecimal digits with hyphens, as the identifier is kept.
bool IsIdentifierText(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string VendorIdentifier() {
    static std::string cached;
    if (cached.empty())
        cached = KeptVendorIdentifier(platform::Folders::Preferences() + "/vendor-identifier");
    return cached;
}

std::string KeptVendorIdentifier(const std::string& path) {
    std::optional<std::string> kept = platform::ReadWholeFile(path);
    if (kept && IsIdentifierText(*kept)) return *kept;
    if (kept)
        platform::SystemLogf("one-account: %s is not an identifier; a new one replaces it",
                             path.c_str());
    uint8_t bytes[16] = {};
    RandKernelBytes(bytes, sizeof(bytes));
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    const std::string hex = HexString(bytes, sizeof(bytes), true);
    const std::string made = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) +
                             "-" + hex.substr(16, 4) + "-" + hex.substr(20);
    platform::MakeFolders(std::filesystem::path(path).parent_path().string());
    platform::WriteFileAtomically(path, made, 0600);
    return made;
}

std::string MachineInfo(const std::string& versionText) {
    const std::string vendor = VendorIdentifier();
    char system[64];
    std::snprintf(system, sizeof(system), "%f",
                  double(std::strtof(platform::SystemVersion().c_str(), nullptr)));
    return "2;;;;;;" + vendor + ";" + system + ";;;;" + vendor + ";;" + versionText + ";";
}

std::string ChannelOf(int32_t sessionType) {
    return sessionType == 6 ? "2" : sessionType == 0 ? "1" : "0";
}

std::string PushToken(const core::ZavCore& core) {
    const std::string& token = core.sdevicetoken;
    if (token.size() > kMaxPushTokenBytes) return std::string();
    for (unsigned char c : token)
        if (!std::isalnum(c)) return std::string();
    return token;
}

std::optional<std::string> CheckUserRequest(const ServiceContext& context) {
    core::ZavCore* c = context.core ? context.core() : nullptr;
    if (c == nullptr) return std::nullopt;
    return Write(context, false, "ACL.checkuser", 512,
                 With({{"LoginType", "99"}}, DeviceFields(context, PushToken(*c), "1")));
}

std::optional<std::string> TokenLoginRequest(const ServiceContext& context,
                                             const std::string& loginType) {
    core::ZavCore* c = context.core ? context.core() : nullptr;
    if (c == nullptr) return std::nullopt;
    return Write(context, true, "ACL.checkuser", 2048,
                 With({{"LoginType", loginType}, {"Token", c->zavuserinfo->m_token}},
                      DeviceFields(context, PushToken(*c), ChannelOf(SessionType(context)))));
}

std::optional<std::string> AnonymousLoginRequest(const ServiceContext& context) {
    core::ZavCore* c = context.core ? context.core() : nullptr;
    if (c == nullptr) return std::nullopt;
    return Write(context, false, "ACL.anonymlogin", kAnonymousRequestBytes,
                 With({{"LoginType", "99"}},
                      DeviceFields(context, PushToken(*c), ChannelOf(SessionType(context)))));
}

std::shared_ptr<IXCommon> ReadCheckUserAnswer(const ServiceContext& context,
                                              const platform::Value& answer) {
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsString()) return nullptr;
    std::shared_ptr<IXCommon> reader = Dataset(context, true);
    if (!reader->ReadInitIXStr("checkuser", data.String()) || reader->GetReturnNo() != 0)
        return nullptr;
    reader->MoveToLine(1);
    return reader;
}

std::string AnswerField(const IXCommon& reader, const std::string& key) {
    return reader.GetItemValue(key, false, IXTextEncoding::kUtf8, kAnswerLimit)
        .value_or(std::string());
}

void ApplyLoginIdentity(core::ZavUserInfo& user, const IXCommon& reader) {
    user.m_zavid = AnswerField(reader, "ZAVID");
    user.m_yyb = AnswerField(reader, "YYB");
    user.m_qsid = AnswerField(reader, "QSID");
    user.m_uid = AnswerField(reader, "ZH");
    user.m_data.Set("OID", platform::Value(AnswerField(reader, "OID")));
    const std::string nick = AnswerField(reader, "ZHMC");
    user.m_data.Set("nick_name", platform::Value(nick.empty() ? user.m_uid : nick));
}

void TellBridgeIdentity(const ServiceContext& context) {
    SessionMgrProtocol* bridge = context.bridge();
    core::ZavUserInfo* user = context.user();
    if (bridge == nullptr || user == nullptr) return;
    bridge->HQSetNeedInfo(user->m_zavid, user->m_uid, user->m_yyb,
                          std::strtoull(user->m_qsid.c_str(), nullptr, 10));
}

int64_t ErrCode(const platform::Value& answer) { return answer["ERR_CODE"].IntegerValue(); }

std::string ErrInfo(const platform::Value& answer) {
    const platform::Value& info = answer["ERR_INFO"];
    return info.IsString() ? info.String() : std::string();
}

bool HasConErr(const platform::Value& answer) {
    return answer.IsDictionary() && answer.Dict().Contains("CON_ERR");
}

}  // namespace shell
