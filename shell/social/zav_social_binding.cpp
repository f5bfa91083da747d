#include "zav_social_binding.h"

#include "log/system_log.h"
#include "social_text.h"
#include "zav_social_login.h"

namespace shell {
namespace {

constexpr const char kConnectService[] = "PUL.connect_account";
constexpr const char kFailed[] = "操作失败";

}  // namespace

SocialKind FirstSocialKind(bool weibo, bool qq, bool weChat) {
    if (weibo) return SocialKind::kWeibo;
    if (qq) return SocialKind::kQQ;
    if (weChat) return SocialKind::kWeChat;
    return SocialKind::kNone;
}

void ZavSocialBinding::bindEvent(bool weibo, bool qq, bool weChat) {
    if (m_host->TopPageOfSelectedTab() == TopPage::kMessageLogin) {
        m_host->PopSelectedTabToRoot();
        m_host->PushBindOption(FirstSocialKind(weibo, qq, weChat));
    } else if (m_host->getLoginType() == 2) {
        bindWeiboOrQQ(weibo, qq, weChat);
    }
}

bool ZavSocialBinding::bindWeiboOrQQ(bool weibo, bool qq, bool weChat) {
    std::string id, nickname;
    int32_t type = 0;
    switch (FirstSocialKind(weibo, qq, weChat)) {
        case SocialKind::kWeibo:
            id = m_social.wbCurrentUserID, nickname = m_social.wbNickname, type = kWeiboAccountType;
            break;
        case SocialKind::kQQ:
            id = m_social.qqCurrentUserID, nickname = m_social.qqNickname, type = kQQAccountType;
            break;
        case SocialKind::kWeChat:
            id = m_social.wxopenid, nickname = m_social.wxNickname, type = kWeChatAccountType;
            break;
        case SocialKind::kNone:
            break;
    }
    // The body goes out as GBK: a character GBK cannot carry becomes "?"
    // whole, instead of failing the conversion or leaving half a character.
    std::optional<std::string> body = OneObjectBody({{"BD_REALYYB", ""},
                                                     {"BD_LOGINYYB", ""},
                                                     {"BD_BTYPE", "300"},
                                                     {"BD_PSWD", ""},
                                                     {"BD_AID", id},
                                                     {"OPT", "1"},
                                                     {"BD_ATYPE", std::to_string(type)},
                                                     {"BD_QSID", "NORMAL"},
                                                     {"BD_SID", GbkSafeText(nickname)}});
    SessionMgrProtocol* pMgr = m_host->SessionMgr();
    if (!body || pMgr == nullptr) return false;
    return pMgr->CallKwLGBK(
               kConnectService, *body, m_host->SessionType(),
               std::make_shared<SessionCallParam>(
                   shared_from_this(), platform::Operation2(&ZavSocialBinding::OnGetBindResult,
                                                            "OnGetBindResult"))) != 0;
}

void ZavSocialBinding::OnGetBindResult(const platform::Value& answer, const platform::Value&) {
    if (!m_host) return;
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsString() || data.String().empty()) return;
    std::optional<platform::Array> table = AnswerTable(answer);
    if (!table || table->size() <= 3) {
        m_host->ShowAlert("提示", kFailed, "确定");
        return;
    }
    const platform::Value& first = (*table)[0];
    if (first.IsNull() || first.Count() == 0) {
        m_host->ShowAlert("提示", kFailed, "确定");
        return;
    }
    m_host->ShowAlert("提示", first[1].StringValue(), "确定");
    if (m_host->TopPageOfSelectedTab() == TopPage::kMoreBind) m_host->TellTopPage("initBind");
}

bool ZavSocialBinding::bindAfterLogin(const std::string& account) {
    std::optional<std::string> body = OneObjectBody({{"BD_REALYYB", "9000"},
                                                     {"BD_LOGINYYB", "9000"},
                                                     {"BD_BTYPE", "300"},
                                                     {"BD_PSWD", ""},
                                                     {"BD_AID", account},
                                                     {"OPT", "1"},
                                                     {"BD_ATYPE", "1009"},
                                                     {"BD_QSID", "NORMAL"}});
    SessionMgrProtocol* pMgr = m_host->SessionMgr();
    if (!body || pMgr == nullptr) return false;
    return pMgr->CallKwL(
               kConnectService, *body, m_host->SessionType(),
               std::make_shared<SessionCallParam>(
                   shared_from_this(), platform::Operation2(&ZavSocialBinding::OnGetLoginBindResult,
                                                            "OnGetLoginBindResult"))) != 0;
}

void ZavSocialBinding::OnGetLoginBindResult(const platform::Value& answer, const platform::Value&) {
    const platform::Value& data = answer["KEY_DATA"];
    if (data.IsString() && !data.String().empty())
        platform::SystemLog("OnGetLoginBindResult: " + data.String());
}

void ZavSocialBinding::afterLoginSuccess() {
    switch (m_host->TopPageOfSelectedTab()) {
        case TopPage::kMessageLogin:
        case TopPage::kMessageSignIn:
            m_host->TellTopPage("afterLoginSuccess");
            break;
        case TopPage::kQuickRegister:
        case TopPage::kBaseSignIn:
            m_host->ShowTopNavigationBar();
            if (m_host->TopPageFromTrade())
                m_host->TellTopPage("successMessage");
            else
                m_host->OpenAccountDrawer();
            break;
        default:
            break;
    }
}

}  // namespace shell
