// The quote snapshot's copies and the guarded path steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "quote_snapshot.h"

using namespace charts;

namespace {

EZavSinHqInfo Filled() {
    EZavSinHqInfo s;
    s.setcode = 1;
    s.gpcode = "600001";
    s.gpname = "Sample Works";
    s.nowP = 10.5f;
    s.hqdate = 20261215;
    s.J_syl = 12.5f;
    s.xsflag = 3;
    s.zaf = 1.5f;
    s.J_hy = 4;
    s.buyP->push_back("10.490000");
    s.sellP->push_back("10.510000");
    s.buyV->push_back("100");
    s.sellV->push_back("200");
    return s;
}

TEST(QuoteSnapshot, NewSnapshotDefaults) {
    EZavSinHqInfo s;
    EXPECT_EQ(s.setcode, -1);
    EXPECT_EQ(s.xsflag, 2);
    EXPECT_EQ(s.dataPre, 0);
    EXPECT_EQ(s.nowP, 0);
    EXPECT_FALSE(s.gpcode.has_value());
    for (auto* list : {&s.buyP, &s.buyV, &s.sellP, &s.sellV}) {
        ASSERT_TRUE(*list);
        EXPECT_TRUE((*list)->empty());
    }
}

TEST(QuoteSnapshot, DeepCopyOwnsItsLists) {
    EZavSinHqInfo s = Filled();
    EZavSinHqInfo copy = s.deepCopy();
    EXPECT_EQ(copy.gpname, "Sample Works");
    EXPECT_EQ(copy.hqdate, 20261215);
    EXPECT_EQ(copy.J_hy, 4);
    EXPECT_EQ(*copy.buyP, std::vector<std::string>{"10.490000"});
    copy.buyP->clear();
    EXPECT_EQ(s.buyP->size(), 1u);
}

TEST(QuoteSnapshot, InitWithInfoTakesQuoteFieldsOnly) {
    EZavSinHqInfo s = Filled();
    EZavSinHqInfo info = EZavSinHqInfo::initWithInfo(s);
    EXPECT_EQ(info.hqdate, 0);
    EXPECT_EQ(info.J_syl, 0);
    EXPECT_EQ(info.J_hy, 0);
    EXPECT_EQ(info.xsflag, 3);
    EXPECT_EQ(info.nowP, 10.5f);
    EXPECT_EQ(info.zaf, 1.5f);
    EXPECT_EQ(*info.sellV, std::vector<std::string>{"200"});
    info.sellV->clear();
    EXPECT_EQ(s.sellV->size(), 1u);
}

TEST(QuoteSnapshot, DataCopyKeepsItsOwnListLengths) {
    EZavSinHqInfo s = Filled();
    EZavSinHqInfo fresh;
    fresh.dataCopy(s);
    EXPECT_EQ(fresh.nowP, 10.5f);
    EXPECT_EQ(fresh.J_syl, 12.5f);
    EXPECT_TRUE(fresh.buyP->empty());
    // Two levels here, one in the source: the second is left, none read past.
    EZavSinHqInfo two;
    two.buyP->assign({"1", "2"});
    two.dataCopy(s);
    EXPECT_EQ(*two.buyP, (std::vector<std::string>{"10.490000", "2"}));
}

TEST(QuoteSnapshot, DestroyingEmptiesTheListsItHandedOut) {
    std::shared_ptr<LevelList> taken;
    {
        EZavSinHqInfo s = Filled();
        taken = s.buyP;
        s.releaseAllString();
        EXPECT_TRUE(taken->empty());
        s.buyP->push_back("x");
    }
    EXPECT_TRUE(taken->empty());
}

struct RecordingPath {
    std::vector<std::pair<char, std::pair<double, double>>> steps;
    void MoveTo(double x, double y) { steps.push_back({'M', {x, y}}); }
    void LineTo(double x, double y) { steps.push_back({'L', {x, y}}); }
};

TEST(GuardedPath, RefusesNaNAndNegativeCoordinates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x, y;
        bool drawn;
    } cases[] = {
        {10, nan, false}, {-0.5, 3, false}, {3, -inf, false}, {nan, nan, false},
        {-0.0, 5, true},  {inf, 5, true},   {0, 0, true},     {1e300, 2, true},
    };
    for (const auto& c : cases) {
        RecordingPath path;
        EXPECT_EQ(SafeMoveToPoint(path, c.x, c.y), c.drawn) << c.x << "," << c.y;
        SafeAddLineToPoint(path, c.x, c.y);
        EXPECT_EQ(path.steps.size(), c.drawn ? 2u : 0u) << c.x << "," << c.y;
    }
    // A line skips an invalid point and joins the next valid one.
    RecordingPath line;
    SafeMoveToPoint(line, 1, 1);
    SafeAddLineToPoint(line, 2, nan);
    SafeAddLineToPoint(line, 3, 3);
    ASSERT_EQ(line.steps.size(), 2u);
    EXPECT_EQ(line.steps[1].second.first, 3);
}

}  // namespace
