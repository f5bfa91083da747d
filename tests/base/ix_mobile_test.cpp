// The flat line form of IX datasets: requests and answers written with
// SaveToMIX and rebuilt with LoadFromMOBIX.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/iximplv2.h"

namespace {

std::string Save(CIXCommon& ix, BOOL bRequest, DWORD capacity = 4096) {
    std::vector<char> out(capacity, 'Q');
    DWORD len = capacity;
    if (!ix.SaveToMIX(bRequest, out.data(), &len)) return "<failed>";
    return std::string(out.data(), len);
}

TEST(IXMobileTest, RequestFormBothWays) {
    CIXCommon ix;
    ASSERT_TRUE(ix.LoadFromMOBIX(TRUE, "31", "F101=a%20b&F102=7\r\n\r\n F103 = x &F101=c&=z", 42));
    EXPECT_EQ(ix.GetOpenMode() & 0x0F, IX_OPEN_READ);
    EXPECT_EQ(ix.GetRowCount(), 2u);
    char out[32];
    ASSERT_TRUE(ix.MoveToLine(1));
    EXPECT_STREQ(ix.GetItemValueByID(101, out, sizeof(out), FALSE), "a b");
    EXPECT_STREQ(ix.GetItemValueByID(102, out, sizeof(out), FALSE), "7");
    ASSERT_TRUE(ix.MoveToLine(2));
    EXPECT_STREQ(ix.GetItemValueByID(103, out, sizeof(out), FALSE), "x");
    EXPECT_STREQ(ix.GetItemValueByID(101, out, sizeof(out), FALSE), "c");
    EXPECT_EQ(Save(ix, TRUE), "F101=a b&F102=7&F103=\r\nF101=c&F102=&F103=x\r\n");
    EXPECT_EQ(Save(ix, TRUE, 10), "<failed>");

    // Each pair adds an empty key to the 2048-byte key pool.
    std::string many;
    for (int i = 0; i < 2100; ++i) many += "F1=" + std::to_string(i) + "\r\n";
    CIXCommon big;
    EXPECT_FALSE(big.LoadFromMOBIX(TRUE, "1", many.c_str(), (DWORD)many.size()));
}

TEST(IXMobileTest, AnswerFormsBothWays) {
    struct Case {
        const char* name;
        std::string text;
        int ret;
        int total;
        DWORD rows;
        std::string saved;
    };
    const Case cases[] = {
        {"table", "0|2|ok\r\nF101|name|0|sKHH|qty|1|7\r\na|1|\r\n|x\\y|\r\n", 0, 2, 2,
         "0|2|ok|\r\nF101|name|0|F120|qty|1|\r\na|1|\r\n|x\\\\y|\r\n"},
        {"error", "E|5|bad|still bad", -5, 0, 0, "E|5|bad|still bad|"},
        {"information", "I|0|nothing", 0, 0, 0, "I|0|nothing|"},
        {"status only", "0|", 0, 0, 0, "I|0||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIXCommon ix;
        ASSERT_TRUE(ix.LoadFromMOBIX(FALSE, "40", c.text.data(), (DWORD)c.text.size()));
        EXPECT_EQ(ix.GetReturnNo(), c.ret);
        EXPECT_EQ(ix.GetTotalReturn(), c.total);
        EXPECT_EQ(ix.GetRowCount(), c.rows);
        EXPECT_EQ(Save(ix, FALSE), c.saved);
    }

    CIXCommon ix;
    const std::string text = "0|2|ok\r\nF101|name|0|sKHH|qty|1|\r\na|1|\r\nb|2|\r\n";
    ASSERT_TRUE(ix.LoadFromMOBIX(FALSE, "40", text.data(), (DWORD)text.size()));
    ASSERT_EQ(ix.GetFieldNum(), 2);
    const tagFIELDINFO* fi = ix.GetFieldInfoByID(120);
    ASSERT_NE(fi, nullptr);
    EXPECT_STREQ(fi->FieldName, "qty");
    EXPECT_EQ(fi->Showflag, 1);
    char out[32];
    EXPECT_STREQ(ix.GetErrmsg(out, sizeof(out)), "ok");
    ASSERT_TRUE(ix.MoveToLine(2));
    EXPECT_STREQ(ix.GetItemValueByID(120, out, sizeof(out), FALSE), "2");
}

}  // namespace
