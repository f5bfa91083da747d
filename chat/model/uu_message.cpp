#include "uu_message.h"

#include <algorithm>
#include <cstdlib>

#include "device/main_screen.h"
#include "ui/font.h"
#include "ui/text.h"

namespace chat {
namespace {

int TypeOf(const std::string& text) { return int(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

void UUMessage::setWithDict(const MessageDict& dict) {
    strIcon = dict.strIcon;
    strName = dict.strName;
    strId = dict.strId;
    strTimeInterval = dict.strTimeInterval;
    strTime = changeTheDateString(dict.strTime);
    from = TypeOf(dict.from);
    fileName = dict.name;
    sendState = dict.sendState;
    switch (TypeOf(dict.type)) {
        case 0:
            type = 0;
            strContent = dict.strContent;
            break;
        case 1:
            type = 1;
            picture = dict.picture;
            break;
        case 2:
            type = 2;
            voice = dict.voice;
            strVoiceTime = dict.strVoiceTime;
            break;
        case 3:
            type = 3;
            picture = dict.picture;
            strContent = dict.strContent;
            break;
        default:
            break;
    }
}

std::string UUMessage::changeTheDateString(const std::string& time) {
    return MessageDateText(time);
}

void UUMessage::minuteOffSetStart(const std::string& lastShown, const std::string& time) {
    showDateLabel = ShowsDateLabel(lastShown, time);
}

void UUMessageFrame::setSendState(SendState state) {
    m_message.sendState = state;
    if (state == SendState::kFailed) m_message.strId.clear();
}

void UUMessageFrame::setMessage(const UUMessage& message) {
    m_message = message;
    const double width = platform::GetMainScreen().width;
    if (showTime) {
        const ui::Size t = ui::MeasureText(message.strTime, ui::Font::SystemFont(11), 300);
        const double h = std::min(t.height, 100.0);
        timeF = ui::Rect((width - t.width) / 2, 10, t.width + 15, h + 10);
    }
    const bool received = message.from == 1;
    const double headX = received ? 10 : width - 10 - 44;
    const double headY = timeF.MaxY() + 10;
    iconF = ui::Rect(headX, headY, 44, 44);
    nameF = ui::Rect(headX, headY + 44, 44, 20);
    double cw, ch;
    if (message.type == 0) {
        const ui::Size t = ui::MeasureText(message.strContent, ui::Font::SystemFont(13), 220);
        cw = t.width;
        ch = t.height + 28;
    } else if (message.type == 2) {
        cw = 120, ch = 40;
    } else {
        cw = 200, ch = 220;
    }
    const double x = received ? iconF.MaxX() + 5 : headX - cw - 35;
    contentF = ui::Rect(x, headY, cw + 30, ch);
    cellHeight = std::max(contentF.MaxY(), nameF.MaxY()) + 10;
}

}  // namespace chat
