// The deployment's registration with the social services: the app ids, the
// QQ redirect URI, the WeChat app secret and the base addresses of the Weibo
// and WeChat web services. None of them is built in: each is a user-defaults
// setting whose default is empty, and a service whose ids are empty reports
// itself as not configured instead of talking to its vendor.
#pragma once

#include <string>

namespace platform {
class UserDefaults;
}

namespace shell {

struct SocialConfig {
    std::string weiboAppKey;
    std::string qqAppID;
    std::string qqRedirectURI;
    std::string weChatAppID;
    std::string weChatAppSecret;
    // "https://host[:port]" without a trailing "/"; the paths are fixed. An
    // address of another scheme leaves the service unconfigured.
    std::string weiboApiBase;
    std::string weChatApiBase;

    // The settings under the keys "SocialWeiboAppKey", "SocialQQAppID",
    // "SocialQQRedirectURI", "SocialWeChatAppID", "SocialWeChatAppSecret",
    // "SocialWeiboApiBase" and "SocialWeChatApiBase".
    static SocialConfig FromDefaults(const platform::UserDefaults& defaults);

    bool WeiboConfigured() const { return !weiboAppKey.empty() && IsHttps(weiboApiBase); }
    bool QQConfigured() const { return !qqAppID.empty(); }
    bool WeChatConfigured() const {
        return !weChatAppID.empty() && !weChatAppSecret.empty() && IsHttps(weChatApiBase);
    }
    static bool IsHttps(const std::string& base) {
        return base.size() > 8 && base.rfind("https://", 0) == 0;
    }
};

}  // namespace shell
