// The chart records' answer readers and the indicator definition's archive.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "chart_records.h"

using namespace charts;

namespace {

void PutI32(std::vector<uint8_t>& b, int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
}
void PutF32(std::vector<uint8_t>& b, float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    PutI32(b, v);
}
void PutBar(std::vector<uint8_t>& b, float low, float high, float fifth, float volume) {
    PutI32(b, 20261215);
    PutI32(b, 34200);
    for (float f : {10.0f, high, low, 10.5f, fifth, volume, 9.75f}) PutF32(b, f);
}

TEST(KLineAnswer, BarsByMarketCode) {
    std::vector<uint8_t> bytes;
    PutBar(bytes, 9.5f, 11, 12345.5f, 1234.9f);
    auto a = ReadKLineBars(bytes, 0);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].date, 20261215);
    EXPECT_EQ(a[0].time, 34200);
    EXPECT_EQ(a[0].closep, 10.5f);
    EXPECT_EQ(a[0].amount, 12345.5f);
    EXPECT_EQ(a[0].fVolInStock, 0);
    EXPECT_EQ(a[0].volumn, 1234);
    EXPECT_EQ(a[0].fSettle, 9.75f);
    auto f = ReadKLineBars(bytes, 3);
    EXPECT_EQ(f[0].amount, 0);
    EXPECT_EQ(f[0].fVolInStock, 12345.5f);
}

TEST(KLineAnswer, DroppedBarsAndPartialRecords) {
    std::vector<uint8_t> bytes;
    PutBar(bytes, 0.00005f, 11, 0, 1);                                 // low too small
    PutBar(bytes, 9, 0, 0, 1);                                         // high too small
    PutBar(bytes, std::numeric_limits<float>::quiet_NaN(), 11, 0, 1);  // not a number
    PutBar(bytes, 9, 11, 0, 1);                                        // kept
    bytes.resize(bytes.size() + 35);                                   // partial record
    EXPECT_EQ(ReadKLineBars(bytes, 1).size(), 1u);
    EXPECT_TRUE(ReadKLineBars({}, 1).empty());
}

TEST(KLineAnswer, FloatVolumesTruncateAndSaturate) {
    const struct {
        float in;
        int64_t out;
    } cases[] = {
        {1234.9f, 1234},
        {-0.5f, 0},
        {1e30f, std::numeric_limits<int64_t>::max()},
        {-1e30f, std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int64_t>::max()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {9.2233715e18f, 9223371487098961920LL},
    };
    for (const auto& c : cases) EXPECT_EQ(VolumeFromFloat(c.in), c.out) << c.in;
}

TEST(MinuteAnswer, OpenInterestOrLeadByMarketCode) {
    std::vector<uint8_t> bytes;
    bytes.push_back(uint8_t(1445 & 0xff));
    bytes.push_back(uint8_t(1445 >> 8));
    PutF32(bytes, 10.25f);
    PutF32(bytes, 10.1f);
    PutI32(bytes, 700);
    PutI32(bytes, 0x3f800000);  // the lead 1.0, or open interest 1065353216
    auto stock = ReadMinutePoints(bytes, 1);
    ASSERT_EQ(stock.size(), 1u);
    EXPECT_EQ(stock[0].minute, 1445);
    EXPECT_EQ(stock[0].minute / 60 - 24, 0);  // 00:05 of the next day
    EXPECT_EQ(stock[0].now, 10.25f);
    EXPECT_EQ(stock[0].average, 10.1f);
    EXPECT_EQ(stock[0].nowvol, 700);
    EXPECT_EQ(stock[0].lead, 1.0f);
    EXPECT_EQ(stock[0].volinstock, 0);
    auto future = ReadMinutePoints(bytes, 5);
    EXPECT_EQ(future[0].lead, 0);
    EXPECT_EQ(future[0].volinstock, 0x3f800000);
    auto fiveDay = ReadFiveDayPoints(bytes);
    EXPECT_EQ(fiveDay[0].lead, 0);
    EXPECT_EQ(fiveDay[0].volinstock, 0);
    bytes.pop_back();
    EXPECT_TRUE(ReadMinutePoints(bytes, 1).empty());
}

TEST(IndicatorDefinition, ArchiveRoundTripAndTruncation) {
    core::Zbxxmx d;
    d.zbName = "MACD";
    d.nzbType = 0;
    d.nParam1 = -1;
    d.nParam2 = 26;
    d.nMax4 = 300;
    d.nMin4 = 2;
    d.nDefault3 = 9;
    platform::Dictionary archive = EncodeZbxxmx(d);
    core::Zbxxmx back = DecodeZbxxmx(archive);
    EXPECT_EQ(back.zbName, "MACD");
    EXPECT_EQ(back.nParam1, -1);
    EXPECT_EQ(back.nParam2, 26);
    EXPECT_EQ(back.nMax4, 300);
    EXPECT_EQ(back.nDefault3, 9);
    archive.Set("ZbxxmxzbParam1", platform::Value(70000));
    archive.Remove("ZbxxmxzbMin4");
    back = DecodeZbxxmx(archive);
    EXPECT_EQ(back.nParam1, 4464);
    EXPECT_EQ(back.nMin4, 0);
    EXPECT_EQ(back.nMax4, 300);
    EXPECT_EQ(DecodeZbxxmx({}).zbName, "");
}

}  // namespace
