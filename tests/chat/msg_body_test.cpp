// Message bodies: emoji codes become blanks at their UTF-16 places and come
// back on reading; hostile texts stay well-formed (checked with libxml2)
// and read back as typed; older bodies with unquoted values still read; the
// emoji tables hold the same pairs both ways.
#include <libxml/parser.h>

#include "chat_test_folders.h"
#include "kw_utils.h"
#include "msg_body.h"
#include "utf16_text.h"

namespace {

using chat::AssembleFileBody;
using chat::AssembleTextBody;
using chat::ReadMessageBody;

bool WellFormed(const std::string& xml) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), int(xml.size()), "body.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = doc != nullptr;
    xmlFreeDoc(doc);
    return ok;
}

class MsgBody : public chattest::ChatFolders {};

TEST_F(MsgBody, EmojiTablesHoldTheSamePairsBothWays) {
    const chat::EmojiTable& toNumber = chat::KwUtils::emojiCStrToNumDict();
    const chat::EmojiTable& toCode = chat::KwUtils::emojiNumToCStrDict();
    ASSERT_GE(toNumber.size(), 120u);
    EXPECT_EQ(toNumber.size(), toCode.size());
    for (const auto& [code, number] : toNumber) {
        ASSERT_EQ(toCode.count(number), 1u) << code;
        EXPECT_EQ(toCode.at(number), code);
        EXPECT_EQ(number.size(), 3u);
        // Every code is one the pattern finds, whole.
        const chat::EmojiMatch m = chat::FindEmojiCode(code, 0);
        EXPECT_EQ(m.offset, 0u) << code;
        EXPECT_EQ(m.length, code.size()) << code;
    }
    EXPECT_EQ(toCode.at("001"), "[微笑]");
    // Looked up by the exact text: another letter case finds nothing.
    EXPECT_EQ(toNumber.count("[OK]"), 1u);
    EXPECT_EQ(toNumber.count("[ok]"), 0u);
    EXPECT_EQ(toCode.count("999"), 0u);
}

TEST_F(MsgBody, EmojiStandAsBlanksAtTheirUtf16PlacesAndReadBack) {
    // "𝄞" takes two UTF-16 units: the places after it count both.
    const std::string typed = "A𝄞[微笑]好[大笑]z[微笑]";
    const std::string body = AssembleTextBody(typed);
    EXPECT_EQ(body,
              "<msg><text><![CDATA[A𝄞 好 z ]]></text>"
              "<image TYPE=\"0\" NAME=\"0\" POS=\"3\" />"
              "<image TYPE=\"0\" NAME=\"1\" POS=\"5\" />"
              "<image TYPE=\"0\" NAME=\"0\" POS=\"7\" /></msg>");
    EXPECT_TRUE(WellFormed(body));
    const chat::ReadMessage read = ReadMessageBody(body, true);
    EXPECT_EQ(read.textContent, typed);
    EXPECT_EQ(read.msgType, "0");
}

TEST_F(MsgBody, CodesOutsideTheTableAndOtherLetterCases) {
    struct Case {
        std::string typed, text, names, readBack;
    } cases[] = {
        // Ideographs in brackets that are no emoji: a blank, NAME -1; on
        // reading the number is not in the table and the blank goes.
        {"a[不存在]b", "a b", "-1", "ab"},
        {"[ok]!", " !", "-1", "!"},
        {"[OK][NO]", "  ", "118,119", "[OK][NO]"},
        {"[四个字符]", "[四个字符]", "", "[四个字符]"},
        {"[]", "[]", "", "[]"},
    };
    for (const Case& c : cases) {
        const std::string body = AssembleTextBody(c.typed);
        EXPECT_NE(body.find("<![CDATA[" + c.text + "]]>"), std::string::npos) << body;
        std::string names;
        for (size_t at = body.find("NAME=\""); at != std::string::npos;
             at = body.find("NAME=\"", at + 1)) {
            if (!names.empty()) names += ",";
            names += body.substr(at + 6, body.find('"', at + 6) - at - 6);
        }
        EXPECT_EQ(names, c.names) << c.typed;
        EXPECT_EQ(ReadMessageBody(body, true).textContent, c.readBack) << c.typed;
    }
}

TEST_F(MsgBody, HostileTextsStayWellFormedAndReadBackAsTyped) {
    const std::string texts[] = {
        "]]><script>alert(1)</script>",
        "a]]]]>b]]>",
        "<msg><image TYPE=\"1\" NAME=\"../../x\" POS=\"0\" /></msg>",
        "& &amp; &#x41; \" ' <",
        "tab\tline\nend\r",
    };
    for (const std::string& typed : texts) {
        const std::string body = AssembleTextBody(typed);
        EXPECT_TRUE(WellFormed(body)) << body;
        const chat::ReadMessage read = ReadMessageBody(body, true);
        EXPECT_EQ(read.textContent, typed);
        EXPECT_EQ(read.msgType, "0");
        EXPECT_TRUE(read.imageContent.empty());
    }
    // Control characters XML cannot carry are left out.
    const std::string body =
        AssembleTextBody(std::string("a\x01"
                                     "b\x1f"
                                     "c"));
    EXPECT_TRUE(WellFormed(body));
    EXPECT_EQ(ReadMessageBody(body, true).textContent, "abc");
    // Attribute values are quoted and escaped.
    const std::string file = AssembleFileBody("1", "a\"b<c>&d");
    EXPECT_TRUE(WellFormed(file));
    EXPECT_EQ(ReadMessageBody(file, true).imageContent, "a\"b<c>&d");
}

TEST_F(MsgBody, BodiesOfEveryKindRead) {
    struct Case {
        const char* body;
        bool xml;
        const char *text, *image, *voice, *time, *type;
    } cases[] = {
        // An older text body: unquoted values, "/>" right after a value.
        {"<msg><text><![CDATA[hi  there]]></text><image TYPE=0 NAME=0 POS=2 />"
         "<image TYPE=0 NAME=1 POS=3/></msg>",
         true, "hi[微笑][大笑]there", "", "", "", "0"},
        {"<msg><text><![CDATA[ ]]></text><image TYPE=\"1\" NAME=\"p.jpg\" POS=\"0\" /></msg>", true,
         " ", "p.jpg", "", "", "1"},
        {"<msg><text><![CDATA[look]]></text><image TYPE='1' NAME='p.jpg' POS='0'/></msg>", true,
         "look", "p.jpg", "", "", "3"},
        {"<?xml version=\"1.0\"?><msg><text>a &lt;b&gt;</text><voice NAME=\"v.mp3\" TIME=\"7\"/>"
         "<extra><text>no</text></extra></msg>",
         true, "a <b>", "", "v.mp3", "7", "2"},
        {"not xml at all", true, "", "", "", "", "0"},
        {"", true, "", "", "", "", "0"},
        {"<msg><text>plain</text></msg>", false, "<msg><text>plain</text></msg>", "", "", "", "0"},
    };
    for (const Case& c : cases) {
        const chat::ReadMessage read = ReadMessageBody(c.body, c.xml);
        EXPECT_EQ(read.textContent, c.text) << c.body;
        EXPECT_EQ(read.imageContent, c.image) << c.body;
        EXPECT_EQ(read.voiceContent, c.voice) << c.body;
        EXPECT_EQ(read.strVoiceTime, c.time) << c.body;
        EXPECT_EQ(read.msgType, c.type) << c.body;
    }
}

TEST_F(MsgBody, CharactersXmlCannotCarryGoBeforeThePlacesAreCounted) {
    // Each text reads back as typed less the characters XML cannot carry
    // (C0 controls other than tab, line feed and carriage return; U+FFFE and
    // U+FFFF), with every emoji where it was typed.
    struct Case {
        std::string typed, readBack;
    } cases[] = {
        {"a\x01[微笑]bc", "a[微笑]bc"},
        {"\x02\x03[微笑]x[大笑]", "[微笑]x[大笑]"},
        {"a\x1f\x7f[OK]", "a\x7f[OK]"},
        {"\xEF\xBF\xBE[微笑]z\xEF\xBF\xBF[大笑]", "[微笑]z[大笑]"},
        {"x\xEF\xBF\xBDy[微笑]", "x\xEF\xBF\xBDy[微笑]"},  // U+FFFD is a character
        {"[微\x01笑]", "[微笑]"},  // the code as it is sent
    };
    for (const Case& c : cases) {
        const std::string body = AssembleTextBody(c.typed);
        EXPECT_TRUE(WellFormed(body)) << body;
        EXPECT_EQ(ReadMessageBody(body, true).textContent, c.readBack) << body;
    }
    const std::string file = AssembleFileBody("1", "p\xEF\xBF\xBF.jpg");
    EXPECT_TRUE(WellFormed(file)) << file;
    EXPECT_EQ(ReadMessageBody(file, true).imageContent, "p.jpg");
}

TEST_F(MsgBody, NumbersOutOfRangeAreRefused) {
    // Values past any integer type neither overflow nor land an emoji; the
    // rest of the body still reads.
    struct Case {
        const char *body, *text, *type;
    } cases[] = {
        {"<msg><text>a b</text><image TYPE=0 NAME=9223372036854775807 POS=1 /></msg>", "a b",
         "0"},
        {"<msg><text>a b</text><image TYPE=0 NAME=99999999999999999999999 POS=1 /></msg>", "a b",
         "0"},
        {"<msg><text>a b</text><image TYPE=0 NAME=0 POS=9223372036854775807 /></msg>", "a b", "0"},
        {"<msg><text>a b</text><image TYPE=0 NAME=0 POS=-9223372036854775808 /></msg>", "a b",
         "0"},
        {"<msg><text>a  b</text><image TYPE=0 NAME=0 POS=1 />"
         "<image TYPE=0 NAME=0 POS=9223372036854775806 /></msg>",
         "a[微笑] b", "0"},
        {"<msg><text>a b</text><image TYPE=0 NAME=0 POS=1 /></msg>", "a[微笑]b", "0"},
        {"<msg><text>x</text><image TYPE=99999999999999999999 NAME=p.jpg POS=0 /></msg>", "x",
         "3"},
    };
    for (const Case& c : cases) {
        const chat::ReadMessage read = ReadMessageBody(c.body, true);
        EXPECT_EQ(read.textContent, c.text) << c.body;
        EXPECT_EQ(read.msgType, c.type) << c.body;
    }
}

TEST_F(MsgBody, BodiesThatDoNotParseGiveAnEmptyText) {
    const char* bodies[] = {
        "<msg><text>broken",
        "<msg><text><![CDATA[x",
        "<msg><text><![CDATA[x]]></text>",
        "<msg><text>a</text><image TYPE=\"1\" NAME=\"p.jpg",
        "<msg><text>a</text><voice NAME=v.mp3",
        "<msg><text>a</te",
        "<msg",
        "<msg><text>a</text><!-- open",
    };
    for (const char* body : bodies) {
        const chat::ReadMessage read = ReadMessageBody(body, true);
        EXPECT_EQ(read.textContent, "") << body;
        EXPECT_EQ(read.imageContent, "") << body;
        EXPECT_EQ(read.voiceContent, "") << body;
        EXPECT_EQ(read.msgType, "0") << body;
    }
    // A whole body still reads, with or without what follows its root.
    EXPECT_EQ(ReadMessageBody("<msg><text>ok</text></msg>\n", true).textContent, "ok");
    EXPECT_EQ(ReadMessageBody("<msg/>", true).textContent, "");
}

TEST_F(MsgBody, PictureAndVoiceBodies) {
    const std::string picture = AssembleFileBody("1", "{ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF}.jpg");
    EXPECT_EQ(picture,
              "<msg><text><![CDATA[ ]]></text><image TYPE=\"1\" "
              "NAME=\"{ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF}.jpg\" POS=\"0\" /></msg>");
    EXPECT_EQ(ReadMessageBody(picture, true).msgType, "1");
    const chat::ReadMessage voice = ReadMessageBody(AssembleFileBody("2", "v.mp3"), true);
    EXPECT_EQ(voice.imageContent, "v.mp3");
}

}  // namespace
