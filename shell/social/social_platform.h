// The social services' vendor side behind one interface of our own: the
// Weibo, QQ and WeChat kits that register the client, log the user in,
// hand call-back URLs back and carry share requests. The client never links
// a vendor kit; a deployment puts its transport behind this interface, and
// the tests use the recording implementation, which keeps what was asked
// (with which ids, texts and images) and answers as the test sets it.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "value/value.h"

namespace shell {

enum class SocialService { kWeibo, kQQ, kWeChat };

// One send-message request to WeChat: a web page, an image or a text alone.
struct SocialShare {
    enum class Kind { kLink, kImage, kText };
    Kind kind = Kind::kText;
    int32_t scene = 0;  // 0 a chat with a contact, 1 the user's timeline
    bool hasTitle = false;
    std::string title;
    bool hasDescription = false;
    std::string description;
    std::string url;                // kLink
    std::string text;               // kText
    platform::Data image;           // kImage: the picture's bytes
    platform::Data thumbnail;       // kLink and kImage
    bool appIconThumbnail = false;  // kLink without a thumbnail of its own
};

class SocialPlatform {
public:
    virtual ~SocialPlatform() = default;

    // Creates the QQ kit's login object under the app id and redirect URI.
    virtual void RegisterQQ(const std::string& appID, const std::string& redirectURI) = 0;
    virtual void RegisterWeChat(const std::string& appID) = 0;
    virtual void RegisterWeibo(const std::string& appKey) = 0;

    // The vendor kit's handling of a call-back URL of its scheme; its answer.
    virtual bool HandleOpenURL(SocialService service, const std::string& url) = 0;

    // The QQ login object's access token and open id after a login.
    virtual std::string QQAccessToken() const = 0;
    virtual std::string QQOpenID() const = 0;
    // Starts the QQ user-information request; false when it cannot start.
    virtual bool QQGetUserInfo() = 0;

    // Hands a send-message request to WeChat; false when it was refused.
    virtual bool SendWeChat(const SocialShare& share) = 0;
    // Hands an image message to QQ, or to Weibo with the access token the
    // client keeps (possibly empty: the kit then asks the user to log in);
    // false when refused. A platform without these kits refuses.
    virtual bool SendQQ(const SocialShare&) { return false; }
    virtual bool SendWeibo(const SocialShare&, const std::string& /*accessToken*/) { return false; }
};

// The kits of a client built without any vendor transport: registrations
// do nothing and every request is refused, so the social services stay
// quiet.
class NoSocialPlatform : public SocialPlatform {
public:
    void RegisterQQ(const std::string&, const std::string&) override {}
    void RegisterWeChat(const std::string&) override {}
    void RegisterWeibo(const std::string&) override {}
    bool HandleOpenURL(SocialService, const std::string&) override { return false; }
    std::string QQAccessToken() const override { return {}; }
    std::string QQOpenID() const override { return {}; }
    bool QQGetUserInfo() override { return false; }
    bool SendWeChat(const SocialShare&) override { return false; }
};

// Records every request and answers from its fields.
class RecordingSocialPlatform : public SocialPlatform {
public:
    struct Call {
        std::string op;
        std::string first;   // id, app key or URL
        std::string second;  // redirect URI
    };

    void RegisterQQ(const std::string& appID, const std::string& redirectURI) override {
        calls.push_back({"RegisterQQ", appID, redirectURI});
    }
    void RegisterWeChat(const std::string& appID) override {
        calls.push_back({"RegisterWeChat", appID, ""});
    }
    void RegisterWeibo(const std::string& appKey) override {
        calls.push_back({"RegisterWeibo", appKey, ""});
    }
    bool HandleOpenURL(SocialService service, const std::string& url) override {
        static const char* const kNames[] = {"Weibo", "QQ", "WeChat"};
        calls.push_back({"HandleOpenURL", kNames[int(service)], url});
        return handleURLAnswer;
    }
    std::string QQAccessToken() const override { return qqAccessToken; }
    std::string QQOpenID() const override { return qqOpenID; }
    bool QQGetUserInfo() override {
        calls.push_back({"QQGetUserInfo", "", ""});
        return qqUserInfoStarts;
    }
    bool SendWeChat(const SocialShare& share) override {
        shares.push_back(share);
        return true;
    }
    bool SendQQ(const SocialShare& share) override {
        qqShares.push_back(share);
        return true;
    }
    bool SendWeibo(const SocialShare& share, const std::string& accessToken) override {
        weiboShares.push_back(share);
        weiboTokens.push_back(accessToken);
        return true;
    }

    // How many calls of that operation were recorded.
    size_t Count(const std::string& op) const {
        size_t n = 0;
        for (const auto& c : calls) n += c.op == op ? 1 : 0;
        return n;
    }

    std::vector<Call> calls;
    std::vector<SocialShare> shares;  // WeChat
    std::vector<SocialShare> qqShares;
    std::vector<SocialShare> weiboShares;
    std::vector<std::string> weiboTokens;
    bool handleURLAnswer = true;
    std::string qqAccessToken;
    std::string qqOpenID;
    bool qqUserInfoStarts = true;
};

}  // namespace shell
