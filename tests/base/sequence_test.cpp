#include "sequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(SequenceWrite, WriteKeepsOneByteFreeWhileStringsMayFill) {
    BYTE buf[10];
    CSequence w(buf, sizeof(buf), 0);
    EXPECT_TRUE(w.Write("123456789", 9));
    EXPECT_FALSE(w.IsOverflow());
    EXPECT_FALSE(w.Write("x", 1));
    EXPECT_TRUE(w.IsOverflow());
    EXPECT_EQ(w.GetPosition(), 9u);
    EXPECT_EQ(w.GetLength(), 9u);

    CSequence s(buf, sizeof(buf), 0);
    EXPECT_TRUE(s.WriteString("abcdefghi"));
    EXPECT_EQ(s.GetPosition(), 10u);
    EXPECT_EQ(std::memcmp(buf, "abcdefghi", 10), 0);
    EXPECT_FALSE(s.IsOverflow());
    // The overflow flag is sticky: a later write that fits does not clear it.
    CSequence t(buf, sizeof(buf), 0);
    EXPECT_FALSE(t.WriteString("abcdefghij"));
    EXPECT_TRUE(t.Write("a", 1));
    EXPECT_TRUE(t.IsOverflow());
}

TEST(SequenceWrite, BoundsTable) {
    struct Case {
        const char* what;
        DWORD capacity;
        DWORD n;
        bool fits;
    };
    const Case cases[] = {
        {"write all but one", 100, 99, true},
        {"write exactly capacity", 100, 100, false},
        {"write zero checks bound only", 100, 0, true},
        {"write huge count", 100, 0xFFFFFFFF, false},
        {"write count that would wrap", 100, 0xFFFFFFF0, false},
        {"zero capacity", 0, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> buf(c.capacity + 1);
        std::vector<BYTE> data(c.n <= 1000 ? c.n : 1);
        CSequence w(buf.data(), c.capacity, 0);
        EXPECT_EQ(static_cast<bool>(w.Write(data.data(), c.n)), c.fits) << c.what;
        EXPECT_EQ(static_cast<bool>(w.IsOverflow()), !c.fits) << c.what;
        CSequence k(buf.data(), c.capacity, 0);
        EXPECT_EQ(static_cast<bool>(k.Skip(c.n)), c.fits) << "skip: " << c.what;
    }
}

TEST(SequenceWrite, SkipAfterPositionRaisesLengthAndWrapsNot) {
    BYTE buf[16] = {};
    CSequence w(buf, sizeof(buf), 0);
    EXPECT_TRUE(w.Skip(5));
    EXPECT_EQ(w.GetLength(), 5u);
    EXPECT_FALSE(w.Skip(0xFFFFFFFF - 2));  // 5 + n wraps to a small number
    EXPECT_FALSE(w.Write(buf, 0xFFFFFFFC));
    EXPECT_EQ(w.GetPosition(), 5u);
}

TEST(SequenceWrite, NullStringIsOneNul) {
    BYTE buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    CSequence w(buf, sizeof(buf), 0);
    EXPECT_TRUE(w.WriteString(nullptr));
    EXPECT_EQ(w.GetPosition(), 1u);
    EXPECT_EQ(buf[0], 0);
}

TEST(SequenceBlock, BeginWriteEndGivesLittleEndianPrefix) {
    BYTE buf[32] = {};
    CSequence w(buf, sizeof(buf), 0);
    ASSERT_TRUE(w.Write("Z", 1));
    const DWORD off = w.BeginBlock();
    ASSERT_EQ(off, 1u);
    ASSERT_TRUE(w.Write("\x01\x02\x03", 3));
    ASSERT_TRUE(w.EndBlock(off));
    const BYTE want[] = {'Z', 3, 0, 1, 2, 3};
    EXPECT_EQ(std::memcmp(buf, want, sizeof(want)), 0);
    EXPECT_EQ(w.GetLength(), 6u);
}

TEST(SequenceBlock, EndBlockRefusesOversizeAndBadOffsets) {
    std::vector<BYTE> big(70000, 0x55);
    CSequence w(big.data(), static_cast<DWORD>(big.size()), 0);
    const DWORD off = w.BeginBlock();
    ASSERT_EQ(off, 0u);
    ASSERT_TRUE(w.Skip(65536));
    EXPECT_FALSE(w.EndBlock(off));
    EXPECT_EQ(big[0], 0);
    EXPECT_EQ(big[1], 0);
    EXPECT_FALSE(w.IsOverflow());

    // An offset past position - 2, including the all-ones result of a failed
    // BeginBlock, is refused rather than written through.
    BYTE small[2];
    CSequence s(small, sizeof(small), 0);
    EXPECT_EQ(s.BeginBlock(), 0xFFFFFFFFu);
    EXPECT_TRUE(s.IsOverflow());
    CSequence t(big.data(), 100, 0);
    ASSERT_TRUE(t.Skip(10));
    EXPECT_FALSE(t.EndBlock(0xFFFFFFFF));
    EXPECT_FALSE(t.EndBlock(9));
    EXPECT_TRUE(t.EndBlock(8));
}

TEST(SequenceBlock, WriteBlockMayFillExactly) {
    BYTE buf[5];
    CSequence w(buf, sizeof(buf), 0);
    EXPECT_TRUE(w.WriteBlock("abc", 3));
    EXPECT_EQ(w.GetPosition(), 5u);
    CSequence x(buf, sizeof(buf), 0);
    EXPECT_FALSE(x.WriteBlock("abcd", 4));
    EXPECT_TRUE(x.IsOverflow());
    CSequence y(buf, sizeof(buf), 0);
    EXPECT_FALSE(y.WriteBlock("abcd", 0xFFFFFFFF));
}

TEST(SequenceRead, ReadsBackWhatWasWritten) {
    BYTE buf[64];
    CSequence w(buf, sizeof(buf), 0);
    const DWORD value = 0x11223344;
    ASSERT_TRUE(w.Write(&value, sizeof(value)));
    ASSERT_TRUE(w.WriteString("hello"));
    ASSERT_TRUE(w.WriteBlock("xyz", 3));
    ASSERT_TRUE(w.WriteBlock(nullptr, 0));
    ASSERT_FALSE(w.IsOverflow());

    CSequence r(buf, w.GetLength(), w.GetLength());
    DWORD v = 0;
    ASSERT_TRUE(r.Read(&v, sizeof(v)));
    EXPECT_EQ(v, value);
    const char* s = nullptr;
    ASSERT_TRUE(r.ReadStringPtr(&s));
    EXPECT_STREQ(s, "hello");
    CSequence sub;
    ASSERT_TRUE(r.ReadBlock(sub));
    EXPECT_EQ(sub.GetLength(), 3u);
    EXPECT_EQ(sub.GetCapacity(), 3u);
    char three[3];
    EXPECT_TRUE(sub.Read(three, 3));
    EXPECT_EQ(std::memcmp(three, "xyz", 3), 0);
    EXPECT_FALSE(sub.Read(three, 1));
    const BYTE* p = reinterpret_cast<const BYTE*>(1);
    DWORD n = 99;
    ASSERT_TRUE(r.ReadBlockPtr(&p, &n));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(r.GetPosition(), r.GetLength());
    EXPECT_FALSE(r.Read(&v, 1));
}

TEST(SequenceRead, ReadStringCutsButSkipsWholeString) {
    BYTE data[] = "abcdef\0g";
    CSequence r(data, 9, 9);
    char out[4];
    ASSERT_TRUE(r.ReadString(out, sizeof(out)));
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(r.GetPosition(), 7u);
    EXPECT_FALSE(r.ReadString(out, 0));
    EXPECT_EQ(r.GetPosition(), 7u);
}

TEST(SequenceRead, UnterminatedStringFailsWithoutMoving) {
    BYTE data[] = {'a', 'b', 'c'};
    CSequence r(data, 3, 3);
    char out[8];
    EXPECT_FALSE(r.ReadString(out, sizeof(out)));
    const char* s = nullptr;
    EXPECT_FALSE(r.ReadStringPtr(&s));
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    EXPECT_EQ(r.GetPosition(), 0u);
}

TEST(SequenceRead, BlockPrefixBeyondDataFails) {
    struct Case {
        std::vector<BYTE> bytes;
        bool ok;
    };
    const Case cases[] = {
        {{}, false},                       // no prefix at all
        {{0x01}, false},                   // half a prefix
        {{0x02, 0x00, 0xAA}, false},       // one byte short
        {{0x02, 0x00, 0xAA, 0xBB}, true},  // exact
        {{0xFF, 0xFF, 0xAA}, false},       // prefix from the wire, far too long
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = c.bytes;
        CSequence r(bytes.data(), static_cast<DWORD>(bytes.size()),
                    static_cast<DWORD>(bytes.size()));
        CSequence sub;
        EXPECT_EQ(static_cast<bool>(r.ReadBlock(sub)), c.ok);
        CSequence r2(bytes.data(), static_cast<DWORD>(bytes.size()),
                     static_cast<DWORD>(bytes.size()));
        const BYTE* p;
        DWORD n;
        EXPECT_EQ(static_cast<bool>(r2.ReadBlockPtr(&p, &n)), c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.GetPosition(), 0u);
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(n, 0u);
        }
    }
}

}  // namespace
