// The answer extension container: its byte layout, growth of the directory,
// replacement in place, and refusal of damaged buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "polymer.h"

namespace {

DWORD Get32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

std::string Item(const CPolymer& c, BYTE tag) {
    const BYTE* p = c.GetItem(tag);
    if (p == nullptr) return "<none>";
    return std::string((const char*)p, c.GetItemSize(tag));
}

// A container built by hand: count, directory of the given capacity, data.
std::vector<BYTE> Build(const std::vector<std::pair<BYTE, std::string>>& items, DWORD capacity) {
    std::vector<BYTE> b(1 + 5 * capacity, 0);
    b[0] = (BYTE)items.size();
    for (size_t i = 0; i < items.size(); ++i) {
        b[1 + 5 * i] = items[i].first;
        DWORD n = (DWORD)items[i].second.size();
        for (int k = 0; k < 4; ++k) b[2 + 5 * i + k] = (BYTE)(n >> (8 * k));
    }
    for (const auto& it : items) b.insert(b.end(), it.second.begin(), it.second.end());
    return b;
}

TEST(PolymerTest, EmptyContainerIs21BytesAndAttachChecksTheUsedSize) {
    std::vector<BYTE> buf(21, 0xAA);
    CPolymer c;
    ASSERT_TRUE(c.Attach(buf.data(), 21, 0));
    EXPECT_EQ(c.GetSize(), 21u);
    EXPECT_EQ(buf, std::vector<BYTE>(21, 0));
    CPolymer again;
    EXPECT_TRUE(again.Attach(buf.data(), 21, 21));
    EXPECT_FALSE(again.Attach(buf.data(), 21, 20));
    EXPECT_FALSE(again.HasItem(0));  // an invalid container finds nothing
    EXPECT_EQ(again.GetItemSize(0), 0xFFFFFFFFu);
    EXPECT_FALSE(again.SetItem(1, "x", 1, nullptr));
    std::vector<BYTE> small(20);
    EXPECT_FALSE(c.Attach(small.data(), 20, 0));
}

TEST(PolymerTest, ItemsAppendReplaceAndTheDirectoryGrows) {
    std::vector<BYTE> buf(512);
    CPolymer c;
    ASSERT_TRUE(c.Attach(buf.data(), (DWORD)buf.size(), 0));
    for (BYTE t = 0; t < 4; ++t)
        ASSERT_TRUE(c.SetItem(t, std::string(t + 1, 'a' + t).data(), t + 1, nullptr));
    EXPECT_EQ(c.GetSize(), 21u + 1 + 2 + 3 + 4);
    POLYMERITEMVIEW view = {};
    ASSERT_TRUE(c.SetItem(9, "fifth", 5, &view));
    // Directory of 8 entries: 20 bytes more, plus the item.
    EXPECT_EQ(c.GetSize(), 21u + 10 + 20 + 5);
    EXPECT_EQ(view.lpData, buf.data() + 41 + 10);
    EXPECT_EQ(view.cbLength, 5u);
    EXPECT_EQ(view.cbRoom, buf.size() - c.GetSize() + 5);
    EXPECT_EQ(*view.pdwUsedSize, c.GetSize());
    for (BYTE t = 0; t < 4; ++t) EXPECT_EQ(Item(c, t), std::string(t + 1, 'a' + t));
    EXPECT_EQ(Item(c, 9), "fifth");

    // Shorter: the items behind move down; zero length keeps the entry.
    ASSERT_TRUE(c.SetItem(1, "Z", 1, nullptr));
    EXPECT_EQ(Item(c, 2), "ccc");
    EXPECT_EQ(Item(c, 9), "fifth");
    ASSERT_TRUE(c.SetItem(2, nullptr, 0, nullptr));
    EXPECT_TRUE(c.HasItem(2));
    EXPECT_EQ(c.GetItemSize(2), 0u);
    EXPECT_EQ(Item(c, 3), "dddd");
    // Longer again.
    ASSERT_TRUE(c.SetItem(1, "longer", 6, nullptr));
    EXPECT_EQ(Item(c, 1), "longer");
    EXPECT_EQ(Item(c, 9), "fifth");

    // What it wrote attaches again, byte for byte.
    CPolymer re;
    ASSERT_TRUE(re.Attach(buf.data(), (DWORD)buf.size(), c.GetSize()));
    EXPECT_EQ(Item(re, 1), "longer");
    EXPECT_EQ(buf[0], 5);
    EXPECT_EQ(Get32(&buf[2 + 5]), 6u);
}

TEST(PolymerTest, CapacityAndItemCountLimits) {
    std::vector<BYTE> buf(2048);
    CPolymer c;
    ASSERT_TRUE(c.Attach(buf.data(), (DWORD)buf.size(), 0));
    for (int t = 0; t < 255; ++t) ASSERT_TRUE(c.SetItem((BYTE)t, nullptr, 0, nullptr)) << t;
    EXPECT_EQ(c.GetSize(), 1u + 5 * 256);           // items 253-255 use 256 entries
    EXPECT_FALSE(c.SetItem(255, "x", 1, nullptr));  // a 256th item
    EXPECT_TRUE(c.SetItem(254, "x", 1, nullptr));   // replacing still works

    std::vector<BYTE> tight(30);
    CPolymer t;
    ASSERT_TRUE(t.Attach(tight.data(), 30, 0));
    EXPECT_FALSE(t.SetItem(1, "0123456789", 10, nullptr));  // 31 > 30
    ASSERT_TRUE(t.SetItem(1, "012345678", 9, nullptr));
    EXPECT_FALSE(t.SetItem(1, "0123456789", 10, nullptr));
    EXPECT_EQ(Item(t, 1), "012345678");
}

TEST(PolymerTest, StringsAreStoredWithTheirNul) {
    std::vector<BYTE> buf(128);
    CPolymer c;
    ASSERT_TRUE(c.Attach(buf.data(), 128, 0));
    ASSERT_TRUE(c.SetItemString(1, 0, "abc", -1));
    EXPECT_EQ(Item(c, 1), std::string("abc\0", 4));
    ASSERT_TRUE(c.SetItemString(2, 3, "abcdef", -1));
    EXPECT_EQ(Item(c, 2), std::string("ab\0", 3));
    ASSERT_TRUE(c.SetItemString(3, 0, "xyz-not-read", 3));
    EXPECT_EQ(Item(c, 3), std::string("xyz\0", 4));
}

TEST(PolymerTest, DamagedBuffersDoNotAttach) {
    const std::vector<BYTE> good = Build({{1, "ab"}, {2, "cde"}}, 4);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        DWORD used;
    };
    std::vector<Case> cases;
    std::vector<BYTE> longer = good;
    longer[2] = 3;  // item 1 claims one byte more than is there
    cases.push_back({"length past the end", longer, (DWORD)longer.size()});
    std::vector<BYTE> shorter = good;
    shorter[2] = 1;
    cases.push_back({"lengths short of the size", shorter, (DWORD)shorter.size()});
    std::vector<BYTE> huge = good;
    huge[5] = 0xFF;  // a length near 4 GiB must not wrap the running total
    cases.push_back({"huge length", huge, (DWORD)huge.size()});
    std::vector<BYTE> count = good;
    count[0] = 9;  // a directory of 12 entries does not fit
    cases.push_back({"count past the directory", count, (DWORD)count.size()});
    cases.push_back({"used size past capacity", good, (DWORD)good.size() + 1});
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> b = c.bytes;
        CPolymer p;
        EXPECT_FALSE(p.Attach(b.data(), (DWORD)b.size(), c.used));
        EXPECT_EQ(p.GetItem(1), nullptr);
    }
    std::vector<BYTE> b = good;
    CPolymer p;
    ASSERT_TRUE(p.Attach(b.data(), (DWORD)b.size(), (DWORD)b.size()));
    EXPECT_EQ(Item(p, 2), "cde");
    // Every cut of a valid container is refused.
    for (size_t n = 1; n < good.size(); ++n) {
        std::vector<BYTE> cut(good.begin(), good.begin() + n);
        CPolymer q;
        EXPECT_FALSE(q.Attach(cut.data(), (DWORD)cut.size(), (DWORD)cut.size())) << n;
    }
}

TEST(PolymerTest, RepeatedTagsFromElsewhereFindTheFirst) {
    std::vector<BYTE> b = Build({{7, "first"}, {7, "second"}}, 4);
    CPolymer p;
    ASSERT_TRUE(p.Attach(b.data(), (DWORD)b.size(), (DWORD)b.size()));
    EXPECT_EQ(Item(p, 7), "first");
}

}  // namespace
