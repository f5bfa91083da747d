// Secure values written into requests and answers read back through the
// IX key's cipher; a plain read of a secure column gives the cipher text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/iximplv2.h"
#include "ixkey.h"

namespace {

TEST(IXWriteSecureTest, SecureValuesRoundTrip) {
    IXKeyInit();
    const std::vector<std::string> values = {"",
                                             "p",
                                             "pass|word\\\r\n",
                                             std::string(7, 'x'),
                                             std::string(8, 'y'),
                                             std::string(3000, 'z'),
                                             "\xD6\xD0\xCE\xC4"};
    for (DWORD spec : {0x912u, 0x912u | IX_SPEC_UTF8}) {
        CIXCommon w;
        ASSERT_TRUE(w.CreateStructAs("3", nullptr, 0, 0, IX_OPEN_WRITE | IX_OPEN_GROWABLE, spec));
        ASSERT_TRUE(w.InitBuffer());
        for (const std::string& v : values) {
            ASSERT_TRUE(w.SetItemValue(1, "user", FALSE));
            ASSERT_TRUE(w.SetItemValue(2, v.c_str(), TRUE));
            ASSERT_TRUE(w.AddEOL());
        }
        ASSERT_TRUE(w.SetEOR());
        std::vector<char> buf(w.GetBuffer(), w.GetBuffer() + w.GetBufferSize());
        CIXCommon r;
        ASSERT_TRUE(r.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(),
                                     IX_OPEN_READ, IX_SPEC_REQUEST));
        char out[4096];
        for (size_t i = 0; i < values.size(); ++i) {
            ASSERT_TRUE(r.MoveToLine((DWORD)i + 1));
            ASSERT_NE(r.GetItemValueByID(2, out, sizeof(out), TRUE), nullptr) << i;
            EXPECT_EQ(std::string(out), values[i]);
            ASSERT_NE(r.GetItemValueByID(2, out, sizeof(out), FALSE), nullptr);
            EXPECT_NE(std::string(out), values[i]);
        }
    }

    // Answers carry secure values the same way.
    CIXCommon a;
    ASSERT_TRUE(a.CreateStructAs("4", nullptr, 0, 0, IX_OPEN_WRITE | IX_OPEN_GROWABLE, 0x922));
    ASSERT_TRUE(a.AddFieldDynamic(7, nullptr, nullptr, 0));
    ASSERT_TRUE(a.InitBuffer());
    ASSERT_TRUE(a.AddItemValue("token|1", TRUE));
    ASSERT_TRUE(a.AddEOL());
    ASSERT_TRUE(a.SetReturn(0, nullptr, 1));
    std::vector<char> buf(a.GetBuffer(), a.GetBuffer() + a.GetBufferSize());
    CIXCommon r;
    ASSERT_TRUE(r.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(),
                                 IX_OPEN_READ, IX_SPEC_ANSWER));
    char out[64];
    ASSERT_TRUE(r.MoveToLine(1));
    EXPECT_STREQ(r.GetItemValueByID(7, out, sizeof(out), TRUE), "token|1");
}

}  // namespace
