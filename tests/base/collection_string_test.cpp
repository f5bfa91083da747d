// CClibString: shared buffers, copy on write, pools, editing, searching and
// hashing, checked against std::string where a plain string model applies.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "collection/coll.h"

namespace {

std::string Text(const CClibString& s) { return std::string(s.GetText(), s.GetLength()); }

LONG Refs(const CClibString& s) { return s.GetData()->nRefs; }

int Capacity(const CClibString& s) { return s.GetData()->nAllocLength; }

TEST(ClibStringTest, EmptyStringsShareTheStaticBuffer) {
    CClibString a;
    CClibString b = CClibString::FromCStr(nullptr);
    CClibString c = CClibString::FromCStr("");
    CClibString d = CClibString::FromBytes("xyz", 0);
    CClibString e(a);
    for (const CClibString* p : {&a, &b, &c, &d, &e}) {
        EXPECT_TRUE(p->IsSharedEmpty());
        EXPECT_EQ(a.GetText(), p->GetText());
        EXPECT_EQ(-1, Refs(*p));
        EXPECT_EQ(0, Capacity(*p));
        EXPECT_STREQ("", p->GetText());
    }
    // Copying, assigning and releasing the empty string never counts it.
    a = e;
    b.AssignString(c);
    d.Release();
    EXPECT_EQ(-1, Refs(a));
}

TEST(ClibStringTest, BuffersComeFromThePoolMatchingTheirLength) {
    struct Case {
        int nLength;
        int nCapacity;
        TClibFixedAlloc* pPool;
    };
    const Case cases[] = {{1, 64, &StrPool64},     {64, 64, &StrPool64},    {65, 128, &StrPool128},
                          {128, 128, &StrPool128}, {129, 256, &StrPool256}, {256, 256, &StrPool256},
                          {257, 512, &StrPool512}, {512, 512, &StrPool512}, {513, 513, nullptr},
                          {4000, 4000, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLength);
        void* pHeader;
        {
            CClibString s(std::string(c.nLength, 'q').c_str());
            EXPECT_EQ(c.nLength, s.GetLength());
            EXPECT_EQ(c.nCapacity, Capacity(s));
            EXPECT_EQ(1, Refs(s));
            pHeader = s.GetData();
        }
        if (c.pPool != nullptr) {
            // The pool reuses the block freed last: the string's buffer went
            // back to exactly this pool.
            void* pBlock = c.pPool->Alloc();
            EXPECT_EQ(pHeader, pBlock);
            c.pPool->Free(pBlock);
        }
    }
}

TEST(ClibStringTest, AppendingGrowsInPlaceUpToThePoolCapacity) {
    CClibString s(std::string(63, 'a').c_str());
    const char* pText = s.GetText();
    s.AppendChar('b');
    EXPECT_EQ(pText, s.GetText());  // 64 still fits the 64 block
    s.AppendChar('c');
    EXPECT_EQ(128, Capacity(s));  // 65 moves to the next pool
    EXPECT_EQ(std::string(63, 'a') + "bc", Text(s));

    CClibString big(std::string(512, 'x').c_str());
    big.AppendChar('y');
    EXPECT_EQ(513, Capacity(big));  // exact beyond 512: no reserve
    big.AppendCStr("zz");
    EXPECT_EQ(515, Capacity(big));
    EXPECT_EQ(std::string(512, 'x') + "yzz", Text(big));
}

TEST(ClibStringTest, CopiesShareUntilOneIsWritten) {
    CClibString a("hello");
    CClibString b(a);
    EXPECT_EQ(a.GetText(), b.GetText());
    EXPECT_EQ(2, Refs(a));

    b.AppendChar('!');
    EXPECT_STREQ("hello", a.GetText());
    EXPECT_STREQ("hello!", b.GetText());
    EXPECT_EQ(1, Refs(a));
    EXPECT_EQ(1, Refs(b));

    // Every writing operation un-shares first.
    struct Op {
        const char* pszName;
        void (*pfn)(CClibString&);
        const char* pszResult;
    };
    const Op ops[] = {
        {"Assign", [](CClibString& s) { s.Assign("xy"); }, "xy"},
        {"AppendCStr", [](CClibString& s) { s.AppendCStr("xy"); }, " abc xy"},
        {"Format", [](CClibString& s) { s.Format("%d", 42); }, "42"},
        {"TrimLeft", [](CClibString& s) { s.TrimLeft(); }, "abc "},
        {"TrimRight", [](CClibString& s) { s.TrimRight(); }, " abc"},
        {"TrimRightSet", [](CClibString& s) { s.TrimRightSet(" c"); }, " ab"},
        {"ReplaceChar", [](CClibString& s) { s.ReplaceChar('b', 'B'); }, " aBc "},
        {"Replace", [](CClibString& s) { s.Replace("bc", "X"); }, " aX "},
        {"ReleaseBuffer", [](CClibString& s) { s.ReleaseBuffer(2); }, " a"},
        {"GetBuffer", [](CClibString& s) { s.GetBuffer(10)[0] = '#'; }, "#abc "},
        {"Empty", [](CClibString& s) { s.Empty(); }, ""},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.pszName);
        CClibString original(" abc ");
        CClibString copy(original);
        op.pfn(copy);
        EXPECT_STREQ(" abc ", original.GetText());
        EXPECT_STREQ(op.pszResult, copy.GetText());
        EXPECT_EQ(1, Refs(original));
    }
}

TEST(ClibStringTest, AssignmentSharesOrCopiesInPlace) {
    CClibString a("first");
    CClibString b("second");
    b = a;
    EXPECT_EQ(a.GetText(), b.GetText());
    EXPECT_EQ(2, Refs(a));
    b.AssignString(a);  // the same buffer: nothing happens
    EXPECT_EQ(2, Refs(a));
    CClibString& self = b;
    b = self;
    EXPECT_EQ(2, Refs(a));

    // A C string goes into an unshared buffer that is large enough.
    CClibString c("0123456789");
    const char* pText = c.GetText();
    c.Assign("abc");
    EXPECT_EQ(pText, c.GetText());
    EXPECT_STREQ("abc", c.GetText());
    c.Assign("");
    EXPECT_EQ(pText, c.GetText());  // keeps its buffer with length 0
    EXPECT_EQ(0, c.GetLength());
    c.AssignString(CClibString());  // the empty string is copied, not shared
    EXPECT_EQ(pText, c.GetText());

    // Assigning a part of the string's own text.
    CClibString d("abcdef");
    d.Assign(d.GetText() + 2);
    EXPECT_STREQ("cdef", d.GetText());
    CClibString shared("abcdef");
    CClibString e(shared);
    e.Assign(e.GetText() + 3);
    EXPECT_STREQ("def", e.GetText());
    EXPECT_STREQ("abcdef", shared.GetText());
}

// A string on a buffer embedded in its owner writes there while the text
// fits, never shares it and never gives it to a pool: a pooled block handed
// out later must not be that buffer.
TEST(ClibStringTest, EmbeddedBufferIsUsedInPlaceAndNeverShared) {
    struct Owner {
        CClibStringData header;
        char text[12];
    };
    Owner owner;
    const char* lpBegin = reinterpret_cast<const char*>(&owner);
    const char* lpEnd = lpBegin + sizeof(owner);
    auto inOwner = [&](const CClibString& s) {
        return s.GetText() >= lpBegin && s.GetText() < lpEnd;
    };
    {
        CClibString s;
        s.UseEmbeddedBuffer(&owner.header, 11);
        EXPECT_TRUE(inOwner(s));
        EXPECT_EQ(Text(s), "");
        s = "eleven char";  // exactly the room
        EXPECT_TRUE(inOwner(s));
        EXPECT_EQ(Text(s), "eleven char");

        CClibString copy(s);  // a copy has its own buffer
        EXPECT_FALSE(inOwner(copy));
        EXPECT_EQ(Text(copy), "eleven char");
        CClibString assigned;
        assigned = s;
        EXPECT_FALSE(inOwner(assigned));
        CClibString shared("pooled");
        s = shared;  // copied into the room, the pooled buffer stays unshared
        EXPECT_TRUE(inOwner(s));
        EXPECT_EQ(Refs(shared), 1);
        {
            // Shared on request: the string leaves its room for the pooled
            // buffer, and a write through either copies first. A room is
            // never shared: it is copied.
            Owner other;
            CClibString sharer;
            sharer.UseEmbeddedBuffer(&other.header, 11);
            sharer.ShareString(shared);
            EXPECT_EQ(sharer.GetText(), shared.GetText());
            EXPECT_EQ(Refs(shared), 2);
            sharer.AppendChar('!');
            EXPECT_EQ(Text(sharer), "pooled!");
            EXPECT_EQ(Text(shared), "pooled");
            EXPECT_EQ(Refs(shared), 1);
            CClibString fromRoom;
            fromRoom.ShareString(s);
            EXPECT_FALSE(inOwner(fromRoom));
            EXPECT_EQ(Text(fromRoom), "pooled");
            // A range with a zero byte, written into a room it fits.
            CClibString ranged;
            ranged.UseEmbeddedBuffer(&other.header, 11);
            ranged.AssignRange("pooled\0x", 8);
            EXPECT_EQ(ranged.GetText(), other.header.data());
            EXPECT_EQ(std::string(ranged.GetText(), 8), std::string("pooled\0x", 8));
        }

        s.AppendCStr("+1234");  // 11 bytes: still fits
        EXPECT_TRUE(inOwner(s));
        EXPECT_EQ(Text(s), "pooled+1234");
        s.AppendChar('!');  // 12: moves to a pooled buffer
        EXPECT_FALSE(inOwner(s));
        EXPECT_EQ(Text(s), "pooled+1234!");
        EXPECT_EQ(Text(copy), "eleven char");
    }
    {
        CClibString s;
        s.UseEmbeddedBuffer(&owner.header, 11);
        s.Format("%d", 42);
        char* lpBuffer = s.GetBuffer(5);
        EXPECT_TRUE(inOwner(s));
        memcpy(lpBuffer, "abcde", 5);
        s.ReleaseBuffer(5);
        EXPECT_EQ(Text(s), "abcde");
        s.Empty();
        EXPECT_TRUE(inOwner(s));
    }
    // Neither string gave the embedded buffer to the pool.
    std::vector<CClibString> strings;
    for (int i = 0; i < 200; ++i) {
        strings.emplace_back("x");
        EXPECT_FALSE(inOwner(strings.back()));
    }
}

TEST(ClibStringTest, BytesKeepZerosButSearchesStopAtTheFirst) {
    CClibString s = CClibString::FromBytes("a\0b", 3);
    EXPECT_EQ(3, s.GetLength());
    EXPECT_EQ(-1, s.Find('b'));
    EXPECT_EQ(1, s.Find('\0'));
    EXPECT_EQ(-1, s.FindText("b"));
    s.AppendChar('\0');
    EXPECT_EQ(4, s.GetLength());
    CClibString t(s);  // a shared buffer keeps the bytes
    EXPECT_EQ(0, memcmp(t.GetText(), "a\0b\0", 5));
}

TEST(ClibStringTest, FindTable) {
    CClibString s("abcabc");
    EXPECT_EQ(0, s.Find('a'));
    EXPECT_EQ(6, s.Find('\0'));
    EXPECT_EQ(-1, s.Find('z'));
    EXPECT_EQ(-1, CClibString().Find('\0'));
    EXPECT_EQ(3, s.FindFrom('a', 1));
    EXPECT_EQ(5, s.FindFrom('c', 5));
    EXPECT_EQ(-1, s.FindFrom('a', 6));
    EXPECT_EQ(-1, s.FindFrom('a', -1));
    EXPECT_EQ(1, s.FindText("bca"));
    EXPECT_EQ(0, s.FindText(""));
    EXPECT_EQ(-1, s.FindText("cc"));
}

TEST(ClibStringTest, PartsTable) {
    CClibString s("abcdef");
    struct Case {
        int nFirst, nCount;
        const char* pszExpected;
    };
    const Case cases[] = {{-5, 2, "ab"}, {4, 10, "ef"}, {7, 1, ""},      {6, 3, ""},
                          {2, -1, ""},   {1, 3, "bcd"}, {0, 6, "abcdef"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFirst);
        EXPECT_STREQ(c.pszExpected, s.SubString(c.nFirst, c.nCount).GetText());
    }
    EXPECT_EQ(s.GetText(), s.SubString(0, 6).GetText());  // the whole: shared
    EXPECT_EQ(s.GetText(), s.SubString(0, 100).GetText());

    EXPECT_TRUE(s.RightPart(0).IsSharedEmpty());
    EXPECT_STREQ("def", s.RightPart(3).GetText());
    EXPECT_EQ(s.GetText(), s.RightPart(6).GetText());
    EXPECT_STREQ("ab", s.LeftPart(2).GetText());
    EXPECT_TRUE(s.LeftPart(-3).IsSharedEmpty());
    CClibString abc("abc");
    EXPECT_EQ(abc.GetText(), abc.LeftPart(10).GetText());
    // Parts cut bytes, not characters.
    EXPECT_EQ(1, CClibString("\xB0\xA1x").LeftPart(1).GetLength());
}

TEST(ClibStringTest, ConcatVariants) {
    CClibString a("ab");
    CClibString b("cd");
    EXPECT_STREQ("abcd", CClibString::Concat(a, b).GetText());
    EXPECT_STREQ("abxy", CClibString::ConcatCStr(a, "xy").GetText());
    EXPECT_STREQ("ab", CClibString::ConcatCStr(a, nullptr).GetText());
    EXPECT_STREQ("xycd", CClibString::CStrConcat("xy", b).GetText());
    EXPECT_TRUE(CClibString::Concat(CClibString(), CClibString()).IsSharedEmpty());
    CClibString z = CClibString::FromBytes("a\0", 2);
    EXPECT_EQ(4, CClibString::Concat(z, z).GetLength());
}

TEST(ClibStringTest, AppendingToItself) {
    CClibString s("abc");
    s.AppendString(s);
    EXPECT_STREQ("abcabc", s.GetText());
    s.AppendCStr(s.GetText() + 3);
    EXPECT_STREQ("abcabcabc", s.GetText());
    CClibString t(std::string(60, 'x').c_str());
    t.AppendString(t);  // moves to a larger pool while reading itself
    EXPECT_EQ(std::string(120, 'x'), Text(t));
    s.AppendCStr(nullptr);
    s.AppendString(CClibString());
    EXPECT_STREQ("abcabcabc", s.GetText());
}

TEST(ClibStringTest, FormatTable) {
    CClibString s;
    s.Format("%d-%s", 7, "x");
    EXPECT_STREQ("7-x", s.GetText());
    s.Format("%c", 0);
    EXPECT_EQ(0, s.GetLength());
    EXPECT_STREQ("5:y", CClibString::FromFormat(0, "%d:%s", 5, "y").GetText());

    // Longer than any stack buffer: the allocating formatter's path.
    std::string strLong(3000, 'L');
    s.Format("<%s>", strLong.c_str());
    EXPECT_EQ("<" + strLong + ">", Text(s));

    // A buffer larger than the text is kept for the larger of the lengths.
    CClibString t(std::string(300, 't').c_str());
    CClibString u(t);
    u.Format("%s", "short");
    EXPECT_STREQ("short", u.GetText());
    EXPECT_EQ(512, Capacity(u));
    EXPECT_EQ(300, t.GetLength());
}

TEST(ClibStringTest, TrimTable) {
    struct Case {
        const char* pszInput;
        const char* pszLeft;
        const char* pszRight;
    };
    const Case cases[] = {
        {"ab \t\r\n", "ab \t\r\n", "ab"},
        {"   ", "", ""},
        {"  ab ", "ab ", "  ab"},
        {"\v\fx", "x", "\v\fx"},
        {"\xB0 ", "\xB0 ", "\xB0 "},  // a double-byte character whose second byte is a blank
        {"x\xA0", "x\xA0", "x\xA0"},  // bytes of 0x80 and above are never white space
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszInput);
        CClibString l(c.pszInput);
        l.TrimLeft();
        EXPECT_STREQ(c.pszLeft, l.GetText());
        EXPECT_EQ(static_cast<int>(strlen(c.pszLeft)), l.GetLength());
        CClibString r(c.pszInput);
        r.TrimRight();
        EXPECT_STREQ(c.pszRight, r.GetText());
        EXPECT_EQ(static_cast<int>(strlen(c.pszRight)), r.GetLength());
    }
    CClibString s("value;,;");
    s.TrimRightSet(";,");
    EXPECT_STREQ("value", s.GetText());
    CClibString g("a\xB0;");  // the set is tested against first bytes only
    g.TrimRightSet(";");
    EXPECT_STREQ("a\xB0;", g.GetText());
}

TEST(ClibStringTest, ReplaceTable) {
    struct Case {
        const char* pszInput;
        const char* pszOld;
        const char* pszNew;
        int nCount;
        const char* pszResult;
    };
    const Case cases[] = {
        {"aaaa", "aa", "b", 2, "bb"},    {"axbx", "x", "yz", 2, "ayzbyz"},
        {"aaa", "a", "aa", 3, "aaaaaa"}, {"abc", "z", "y", 0, "abc"},
        {"abc", "", "y", 0, "abc"},      {"abc", nullptr, "y", 0, "abc"},
        {"abcb", "b", nullptr, 2, "ac"}, {"", "a", "b", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszInput);
        CClibString s(c.pszInput);
        EXPECT_EQ(c.nCount, s.Replace(c.pszOld, c.pszNew));
        EXPECT_STREQ(c.pszResult, s.GetText());
        EXPECT_EQ(static_cast<int>(strlen(c.pszResult)), s.GetLength());
    }

    // Growth past the pool capacity moves the text to a larger buffer.
    CClibString big(std::string(60, 'a').c_str());
    EXPECT_EQ(60, big.Replace("a", "bb"));
    EXPECT_EQ(std::string(120, 'b'), Text(big));

    // Each zero-separated piece of the stored text is searched.
    CClibString z = CClibString::FromBytes("xa\0ax", 5);
    EXPECT_EQ(2, z.Replace("x", "yy"));
    EXPECT_EQ(std::string("yya\0ayy", 7), Text(z));
    CClibString w = CClibString::FromBytes("xxa\0xxb", 7);
    EXPECT_EQ(2, w.Replace("xx", ""));
    EXPECT_EQ(std::string("a\0b", 3), Text(w));

    // The old text may be part of the string itself.
    CClibString self("abab");
    EXPECT_EQ(2, self.Replace(self.GetText() + 2, "c"));
    EXPECT_STREQ("cc", self.GetText());
}

TEST(ClibStringTest, ReplaceCharSkipsTrailBytes) {
    CClibString shared("banana");
    CClibString copy(shared);
    EXPECT_EQ(0, copy.ReplaceChar('a', 'a'));
    EXPECT_EQ(shared.GetText(), copy.GetText());  // not un-shared

    EXPECT_EQ(3, copy.ReplaceChar('a', 'o'));
    EXPECT_STREQ("bonono", copy.GetText());
    EXPECT_STREQ("banana", shared.GetText());

    CClibString gbk(
        "\xB0"
        "a"
        "a");  // 0xB0 takes the first 'a' as its trail byte
    EXPECT_EQ(1, gbk.ReplaceChar('a', 'b'));
    EXPECT_STREQ(
        "\xB0"
        "a"
        "b",
        gbk.GetText());
    EXPECT_EQ(0, CClibString().ReplaceChar('a', 'b'));
}

TEST(ClibStringTest, HashKeyReadsSignedBytes) {
    EXPECT_EQ(3299u, CClibString("ab").HashKey(0));
    EXPECT_EQ(3299u >> 4, CClibString("ab").HashKey(4));
    EXPECT_EQ(static_cast<UINT>(-80), CClibString("\xB0").HashKey(0));
    EXPECT_EQ(static_cast<UINT>(-80) * 33u + 'a', CClibString("\xB0"
                                                              "a")
                                                      .HashKey(0));
    EXPECT_EQ(0u, CClibString().HashKey(0));
    // Wraps at 32 bits like the reference loop.
    std::string strLong(100, 'z');
    UINT h = 0;
    for (char c : strLong) h = h * 33u + static_cast<UINT>(static_cast<signed char>(c));
    EXPECT_EQ(h, CClibString(strLong.c_str()).HashKey(0));
    EXPECT_EQ(h >> 31, CClibString(strLong.c_str()).HashKey(31));
    EXPECT_EQ(ClibHashString(strLong.c_str(), 3), CClibString(strLong.c_str()).HashKey(3));
}

TEST(ClibStringTest, KeysCompareByteWise) {
    EXPECT_TRUE(StrKeyEquals("Key", "Key"));
    EXPECT_FALSE(StrKeyEquals2("Key", "key"));
    EXPECT_TRUE(StrKeyEquals2(nullptr, ""));
    EXPECT_FALSE(StrKeyEquals(nullptr, "a"));
}

TEST(ClibStringTest, DirectWriting) {
    CClibString s("abc");
    CClibString copy(s);
    char* p = s.GetBuffer(100);
    EXPECT_STREQ("abc", p);  // the text is carried over
    EXPECT_EQ(128, Capacity(s));
    strcpy(p, "written");
    s.ReleaseBuffer();
    EXPECT_STREQ("written", s.GetText());
    EXPECT_EQ(7, s.GetLength());
    EXPECT_STREQ("abc", copy.GetText());

    char* q = s.GetBuffer(3);  // large enough: the same buffer
    EXPECT_EQ(p, q);
    s.ReleaseBuffer(2);
    EXPECT_STREQ("wr", s.GetText());

    // A length past the capacity is held to it.
    CClibString t("x");
    t.GetBuffer(1);
    t.ReleaseBuffer(1000);
    EXPECT_EQ(64, t.GetLength());

    CClibString e;
    e.GetBuffer(0);
    e.ReleaseBuffer();
    EXPECT_TRUE(e.IsSharedEmpty());
}

TEST(ClibStringTest, EmptyAndRelease) {
    CClibString s("text");
    CClibString copy(s);
    s.Empty();
    EXPECT_TRUE(s.IsSharedEmpty());
    EXPECT_EQ(1, Refs(copy));
    copy.Release();
    EXPECT_TRUE(copy.IsSharedEmpty());

    CClibString slots[3];
    DestructStringElements(slots, 3);
    ConstructStringElements(slots, 3);
    slots[1] = "x";
    EXPECT_STREQ("x", slots[1].GetText());
}

TEST(ClibStringTest, Utf8Conversions) {
    const char* pszUtf8 =
        "\xE4\xB8\xAD"
        "a\xE6\x96\x87";  // U+4E2D, 'a', U+6587
    const char* pszGbk =
        "\xD6\xD0"
        "a\xCE\xC4";
    CClibString s("previous");
    s.AssignUtf8(pszUtf8, static_cast<int>(strlen(pszUtf8)), 936);
    EXPECT_STREQ(pszGbk, s.GetText());
    EXPECT_EQ(5, s.GetLength());

    CClibString u = CClibString::EncodeUtf8(s, 936);
    EXPECT_STREQ(pszUtf8, u.GetText());
    EXPECT_EQ(7, u.GetLength());
    EXPECT_EQ(64, Capacity(u));  // 3 x 5 + 1 bytes of room

    CClibString empty = CClibString::EncodeUtf8(CClibString(), 936);
    EXPECT_EQ(0, empty.GetLength());
    EXPECT_EQ(64, Capacity(empty));  // an empty text in a pool buffer

    s.AssignUtf8(nullptr, 3, 936);
    EXPECT_TRUE(s.IsSharedEmpty());
    s.AssignUtf8("abc", 0, 936);
    EXPECT_TRUE(s.IsSharedEmpty());
    s.AssignUtf8("abc", 3, 65001);  // UTF-8 to UTF-8
    EXPECT_STREQ("abc", s.GetText());
}

TEST(ClibStringTest, UrlDecodeInPlaceTable) {
    struct Case {
        const char* pszInput;
        const char* pszOutput;
    };
    const Case cases[] = {
        {"a%2Fb%2fc%", "a/b/c%"}, {"%zz", "%zz"}, {"%4G", "%4G"}, {"a+b", "a+b"},
        {"%41%4", "A%4"},         {"%%41", "%A"}, {"", ""},       {"%e4%b8%ad", "\xE4\xB8\xAD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszInput);
        std::string strBuffer(c.pszInput);
        UrlDecodeInPlace(strBuffer.data());
        EXPECT_STREQ(c.pszOutput, strBuffer.c_str());
    }
    UrlDecodeInPlace(nullptr);
}

// Random edits on a handful of strings that copy each other, mirrored on
// std::string: every slot must hold its own text after every step, whatever
// buffers the slots shared.
TEST(ClibStringTest, RandomEditsMatchStdString) {
    std::mt19937 rng(12345);
    const int kSlots = 6;
    std::vector<CClibString> strings(kSlots);
    std::vector<std::string> models(kSlots);
    auto randomText = [&](int nMax) {
        std::string s(rng() % (nMax + 1), ' ');
        for (char& c : s) c = "ab \tXy"[rng() % 6];
        return s;
    };
    for (int step = 0; step < 20000; ++step) {
        int i = rng() % kSlots;
        int j = rng() % kSlots;
        CClibString& s = strings[i];
        std::string& m = models[i];
        switch (rng() % 10) {
            case 0: {
                std::string t = randomText(rng() % 4 == 0 ? 700 : 40);
                s.Assign(t.c_str());
                m = t;
                break;
            }
            case 1:
                s = strings[j];
                models[i] = models[j];
                break;
            case 2: {
                std::string t = randomText(rng() % 8 == 0 ? 300 : 10);
                s.AppendCStr(t.c_str());
                m += t;
                break;
            }
            case 3:
                s.AppendString(strings[j]);
                m += models[j];
                break;
            case 4: {
                int a = static_cast<int>(rng() % (m.size() + 2));
                int n = static_cast<int>(rng() % (m.size() + 2));
                CClibString sub = s.SubString(a, n);
                m = a >= static_cast<int>(m.size()) ? std::string() : m.substr(a, n);
                s = sub;
                break;
            }
            case 5: {
                int nExpected = 0;
                std::string out;
                for (size_t k = 0; k < m.size();) {
                    if (m.compare(k, 2, "ab") == 0) {
                        out += "Q";
                        k += 2;
                        ++nExpected;
                    } else {
                        out += m[k++];
                    }
                }
                EXPECT_EQ(nExpected, s.Replace("ab", "Q"));
                m = out;
                break;
            }
            case 6: {
                s.TrimRight();
                size_t n = m.find_last_not_of(" \t");
                m = n == std::string::npos ? std::string() : m.substr(0, n + 1);
                break;
            }
            case 7: {
                s.TrimLeft();
                size_t n = m.find_first_not_of(" \t");
                m = n == std::string::npos ? std::string() : m.substr(n);
                break;
            }
            case 8:
                s.Format("%s|%d", models[j].c_str(), step);
                m = models[j] + "|" + std::to_string(step);
                break;
            case 9: {
                CClibString copy(s);
                s.Empty();
                m.clear();
                strings[j] = copy;
                models[j] = Text(copy);
                break;
            }
        }
        for (int k = 0; k < kSlots; ++k) {
            ASSERT_EQ(models[k], Text(strings[k])) << "slot " << k << " step " << step;
            ASSERT_EQ(0, strings[k].GetText()[strings[k].GetLength()]);
            ASSERT_LE(strings[k].GetLength(), Capacity(strings[k]));
        }
    }
}

}  // namespace
