#include "zav_social_login.h"

#include "json/value_json.h"
#include "log/system_log.h"
#include "social_text.h"

namespace shell {
namespace {

constexpr const char kBindService[] = "PUL.cget_zh_connect";
constexpr const char kSsoService[] = "SSO:applysso";

platform::Value TextOf(const platform::Value& value) {
    return value.IsString() ? value : platform::Value();
}

// A media message: the title and the description only when they are
// non-empty texts.
SocialShare MediaMessage(SocialShare::Kind kind, int32_t scene,
                         const std::optional<std::string>& title,
                         const std::optional<std::string>& description) {
    SocialShare share;
    share.kind = kind;
    share.scene = scene;
    share.hasTitle = title && !title->empty();
    if (share.hasTitle) share.title = *title;
    share.hasDescription = description && !description->empty();
    if (share.hasDescription) share.description = *description;
    return share;
}

}  // namespace

bool SchemeEndsWith(const std::string& url, const std::string& id) {
    if (id.empty()) return false;
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    const std::string scheme = url.substr(0, colon);
    return scheme.size() >= id.size() &&
           scheme.compare(scheme.size() - id.size(), id.size(), id) == 0;
}

void ZavSocialLogin::initTencentSinaData() {
    if (!tencentOAuth && m_config.QQConfigured()) {
        m_platform.RegisterQQ(m_config.qqAppID, m_config.qqRedirectURI);
        tencentOAuth = true;
    }
    if (qqPermissions.empty())
        qqPermissions = {"get_user_info", "get_simple_userinfo", "add_share"};
    if (!m_config.weChatAppID.empty()) m_platform.RegisterWeChat(m_config.weChatAppID);
    if (!m_config.weiboAppKey.empty()) m_platform.RegisterWeibo(m_config.weiboAppKey);
    if (!m_config.QQConfigured() && m_config.weChatAppID.empty() && m_config.weiboAppKey.empty())
        platform::SystemLog("Social login: not configured");
}

bool ZavSocialLogin::handleOpenURL(const std::string& url) {
    if (SchemeEndsWith(url, m_config.weiboAppKey))
        return m_platform.HandleOpenURL(SocialService::kWeibo, url);
    if (SchemeEndsWith(url, m_config.qqAppID))
        return m_platform.HandleOpenURL(SocialService::kQQ, url);
    if (SchemeEndsWith(url, m_config.weChatAppID))
        return m_platform.HandleOpenURL(SocialService::kWeChat, url);
    return false;
}

// ---- Weibo ---------------------------------------------------------------------

void ZavSocialLogin::didReceiveWeiboResponse(const WeiboResponse& response) {
    if (!response.authorize || response.statusCode != 0) return;
    wbtoken = response.accessToken;
    wbCurrentUserID = response.userID;
    if (wbCurrentUserID.empty()) return;
    bool started = false;
    if (m_config.WeiboConfigured()) {
        const std::string url = m_config.weiboApiBase +
                                "/2/users/show.json?access_token=" + UrlQueryEscape(wbtoken) +
                                "&uid=" + UrlQueryEscape(wbCurrentUserID);
        std::weak_ptr<platform::Object> weak = weak_from_this();
        started = m_web.Get(url, [weak, this](std::optional<std::string> body) {
            if (weak.lock() && m_host) OnWeiboUserInfo(body);
        });
    }
    if (!started) SendBindQuery(SocialService::kWeibo);
}

void ZavSocialLogin::OnWeiboUserInfo(const std::optional<std::string>& body) {
    // No data: the flag stays and nothing is sent.
    if (!body) return;
    if (std::optional<platform::Value> json = platform::ReadJson(*body)) {
        const platform::Value name = TextOf((*json)["screen_name"]);
        if (!name.IsNull()) wbNickname = name.String();
    }
    AfterUserInfo(SocialService::kWeibo);
}

// ---- QQ ------------------------------------------------------------------------

void ZavSocialLogin::tencentDidLogin() {
    if (m_platform.QQAccessToken().empty()) return;
    qqCurrentUserID = m_platform.QQOpenID();
    if (qqCurrentUserID.empty()) return;
    if (!m_platform.QQGetUserInfo()) SendBindQuery(SocialService::kQQ);
}

void ZavSocialLogin::getUserInfoResponse(const QQUserInfoResponse& response) {
    if (response.retCode == 0 && response.detailRetCode == 0) {
        const platform::Value name = TextOf(response.json["nickname"]);
        if (!name.IsNull()) qqNickname = name.String();
        AfterUserInfo(SocialService::kQQ);
        return;
    }
    const platform::Value msg = response.json["msg"];
    m_host->ShowAlert(
        "操作失败",
        "errorMsg:" + response.errorMsg + "\n" + (msg.IsNull() ? "(null)" : msg.StringValue()),
        "我知道啦");
}

// ---- WeChat --------------------------------------------------------------------

void ZavSocialLogin::onResp(const WeChatResponse& response) {
    if (response.errCode != 0) return;
    if (response.share) {
        m_host->ShowAlert("提示", "分享成功", "OK");
        return;
    }
    getAccessTokenWithCode(response.code);
}

void ZavSocialLogin::getAccessTokenWithCode(const std::string& code) {
    if (!m_config.WeChatConfigured()) {
        platform::SystemLog("WeChat login: not configured");
        return;
    }
    // The secret travels only in the request; it is never logged.
    const std::string url =
        m_config.weChatApiBase +
        "/sns/oauth2/access_token?appid=" + UrlQueryEscape(m_config.weChatAppID) +
        "&secret=" + UrlQueryEscape(m_config.weChatAppSecret) + "&code=" + UrlQueryEscape(code) +
        "&grant_type=authorization_code";
    std::weak_ptr<platform::Object> weak = weak_from_this();
    m_web.Get(url, [weak, this](std::optional<std::string> body) {
        if (!weak.lock() || !m_host || !body) return;
        std::optional<platform::Value> json = platform::ReadJson(*body);
        if (!json) return;
        const platform::Value token = TextOf((*json)["access_token"]);
        const platform::Value openid = TextOf((*json)["openid"]);
        wxaccesstoken = token.IsNull() ? std::string() : token.String();
        wxopenid = openid.IsNull() ? std::string() : openid.String();
        if (!wxopenid.empty()) getWxUserInfo();
    });
}

void ZavSocialLogin::getWxUserInfo() {
    if (!m_config.WeChatConfigured()) return;
    const std::string url = m_config.weChatApiBase +
                            "/sns/userinfo?access_token=" + UrlQueryEscape(wxaccesstoken) +
                            "&openid=" + UrlQueryEscape(wxopenid);
    std::weak_ptr<platform::Object> weak = weak_from_this();
    m_web.Get(url, [weak, this](std::optional<std::string> body) {
        if (!weak.lock() || !m_host || !body) return;
        if (std::optional<platform::Value> json = platform::ReadJson(*body)) {
            const platform::Value name = TextOf((*json)["nickname"]);
            if (!name.IsNull()) wxNickname = name.String();
        }
        AfterUserInfo(SocialService::kWeChat);
    });
}

// ---- Binding look-up and single sign-on -------------------------------------------

void ZavSocialLogin::AfterUserInfo(SocialService service) {
    if (bNeedLoginFromOpenPlatform) {
        SendBindQuery(service);
    } else {
        m_host->bindEvent(service == SocialService::kWeibo, service == SocialService::kQQ,
                          service == SocialService::kWeChat);
    }
    bNeedLoginFromOpenPlatform = false;
}

int32_t ZavSocialLogin::RequestSessionType() {
    const int32_t type = m_host->SessionType();
    std::shared_ptr<core::ZavUserInfo> user = m_host->UserInfo();
    if (type == 6 && (!user || user->m_token.empty())) return 7;
    return type;
}

void ZavSocialLogin::SendBindQuery(SocialService service) {
    SessionMgrProtocol* pMgr = m_host->SessionMgr();
    if (pMgr == nullptr) return;
    std::vector<std::pair<std::string, std::string>> members = {{"BTYPE", "300"}};
    platform::Operation2 answer;
    switch (service) {
        case SocialService::kQQ:
            members.push_back({"ATYPE", std::to_string(kQQAccountType)});
            members.push_back({"AID", qqCurrentUserID});
            answer = platform::Operation2(&ZavSocialLogin::OnGetQQBindResult, "OnGetQQBindResult");
            break;
        case SocialService::kWeibo:
            members.push_back({"ATYPE", std::to_string(kWeiboAccountType)});
            members.push_back({"AID", wbCurrentUserID});
            answer =
                platform::Operation2(&ZavSocialLogin::OnGetWeiboBindResult, "OnGetWeiboBindResult");
            break;
        case SocialService::kWeChat:
            members.push_back({"ATYPE", std::to_string(kWeChatAccountType)});
            members.push_back({"AID", wxopenid});
            answer = platform::Operation2(&ZavSocialLogin::OnGetWXBindResult, "OnGetWXBindResult");
            break;
    }
    members.push_back({"REALYYB", "9000"});
    members.push_back({"LOGINYYB", "9000"});
    if (service == SocialService::kQQ) members.push_back({"QSID", "NORMAL"});
    std::optional<std::string> body = OneObjectBody(members);
    if (!body) return;
    pMgr->CallKwL(kBindService, *body, RequestSessionType(),
                  std::make_shared<SessionCallParam>(shared_from_this(), answer));
}

void ZavSocialLogin::HandleBindAnswer(SocialService service, const platform::Value& answer) {
    if (!m_host) return;
    std::optional<platform::Array> table = AnswerTable(answer);
    if (!table || table->size() < 4) return;
    for (size_t i = 3; i < table->size(); ++i) {
        const platform::Value& row = (*table)[i];
        if (!row.IsArray() || row.Count() < 9) break;
        if (row[1].IntegerValue() != kOneAccountType) continue;
        if (std::shared_ptr<core::ZavUserInfo> user = m_host->UserInfo())
            user->m_uid = row[2].StringValue();
        std::string id;
        int32_t type = 0;
        switch (service) {
            case SocialService::kQQ:
                id = m_platform.QQOpenID();
                type = kQQAccountType;
                break;
            case SocialService::kWeibo:
                id = wbCurrentUserID;
                type = kWeiboAccountType;
                break;
            case SocialService::kWeChat:
                id = wxopenid;
                type = kWeChatAccountType;
                break;
        }
        std::optional<std::string> body = OneObjectBody({{"ZAVID", id},
                                                         {"YYB", "9000"},
                                                         {"ZHLB", std::to_string(type)},
                                                         {"SSOMode", "2"},
                                                         {"SysSource", ""},
                                                         {"TimeOut", ""},
                                                         {"Reserve", ""}});
        SessionMgrProtocol* pMgr = m_host->SessionMgr();
        if (body && pMgr != nullptr) {
            pMgr->CallKwL(
                kSsoService, *body, RequestSessionType(),
                std::make_shared<SessionCallParam>(
                    shared_from_this(),
                    platform::Operation2(&ZavSocialLogin::OnGetTokenResult, "OnGetTokenResult")));
        }
        return;
    }
    m_host->bindEvent(service == SocialService::kWeibo, service == SocialService::kQQ,
                      service == SocialService::kWeChat);
}

void ZavSocialLogin::OnGetQQBindResult(const platform::Value& answer, const platform::Value&) {
    HandleBindAnswer(SocialService::kQQ, answer);
}
void ZavSocialLogin::OnGetWeiboBindResult(const platform::Value& answer, const platform::Value&) {
    HandleBindAnswer(SocialService::kWeibo, answer);
}
void ZavSocialLogin::OnGetWXBindResult(const platform::Value& answer, const platform::Value&) {
    HandleBindAnswer(SocialService::kWeChat, answer);
}

// ---- Sharing ---------------------------------------------------------------------

bool ZavSocialLogin::sendLinkContent(const std::optional<std::string>& title,
                                     const std::optional<std::string>& description,
                                     const std::string& url,
                                     const std::optional<platform::Data>& image) {
    SocialShare share = MediaMessage(SocialShare::Kind::kLink, m_scene, title, description);
    share.url = url;
    if (image) {
        share.thumbnail = *image;
    } else {
        share.thumbnail = m_host->AppIcon();
        share.appIconThumbnail = true;
    }
    return m_platform.SendWeChat(share);
}

bool ZavSocialLogin::sendImageContent(const std::optional<std::string>& title,
                                      const std::optional<std::string>& description,
                                      const platform::Data& image,
                                      const platform::Data& thumbImage) {
    SocialShare share = MediaMessage(SocialShare::Kind::kImage, m_scene, title, description);
    share.image = image;
    share.thumbnail = thumbImage;
    return m_platform.SendWeChat(share);
}

bool ZavSocialLogin::sendTextContent(const std::string& text) {
    SocialShare share;
    share.kind = SocialShare::Kind::kText;
    share.scene = m_scene;
    share.text = text;
    return m_platform.SendWeChat(share);
}

}  // namespace shell
