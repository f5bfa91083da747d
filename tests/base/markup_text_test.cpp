// The markup escape and the replacing of every occurrence: each character
// the escape writes as a reference, the texts it keeps byte for byte, and
// replacements that must not be searched again.
#include <gtest/gtest.h>

#include <string>

#include "markup_text.h"

namespace {

TEST(MarkupEscaped, WritesTheFiveMarkupCharactersAsReferencesAndKeepsTheRest) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"plain text 123", "plain text 123"},
        {"&", "&amp;"},
        {"<", "&lt;"},
        {">", "&gt;"},
        {"\"", "&quot;"},
        {"'", "&#39;"},
        // An escaped text is escaped again, not taken for a reference.
        {"&amp;", "&amp;amp;"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"a=\"1\" b='2'", "a=&quot;1&quot; b=&#39;2&#39;"},
        // UTF-8 and GBK bytes, controls and NUL pass unchanged.
        {"早报 100% <新>", "早报 100% &lt;新&gt;"},
        {"\xd4\xe7\xb1\xa8&", "\xd4\xe7\xb1\xa8&amp;"},
        {std::string("a\0b\t\r\n", 6), std::string("a\0b\t\r\n", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(MarkupEscaped(c.in), c.out);
    }
}

TEST(ReplaceEvery, ReplacesLeftToRightWithoutSearchingTheReplacement) {
    const struct {
        std::string text, what, with, out;
    } cases[] = {
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},
        {"abc", "z", "x", "abc"},
        {"a\r\nb\nc", "\r\n", "<br>", "a<br>b\nc"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaaa", "aa", "a", "aa"},
        {"xGB2312x", "GB2312", "UTF-8", "xUTF-8x"},
        {"#HQIP##HQIP#", "#HQIP#", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.what);
        std::string text = c.text;
        ReplaceEvery(text, c.what, c.with);
        EXPECT_EQ(text, c.out);
    }
}

}  // namespace
