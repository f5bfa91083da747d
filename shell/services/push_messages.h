// Server pushes of the quote session (or of the server session when the
// configured session type is 6) and the push messages they announce.
//
// A push whose data reads as an IX dataset is a chat push when its field
// 5324 starts with "IMS" and has at least 6 characters (handed to the chat's
// push listener); other dataset pushes are ignored. Any other push is a
// message notice in the form {key:value,key:value,...}: in the foreground it
// shows as a status-bar banner (tappable when its "row" is below 1), in the
// background as a local notification 1.0 s later. Opening a message waits
// for the tab frame; a message whose info names a news tab ("name") opens
// the news screen on that tab; a message that refers to content fetches it
// ("CMS:ClientPMContent"), marks it read ("CMS:SetReadFlag") when its row
// is below 1 and opens the detail page on the page the user is on.
//
// Everything runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service_context.h"
#include "session_call_param.h"

namespace shell {

// What the message detail page shows.
struct MessageDetail {
    std::string msgId;
    std::string title;
    std::string abstract;
    std::string time;
    // The time, a space and the second part of the date.
    std::string date;
    // The first paragraph, a blank line, the second paragraph.
    std::string body;
    std::vector<std::string> imageURLs;
};

// What a message push reaches of the screens: set by the application's
// wiring; an unset hook does nothing.
struct PushUi {
    // Whether the application is in the foreground.
    std::function<bool()> appActive;
    // A local notification with the body and the message dictionary as its
    // user information, firing seconds from now.
    std::function<void(const std::string& body, const platform::Value& message, double seconds)>
        scheduleLocalNotification;
    // The push banner with the title; onTap is empty when it has no action.
    std::function<void(const std::string& title, std::function<void()> onTap)> banner;
    // The chat's push listener: the whole push and the session type.
    std::function<void(const platform::Dictionary& push, int32_t sessionType)> chatPush;
    // Whether the layout model has frame items (the tab frame can stand).
    std::function<bool()> frameReady;
    // The page the user is on (may be null), and the detail page opened on it.
    std::function<std::shared_ptr<platform::Object>()> currentPage;
    std::function<void(const std::shared_ptr<platform::Object>& page, const MessageDetail&)>
        openDetail;
    // The news screen with the tab of this name (a message whose info
    // names a news tab).
    std::function<void(const std::string& tabName)> openNewsTab;
};

// The info of a message push's text; pieces that do not read are skipped.
platform::Dictionary ReadMessagePushText(std::string_view text);
// Whether a chat dataset's field 5324 marks a chat push.
bool IsChatMark(std::string_view mark);
// The image addresses of a content row's value 5 (a JSON array text).
std::vector<std::string> ImageAddresses(std::string_view value);
// The two requests, written as JSON arrays of one object.
std::optional<std::string> MessageContentRequest(const std::string& msgId);
std::optional<std::string> ReadFlagRequest(const std::string& msgId);
// The detail of a content answer's "KEY_DATA"; nothing when the text is not
// a JSON array whose element 3 is an array of at least 9 values.
std::optional<MessageDetail> ReadMessageContent(const std::string& keyData,
                                                const std::string& msgId);

class PushMessages : public platform::Object {
public:
    static constexpr double kLocalNotificationSeconds = 1.0;

    PushMessages(ServiceContext context, ServiceUi ui, PushUi push);

    // Every server push of the registered session.
    void OnPushNotify(const platform::Dictionary& push);
    // The banner's title was tapped: opens the latest banner's message when
    // the root screen is the welcome screen.
    void btnTitleClick();
    // Opens a message dictionary now, or once the tab frame stands.
    void pushMessage(const platform::Value& message);
    // Whether a message waits for the tab frame; the frame's call 1.0 s
    // after it is built opens it (once).
    bool needPushAfterInit() const { return m_bNeedPushAfterInit; }
    void pushDataWithNofitificationRun();
    // Opens the news tab the message names; asks for the content and marks
    // the message read.
    void pushData(const platform::Value& message);
    void OnContentMessageDetailRecive(const platform::Value& answer, const platform::Value& param);
    void uploadRead(const std::string& msgId);
    void OnInfoSetReadRecive(const platform::Value& answer, const platform::Value& param);

    // The message of the last banner (null when none).
    const platform::Value& bannerMessage() const { return m_bannerDic; }
    // Shows the last banner's message again, as it first showed (a picture
    // run does so after a change of skin, whose image the banner takes).
    void ShowBanner();

private:
    int32_t SessionType() const;
    std::optional<std::string> ChatMark(const std::string& data) const;

    ServiceContext m_context;
    ServiceUi m_ui;
    PushUi m_push;
    platform::Value m_bannerDic;
    platform::Value m_pushDic;
    bool m_bNeedPushAfterInit = false;
};

}  // namespace shell
