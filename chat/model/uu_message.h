// One message row of a conversation: the message dictionary every row
// starts from, the message as the cells show it (with its display time
// text and whether its time label shows), and its laid-out frame.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/geometry.h"
#include "value.h"

namespace ui {
class Image;
}

namespace chat {

// Where a picture or voice message of the user's stands: on its way (the
// message, then its file), delivered, or not delivered. Every other row is
// kSent.
enum class SendState { kSent, kSending, kFailed };

// The message dictionary: numbers as decimal text, as the rows carry them.
struct MessageDict {
    std::string type;  // "0" text, "1" picture, "2" voice, "3" text with a picture
    std::string from;  // "0" sent by the user, "1" received
    std::string strContent;
    std::shared_ptr<const ui::Image> picture;
    // The picture as JPEG bytes: what a new picture of the user is stored as.
    platform::Data pictureJpeg;
    platform::Data voice;
    std::string strVoiceTime;
    std::string name;  // the file name of a new picture or recording
    std::string strTimeInterval;
    std::string strTime;  // "yyyy-MM-dd HH:mm:ss+0000"
    std::string strIcon;
    std::string strName;
    std::string strId;
    SendState sendState = SendState::kSent;
};

class UUMessage {
public:
    std::string strIcon, strId, strTime, strTimeInterval, strName, strContent, strVoiceTime;
    std::shared_ptr<const ui::Image> picture;
    platform::Data voice;
    int type = 0;
    int from = 0;
    bool showDateLabel = false;
    // The picture's or recording's file name, by which its sending reports.
    std::string fileName;
    SendState sendState = SendState::kSent;

    void setWithDict(const MessageDict& dict);
    // The display text of a "yyyy-MM-dd HH:mm:ss" UTC time: the day (今天,
    // 昨天, 明天, "MM.dd" this year, else "yyyy-MM-dd"), the part of the day
    // and the hour and minute, e.g. "今天上午 09:05".
    static std::string changeTheDateString(const std::string& time);
    // Whether this row shows its time: always after no label yet, else when
    // it lies more than 300 s from the last label shown.
    void minuteOffSetStart(const std::string& lastShown, const std::string& time);
};

class UUMessageFrame {
public:
    bool showTime = false;
    // Keeps the message and lays it out for the screen's width.
    void setMessage(const UUMessage& message);
    const UUMessage& message() const { return m_message; }
    // The sending's outcome; a failed message is no longer stored, so its
    // row names no stored row.
    void setSendState(SendState state);

    ui::Rect timeF, iconF, nameF, contentF;
    double cellHeight = 0;

private:
    UUMessage m_message;
};

// The "strTime" text of a time in whole seconds since 1970 (UTC).
std::string TimeFormat(const std::string& seconds);

}  // namespace chat
