// The head photo's Base64 text: every byte value survives the way up and
// back, and a downloaded text reads through line breaks, spaces and a
// missing padding; a text of no Base64 gives no bytes.
#include <gtest/gtest.h>

#include "head_photo_text.h"

namespace {

using account::Base64Text;
using account::PhotoBytes;

TEST(HeadPhotoText, EncodesAndReadsBack) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += char(i);
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 255u, 256u})
        EXPECT_EQ(PhotoBytes(Base64Text(all.substr(0, n))), all.substr(0, n)) << n;
    EXPECT_EQ(Base64Text("abc"), "YWJj");
    EXPECT_EQ(Base64Text("ab"), "YWI=");
    EXPECT_EQ(Base64Text("a"), "YQ==");
    EXPECT_EQ(Base64Text(""), "");

    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"YWJj", "abc"}, {"YW\r\nJj\n", "abc"}, {" Y W I = ", "ab"}, {"YWI", "ab"}, {"YQ", "a"},
        {"", ""},        {"!!!\n", ""},         {"====", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PhotoBytes(c.text), c.bytes) << c.text;
}

}  // namespace
