#include "zav_message_content.h"

#include <algorithm>

#include "date/date_formatter.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "social_text.h"

namespace messages {
namespace {

// The table of an answer when it has four elements or more and a summary row
// of five items or more.
std::optional<platform::Value> ReadTable(const std::string& keyData) {
    std::optional<platform::Value> table = platform::ReadJson(keyData);
    if (!table || !table->IsArray() || table->Count() < 4) return std::nullopt;
    const platform::Value& summary = (*table)[size_t(0)];
    if (!summary.IsArray() || summary.Count() < 5) return std::nullopt;
    return table;
}

std::string Text(const platform::Value& row, size_t item) { return row[item].StringValue(); }

std::string Body(platform::Array objects) {
    return platform::WriteJson(platform::Value(std::move(objects))).value_or("[]");
}

}  // namespace

std::optional<double> ParseMessageTime(const std::string& text) {
    static const platform::DateFormatter kFormat("yyyy-MM-dd HH:mm:ss");
    return kFormat.DateFromString(text);
}

std::string ShownTime(const ZavMessageContent& record, double now) {
    if (!record.time) return record.strTime;
    const platform::DateFormatter day("yyyy-MM-dd");
    const bool today = day.StringFromDate(now) == day.StringFromDate(*record.time);
    const std::string shown =
        platform::DateFormatter(today ? "HH:mm" : "MM-dd").StringFromDate(*record.time);
    return shown.empty() ? record.strTime : shown;
}

void SortNewestFirst(std::vector<ZavMessageContent>& records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const ZavMessageContent& a, const ZavMessageContent& b) {
                         if (!a.time || !b.time) return a.time.has_value() && !b.time;
                         return *a.time > *b.time;
                     });
}

std::optional<MessagePage> ReadMessagePage(const std::string& keyData) {
    std::optional<platform::Value> table = ReadTable(keyData);
    if (!table) return std::nullopt;
    MessagePage page;
    page.nextPos = (*table)[size_t(0)][size_t(4)].IntValue();
    const platform::Array& rows = table->Elements();
    for (size_t i = 3; i < rows.size(); ++i) {
        const platform::Value& row = rows[i];
        if (!row.IsArray() || row.Count() < 8) continue;
        ZavMessageContent record;
        record.messageID = Text(row, 0);
        record.title = Text(row, 1);
        record.subTitle = Text(row, 2);
        record.strTime = Text(row, 3);
        record.time = ParseMessageTime(record.strTime);
        record.atype = Text(row, 5);
        record.isRead = row[size_t(7)].BoolValue();
        page.records.push_back(std::move(record));
    }
    return page;
}

std::optional<MessagePage> ReadNoticePage(const std::string& keyData) {
    std::optional<platform::Value> table = ReadTable(keyData);
    if (!table) return std::nullopt;
    MessagePage page;
    const platform::Array& rows = table->Elements();
    for (size_t i = 3; i < rows.size(); ++i) {
        const platform::Value& row = rows[i];
        if (!row.IsArray() || row.Count() < 7) continue;
        ZavMessageContent record;
        record.messageID = Text(row, 0);
        record.title = Text(row, 2);
        record.subTitle = Text(row, 3);
        record.strTime = Text(row, 4);
        record.time = ParseMessageTime(record.strTime);
        page.records.push_back(std::move(record));
    }
    return page;
}

std::vector<std::string> ImageURLs(const std::string& item) {
    std::vector<std::string> urls;
    if (item.empty()) return urls;
    std::string rest;
    for (const char c : item)
        if (c != '[' && c != ']' && c != '"') rest += c;
    size_t start = 0;
    for (;;) {
        const size_t comma = rest.find(',', start);
        urls.push_back(rest.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return urls;
}

std::optional<MessageBody> ReadMessageBody(const platform::Value& table,
                                           const std::string& messageID) {
    const platform::Value& row = table[size_t(3)];
    if (!row.IsArray() || row.Count() < 9) return std::nullopt;
    MessageBody body;
    body.title = Text(row, 1);
    body.abstract = Text(row, 3);
    body.messageID = messageID;
    body.time = Text(row, 8);
    body.dateAndSign = Text(row, 8) + " " + Text(row, 2);
    body.imageURL = ImageURLs(Text(row, 5));
    body.content = Text(row, 4) + "\n\n" + Text(row, 6);
    return body;
}

MessageContentAnswer ReadMessageContentAnswer(const std::string& keyData,
                                              const std::string& messageID) {
    using Kind = MessageContentAnswer::Kind;
    MessageContentAnswer read;
    if (keyData.empty()) return read;
    const std::optional<platform::Value> table = platform::ReadJson(keyData);
    if (!table) {
        platform::SystemLogf("json parse failed \r\n");
        read.kind = Kind::kUnreadable;
        return read;
    }
    if (!table->IsArray() || table->Count() < 4) {
        read.kind = Kind::kShort;
        return read;
    }
    std::optional<MessageBody> body = ReadMessageBody(*table, messageID);
    read.kind = body ? Kind::kContent : Kind::kNoContent;
    if (body) read.body = std::move(*body);
    return read;
}

std::string SharedPageLink(const platform::Value& answer) {
    const std::optional<platform::Array> table = shell::AnswerTable(answer);
    if (!table || table->size() < 4 || !(*table)[3].IsArray() || (*table)[3].Count() < 2)
        return std::string();
    return (*table)[3][size_t(1)].StringValue();
}

platform::Dictionary MessageBody::ToDictionary() const {
    platform::Array images;
    for (const std::string& url : imageURL) images.emplace_back(url);
    return {{"title", title},    {"abstract", abstract},         {"messageID", messageID},
            {"time", time},      {"date_and_sign", dateAndSign}, {"imageURL", images},
            {"content", content}};
}

std::string MessagePageBody(int pageSize, int pos, int category) {
    return Body({platform::Dictionary{{"count", std::to_string(pageSize)},
                                      {"pos", std::to_string(pos)},
                                      {"read", "-1"},
                                      {"category", std::to_string(category)}}});
}

std::string MessageContentBody(const std::string& messageID) {
    return Body({platform::Dictionary{{"msgid", messageID}}});
}

std::string MessageReadBody(const std::string& messageID) {
    return Body(
        {platform::Dictionary{{"r_account", ""}, {"msg_id", messageID}, {"read_flag", "1"}}});
}

std::string MessageDeleteBody(const std::vector<std::string>& messageIDs) {
    platform::Array objects;
    for (const std::string& id : messageIDs)
        objects.emplace_back(
            platform::Dictionary{{"r_account", ""}, {"msg_id", id}, {"category", "3"}});
    return Body(std::move(objects));
}

std::string NoticePageBody(int pos, int pageSize) {
    return Body({platform::Dictionary{{"@POS", std::to_string(pos)},
                                      {"@COUNT", std::to_string(pageSize)},
                                      {"source", ""},
                                      {"title", ""},
                                      {"content", ""},
                                      {"stime", ""},
                                      {"etime", ""},
                                      {"stat", ""}}});
}

}  // namespace messages
