// Social login and sharing of the application delegate: registration with
// the Weibo, QQ and WeChat kits, the call-back URLs they return through,
// each service's authorisation result and user information, the look-up of
// the one-account user bound to the social account ("PUL.cget_zh_connect")
// with the single sign-on request that follows ("SSO:applysso"), and share
// requests to WeChat.
//
// The kits sit behind SocialPlatform and the web APIs behind
// SocialWebClient; the ids, the secret and the web addresses come from
// SocialConfig, and a service left unconfigured does nothing. Everything
// runs on the main thread; web answers arrive there too.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "object/object.h"
#include "session_mgr_protocol.h"
#include "social_config.h"
#include "social_platform.h"
#include "social_web_client.h"
#include "user/user_info.h"

namespace shell {

// Account types of the social accounts on the one-account server.
inline constexpr int32_t kQQAccountType = 311;
inline constexpr int32_t kWeiboAccountType = 320;
inline constexpr int32_t kWeChatAccountType = 310;
inline constexpr int32_t kOneAccountType = 340;

// What the application delegate gives the social login.
class SocialLoginHost {
public:
    virtual ~SocialLoginHost() = default;
    virtual SessionMgrProtocol* SessionMgr() = 0;
    virtual std::shared_ptr<core::ZavUserInfo> UserInfo() = 0;
    // The configured session type of the one-account calls.
    virtual int32_t SessionType() = 0;
    // A finished authorisation that is not a login, or a login that found
    // no bound user.
    virtual void bindEvent(bool weibo, bool qq, bool weChat) = 0;
    // The answer of the single sign-on request.
    virtual void OnGetTokenResult(const platform::Value& answer, const platform::Value& param) = 0;
    // An alert; the texts are shown as given (the host converts them).
    virtual void ShowAlert(const std::string& title, const std::string& message,
                           const std::string& button) = 0;
    // The application's "icon" picture for shares without a thumbnail.
    virtual platform::Data AppIcon() = 0;
};

// A Weibo kit response.
struct WeiboResponse {
    bool authorize = false;  // an authorisation response (others are ignored)
    int32_t statusCode = 0;  // 0 success
    std::string accessToken;
    std::string userID;
};

// The QQ kit's user-information answer.
struct QQUserInfoResponse {
    int32_t retCode = 0;
    int32_t detailRetCode = 0;
    std::string errorMsg;
    platform::Value json;  // the answer's dictionary ("nickname", "msg")
};

// A WeChat kit response.
struct WeChatResponse {
    bool share = false;  // the answer to a send-message request
    int32_t errCode = 0;
    std::string code;  // authorisation code
};

// Made with std::make_shared: the answers of its requests come back to it.
class ZavSocialLogin : public platform::Object {
public:
    ZavSocialLogin(SocialLoginHost& host, SocialPlatform& platform, SocialWebClient& web,
                   SocialConfig config)
        : m_host(&host), m_platform(platform), m_web(web), m_config(std::move(config)) {}

    // The host and the web client are gone: answers still on their way (the
    // bridge and the web requests hold this object) are dropped.
    void DetachHost() { m_host = nullptr; }

    const SocialConfig& Config() const { return m_config; }

    // Registration with the three kits (the QQ login object once).
    void initTencentSinaData();
    // A URL opened in the client: the kit whose id ends the URL's scheme
    // handles it; false for any other URL.
    bool handleOpenURL(const std::string& url);

    // Weibo.
    void didReceiveWeiboResponse(const WeiboResponse& response);
    // QQ.
    void tencentDidLogin();
    void tencentDidNotLogin() {}
    void getUserInfoResponse(const QQUserInfoResponse& response);
    // WeChat.
    void onReq() {}
    void onResp(const WeChatResponse& response);
    void getAccessTokenWithCode(const std::string& code);
    void getWxUserInfo();

    // Answer operations of the binding look-ups.
    void OnGetQQBindResult(const platform::Value& answer, const platform::Value& param);
    void OnGetWeiboBindResult(const platform::Value& answer, const platform::Value& param);
    void OnGetWXBindResult(const platform::Value& answer, const platform::Value& param);
    // Answer operation of the single sign-on request: to the host.
    void OnGetTokenResult(const platform::Value& answer, const platform::Value& param) {
        if (m_host) m_host->OnGetTokenResult(answer, param);
    }

    // Sharing to WeChat.
    void changeScene(int32_t scene) { m_scene = scene; }
    int32_t scene() const { return m_scene; }
    bool sendLinkContent(const std::optional<std::string>& title,
                         const std::optional<std::string>& description, const std::string& url,
                         const std::optional<platform::Data>& image);
    bool sendImageContent(const std::optional<std::string>& title,
                          const std::optional<std::string>& description,
                          const platform::Data& image, const platform::Data& thumbImage);
    bool sendTextContent(const std::string& text);

    // Set by the login screens before an authorisation that logs the user
    // in; cleared once that service's user information has arrived.
    bool bNeedLoginFromOpenPlatform = false;

    // What the authorisations left (empty until set).
    std::string wbtoken, wbCurrentUserID, wbNickname;
    std::string qqCurrentUserID, qqNickname;
    std::vector<std::string> qqPermissions;
    bool tencentOAuth = false;  // the QQ login object was created
    std::string wxaccesstoken, wxopenid, wxNickname;

private:
    void SendBindQuery(SocialService service);
    void HandleBindAnswer(SocialService service, const platform::Value& answer);
    int32_t RequestSessionType();
    void AfterUserInfo(SocialService service);
    void OnWeiboUserInfo(const std::optional<std::string>& body);

    SocialLoginHost* m_host;
    SocialPlatform& m_platform;
    SocialWebClient& m_web;
    SocialConfig m_config;
    int32_t m_scene = 0;
};

// The client's own part of a social service's kit: whether an URL scheme
// ends with the id.
bool SchemeEndsWith(const std::string& url, const std::string& id);

}  // namespace shell
