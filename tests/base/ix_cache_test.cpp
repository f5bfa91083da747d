// The cookie and cache store and the IX reporting hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/iximplv2.h"

namespace {

std::string Get(const CWtCache& cache, WORD id, DWORD capacity = 64) {
    char out[64] = "untouched";
    WORD length = 0xFFFF;
    if (!cache.GetItem(id, capacity, out, &length)) return "<none:" + std::string(out) + ">";
    return std::string(out, length);
}

std::vector<WORD> Ids(const CWtCache& cache) {
    std::vector<WORD> ids;
    void* pos = cache.GetFirstItem();
    while (pos != nullptr) ids.push_back(cache.GetNextItem(pos));
    return ids;
}

TEST(IXCacheTest, ReplacesInPlaceAndKeepsFirstOrder) {
    CWtCache cache;
    EXPECT_EQ(cache.GetFirstItem(), nullptr);
    EXPECT_TRUE(cache.SetItem(7, "one", 3));
    EXPECT_TRUE(cache.SetItem(3, "x", 1));
    EXPECT_TRUE(cache.SetItem(7, "second", 6));
    EXPECT_EQ(Ids(cache), (std::vector<WORD>{7, 3}));
    EXPECT_EQ(Get(cache, 7), "second");
    EXPECT_EQ(Get(cache, 3), "x");
    EXPECT_EQ(Get(cache, 9), "<none:untouched>");
}

TEST(IXCacheTest, CapacityAndEmptyValues) {
    CWtCache cache;
    cache.SetItem(1, "abcd", 4);
    EXPECT_EQ(Get(cache, 1, 4), "abcd");
    EXPECT_EQ(Get(cache, 1, 3), "<none:untouched>");
    cache.SetItem(2, nullptr, 0);
    EXPECT_EQ(Get(cache, 2, 0), "");
}

TEST(IXCacheTest, GrowsPastItsStepAndIteratesOnce) {
    CWtCache cache;
    for (WORD id = 1; id <= 120; ++id) ASSERT_TRUE(cache.SetItem(id, &id, sizeof(id)));
    std::vector<WORD> ids = Ids(cache);
    ASSERT_EQ(ids.size(), 120u);
    for (WORD i = 0; i < 120; ++i) EXPECT_EQ(ids[i], i + 1);
    for (WORD id = 1; id <= 120; ++id) {
        WORD v = 0, n = 0;
        ASSERT_TRUE(cache.GetItem(id, sizeof(v), &v, &n));
        EXPECT_EQ(v, id);
    }
}

TEST(IXCacheTest, SingleItemAndForeignPositions) {
    CWtCache cache;
    cache.SetItem(42, "v", 1);
    void* pos = cache.GetFirstItem();
    EXPECT_EQ(cache.GetNextItem(pos), 42);
    EXPECT_EQ(pos, nullptr);
    int other = 0;
    void* foreign = &other;
    EXPECT_EQ(cache.GetNextItem(foreign), 0);
    EXPECT_EQ(foreign, nullptr);
}

TEST(IXTraceTest, TraceKeepsNothingAndReturnsZero) {
    EXPECT_EQ(TcTraceHook(), 0);
    EXPECT_EQ(IXTrace("CIXCommon::Test:%s", "message"), 0);
}

TEST(IXTraceTest, VerifyReportIsCutToItsBuffer) {
    std::string longText(3000, 'e');
    testing::internal::CaptureStderr();
    TcVerifyFailed("IXStdImplV2.cpp", 5400, longText.c_str());
    std::string out = testing::internal::GetCapturedStderr();
    if (getppid() == 1) GTEST_SKIP() << "no output when the parent is init";
    ASSERT_NE(out.find("VERIFY: \tFILE:IXStdImplV2.cpp LINE:5400 EXCEPTION: eee"),
              std::string::npos);
    size_t start = out.find("FILE:");
    size_t end = out.find('\n', start);
    EXPECT_EQ(end - start, 1023u);
}

}  // namespace

namespace {

TEST(IXTraceTest, PeerRecordStartsZeroed) {
    LPBYTE record = TcPeerCacheRecord();
    for (int i = 0; i < TC_PEER_CACHE_SIZE; ++i) EXPECT_EQ(record[i], 0) << i;
    record[3] = 9;
    TcPeerCacheInit();
    EXPECT_EQ(record[3], 0);
}

}  // namespace
