// The self-selected list and the recently viewed list: loading on the first
// start, changes stored and announced once, limits, failed stores undone.
#include <gtest/gtest.h>

#include "lasted_review.h"
#include "log/system_log.h"
#include "market_tables.h"
#include "pack_fixture.h"
#include "files/atomic_file.h"
#include "plist/property_list.h"
#include "zxg_manager.h"

namespace {

using core::MakeSecurity;
using core::ZAVZXGMgr;
using platform::Value;

Value Security(const char* code, int setcode, int target, const char* name = "") {
    return Value(MakeSecurity(code, name, setcode, target));
}

class Recorder : public core::ZAVZXGChangeProtocol {
public:
    void zxgChange(const platform::Array& list) override {
        ++calls;
        last = list;
    }
    int calls = 0;
    platform::Array last;
};

class UserListsTest : public PackTest {
protected:
    std::string LocalList() const { return m_documents + "/zxg_local.plist"; }
    platform::Array Stored() const {
        auto v = platform::ReadPropertyListFile(LocalList());
        return v ? v->Elements() : platform::Array{};
    }
    // Stores fail from now on: a folder stands where the list is written.
    void BreakStore() const {
        std::filesystem::remove(LocalList());
        std::filesystem::create_directories(LocalList() + "/blocker");
    }
};

TEST_F(UserListsTest, FirstStartTakesTheSeedOrTheBuiltInList) {
    {
        ZAVZXGMgr seeded;
        ASSERT_EQ(seeded.GetAllZXG().size(), 5u);
        EXPECT_EQ(seeded.GetAllZXG()[3]["ZQNAME"].String(), "样本沪股01");
        EXPECT_EQ(Stored(), seeded.GetAllZXG());
    }
    std::filesystem::remove(LocalList());
    RemoveHome("user/zxg.plist");
    ZAVZXGMgr builtIn;
    ASSERT_EQ(builtIn.GetAllZXG().size(), 2u);
    EXPECT_EQ(builtIn.GetAllZXG()[0]["ZQCODE"].String(), "999999");
    EXPECT_EQ(builtIn.GetAllZXG()[0]["ZQNAME"].String(), "上证指数");
    EXPECT_EQ(builtIn.GetAllZXG()[1]["ZQSETCODE"].IntegerValue(), 0);
    EXPECT_EQ(Stored(), builtIn.GetAllZXG());

    std::filesystem::remove(LocalList());
    WriteHome("user/zxg.plist", "<plist><array/></plist>");
    ZAVZXGMgr empty;
    EXPECT_TRUE(empty.GetAllZXG().empty());
    EXPECT_FALSE(std::filesystem::exists(LocalList()));

    platform::WriteFileAtomically(LocalList(), "<plist><dict/></plist>");
    platform::LogCapture log;
    ZAVZXGMgr unreadable;
    EXPECT_TRUE(unreadable.GetAllZXG().empty());
    EXPECT_TRUE(log.Contains("zxg_local.plist"));
}

TEST_F(UserListsTest, ChangesAreStoredReadBackAndAnnouncedOnce) {
    auto recorder = std::make_shared<Recorder>();
    {
        ZAVZXGMgr zxg;
        zxg.SetNotify(recorder);
        EXPECT_TRUE(zxg.AddZXG(Security("600903", 1, 1, "样本股份03")));
        EXPECT_EQ(recorder->calls, 1);
        EXPECT_EQ(zxg.GetAllZXG()[0]["ZQCODE"].String(), "600903");
        EXPECT_FALSE(zxg.AddZXG(Security("600903", 1, 1, "another name")));
        EXPECT_TRUE(zxg.AddZXG(Security("600903", 0, 1)));
        // The same security by another quote route is the one listed.
        EXPECT_FALSE(zxg.AddZXG(Security("600903", 1, 0)));
        EXPECT_TRUE(zxg.IsInZXG(Security("600903", 1, 0)));
        EXPECT_EQ(recorder->calls, 2);
        EXPECT_TRUE(zxg.DelZXG(Security("999999", 1, 0, "x")));
        EXPECT_FALSE(zxg.DelZXG(Security("999999", 1, 0)));
        EXPECT_EQ(recorder->calls, 3);
        EXPECT_EQ(recorder->last, zxg.GetAllZXG());
        EXPECT_TRUE(zxg.IsInZXG(Security("600903", 0, 1)));
        EXPECT_FALSE(zxg.IsInZXG(Security("600903", 2, 1)));
        EXPECT_TRUE(zxg.IsInZXG2("399001", -1));
        EXPECT_TRUE(zxg.IsInZXG2("399001", 0));
        EXPECT_FALSE(zxg.IsInZXG2("399001", 1));
        EXPECT_FALSE(zxg.IsInZXG2("", -1));
        EXPECT_EQ(Stored(), zxg.GetAllZXG());
    }
    ZAVZXGMgr again;
    ASSERT_EQ(again.GetAllZXG().size(), 6u);
    EXPECT_EQ(again.GetAllZXG()[1]["ZQNAME"].String(), "样本股份03");
}

TEST_F(UserListsTest, LimitsAndReplacement) {
    ZAVZXGMgr zxg;
    auto recorder = std::make_shared<Recorder>();
    zxg.SetNotify(recorder);
    platform::Array full;
    for (int i = 0; i < 300; ++i)
        full.push_back(Security(std::to_string(100000 + i).c_str(), 1, 0));
    platform::Array tooMany = full;
    tooMany.push_back(Security("x", 1, 0));
    platform::Array before = zxg.GetAllZXG();
    EXPECT_FALSE(zxg.ReplaceZXG(tooMany));
    EXPECT_EQ(zxg.GetAllZXG(), before);
    EXPECT_EQ(recorder->calls, 0);
    EXPECT_TRUE(zxg.ReplaceZXG(full));
    EXPECT_EQ(recorder->calls, 1);
    EXPECT_FALSE(zxg.AddZXG(Security("999", 1, 0)));
    full.pop_back();
    full.push_back(full[0]);  // duplicates are taken as given
    EXPECT_TRUE(zxg.ReplaceZXG(full));
    EXPECT_TRUE(zxg.DelZXG(full[0]));
    EXPECT_EQ(zxg.GetAllZXG().size(), 299u);
    EXPECT_TRUE(zxg.IsInZXG(full[0]));  // only the first one went
    EXPECT_TRUE(zxg.AddZXG(Security("300th", 1, 0)));
    EXPECT_EQ(zxg.GetAllZXG().size(), 300u);
    EXPECT_FALSE(zxg.AddZXG(Security(std::string(120, '9').c_str(), 1, 0)));
}

// An entry whose "ZQCODE" is missing, not a text or empty (up to its first
// NUL) is refused: stored, it would name no security.
TEST_F(UserListsTest, EntriesWithoutACodeTextAreRefused) {
    ZAVZXGMgr zxg;
    auto recorder = std::make_shared<Recorder>();
    zxg.SetNotify(recorder);
    const platform::Array before = zxg.GetAllZXG();
    const platform::Array stored = Stored();
    auto without = [](const char* key) {
        platform::Dictionary d = MakeSecurity("600000", "name", 1, 0);
        d.Remove(key);
        return Value(std::move(d));
    };
    auto codeOf = [](Value code) {
        platform::Dictionary d = MakeSecurity("", "name", 1, 0);
        d.Set("ZQCODE", std::move(code));
        return Value(std::move(d));
    };
    const std::pair<const char*, Value> cases[] = {
        {"missing", without("ZQCODE")},
        {"number", codeOf(Value(600000))},
        {"data", codeOf(Value(platform::Data{'6', '0'}))},
        {"array", codeOf(Value(platform::Array{Value("600000")}))},
        {"empty", codeOf(Value(""))},
        {"NUL first", codeOf(Value(std::string("\0"
                                               "600000",
                                               7)))},
        {"not a dictionary", Value("600000")},
    };
    for (const auto& [name, entry] : cases) {
        SCOPED_TRACE(name);
        platform::LogCapture log;
        EXPECT_FALSE(zxg.AddZXG(entry));
        EXPECT_TRUE(log.Contains("without a code"));
    }
    EXPECT_EQ(zxg.GetAllZXG(), before);
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(recorder->calls, 0);
    EXPECT_TRUE(
        zxg.AddZXG(codeOf(Value(std::string("600000\0"
                                            "x",
                                            8)))));
    EXPECT_EQ(zxg.GetAllZXG()[0]["ZQCODE"].String(), "600000");
}

TEST_F(UserListsTest, AFailedStoreUndoesTheChange) {
    ZAVZXGMgr zxg;
    auto recorder = std::make_shared<Recorder>();
    zxg.SetNotify(recorder);
    platform::Array before = zxg.GetAllZXG();
    BreakStore();
    platform::LogCapture log;
    EXPECT_FALSE(zxg.AddZXG(Security("600904", 1, 1)));
    EXPECT_FALSE(zxg.DelZXG(before[0]));
    EXPECT_FALSE(zxg.ReplaceZXG({}));
    EXPECT_EQ(zxg.GetAllZXG(), before);
    EXPECT_EQ(recorder->calls, 0);
    EXPECT_TRUE(log.Contains("undone"));
}

TEST_F(UserListsTest, RecentlyViewedKeepsTwentyMostRecentFirst) {
    {
        core::ZAVLastedReviewImp review;
        EXPECT_TRUE(review.GetReviews().empty());
        for (int i = 0; i < 20; ++i) review.Review(Security(std::to_string(i).c_str(), 1, 0));
        EXPECT_EQ(review.GetReviews().size(), 20u);
        review.Review(Security("5", 1, 0, "again"));  // in the list, not last
        ASSERT_EQ(review.GetReviews().size(), 19u);
        EXPECT_EQ(review.GetReviews()[0]["ZQNAME"].String(), "again");
        review.Review(Security("new", 1, 0));
        review.Review(Security("newer", 1, 0));
        EXPECT_EQ(review.GetReviews().size(), 20u);
        EXPECT_EQ(review.GetReviews()[19]["ZQCODE"].String(), "2");
    }
    core::ZAVLastedReviewImp again;
    ASSERT_EQ(again.GetReviews().size(), 20u);
    EXPECT_EQ(again.GetReviews()[0]["ZQCODE"].String(), "newer");
}

}  // namespace
