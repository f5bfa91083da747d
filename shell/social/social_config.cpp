#include "social_config.h"

#include "defaults/user_defaults.h"

namespace shell {

SocialConfig SocialConfig::FromDefaults(const platform::UserDefaults& defaults) {
    auto text = [&](const char* key) {
        const platform::Value v = defaults.Get(key);
        return v.IsString() ? v.String() : std::string();
    };
    SocialConfig c;
    c.weiboAppKey = text("SocialWeiboAppKey");
    c.qqAppID = text("SocialQQAppID");
    c.qqRedirectURI = text("SocialQQRedirectURI");
    c.weChatAppID = text("SocialWeChatAppID");
    c.weChatAppSecret = text("SocialWeChatAppSecret");
    c.weiboApiBase = text("SocialWeiboApiBase");
    c.weChatApiBase = text("SocialWeChatApiBase");
    while (!c.weiboApiBase.empty() && c.weiboApiBase.back() == '/') c.weiboApiBase.pop_back();
    while (!c.weChatApiBase.empty() && c.weChatApiBase.back() == '/') c.weChatApiBase.pop_back();
    return c;
}

}  // namespace shell
