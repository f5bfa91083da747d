// Values: numbers read from texts and texts from numbers as callers expect,
// missing keys read as 0 or empty, and dictionaries that keep the order
// their keys were first set in, small or large, copied or moved.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "saturated.h"
#include "value.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

TEST(Value, NumberConversionsTable) {
    struct Case {
        const char* name;
        Value value;
        int64_t integer;
        int32_t int32;
        double real;
        bool boolean;
    };
    const Case cases[] = {
        {"text with trailing letters", "42abc", 42, 42, 42, true},
        {"blanks and sign", "  -17", -17, -17, -17, true},
        {"plus sign", "+5", 5, 5, 5, true},
        {"letters", "abc", 0, 0, 0, false},
        {"empty text", "", 0, 0, 0, false},
        {"text past 64 bits", "99999999999999999999", INT64_MAX, INT32_MAX, 1e20, true},
        {"text below 32 bits", "-99999999999", -99999999999LL, INT32_MIN, -99999999999.0, true},
        {"decimal text", "3.9", 3, 3, 3.9, true},
        {"exponent text", "1e3", 1, 1, 1000, true},
        {"leading zeros", "  007", 7, 7, 7, true},
        {"yes", "yes", 0, 0, 0, true},
        {"True", "True", 0, 0, 0, true},
        {"zero", "0", 0, 0, 0, false},
        {"null", Value(), 0, 0, 0, false},
        {"integer past 32 bits", Value(5000000000LL), 5000000000LL, 705032704, 5e9, true},
        {"negative double", Value(-3.9), -3, -3, -3.9, true},
        {"huge double", Value(1e30), INT64_MAX, -1, 1e30, true},
        {"unsigned", Value(18446744073709551615ULL), -1, -1, 18446744073709551615.0, true},
        {"true", Value(true), 1, 1, 1, true},
        {"array", Value(Array{1, 2}), 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.IntegerValue(), c.integer) << c.name;
        EXPECT_EQ(c.value.IntValue(), c.int32) << c.name;
        EXPECT_DOUBLE_EQ(c.value.DoubleValue(), c.real) << c.name;
        EXPECT_EQ(c.value.BoolValue(), c.boolean) << c.name;
    }
    EXPECT_EQ(Value("18446744073709551615").UnsignedValue(), 18446744073709551615ULL);
    EXPECT_EQ(Value("99999999999999999999").UnsignedValue(), UINT64_MAX);
}

// Whole numbers of floating values from outside: truncated toward zero,
// held to the type's range at its exact ends, NaN 0.
TEST(Value, SaturatedWholeNumbersAtTheTypesEnds) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int32_t int32;
        int64_t int64;
        uint32_t uint32;
    };
    const Case cases[] = {
        {3.9, 3, 3, 3},
        {-3.9, -3, -3, 0},
        {-0.5, 0, 0, 0},
        {nan, 0, 0, 0},
        {inf, INT32_MAX, INT64_MAX, UINT32_MAX},
        {-inf, INT32_MIN, INT64_MIN, 0},
        {2147483647.9, INT32_MAX, 2147483647, 2147483647},
        {2147483648.0, INT32_MAX, 2147483648LL, 2147483648U},
        {-2147483648.9, INT32_MIN, -2147483648LL, 0},
        {4294967295.5, INT32_MAX, 4294967295LL, UINT32_MAX},
        {4294967296.0, INT32_MAX, 4294967296LL, UINT32_MAX},
        {9223372036854775808.0, INT32_MAX, INT64_MAX, UINT32_MAX},
        {-9223372036854775808.0, INT32_MIN, INT64_MIN, 0},
        {1e300, INT32_MAX, INT64_MAX, UINT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::SaturatedWhole<int32_t>(c.value), c.int32) << c.value;
        EXPECT_EQ(platform::SaturatedWhole<int64_t>(c.value), c.int64) << c.value;
        EXPECT_EQ(platform::SaturatedWhole<uint32_t>(c.value), c.uint32) << c.value;
    }
}

TEST(Value, TextsOfNumbers) {
    EXPECT_EQ(Value(17).StringValue(), "17");
    EXPECT_EQ(Value(-17LL).StringValue(), "-17");
    EXPECT_EQ(Value(18446744073709551615ULL).StringValue(), "18446744073709551615");
    EXPECT_EQ(Value(1.5).StringValue(), "1.5");
    EXPECT_EQ(Value(0.1).StringValue(), "0.1");
    EXPECT_EQ(Value(true).StringValue(), "1");
    EXPECT_EQ(Value("text").StringValue(), "text");
    EXPECT_EQ(Value(Dictionary{{"a", 1}}).StringValue(), "");
}

TEST(Value, MissingMembersAndElementsReadAsNothing) {
    const Value answer(
        Dictionary{{"ERR_CODE", "0"}, {"rows", Array{Dictionary{{"code", "600000"}}}}});
    EXPECT_EQ(answer["ERR_CODE"].IntegerValue(), 0);
    EXPECT_TRUE(answer["missing"].IsNull());
    EXPECT_EQ(answer["missing"]["deeper"][3].IntegerValue(), 0);
    EXPECT_EQ(answer["missing"].StringValue(), "");
    EXPECT_EQ(answer["rows"][0]["code"].StringValue(), "600000");
    EXPECT_TRUE(answer["rows"][1].IsNull()) << "past the end";
    EXPECT_TRUE(answer["rows"]["code"].IsNull()) << "an array has no members";
    EXPECT_EQ(answer["rows"].Count(), 1u);
}

TEST(Value, NumbersOfDifferentStorageCompareByWhatTheySay) {
    EXPECT_EQ(Value(1), Value(1ULL));
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_FALSE(Value(-1) == Value(18446744073709551615ULL));
    EXPECT_FALSE(Value(1) == Value("1"));
    EXPECT_FALSE(Value(true) == Value(1));
}

TEST(Dictionary, KeepsFirstSetOrderThroughReplaceAndRemove) {
    Dictionary dict;
    dict.Set("PageID", "3");
    dict.Set("BatchID", 17);
    dict.Set("ViewID", "2");
    dict.Set("BatchID", 18);  // replaced in place
    dict.Set("GetCache", "1");
    EXPECT_TRUE(dict.Remove("ViewID"));
    EXPECT_FALSE(dict.Remove("ViewID"));
    dict.Set("ViewID", "4");  // back at the end
    std::string order;
    for (const auto& [key, value] : dict) order += key + "=" + value.StringValue() + " ";
    EXPECT_EQ(order, "PageID=3 BatchID=18 GetCache=1 ViewID=4 ");
}

TEST(Dictionary, LargeDictionariesFindEveryKeyAfterGrowthCopyAndRemoval) {
    // Short keys sit inside their entries, so growth and copies move them:
    // lookups must keep working across both.
    Dictionary dict;
    for (int i = 0; i < 300; ++i) dict.Set(std::to_string(i), i);
    for (int i = 0; i < 300; i += 3) dict.Remove(std::to_string(i));
    Dictionary copy = dict;
    Dictionary moved = std::move(dict);
    for (const Dictionary* d : {&copy, &moved}) {
        EXPECT_EQ(d->Size(), 200u);
        for (int i = 0; i < 300; ++i) {
            const Value* found = d->Find(std::to_string(i));
            if (i % 3 == 0) {
                EXPECT_EQ(found, nullptr) << i;
            } else {
                ASSERT_NE(found, nullptr) << i;
                EXPECT_EQ(found->IntegerValue(), i);
            }
        }
        EXPECT_EQ(d->At(0).first, "1");
        EXPECT_EQ(d->At(199).first, "299");
    }
    copy.Set("1", "again");
    EXPECT_EQ(copy["1"].StringValue(), "again");
    EXPECT_EQ(moved["1"].IntegerValue(), 1) << "copies do not share";
}

TEST(Value, DescriptionForLogs) {
    const Value value(Dictionary{{"a", Array{1, 2.5, "x\"y"}},
                                 {"d", platform::Data{0x00, 0xAB}},
                                 {"n", Value()},
                                 {"b", false}});
    EXPECT_EQ(value.Description(), R"({"a":[1,2.5,"x\"y"],"d":<00ab>,"n":null,"b":false})");
}

}  // namespace
