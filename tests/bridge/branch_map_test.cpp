// The branch map from an invented broker list: the firm's branches, its
// account ranges and the lookup of a fund account's branch.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "branch_map.h"

namespace {

const std::string kFixture = std::string(CLIENT_TEST_DATA) + "/bridge/eTrade.xml";

std::unique_ptr<BranchMap> Load(int nQsID) {
    auto p = std::make_unique<BranchMap>();
    memset(p.get(), 0, sizeof(BranchMap));
    EXPECT_EQ(1, LoadBranchMap(kFixture.c_str(), *p, nQsID));
    return p;
}

TEST(BranchMap, LoadsTheFirmsBranchesAndRanges) {
    auto p = Load(33);
    ASSERT_EQ(2u, p->dwBranchCount);
    EXPECT_EQ(0, strncmp("101", p->szBranchID[0], 6));
    EXPECT_EQ(0, memcmp("102030", p->szBranchID[1], 6)) << "cut to six bytes";
    EXPECT_EQ(0,
              memcmp("South Office With A Name Longer Than Fifty Charact", p->szBranchName[1], 50));
    EXPECT_EQ(2u, p->dwHostType[0]);
    EXPECT_EQ(0u, p->dwHostType[1]);
    EXPECT_EQ('0', p->bNoPrefix[0]);
    EXPECT_STREQ("20", p->szPrefix[1]);
    EXPECT_EQ(10u, p->dwMustAccountLen);
    EXPECT_EQ(4u, p->dwHeadLen);
    ASSERT_EQ(5u, p->dwEntryCount);
    EXPECT_EQ(2u, p->ranges[0].dwCount);
    EXPECT_EQ(2500, p->ranges[0].nLow[1]);
    EXPECT_EQ(2599, p->ranges[0].nHigh[1]);
    EXPECT_EQ(1u, p->ranges[2].dwCount) << "the empty field ends the list";
    EXPECT_EQ(10u, p->ranges[3].dwCount) << "only ten ranges count";
    EXPECT_EQ(5009, p->ranges[3].nHigh[9]);
    EXPECT_EQ((WORD)(70000 & 0xFFFF), p->wEntryID[4]);
    EXPECT_EQ(3u, p->wEntryHostType[1]);
}

TEST(BranchMap, FindsTheBranchOfAnAccountByItsHead) {
    auto p = Load(33);
    struct Case {
        const char* lpszAccount;
        int nBranch;
    };
    const Case cases[] = {
        {"12345678", 101},  // head 1234
        {"1550", 101},      // overlapping ranges: the first entry wins
        {"3500", 102},     {"25990000", 101},
        {"2600", -1},      {"15", 103},   // shorter than the head: all of it
        {"35", -1},                       // after the empty field
        {"5009", 104},     {"5011", -1},  // the 12th range was not kept
        {"abc", -1},       {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nBranch, FindBranchIDByAccount(*p, c.lpszAccount)) << c.lpszAccount;

    // HEADLEN 0 compares the number 0.
    auto zero = Load(50);
    EXPECT_EQ(502, FindBranchIDByAccount(*zero, "77777777"));
}

TEST(BranchMap, OtherFirmsAndMissingFilesLeaveTheRecord) {
    auto p = Load(99);  // no such firm: loaded, nothing changed
    EXPECT_EQ(0u, p->dwBranchCount);
    EXPECT_EQ(0u, p->dwEntryCount);
    EXPECT_EQ(-1, FindBranchIDByAccount(*p, "1234"));
    auto other = Load(7);
    EXPECT_EQ(900, FindBranchIDByAccount(*other, "1234"));

    BranchMap map;
    memset(&map, 0, sizeof(map));
    EXPECT_EQ(0, LoadBranchMap("/nonexistent/eTrade.xml", map, 33));
    EXPECT_EQ(0, LoadBranchMap(nullptr, map, 33));
}

}  // namespace
