#include "uu_message.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "date/calendar.h"
#include "device/main_screen.h"
#include "helpers/date_utils.h"
#include "ui/font.h"
#include "ui/text.h"

namespace chat {
namespace {

// The moment of a "yyyy-MM-dd HH:mm:ss" text (its first 19 characters) in
// UTC; nothing when it does not read.
std::optional<double> ReadUtc(const std::string& text) {
    int y, mo, d, h, mi, s;
    if (text.size() < 19 || std::sscanf(text.substr(0, 19).c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y,
                                        &mo, &d, &h, &mi, &s) != 6)
        return std::nullopt;
    platform::DateComponents c;
    c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
    return platform::Calendar::WithGmtOffset(0).DateFromComponents(c);
}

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
    std::optional<double> moment = ReadUtc(time);
    if (!moment) return {};
    const shell::Date date(*moment);
    const shell::Date now = shell::Date::now();
    std::string day;
    if (date.year() != now.year()) {
        day = date.stringYearMonthDay();
    } else if (shell::Date::daysOffsetBetweenStartDate(date, now) > 2) {
        day = date.stringMonthDay();
    } else {
        day = date.stringYearMonthDayCompareToday();
    }
    const int hour = int(date.hour());
    const char* period;
    int shown = hour;
    if (hour >= 5 && hour < 12) {
        period = "上午";
    } else if (hour >= 12 && hour < 19) {
        period = "下午";
        shown = hour - 12;
    } else if (hour >= 19) {
        period = "晚上";
        shown = hour - 12;
    } else {
        period = "凌晨";
    }
    char clock[16];
    std::snprintf(clock, sizeof(clock), " %02d:%02d", shown, int(date.minute()));
    return day + period + clock;
}

void UUMessage::minuteOffSetStart(const std::string& lastShown, const std::string& time) {
    if (lastShown.empty()) {
        showDateLabel = true;
        return;
    }
    std::optional<double> a = ReadUtc(lastShown), b = ReadUtc(time);
    showDateLabel = a && b && std::fabs(*b - *a) > 300;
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

std::string TimeFormat(const std::string& seconds) {
    const double at = double(std::strtoll(seconds.c_str(), nullptr, 10));
    const platform::DateComponents c = platform::Calendar::WithGmtOffset(0).Components(at);
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d+0000", int(c.year),
                  int(c.month), int(c.day), int(c.hour), int(c.minute), int(c.second));
    return text;
}

}  // namespace chat
