#include "sms_verification.h"

#include <algorithm>
#include <cstring>

#include "device_identity.h"
#include "runloop/run_loop.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"

namespace trade {

namespace {

// A JSON string of a text: quotes, backslashes and control characters
// escaped, so that typed input cannot change the body's shape.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// A compact array of one object, members in the order given.
std::string OneObject(std::initializer_list<std::pair<const char*, std::string_view>> members) {
    std::string out = "[{";
    bool first = true;
    for (const auto& [name, value] : members) {
        if (!first) out += ',';
        first = false;
        out += JsonString(name) + ":" + JsonString(value);
    }
    return out + "}]";
}

// Copies at most `limit` bytes of the text into the slot, cut at a
// character's start so that no half character is left.
void PutText(platform::Data& out, size_t offset, std::string_view text, size_t limit) {
    size_t n = std::min(text.size(), limit);
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(out.data() + offset, text.data(), n);
}

}  // namespace

SmsVerification::SmsVerification(SessionMgrProtocol* bridge, std::function<bool()> background,
                                 double systemVersion)
    : m_bridge(bridge), m_background(std::move(background)), m_systemVersion(systemVersion) {}

std::shared_ptr<SmsVerification> SmsVerification::Create(SessionMgrProtocol* bridge,
                                                         std::function<bool()> background,
                                                         double systemVersion) {
    return std::shared_ptr<SmsVerification>(
        new SmsVerification(bridge, std::move(background), systemVersion));
}

std::string SmsVerification::SendCodeBody(std::string_view phone) {
    return OneObject({{"phoneid", phone},
                      {"type", "def"},
                      {"yzm_len", "6"},
                      {"yzm_content", "%s"},
                      {"remark", "zav"}});
}

std::string SmsVerification::CheckCodeBody(std::string_view phone, std::string_view code) {
    return OneObject({{"phoneid", phone},
                      {"type", "def"},
                      {"yzm", code},
                      {"expire", "180"},
                      {"flag", "mum_confirmbind"}});
}

std::string SmsVerification::CheckAccountCodeBody(std::string_view account, std::string_view code) {
    return OneObject({{"ATYPE", "340"}, {"AID", account}, {"YZM", code}, {"BFLAG", "1"}});
}

int64_t SmsVerification::GetYzm(std::string_view phone, std::shared_ptr<platform::Object> dest,
                                platform::Operation2 action) {
    if (Background() || m_bridge == nullptr) return 0;
    auto record = std::make_shared<const SessionCallParam>(std::move(dest), std::move(action));
    const std::string body = SendCodeBody(phone);
    if (Background()) return 0;
    return m_bridge->CallKwL("SMS:SendYZM", body, 0, record);
}

int64_t SmsVerification::CheckYzm(std::string_view phone, std::string_view code,
                                  std::shared_ptr<platform::Object> dest,
                                  platform::Operation2 action) {
    if (Background() || m_bridge == nullptr) return 0;
    auto record = std::make_shared<const SessionCallParam>(std::move(dest), std::move(action));
    const std::string body = CheckCodeBody(phone, code);
    if (Background()) return 0;
    return m_bridge->CallKwL("SMS:CheckYZM", body, 0, record);
}

int64_t SmsVerification::CheckYzm2(std::string_view account, std::string_view code,
                                   std::shared_ptr<platform::Object> dest,
                                   platform::Operation2 action) {
    if (m_bridge == nullptr) return 0;
    auto record = std::make_shared<const SessionCallParam>(std::move(dest), std::move(action));
    return m_bridge->CallKwL("PUL:check_yzm", CheckAccountCodeBody(account, code), 0, record);
}

platform::Data SmsVerification::getBindReqWithPhoneNumber(std::string_view phone,
                                                          std::string_view machineId,
                                                          double systemVersion) {
    const bool longLayout = systemVersion >= 7.0;
    platform::Data out(longLayout ? 145 : 33, 0);
    PutText(out, 0, phone, 15);
    PutText(out, 16, machineId, longLayout ? 128 : 16);
    return out;
}

std::string SmsVerification::MachineId() const {
    if (m_systemVersion >= 7.0) return vendorIdentifier;
    if (!macDigits.empty()) return macDigits;
    char buffer[129] = {};
    GetBindingMachineId(buffer, m_systemVersion, vendorIdentifier);
    return buffer;
}

int64_t SmsVerification::BindIphone(std::string_view phone,
                                    std::shared_ptr<platform::Object> screen,
                                    const platform::Value& param) {
    if (Background() || m_bridge == nullptr) return 0;
    const platform::Data record = getBindReqWithPhoneNumber(phone, MachineId(), m_systemVersion);
    platform::Dictionary option{{"destview", platform::Value(std::move(screen))},
                                {"option", param.IsNull() ? platform::Value("") : param}};
    auto self = std::static_pointer_cast<SmsVerification>(shared_from_this());
    auto callback = std::make_shared<const SessionCallParam>(
        self, platform::Operation2(&SmsVerification::OnBindReceive2), platform::Value(option));
    if (Background()) return 0;
    return m_bridge->CallRaw(kBindEntry, "", record, 0, callback);
}

void SmsVerification::OnBindReceive2(const platform::Value& answer, const platform::Value& option) {
    OnBindReceive(answer, option);
}

bool SmsVerification::OnBindReceive(const platform::Value& answer, const platform::Value& option) {
    if (!answer.IsDictionary() || answer.Dict().Empty()) return false;
    unsigned status = 0;
    // The body comes as bytes, or as text when the bridge decoded it.
    if (const platform::Value* data = answer.Dict().Find("KEY_DATA")) {
        if (data->IsData() && !data->Bytes().empty()) status = data->Bytes()[0];
        if (data->IsString() && !data->StringValue().empty())
            status = static_cast<unsigned char>(data->StringValue()[0]);
    }
    platform::Dictionary result{{"status", std::to_string(status)}, {"option", option}};
    if (!Background())
        platform::RunLoop::Main().Post(
            [result = platform::Value(std::move(result))] { OnReceiveBind(result); });
    return true;
}

void SmsVerification::OnReceiveBind(const platform::Value& result) {
    if (!result.IsDictionary()) return;
    const platform::Value* option = result.Dict().Find("option");
    if (option == nullptr || !option->IsDictionary()) return;
    const platform::Value* dest = option->Dict().Find("destview");
    if (dest == nullptr || !dest->IsObject()) return;
    auto screen = std::dynamic_pointer_cast<BindResultReceiver>(dest->ObjectRef());
    const platform::Value* inner = option->Dict().Find("option");
    if (!screen) return;
    // The screen gets the result without itself in it: a screen that keeps
    // the result would otherwise hold itself and never be freed.
    platform::Dictionary delivered = result.Dict();
    platform::Dictionary call = option->Dict();
    call.Remove("destview");
    delivered.Set("option", platform::Value(std::move(call)));
    screen->OnHQMmpRecive(platform::Value(std::move(delivered)),
                          inner ? *inner : platform::Value(""));
}

}  // namespace trade
