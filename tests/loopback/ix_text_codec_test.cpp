// The server's IX text writer in each form its option word names (field
// tags by id, by key or with full infos; each line end), with values and
// messages that hold the separator, line ends and backslashes, the reader
// taking back what the writer wrote, and the texts of the first version
// (rows only).
#include <gtest/gtest.h>

#include "loopback/ix_text_codec.h"

namespace ixtext = loopback::ixtext;

namespace {

const std::vector<ixtext::AnswerColumn> kColumns = {{1, "Name", false}, {7, "Note", true}};
const std::vector<std::vector<std::string>> kRows = {{"a|b", "line\r\nnext"}, {"c:\\d", ""}};

TEST(IxTextCodec, WritesEachTagFormAndLineEnd) {
    const struct {
        uint32_t spec;
        std::string text;
    } cases[] = {
        {0x622,  // keys and full infos: the cache flag travels in the tag
         "IX,SPEC=1570,STRUCT=S\r\n-3|no\\sway|2|||\r\n"
         "1,Name,Name,10,2,0,0,0|7,Note,Note,10,2,0,0,1|\r\n"
         "a\\sb|line\\r\\nnext|\r\nc:\\\\d||\r\n"},
        {0x422,  // full infos without keys: the key slot stays empty
         "IX,SPEC=1058,STRUCT=S\r\n-3|no\\sway|2|||\r\n"
         "1,,Name,10,2,0,0,0|7,,Note,10,2,0,0,1|\r\n"
         "a\\sb|line\\r\\nnext|\r\nc:\\\\d||\r\n"},
        {0x222,
         "IX,SPEC=546,STRUCT=S\r\n-3|no\\sway|2|||\r\n1,Name|7,Note|\r\n"
         "a\\sb|line\\r\\nnext|\r\nc:\\\\d||\r\n"},
        {0x22,
         "IX,SPEC=34,STRUCT=S\r\n-3|no\\sway|2|||\r\n1|7|\r\n"
         "a\\sb|line\\r\\nnext|\r\nc:\\\\d||\r\n"},
        {0x1222,
         "IX,SPEC=4642,STRUCT=S\n-3|no\\sway|2|||\n1,Name|7,Note|\n"
         "a\\sb|line\\r\\nnext|\nc:\\\\d||\n"},
        {0x2222,
         "IX,SPEC=8738,STRUCT=S\r-3|no\\sway|2|||\r1,Name|7,Note|\r"
         "a\\sb|line\\r\\nnext|\rc:\\\\d||\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        const std::string text = ixtext::WriteAnswer(c.spec, "S", -3, "no|way", kColumns, kRows);
        EXPECT_EQ(c.text, text);

        // Read back: the columns, and every value as it was, whatever the
        // line end.
        const auto read = ixtext::ParseDataset(text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(c.spec, read->spec);
        ASSERT_EQ(2u, read->columns.size());
        EXPECT_EQ(7, read->columns[1].id);
        EXPECT_EQ((c.spec & ixtext::kSpecKeys) ? "Note" : "", read->columns[1].key);
        EXPECT_EQ(kRows, read->rows);
        EXPECT_FALSE(ixtext::ParseRequest(text)) << "an answer is no request";
    }
    // No columns and no rows: an empty tag line.
    EXPECT_EQ("IX,SPEC=2850,STRUCT=Q\r\n0||0|||\r\n\r\n",
              ixtext::WriteAnswer(0xB22, "Q", 0, "", {}, {}));
}

TEST(IxTextCodec, EveryByteOfAValueComesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string text =
        ixtext::WriteAnswer(0x222, "S", 0, all, ixtext::KeyedColumns({"A", "B"}), {{all, "|"}});
    EXPECT_EQ(std::string::npos, text.find('\0'));
    const auto read = ixtext::ParseDataset(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(all, read->ByKey(0, "a"));
    EXPECT_EQ("|", read->ByKey(0, "B"));
}

TEST(IxTextCodec, FirstVersionTextsHaveNeitherHeaderNorTagLine) {
    // Every line is a row, an empty one a row without values.
    EXPECT_EQ("-1|a\\sb|3|||\r\nx\\sy||\r\n\r\n1|\r\n",
              ixtext::WriteRowsAnswer(-1, "a|b", {{"x|y", ""}, {}, {"1"}}));
    const auto read = ixtext::ParseRows("x\\sy||\r\n\r\n1|\r\n", {{5, ""}, {6, ""}});
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(3u, read->rows.size());
    EXPECT_EQ("x|y", read->ById(0, 5));
    EXPECT_EQ("", read->ById(0, 6));
    EXPECT_EQ(std::nullopt, read->ById(1, 5));
    EXPECT_EQ("1", read->ById(2, 5));
    EXPECT_FALSE(ixtext::ParseRows("bad\\q|\r\n", {{5, ""}}));
}

}  // namespace
