// The layout items' run parameters: the first entry of the key that splits
// into exactly two pieces, whatever stands around it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "run_param.h"

namespace core {
namespace {

TEST(RunParamTest, FirstWholeEntryOfTheKey) {
    const struct {
        const char* key;
        std::string param;
        std::optional<std::string> value;
    } cases[] = {
        {"a", "a:1;b:2", "1"},
        {"b", "a:1;b:2", "2"},
        {"a", "a:1:2;a:3", "3"},            // three pieces: skipped
        {"a", "a:1;a:2", "1"},              // the first wins
        {"a", "a:", ""},                    // an empty value is a value
        {"", ":x", "x"},                    // so is an empty key
        {"a", "a", std::nullopt},           // no colon
        {"a", ";;a:1;", "1"},               // empty entries around it
        {"a", "b:1;", std::nullopt},        // a trailing separator
        {"a", "ab:1;a b:2", std::nullopt},  // the key whole, as written
        {"ColNum", "ColNum:4", "4"},
        {"键", "键:值;x:y", "值"},
        {"c", "a:1", std::nullopt},
        {"a", "", std::nullopt},
        {"a", std::string("a:1\0;a:2", 9), std::string("1\0", 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRunParamValue(c.key, c.param), c.value) << c.key << " in " << c.param;
}

// Numbers are the value's leading integer, held in range; no entry, none.
TEST(RunParamTest, IntegersOfValues) {
    const struct {
        std::string param;
        std::optional<int64_t> value;
    } cases[] = {
        {"n:4", 4},
        {"n: -3x", -3},
        {"n:+7;n:8", 7},
        {"n:abc", 0},
        {"n:", 0},
        {"n:99999999999999999999999", INT64_MAX},
        {"n:-99999999999999999999999", INT64_MIN},
        {"n:1:2", std::nullopt},
        {"m:1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GetRunParamInteger("n", c.param), c.value) << c.param;
}

}  // namespace
}  // namespace core
