// What the news web view tells its pages, and its two quote records.
#include <gtest/gtest.h>

#include "json/value_json.h"
#include "news_bridge_answers.h"
#include "text/text_encoding.h"
#include "web_page_policy.h"

namespace {

using platform::Data;
using platform::Dictionary;

Data Bytes(std::string_view text) { return Data(text.begin(), text.end()); }

void PutLE32(Data& data, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + size_t(i)] = uint8_t(value >> (8 * i));
}

TEST(NewsAnswers, ValuesGoInAsScriptSafeLiterals) {
    EXPECT_EQ(messages::FourValueScript("cb", "f", "CMS:1", 0, "ok"),
              R"(cb("f","CMS:1","0","ok"))");
    // Quotes, line breaks, "</" and the two line separators cannot end the
    // literal or the script.
    const std::string hostile = "');alert(1);//\"\n</script>\xE2\x80\xA8\xE2\x80\xA9";
    const std::string script = messages::FourValueScript("a.b", hostile, "", -1, hostile);
    EXPECT_EQ(script.find("</"), std::string::npos);
    EXPECT_EQ(script.find('\n'), std::string::npos);
    EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_NE(script.find(R"(\"\n<\/script>\u2028\u2029")"), std::string::npos) << script;
    // The answer function is a name, never script.
    for (const char* bad : {"", "alert(1);f", "f()", "a b", "1f", "a..b"})
        EXPECT_EQ(messages::FourValueScript(bad, "", "", 0, ""), "") << bad;
    EXPECT_EQ(messages::FileScript("onFile", "a.txt", "t"), R"(onFile("a.txt","","","t"))");
    EXPECT_EQ(messages::BlockScript("onBlock", "t"), R"(onBlock("","","","t"))");
    EXPECT_EQ(messages::ListScript("onList", "[]"), R"(onList("[]"))");
}

// The literal written in one pass is the JSON writer's string made safe for
// script, byte for byte.
TEST(NewsAnswers, OnePassLiteralMatchesTheJsonWriter) {
    const std::string texts[] = {
        "",
        "plain",
        "样本\"引文\"\\",
        std::string("\x01\x1f\b\f\t\r\n\0z", 9),
        "<p></p></",
        "<",
        "a<",
        "\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xA7\xE2\x82\xAC",
        "end\xE2\x80",
        "\xFF not utf-8",
    };
    for (const std::string& text : texts) {
        const std::optional<std::string> json =
            platform::WriteJson(platform::Value(text), nullptr, true);
        const std::string reference = trade::ScriptSafeJson(json.value_or("\"\""));
        std::string out = "x";
        trade::AppendScriptStringLiteral(out, text);
        EXPECT_EQ(out, "x" + reference) << text;
        EXPECT_EQ(trade::ScriptStringLiteral(text), reference) << text;
    }
}

TEST(NewsAnswers, NamedServiceAnswerCodesAndData) {
    struct Case {
        Dictionary answer;
        const char* formId;
        int64_t code;
        const char* data;
    };
    const Case cases[] = {
        {{{"ERR_CODE", "0"}, {"KEY_DATA", "a\r\nb\nc"}}, "f", 0, "a<br>b<br>c"},
        {{{"ERR_CODE", "0"}, {"KEY_DATA", "\n\r\r\n\n\rz\r"}}, "f", 0, "<br>\r<br><br>\rz\r"},
        {{{"ERR_CODE", "0"}, {"KEY_DATA", "a b\n"}}, "f_UrlEncode", 0, "a%20b%3Cbr%3E"},
        // An error hands over its text as it is, escaping asked or not.
        {{{"ERR_CODE", "-3"}, {"ERR_INFO", "无权限 x"}, {"KEY_DATA", "d"}},
         "f_UrlEncode",
         -3,
         "无权限 x"},
    };
    for (const Case& c : cases) {
        const messages::PageAnswer out = messages::NamedServiceAnswer(c.answer, c.formId);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.data, c.data);
    }
}

TEST(NewsAnswers, FileRequestAndAnswer) {
    const Data record = messages::FileRequestRecord(std::string(120, 'n'), 7);
    ASSERT_EQ(record.size(), 114u);
    EXPECT_EQ(record[0] | record[1] << 8, 4631);
    EXPECT_EQ(record[2], 7);
    EXPECT_EQ(record[6] | record[7] << 8 | record[8] << 16, 0);
    EXPECT_EQ(record[10] | record[11] << 8, 30000);
    EXPECT_EQ(record[14 + 98], 'n');  // 99 bytes of the name
    EXPECT_EQ(record[14 + 99], 0);    // and a zero after them

    const std::string gb = platform::Utf8ToGb18030("公告\r\n一\\n二\n").text;
    Data answer(8, 0);
    PutLE32(answer, 4, uint32_t(gb.size()));
    answer.insert(answer.end(), gb.begin(), gb.end());
    EXPECT_EQ(messages::ReadFileAnswer(answer), "公告一二");
    Data empty(8, 0);
    EXPECT_EQ(messages::ReadFileAnswer(empty), "");
    EXPECT_EQ(messages::ReadFileAnswer(Data()), std::nullopt);
    Data overrun = answer;
    PutLE32(overrun, 4, uint32_t(gb.size() + 1));
    EXPECT_EQ(messages::ReadFileAnswer(overrun), std::nullopt);
    EXPECT_EQ(messages::ReadFileAnswer(Bytes("short")), std::nullopt);
}

TEST(NewsAnswers, BlockRequestAndAnswer) {
    const Data record = messages::BlockRequestRecord(0x10001, std::string(22, 'c'), "ABC");
    ASSERT_EQ(record.size(), 49u);
    EXPECT_EQ(record[0] | record[1] << 8, 4632);
    EXPECT_EQ(record[2] | record[3] << 8, 1);  // the market's low 16 bits
    EXPECT_EQ(record[25], 'c');                // 22 bytes, no terminating zero
    EXPECT_EQ(record[26], 0);
    EXPECT_EQ(std::string(record.begin() + 28, record.begin() + 31), "ABC");
    for (size_t i = 31; i < 49; ++i) EXPECT_EQ(record[i], 0) << i;
    EXPECT_EQ(messages::BlockRequestRecord(1, "", std::string(30, 'b'))[47], 'b');
    EXPECT_EQ(messages::BlockRequestRecord(1, "", std::string(30, 'b'))[48], 0);

    Data answer(27, 0);
    PutLE32(answer, 23, 4);
    answer.insert(answer.end(), {'d', 'a', 't', 'a'});
    EXPECT_EQ(messages::ReadBlockAnswer(answer), "data");  // 31 bytes, 4 of text
    PutLE32(answer, 23, 5);                                // 27 + 5 > 31
    EXPECT_EQ(messages::ReadBlockAnswer(answer), std::nullopt);
    PutLE32(answer, 23, 0);
    EXPECT_EQ(messages::ReadBlockAnswer(answer), std::nullopt);
    EXPECT_EQ(messages::ReadBlockAnswer(Data(26, 0)), std::nullopt);
}

TEST(NewsAnswers, ListsForPages) {
    platform::Array zxg;
    for (int i = 0; i < 60; ++i)
        zxg.emplace_back(Dictionary{{"ZQCODE", std::to_string(600000 + i)}, {"ZQSETCODE", 1}});
    const std::optional<platform::Value> list =
        platform::ReadJson(messages::SelfSelectedListText(zxg));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 50u);
    EXPECT_EQ((*list)[size_t(49)]["stockcode"].StringValue(), "600049");
    EXPECT_EQ((*list)[size_t(0)]["setcode"].StringValue(), "1");
    EXPECT_EQ(messages::SelfSelectedListText({}), "[]");

    const std::vector<messages::PageTradeAccount> accounts = {
        {"K1", "张三", {"F1", "F2"}, 0, 11}, {"K2", "", {}, 1, 12}, {"", "", {""}, 2, 13}};
    const std::optional<platform::Value> parsed =
        platform::ReadJson(messages::TradeAccountListText(accounts));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->Count(), 3u);
    EXPECT_EQ((*parsed)[size_t(0)]["ZJZH"][size_t(1)].StringValue(), "F2");
    EXPECT_EQ((*parsed)[size_t(0)]["Name"].StringValue(), "张三");
    EXPECT_FALSE((*parsed)[size_t(1)].Dict().Contains("ZJZH"));
    EXPECT_FALSE((*parsed)[size_t(1)].Dict().Contains("Name"));
    EXPECT_FALSE((*parsed)[size_t(2)].Dict().Contains("KHH"));
    EXPECT_EQ((*parsed)[size_t(2)]["HostType"].StringValue(), "2");
    EXPECT_EQ((*parsed)[size_t(2)]["SessionID"].StringValue(), "13");
    EXPECT_EQ(messages::TradeAccountListText({}), "[]");

    EXPECT_EQ(messages::LocationText(39.9, 116.4),
              R"({"latitude":"39.90000000","longitude":"116.40000000"})");
}

}  // namespace
