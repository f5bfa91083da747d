// The message record and its readers: the page and content answers of the
// message service read on short and malformed tables, the time a row shows,
// the picture list of a content answer, the request bodies (which stay valid
// JSON whatever a message ID holds), the centre's column answers and the
// row's layout.
#include <gtest/gtest.h>

#include "date/date_formatter.h"
#include "json/value_json.h"
#include "message_columns.h"
#include "zav_message_content.h"
#include "zav_message_content_cell.h"

namespace {

using messages::ReadMessagePage;
using messages::ReadNoticePage;

std::string Row(const std::string& id, const std::string& time, const std::string& read,
                int items = 8) {
    std::string row =
        "[\"" + id + "\",\"标题" + id + "\",\"摘要\",\"" + time + "\",\"x\",\"t\",\"y\"," + read;
    for (int i = 8; i < items; ++i) row += ",\"\"";
    if (items < 8) {
        // Cut the row to the asked number of items.
        platform::Value v = *platform::ReadJson(row + "]");
        platform::Array cut(v.Elements().begin(), v.Elements().begin() + items);
        return *platform::WriteJson(platform::Value(cut));
    }
    return row + "]";
}

TEST(MessagePageReader, UsableTablesAndTheRowsTheyKeep) {
    const std::string head = "[[0,\"\",\"\",\"\",40],[\"h\"],[\"h\"]";
    struct Case {
        std::string text;
        bool usable;
        int nextPos;
        std::vector<std::string> ids;
    } cases[] = {
        {"", false, 0, {}},
        {"not json", false, 0, {}},
        {"{\"a\":1}", false, 0, {}},
        // Three elements are not enough.
        {"[[0,\"\",\"\",\"\",40],[\"h\"],[\"h\"]]", false, 0, {}},
        // A summary row of four items is not enough.
        {"[[0,\"\",\"\",\"\"],[],[]," + Row("1", "2026-12-01 10:00:00", "1") + "]", false, 0, {}},
        {"[\"summary\",[],[],[]]", false, 0, {}},
        // Four elements, a short data row: no record, the position moves.
        {head + "," + Row("1", "2026-12-01 10:00:00", "1", 7) + "]", true, 40, {}},
        {head + "," + Row("1", "2026-12-01 10:00:00", "1") + ",\"text row\"," +
             Row("2", "2026-12-02 10:00:00", "0", 9) + "]",
         true,
         40,
         {"1", "2"}},
    };
    for (const Case& c : cases) {
        std::optional<messages::MessagePage> page = ReadMessagePage(c.text);
        ASSERT_EQ(page.has_value(), c.usable) << c.text;
        if (!page) continue;
        EXPECT_EQ(page->nextPos, c.nextPos);
        std::vector<std::string> ids;
        for (const auto& r : page->records) ids.push_back(r.messageID);
        EXPECT_EQ(ids, c.ids) << c.text;
    }
}

TEST(MessagePageReader, FillsTheRecordFromItsItems) {
    const std::string text =
        "[[0,1,2,3,\"20\"],[],[],[7,\"T\",\"S\",\"2026-12-01 09:05:00\",\"-\",\"A\",\"-\",\"Y\"],"
        "[8,\"T2\",\"S2\",\"2026/12/01 09:05\",\"-\",\"A\",\"-\",\"0\"]]";
    std::optional<messages::MessagePage> page = ReadMessagePage(text);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->nextPos, 20);
    ASSERT_EQ(page->records.size(), 2u);
    const messages::ZavMessageContent& a = page->records[0];
    EXPECT_EQ(a.messageID, "7");
    EXPECT_EQ(a.title, "T");
    EXPECT_EQ(a.subTitle, "S");
    EXPECT_EQ(a.atype, "A");
    EXPECT_TRUE(a.isRead);
    EXPECT_FALSE(a.isSelected);
    ASSERT_TRUE(a.time);
    EXPECT_EQ(platform::DateFormatter("yyyy-MM-dd HH:mm:ss").StringFromDate(*a.time),
              "2026-12-01 09:05:00");
    EXPECT_FALSE(page->records[1].isRead);
    EXPECT_FALSE(page->records[1].time);
    EXPECT_EQ(page->records[1].strTime, "2026/12/01 09:05");
}

TEST(NoticePageReader, ReadsItsOwnItemsAndSkipsRowsOfSixItems) {
    const std::string text =
        "[[0,0,0,0,0],[],[],[\"n1\",\"src\",\"通告一\",\"正文\",\"2026-12-01 08:00:00\",\"\",\"\"],"
        "[\"n2\",\"src\",\"短\",\"x\",\"2026-12-01 08:00:00\",\"\"]]";
    std::optional<messages::MessagePage> page = ReadNoticePage(text);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->records.size(), 1u);
    EXPECT_EQ(page->records[0].messageID, "n1");
    EXPECT_EQ(page->records[0].title, "通告一");
    EXPECT_EQ(page->records[0].subTitle, "正文");
    EXPECT_EQ(page->records[0].strTime, "2026-12-01 08:00:00");
    EXPECT_FALSE(ReadNoticePage("[[0,0,0,0,0],[],[]]"));
}

TEST(MessageTime, TodayShowsTheHourOtherDaysTheDateAndAnUnreadTimeItsText) {
    const platform::DateFormatter full("yyyy-MM-dd HH:mm:ss");
    const double now = *full.DateFromString("2026-12-16 18:00:00");
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"2026-12-16 09:07:00", "09:07"},
        {"2026-12-16 00:00:00", "00:00"},
        {"2026-12-15 23:59:59", "12-15"},
        {"2025-12-16 09:07:00", "12-16"},
        {"2026/12/16 09:07:00", "2026/12/16 09:07:00"},
        {"", ""},
    };
    for (const Case& c : cases) {
        messages::ZavMessageContent record;
        record.strTime = c.text;
        record.time = messages::ParseMessageTime(c.text);
        EXPECT_EQ(messages::ShownTime(record, now), c.shown) << c.text;
    }
}

TEST(MessageTime, NewestFirstWithUnreadableTimesLast) {
    std::vector<messages::ZavMessageContent> records(4);
    const char* times[] = {"2026-12-01 10:00:00", "bad", "2026-12-03 10:00:00",
                           "2026-12-02 10:00:00"};
    for (size_t i = 0; i < 4; ++i) {
        records[i].messageID = std::to_string(i);
        records[i].time = messages::ParseMessageTime(times[i]);
    }
    messages::SortNewestFirst(records);
    std::string order;
    for (const auto& r : records) order += r.messageID;
    EXPECT_EQ(order, "2301");
}

TEST(MessageContentReader, NeedsNineItemsAndSplitsThePictureList) {
    const platform::Value table = *platform::ReadJson(
        "[[0],[],[],[\"0\",\"题\",\"签名\",\"摘要\",\"第一段\",\"[\\\"a1.png\\\",\\\"b2.png\\\"]\","
        "\"第二段\",\"7\",\"2026-12-01 10:00:00\"]]");
    std::optional<messages::MessageBody> body = messages::ReadMessageBody(table, "8812");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->title, "题");
    EXPECT_EQ(body->abstract, "摘要");
    EXPECT_EQ(body->messageID, "8812");
    EXPECT_EQ(body->time, "2026-12-01 10:00:00");
    EXPECT_EQ(body->dateAndSign, "2026-12-01 10:00:00 签名");
    EXPECT_EQ(body->content, "第一段\n\n第二段");
    EXPECT_EQ(body->imageURL, (std::vector<std::string>{"a1.png", "b2.png"}));
    const platform::Dictionary dict = body->ToDictionary();
    EXPECT_EQ(dict["imageURL"].Count(), 2u);
    EXPECT_EQ(dict["date_and_sign"].StringValue(), "2026-12-01 10:00:00 签名");

    EXPECT_TRUE(messages::ImageURLs("").empty());
    EXPECT_FALSE(
        messages::ReadMessageBody(*platform::ReadJson("[[0],[],[],[1,2,3,4,5,6,7,8]]"), "1"));
    EXPECT_FALSE(messages::ReadMessageBody(*platform::ReadJson("[[0],[],[],\"row\"]"), "1"));
}

// A content answer as the message lists take it, whole and cut at every
// length: each text is one of the kinds, and only the whole row is content.
TEST(MessageContentReader, AnswersByKindAndCutAtEveryLength) {
    using Kind = messages::MessageContentAnswer::Kind;
    const std::string full =
        "[[0],[],[],[\"0\",\"题\",\"签\",\"摘\",\"一\",\"[]\",\"二\",\"7\",\"2026-12-01\"]]";
    const struct {
        std::string text;
        Kind kind;
    } cases[] = {
        {"", Kind::kEmpty},
        {"not json", Kind::kUnreadable},
        {"{\"a\":1}", Kind::kShort},
        {"[[0],[],[]]", Kind::kShort},
        {"[[0],[],[],[1,2,3,4,5,6,7,8]]", Kind::kNoContent},
        {"[[0],[],[],\"row\"]", Kind::kNoContent},
        {full, Kind::kContent},
    };
    for (const auto& c : cases) {
        const messages::MessageContentAnswer read =
            messages::ReadMessageContentAnswer(c.text, "m-1");
        EXPECT_EQ(int(read.kind), int(c.kind)) << c.text;
    }
    const messages::MessageContentAnswer whole = messages::ReadMessageContentAnswer(full, "m-1");
    EXPECT_EQ(whole.body.messageID, "m-1");
    EXPECT_EQ(whole.body.title, "题");
    for (size_t n = 1; n < full.size(); ++n)
        EXPECT_NE(int(messages::ReadMessageContentAnswer(full.substr(0, n), "m-1").kind),
                  int(Kind::kContent))
            << n;
}

TEST(MessageContentReader, SharedPageLinkOfTheFirstDataRow) {
    auto answer = [](const std::string& data) {
        return platform::Value(platform::Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", data}});
    };
    EXPECT_EQ(messages::SharedPageLink(answer("[[0],[],[],[\"id\",\"https://s.example/a\"]]")),
              "https://s.example/a");
    for (const char* data : {"", "x", "[[0],[],[]]", "[[0],[],[],[\"id\"]]", "[[0],[],[],\"r\"]"})
        EXPECT_EQ(messages::SharedPageLink(answer(data)), "") << data;
}

// The column list keeps rows of eight values or more after its head row;
// the column order keeps data rows of six or more from element 3. What is
// no JSON of the kind expected reads as such, not as an empty list.
TEST(MessageColumnReaders, RowsOfTheirWidthAndUnreadableTexts) {
    const struct {
        const char* text;
        bool unreadable, listed;
        size_t rows;
    } lists[] = {
        {R"({"Content":[["n","t","i","a","b","c","d","on"],["1","通知","c1","","","","","1"],)"
         R"(["2","活动","c2","","","","","0"],["3","短","c3"],7]})",
         false, true, 2},
        {R"({"Content":{"1":"x"}})", false, false, 0},
        {R"([["1","通知","c1","","","","","1"]])", true, false, 0},
        {"{", true, false, 0},
    };
    for (const auto& c : lists) {
        const messages::MessageColumns read = messages::ReadMessageColumns(c.text);
        EXPECT_EQ(read.unreadable, c.unreadable) << c.text;
        EXPECT_EQ(read.listed, c.listed) << c.text;
        EXPECT_EQ(read.rows.size(), c.rows) << c.text;
    }
    const messages::MessageColumns read = messages::ReadMessageColumns(lists[0].text);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].number, "1");
    EXPECT_EQ(read.rows[0].title, "通知");
    EXPECT_EQ(read.rows[0].id, "c1");
    EXPECT_TRUE(read.rows[0].enabled);
    EXPECT_FALSE(read.rows[1].enabled);
    // A column's number as the category it lists, held inside an int.
    for (const auto& [number, category] :
         std::vector<std::pair<const char*, int32_t>>{{"1", 1},
                                                      {" 12x", 12},
                                                      {"", 0},
                                                      {"x", 0},
                                                      {"99999999999", INT32_MAX},
                                                      {"-99999999999", INT32_MIN}})
        EXPECT_EQ(messages::ColumnCategory(number), category) << number;

    const auto order = messages::ReadMessageSubColumns(
        R"([[0],[],[],["2","c2","x","1","活动","y"],["1","c1","x","0","通知"],)"
        R"(["9999999999","c3","x","0","公告","y"]])");
    ASSERT_TRUE(order.has_value());
    ASSERT_EQ(order->size(), 2u);
    EXPECT_EQ((*order)[0].index, 2);
    EXPECT_EQ((*order)[0].id, "c2");
    EXPECT_EQ((*order)[0].title, "活动");
    EXPECT_TRUE((*order)[0].shown);
    EXPECT_EQ((*order)[1].index, INT32_MAX);  // a place beyond an int is held to its end
    EXPECT_FALSE((*order)[1].shown);
    for (const char* text : {"[[0],[1],[2]]", R"({"a":1})", "[1,2"})
        EXPECT_FALSE(messages::ReadMessageSubColumns(text).has_value()) << text;
}

TEST(MessageBodies, KeepTheirShapeWhateverTheValues) {
    const std::string hostile = "1\",\"category\":\"1";
    struct Case {
        std::string body;
        const char* key;
        std::string value;
    } cases[] = {
        {messages::MessageContentBody(hostile), "msgid", hostile},
        {messages::MessageReadBody(hostile), "msg_id", hostile},
        {messages::MessageReadBody("9"), "read_flag", "1"},
        {messages::MessagePageBody(20, 40, 2), "pos", "40"},
        {messages::MessagePageBody(20, 0, 2), "category", "2"},
        {messages::MessagePageBody(20, 0, 2), "read", "-1"},
        {messages::MessagePageBody(20, 0, 2), "count", "20"},
        {messages::NoticePageBody(10, 10), "@POS", "10"},
        {messages::NoticePageBody(10, 10), "@COUNT", "10"},
        {messages::NoticePageBody(10, 10), "stat", ""},
    };
    for (const Case& c : cases) {
        std::optional<platform::Value> parsed = platform::ReadJson(c.body);
        ASSERT_TRUE(parsed) << c.body;
        ASSERT_EQ(parsed->Count(), 1u) << c.body;
        EXPECT_EQ((*parsed)[size_t(0)][c.key].StringValue(), c.value) << c.body;
    }
    // One object a message, each in category 3; none gives an empty array.
    std::optional<platform::Value> three =
        platform::ReadJson(messages::MessageDeleteBody({"1", "2", hostile}));
    ASSERT_TRUE(three);
    ASSERT_EQ(three->Count(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*three)[i]["category"].StringValue(), "3");
        EXPECT_EQ((*three)[i]["r_account"].StringValue(), "");
    }
    EXPECT_EQ((*three)[size_t(2)]["msg_id"].StringValue(), hostile);
    EXPECT_EQ(messages::MessageDeleteBody({}), "[]");
}

TEST(MessageRowLayout, ReadingAndEditing) {
    auto cell =
        ui::MakeView<messages::ZavMessageContentTableViewCell>("MessageCenterCell", 320, 95);
    cell->setFrame(ui::Rect(0, 0, 320, 95));
    auto near = [](const ui::Rect& r, double x, double y, double w, double h) {
        return std::abs(r.x() - x) < 0.01 && std::abs(r.y() - y) < 0.01 &&
               std::abs(r.width() - w) < 0.01 && std::abs(r.height() - h) < 0.01;
    };
    EXPECT_TRUE(near(cell->labelTitle().frame(), 20, 6, 230, 27.667));
    EXPECT_TRUE(near(cell->labelTime().frame(), 250, 6, 50, 27.667));
    EXPECT_TRUE(near(cell->labelSubTitle().frame(), 20, 33.667, 280, 55.333));
    EXPECT_TRUE(cell->image().isHidden());
    cell->setEditing(true, false);
    EXPECT_TRUE(near(cell->labelTitle().frame(), 50, 6, 204.286, 27.667));
    EXPECT_FALSE(cell->image().isHidden());
    cell->setEditing(false, false);
    EXPECT_TRUE(near(cell->labelTitle().frame(), 20, 6, 230, 27.667));
    EXPECT_TRUE(cell->image().isHidden());
}

}  // namespace
