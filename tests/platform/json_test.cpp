// JSON reading and writing by tables, with round trips checked against
// nlohmann-json as an independent reader and writer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cmath>
#include <random>
#include <string>

#include "value_json.h"
#include "text_encoding.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// nlohmann's tree as a value (objects keep their text order: ordered_json).
Value FromReference(const nlohmann::ordered_json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::object: {
            Dictionary dict;
            for (auto it = json.begin(); it != json.end(); ++it)
                dict.Set(it.key(), FromReference(it.value()));
            return dict;
        }
        case nlohmann::json::value_t::array: {
            Array array;
            for (const auto& element : json) array.push_back(FromReference(element));
            return array;
        }
        case nlohmann::json::value_t::string:
            return json.get<std::string>();
        case nlohmann::json::value_t::boolean:
            return json.get<bool>();
        case nlohmann::json::value_t::number_integer:
            return json.get<long long>();
        case nlohmann::json::value_t::number_unsigned:
            return json.get<unsigned long long>();
        case nlohmann::json::value_t::number_float:
            return json.get<double>();
        default:
            return Value();
    }
}

TEST(JsonRead, AcceptedTextsTable) {
    struct Case {
        const char* text;
        const char* description;  // of the value read
    };
    const Case cases[] = {
        {R"({"z":1,"a":[true,false,null],"m":"x"})", R"({"z":1,"a":[true,false,null],"m":"x"})"},
        {" \n\t[1] \r\n", "[1]"},
        {"[]", "[]"},
        {"{}", "{}"},
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {R"(["\u4e2d\ud83d\ude00\/\"\\\b\f\n\r\t"])",
         "[\"\xE4\xB8\xAD\xF0\x9F\x98\x80/\\\"\\\\\b\f\\n\r\t\"]"},
        {"[0,-0,1.5,1e2,-2.5E-3]", "[0,0,1.5,100,-0.0025]"},
        {"[123456789012345678901234567890]", "[1.2345678901234568e+29]"},
    };
    for (const Case& c : cases) {
        platform::JsonError error;
        const auto value = platform::ReadJson(c.text, &error);
        ASSERT_TRUE(value.has_value()) << c.text << ": " << error.message;
        EXPECT_EQ(value->Description(), c.description) << c.text;
    }
}

TEST(JsonRead, NumberKinds) {
    const auto value = platform::ReadJson(
        "[1,-1,9223372036854775807,-9223372036854775808,18446744073709551615,1.0]");
    ASSERT_TRUE(value);
    const Value::Type expected[] = {Value::Type::kInteger,  Value::Type::kInteger,
                                    Value::Type::kInteger,  Value::Type::kInteger,
                                    Value::Type::kUnsigned, Value::Type::kReal};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ((*value)[i].GetType(), expected[i]) << i;
    EXPECT_EQ((*value)[3].IntegerValue(), INT64_MIN);
    EXPECT_EQ((*value)[4].UnsignedValue(), UINT64_MAX);
    EXPECT_EQ((*value)[5].IntegerValue(), 1);
}

TEST(JsonRead, RefusedTextsTable) {
    const std::string deep = std::string(1100, '[') + std::string(1100, ']');
    const std::string refused[] = {
        "",          "   ",        "1",
        "\"text\"",  "null",       "true",
        "[1,]",      "{\"a\":1,}", "[1] x",
        "[1][2]",    "// c\n[1]",  "['a']",
        "[\"\\x\"]", "[\"\xFF\"]", "[\"\xED\xA0\x80\"]",
        "[01]",      "[NaN]",      "[1.]",
        "{a:1}",     "[\"a\tb\"]", "[\"\\ud800\"]",
        "{\"a\" 1}", "[",          deep,
    };
    for (const std::string& text : refused) {
        platform::JsonError error;
        EXPECT_FALSE(platform::ReadJson(text, &error).has_value()) << text.substr(0, 40);
        EXPECT_FALSE(error.message.empty()) << text.substr(0, 40);
    }
    const std::string nested = std::string(1000, '[') + std::string(1000, ']');
    EXPECT_TRUE(platform::ReadJson(nested).has_value()) << "1000 levels are fine";
}

TEST(JsonWrite, TextsTable) {
    struct Case {
        Value value;
        const char* text;
    };
    const Case cases[] = {
        // The cache options of a cached request, members in the order set.
        {Dictionary{{"PageID", "3"}, {"BatchID", 17ULL}, {"ViewID", "2"}, {"GetCache", "0"}},
         R"({"PageID":"3","BatchID":17,"ViewID":"2","GetCache":"0"})"},
        {Array{"a\"b\\c\n\x01/\xE4\xB8\xAD\x7F"}, "[\"a\\\"b\\\\c\\n\\u0001/\xE4\xB8\xAD\x7F\"]"},
        {Array{0.1, 1e300, -0.0, 5e-324, 3.0}, "[0.1,1e+300,-0,5e-324,3]"},
        {Array{Value(), true, false, INT64_MIN, 18446744073709551615ULL},
         "[null,true,false,-9223372036854775808,18446744073709551615]"},
        {Array{Array{}, Dictionary{}}, "[[],{}]"},
    };
    for (const Case& c : cases) {
        const auto text = platform::WriteJson(c.value);
        ASSERT_TRUE(text.has_value()) << c.text;
        EXPECT_EQ(*text, c.text);
        // nlohmann reads it back to the same value.
        EXPECT_EQ(FromReference(nlohmann::ordered_json::parse(*text)), c.value) << c.text;
    }
}

TEST(JsonWrite, RefusesWhatJsonCannotSay) {
    const Value refused[] = {
        Array{platform::Data{1, 2}}, Array{std::nan("")},     Array{HUGE_VAL}, Array{"\xC3"},
        Dictionary{{"\xFF", 1}},     Value("top-level text"), Value(),
    };
    for (const Value& value : refused) {
        platform::JsonError error;
        EXPECT_FALSE(platform::WriteJson(value, &error).has_value()) << value.Description();
        EXPECT_FALSE(error.message.empty());
    }
    EXPECT_EQ(platform::WriteJson(Value(17), nullptr, true).value_or(""), "17");
}

// Random values of every JSON kind: texts of any character, numbers of the
// three storages, nesting.
Value RandomValue(std::mt19937_64& rng, int depth) {
    const int kind = int(rng() % (depth > 3 ? 6 : 8));
    switch (kind) {
        case 0:
            return Value();
        case 1:
            return rng() % 2 == 0;
        case 2:
            return static_cast<long long>(rng());
        case 3:
            return static_cast<unsigned long long>(rng() | (1ULL << 63));
        case 4: {
            const double d = double(int64_t(rng())) / double(1 + rng() % 1000000);
            return d;
        }
        case 5: {
            std::string text;
            const int length = int(rng() % 12);
            static const char32_t kSamples[] = {'a',  '"',  '\\',   '/',    0x01,   0x1F,
                                                0x7F, 0xE9, 0x4E2D, 0xFFFD, 0x1F600};
            for (int i = 0; i < length; ++i) {
                const char32_t c = kSamples[rng() % (sizeof(kSamples) / sizeof(kSamples[0]))];
                platform::AppendUtf8(text, c);
            }
            return text;
        }
        case 6: {
            Array array;
            const int n = int(rng() % 5);
            for (int i = 0; i < n; ++i) array.push_back(RandomValue(rng, depth + 1));
            return array;
        }
        default: {
            Dictionary dict;
            const int n = int(rng() % 5);
            for (int i = 0; i < n; ++i)
                dict.Set("k" + std::to_string(rng() % 8), RandomValue(rng, depth + 1));
            return dict;
        }
    }
}

TEST(JsonRoundTrip, RandomValuesReadBackHereAndInTheReference) {
    std::mt19937_64 rng(20261214);
    for (int i = 0; i < 2000; ++i) {
        Dictionary top;
        top.Set("v", RandomValue(rng, 0));
        const Value value(top);
        const auto text = platform::WriteJson(value);
        ASSERT_TRUE(text.has_value()) << value.Description();
        const auto back = platform::ReadJson(*text);
        ASSERT_TRUE(back.has_value()) << *text;
        ASSERT_EQ(*back, value) << *text;
        ASSERT_EQ(FromReference(nlohmann::ordered_json::parse(*text)), value) << *text;
        // And what the reference writes, this reader reads to the same value.
        const auto fromReference = platform::ReadJson(nlohmann::ordered_json::parse(*text).dump());
        ASSERT_TRUE(fromReference.has_value());
        ASSERT_EQ(*fromReference, value) << *text;
    }
}

}  // namespace
