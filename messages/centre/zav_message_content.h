// The message record the message, notice and favourites lists share, the
// readers of the message service's row-table answers and the bodies of its
// calls.
//
// A row-table answer is a JSON array: element 0 a summary row (item 0 the
// return code, item 4 the next page's position), elements 1 and 2 header
// rows, and from element 3 one data row per record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "value/value.h"

namespace messages {

struct ZavMessageContent {
    std::string messageID;
    std::string title;
    std::optional<double> time;  // seconds since 1970, local time zone
    std::string strTime;         // the time text as received
    std::string subTitle;
    std::string atype;
    std::string contentType;  // favourites: "1" article, "2" message
    std::string contentID;    // favourites: the record's ID
    bool isRead = false;
    bool isSelected = false;
};

// The named services of the message and notice calls.
inline constexpr char kMessagePageService[] = "CMS.1022";
inline constexpr char kMessageContentService[] = "CMS:ClientPMContent";
inline constexpr char kMessageReadService[] = "CMS:SetReadFlag";
inline constexpr char kMessageDeleteService[] = "CMS:ClientDelMsg";
inline constexpr char kNoticeService[] = "NOTICE:QueryNotice";

// The time of a "yyyy-MM-dd HH:mm:ss" text in the device's time zone.
std::optional<double> ParseMessageTime(const std::string& text);
// The text of a row's time: "HH:mm" for today, "MM-dd" for another day,
// the text as received when the time did not read.
std::string ShownTime(const ZavMessageContent& record, double now);
// Orders records by time, newest first; records whose time did not read
// go last, in the order they had.
void SortNewestFirst(std::vector<ZavMessageContent>& records);

// One page of a row-table answer.
struct MessagePage {
    int nextPos = 0;
    std::vector<ZavMessageContent> records;
};
// A "CMS.1022" answer's text: usable with four elements or more and a
// summary row of five items or more; data rows of fewer than eight items
// are skipped.
std::optional<MessagePage> ReadMessagePage(const std::string& keyData);
// A "NOTICE:QueryNotice" answer's text: usable as a message page; data rows
// of fewer than seven items are skipped.
std::optional<MessagePage> ReadNoticePage(const std::string& keyData);

// The content of one message ("CMS:ClientPMContent"), as the detail pages
// take it.
struct MessageBody {
    std::string title;
    std::string abstract;
    std::string messageID;
    std::string time;
    std::string dateAndSign;
    std::vector<std::string> imageURL;
    std::string content;
    // The dictionary handed to the opener of a detail page.
    platform::Dictionary ToDictionary() const;
};
// The data row of a content answer (element 3, at least nine items), or
// nothing.
std::optional<MessageBody> ReadMessageBody(const platform::Value& table,
                                           const std::string& messageID);
// A content answer's "KEY_DATA" text as the message lists take it: empty,
// not JSON (logged), not a table of at least four rows, a table without
// the content row, or the message's content.
struct MessageContentAnswer {
    enum class Kind { kEmpty, kUnreadable, kShort, kNoContent, kContent };
    Kind kind = Kind::kEmpty;
    MessageBody body;
};
MessageContentAnswer ReadMessageContentAnswer(const std::string& keyData,
                                              const std::string& messageID);
// The page link a share answer ("SHARE:shareinsert") gives: the second
// value of the first data row (element 3) as text; empty when there is none.
std::string SharedPageLink(const platform::Value& answer);
// The picture names of an item 5 text: brackets and quotes dropped, split
// at each comma.
std::vector<std::string> ImageURLs(const std::string& item);

// Request bodies, written by the JSON writer so that no value can change
// their shape.
std::string MessagePageBody(int pageSize, int pos, int category);
std::string MessageContentBody(const std::string& messageID);
std::string MessageReadBody(const std::string& messageID);
std::string MessageDeleteBody(const std::vector<std::string>& messageIDs);
std::string NoticePageBody(int pos, int pageSize);

}  // namespace messages
