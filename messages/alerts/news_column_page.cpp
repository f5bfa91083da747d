#include "news_column_page.h"

#include "json/value_json.h"
#include "log/system_log.h"
#include "object/object.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "zav_core_sdk_delegate.h"

namespace messages {

// Hands the bridge's answers to the page while it lives.
class NewsColumnPage::Receiver : public platform::Object {
public:
    explicit Receiver(NewsColumnPage* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }
    void OnGetInitdata(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetInitdata(a.Dict());
    }
    void OnGetInitdata2(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetInitdata2(a.Dict());
    }
    void OnSetdata(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnSetdata(a.Dict());
    }

private:
    NewsColumnPage* m_owner;
};

NewsColumnPage::NewsColumnPage(core::ZAVCoreSDKDelegate& locator)
    : m_locator(locator), m_receiver(std::make_shared<Receiver>(this)) {}

NewsColumnPage::~NewsColumnPage() { m_receiver->Forget(); }

bool NewsColumnPage::Failed(const platform::Dictionary& answer) const {
    if (answer["ERR_CODE"].IntValue() == 0) return false;
    m_locator.ShowStatusBarNotification(ShownText(answer["ERR_INFO"].StringValue()));
    return true;
}

void NewsColumnPage::initData() {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    const auto body = ColumnListBody();
    if (session == nullptr || !body) return;
    session->CallKwL(
        kColumnListService, *body, m_locator.getSessionType(),
        std::make_shared<SessionCallParam>(
            m_receiver, platform::Operation2(&Receiver::OnGetInitdata, "OnGetInitdata:Option:")));
}

void NewsColumnPage::OnGetInitdata(const platform::Dictionary& answer) {
    if (Failed(answer)) return;
    const NewsColumnAnswer columns = ReadNewsColumns(answer["KEY_DATA"].StringValue());
    if (columns.kind == NewsColumnAnswer::Kind::kNotObject)
        platform::SystemLog("json parse failed");
    if (columns.kind == NewsColumnAnswer::Kind::kNotObject ||
        columns.kind == NewsColumnAnswer::Kind::kUnreadable)
        return;
    TakeColumns(columns);
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    const auto body = SubscribedColumnsBody();
    if (session == nullptr || !body) return;
    session->CallKwL(
        kSubscribedColumnsService, *body, m_locator.getSessionType(),
        std::make_shared<SessionCallParam>(
            m_receiver, platform::Operation2(&Receiver::OnGetInitdata2, "OnGetInitdata2:Option:")));
}

void NewsColumnPage::OnGetInitdata2(const platform::Dictionary& answer) {
    if (Failed(answer)) return;
    const ColumnSubscriptionAnswer subs = ReadColumnSubscriptions(answer["KEY_DATA"].StringValue());
    if (subs.kind == ColumnSubscriptionAnswer::Kind::kUnreadable) {
        platform::SystemLog("json parse failed");
        return;
    }
    TakeSubscriptions(subs);
}

void NewsColumnPage::SendSubscription(const std::string& columnId, bool subscribe, int seq) {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    const auto body = ColumnSubscribeBody(columnId, subscribe, seq);
    if (session == nullptr || !body) return;
    session->CallKwL(
        kColumnSubscribeService, *body, m_locator.getSessionType(),
        std::make_shared<SessionCallParam>(
            m_receiver, platform::Operation2(&Receiver::OnSetdata, "OnSetdata:Option:")));
}

void NewsColumnPage::OnSetdata(const platform::Dictionary& answer) {
    if (Failed(answer)) return;
    const std::string text = answer["KEY_DATA"].StringValue();
    if (text.empty()) return;
    const auto json = platform::ReadJson(text);
    if (!json || !json->IsDictionary()) platform::SystemLog("json parse failed");
}

}  // namespace messages
