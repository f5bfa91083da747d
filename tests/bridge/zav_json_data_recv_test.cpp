// The JSON answer unpacker on good, partial and hostile answers.
#include <gtest/gtest.h>

#include "zav_json_data_recv.h"

namespace {

using platform::Array;
using platform::Value;

struct Expected {
    int32_t errorCode = 0;
    std::optional<std::string> errorInfo;
    int64_t Num = 0;
    std::optional<std::string> cookies;
    int64_t pos = 0;
    Array fieldNames, fieldInfos, data;
};

void ExpectRecv(const Expected& e, const std::shared_ptr<ZavJsonDataRecv>& p) {
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->headInfo);
    EXPECT_EQ(e.errorCode, p->headInfo->errorCode);
    EXPECT_EQ(e.errorInfo, p->headInfo->errorInfo);
    EXPECT_EQ(e.Num, p->headInfo->Num);
    EXPECT_EQ(e.cookies, p->headInfo->cookies);
    EXPECT_EQ(e.pos, p->headInfo->pos);
    EXPECT_EQ(Value(e.fieldNames), Value(p->fieldNames));
    EXPECT_EQ(Value(e.fieldInfos), Value(p->fieldInfos));
    EXPECT_EQ(Value(e.data), Value(p->data));
}

TEST(JsonDataRecv, AFreshObjectHoldsTheDefaults) {
    ExpectRecv(Expected(), std::make_shared<ZavJsonDataRecv>());
}

TEST(JsonDataRecv, GoodAndPartialAnswers) {
    struct Case {
        const char* json;
        Expected expected;
    };
    Expected full;
    full.errorCode = -3;
    full.errorInfo = "超时";
    full.Num = 2;
    full.cookies = "k=v";
    full.pos = 40;
    full.fieldNames = {"code", "name"};
    full.fieldInfos = {Value(platform::Dictionary{{"type", 1}})};
    full.data = {Array{"600001", "样本股份01"}, Array{"000002", "样本股份02"}};
    Expected headOnly;
    headOnly.Num = 5;
    headOnly.errorInfo = "";
    headOnly.cookies = "c";
    headOnly.pos = 10;
    Expected shortHead;
    shortHead.fieldNames = {"a"};
    Expected texts;  // numbers as texts, texts as numbers
    texts.errorCode = 7;
    texts.errorInfo = "12";
    texts.Num = -1;
    texts.cookies = std::nullopt;
    texts.pos = 3;
    Expected wide;  // 32-bit values cut as a number is
    wide.Num = int32_t(uint32_t(4294967297ull));
    wide.errorInfo = "";
    wide.cookies = "";
    const std::vector<Case> cases = {
        {R"([[-3,"超时",2,"k=v",40],["code","name"],[{"type":1}],)"
         R"([["600001","样本股份01"],["000002","样本股份02"]]])",
         full},
        {R"([[0,"",5,"c",10]])", headOnly},
        {R"([[1,"x"],["a"]])", shortHead},
        {R"([["7", 12, " -1 ", null, "3abc"]])", texts},
        {R"([[0,"",4294967297,"",0.5]])", wide},
        // Elements that are not arrays leave the defaults.
        {R"(["head", {"a":1}, "infos", 3])", Expected()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ExpectRecv(c.expected, ZavJsonDataRecv::UnpackJsonDataRecv(std::string_view(c.json)));
    }
}

TEST(JsonDataRecv, NothingForWhatIsNoAnswer) {
    EXPECT_FALSE(ZavJsonDataRecv::UnpackJsonDataRecv(std::nullopt));
    const std::vector<std::string> refused = {
        "",
        "[]",
        " [ ] ",
        "{\"a\":[1]}",         // an object, not the answer's array
        "[[0,\"\",1,\"\",2]",  // cut
        "[[0,\"\",1,\"\",2]],",
        std::string("[\"\xff\"]"),  // not UTF-8
        std::string("[\"a\0b\"]", 7),
        std::string(2000, '[') + std::string(2000, ']'),  // nested too deep
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(ZavJsonDataRecv::UnpackJsonDataRecv(std::string_view(text)));
    }
}

}  // namespace
