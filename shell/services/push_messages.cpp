#include "push_messages.h"

#include "ix_common.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "one_account_requests.h"

namespace shell {

namespace {

constexpr int32_t kPushMessagesServerSession = 6;
constexpr uint64_t kChatMarkField = 5324;
constexpr uint64_t kChatMarkLimit = 256;

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::string Without(std::string_view text, std::string_view drop) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (drop.find(c) == std::string_view::npos) out += c;
    return out;
}

// The message's row below 1 (or missing): its banner can be tapped and
// opening it marks it read.
bool RowBelowOne(const platform::Value& info) { return info["row"].IntegerValue() < 1; }

std::string Text(const platform::Value& v) { return v.IsNull() ? std::string() : v.StringValue(); }

}  // namespace

platform::Dictionary ReadMessagePushText(std::string_view text) {
    platform::Dictionary info;
    for (const std::string& piece : Split(Without(text, "{}"), ',')) {
        const std::vector<std::string> parts = Split(Without(piece, "\" "), ':');
        if (parts.size() < 2) continue;
        if (parts.size() == 3 && piece.find("other") != std::string::npos) {
            info.Set(parts[1], platform::Value(parts[2]));
        } else if (parts.size() >= 3) {
            std::string joined;
            for (size_t i = 1; i < parts.size(); ++i) joined += parts[i];
            info.Set(parts[0], platform::Value(std::move(joined)));
        } else {
            info.Set(parts[0], platform::Value(parts[1]));
        }
    }
    return info;
}

bool IsChatMark(std::string_view mark) { return mark.size() >= 6 && mark.substr(0, 3) == "IMS"; }

std::vector<std::string> ImageAddresses(std::string_view value) {
    return Split(Without(value, "[]\""), ',');
}

std::optional<std::string> MessageContentRequest(const std::string& msgId) {
    return platform::WriteJson(platform::Value(
        platform::Array{platform::Value(platform::Dictionary{{"msgid", platform::Value(msgId)}})}));
}

std::optional<std::string> ReadFlagRequest(const std::string& msgId) {
    return platform::WriteJson(platform::Value(platform::Array{
        platform::Value(platform::Dictionary{{"r_account", platform::Value("")},
                                             {"msg_id", platform::Value(msgId)},
                                             {"read_flag", platform::Value("1")}})}));
}

std::optional<MessageDetail> ReadMessageContent(const std::string& keyData,
                                                const std::string& msgId) {
    std::optional<platform::Value> json = platform::ReadJson(keyData);
    if (!json) {
        platform::SystemLogf("json parse failed \r\n");
        return std::nullopt;
    }
    if (!json->IsArray() || json->Count() < 4) return std::nullopt;
    const platform::Value& row = (*json)[3];
    if (!row.IsArray() || row.Count() < 9) return std::nullopt;
    MessageDetail d;
    d.msgId = msgId;
    d.title = Text(row[1]);
    d.abstract = Text(row[3]);
    d.time = Text(row[8]);
    d.date = d.time + " " + Text(row[2]);
    const std::string images = Text(row[5]);
    if (!images.empty()) d.imageURLs = ImageAddresses(images);
    d.body = Text(row[4]) + "\n\n" + Text(row[6]);
    return d;
}

PushMessages::PushMessages(ServiceContext context, ServiceUi ui, PushUi push)
    : m_context(std::move(context)), m_ui(std::move(ui)), m_push(std::move(push)) {}

int32_t PushMessages::SessionType() const {
    const ControllerCustomSetting* s = m_context.setting();
    return s != nullptr ? s->sessionType : kPushMessagesServerSession;
}

std::optional<std::string> PushMessages::ChatMark(const std::string& data) const {
    // A dataset over the IX data the bridge keeps for the session type.
    std::unique_ptr<IXCommon> ix;
    if (auto* provider = dynamic_cast<IXCacheProvider*>(m_context.bridge()))
        ix = std::make_unique<IXCommon>(*provider, SessionType());
    else
        ix = std::make_unique<IXCommon>();
    if (data.empty() || !ix->ReadInitIXStr("", data) || ix->GetReturnNo() != 0) return std::nullopt;
    ix->MoveToFirst();
    return ix->GetItemValue2(kChatMarkField, false, IXTextEncoding::kUtf8, kChatMarkLimit)
        .value_or(std::string());
}

void PushMessages::OnPushNotify(const platform::Dictionary& push) {
    const platform::Value* pData = push.Find("PUSH_DATA");
    const std::string data = pData != nullptr && pData->IsString() ? pData->String() : "";
    if (std::optional<std::string> mark = ChatMark(data)) {
        if (!IsChatMark(*mark)) return;
        if (m_push.chatPush) m_push.chatPush(push, SessionType());
        return;
    }
    platform::Dictionary info = ReadMessagePushText(data);
    const std::string abstract = Text(info["abstract"]);
    platform::Value message(platform::Dictionary{{"pushinfo", platform::Value(std::move(info))}});

    if (m_push.appActive && !m_push.appActive()) {
        if (m_push.scheduleLocalNotification)
            m_push.scheduleLocalNotification(abstract, message, kLocalNotificationSeconds);
        return;
    }
    m_bannerDic = std::move(message);
    ShowBanner();
}

void PushMessages::ShowBanner() {
    if (m_bannerDic.IsNull() || !m_push.banner) return;
    const platform::Value& info = m_bannerDic["pushinfo"];
    std::function<void()> onTap;
    if (RowBelowOne(info)) {
        std::weak_ptr<platform::Object> weak = weak_from_this();
        onTap = [this, weak] {
            if (!weak.expired()) btnTitleClick();
        };
    }
    m_push.banner(Text(info["title"]), std::move(onTap));
}

void PushMessages::btnTitleClick() {
    if (m_bannerDic.IsNull()) return;
    if (m_ui.rootIsWelcome && !m_ui.rootIsWelcome()) return;
    pushMessage(m_bannerDic);
}

void PushMessages::pushMessage(const platform::Value& message) {
    if (m_push.frameReady && !m_push.frameReady()) {
        m_pushDic = message;
        m_bNeedPushAfterInit = true;
        return;
    }
    pushData(message);
}

void PushMessages::pushDataWithNofitificationRun() {
    if (!m_bNeedPushAfterInit) return;
    m_bNeedPushAfterInit = false;
    platform::Value message = std::move(m_pushDic);
    m_pushDic = platform::Value();
    if (!message.IsNull()) pushData(message);
}

void PushMessages::pushData(const platform::Value& message) {
    std::shared_ptr<platform::Object> page = m_push.currentPage ? m_push.currentPage() : nullptr;
    if (!message.IsDictionary() || !message.Dict().Contains("pushinfo")) return;
    const platform::Value& info = message["pushinfo"];
    const std::string tab = Text(info["name"]);
    if (!tab.empty() && m_push.openNewsTab) m_push.openNewsTab(tab);
    if (!info["refContent"].BoolValue()) return;
    const std::string msgId = Text(info["content"]);
    SessionMgrProtocol* bridge = m_context.bridge();
    std::optional<std::string> request = MessageContentRequest(msgId);
    if (bridge == nullptr || !request) return;
    // Built element by element: an initializer list of values trips gcc's
    // -O2 maybe-uninitialized analysis of the value's variant.
    platform::Array param;
    param.emplace_back(msgId);
    if (page) param.emplace_back(page);
    bridge->CallKwL("CMS:ClientPMContent", *request, SessionType(),
                    std::make_shared<SessionCallParam>(
                        shared_from_this(),
                        platform::Operation2(&PushMessages::OnContentMessageDetailRecive,
                                             "OnContentMessageDetailRecive:Option:"),
                        platform::Value(std::move(param))));
    if (RowBelowOne(info)) uploadRead(msgId);
}

void PushMessages::OnContentMessageDetailRecive(const platform::Value& answer,
                                                const platform::Value& param) {
    if (ErrCode(answer) != 0) {
        if (m_ui.statusNotice) m_ui.statusNotice(ShownText(ErrInfo(answer)));
        return;
    }
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsString() || data.String().empty()) return;
    if (!param.IsArray() || param.Count() < 1 || !param[0].IsString()) return;
    std::optional<MessageDetail> detail = ReadMessageContent(data.String(), param[0].String());
    if (!detail) return;
    std::shared_ptr<platform::Object> page =
        param.Count() > 1 && param[1].IsObject() ? param[1].ObjectRef() : nullptr;
    if (m_push.openDetail) m_push.openDetail(page, *detail);
}

void PushMessages::uploadRead(const std::string& msgId) {
    SessionMgrProtocol* bridge = m_context.bridge();
    std::optional<std::string> request = ReadFlagRequest(msgId);
    if (bridge == nullptr || !request) return;
    bridge->CallKwL("CMS:SetReadFlag", *request, SessionType(),
                    std::make_shared<SessionCallParam>(
                        shared_from_this(), platform::Operation2(&PushMessages::OnInfoSetReadRecive,
                                                                 "OnInfoSetReadRecive:Option:")));
}

void PushMessages::OnInfoSetReadRecive(const platform::Value& answer, const platform::Value&) {
    if (ErrCode(answer) != 0 && m_ui.statusNotice) m_ui.statusNotice(ShownText(ErrInfo(answer)));
}

}  // namespace shell
