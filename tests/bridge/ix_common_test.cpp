// The screens' IX dataset handle: requests in the plain and mobile forms,
// answers from IX text and from 5X-over-HTTP bodies, the session's cookie and
// cache store, and the bounds of every size it takes.
#include "ix_common.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "feature/iximplv2.h"
#include "fixture.h"
#include "ixkey.h"

namespace {

using E = IXTextEncoding;

std::string Golden(const char* name) {
    std::string text = testsupport::ReadFixture(std::string("ix/") + name);
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

// The bridge's side of the stores: one per session type or name.
struct Provider : IXCacheProvider {
    std::map<int, std::shared_ptr<CWtCache>> byType;
    std::map<std::string, std::shared_ptr<CWtCache>> byName;
    std::shared_ptr<CWtCache> GetTPJYCData(int type, int) override {
        auto it = byType.find(type);
        return it == byType.end() ? nullptr : it->second;
    }
    std::shared_ptr<CWtCache> GetTPJYCData2(const std::string& name, int) override {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
};

std::string Stored(const CWtCache& cache, WORD id) {
    char buf[64] = {};
    WORD n = 0;
    if (!cache.GetItem(id, sizeof(buf), buf, &n)) return "<none>";
    return std::string(buf, n);
}

// Writes the golden request's one row through the wrapper.
void WriteGoldenRequest(IXCommon& ix) {
    ASSERT_TRUE(ix.WriteInit("1000", 2048));
    ASSERT_TRUE(ix.SetItemValue("name", std::string("abc"), false));
    ASSERT_TRUE(ix.SetItemValue("qty", std::string("5"), false));
    ASSERT_TRUE(ix.AddEOL());
    ASSERT_TRUE(ix.SetEOR());
}

TEST(IXCommonTest, RequestTextInBothForms) {
    IXCommon ix;
    WriteGoldenRequest(ix);
    // The codec's request with keys, the header carrying the wrapper's options.
    std::string golden = Golden("request_v2.txt");
    golden.replace(golden.find("SPEC=530"), 8, "SPEC=2834");
    golden.replace(golden.find("101,name|102,qty"), 16, "1,name|2,qty");
    EXPECT_EQ(ix.GetIXStr(E::kUtf8), golden + std::string(1, '\0'));
    EXPECT_EQ(ix.GetPkgOpt(), 0xB00);
    EXPECT_EQ(ix.GetReturnNo(), -1) << "a request has no summary line";
    EXPECT_EQ(ix.GetStructID(), 1000);
    EXPECT_EQ(ix.GetStructStrID(E::kUtf8), "1000");
    // The mobile form: id=value pairs, no final line end nor zero.
    EXPECT_EQ(ix.GetMobIXStr(), "F1=abc&F2=5");
    // Both forms may be taken again.
    EXPECT_EQ(ix.GetMobIXStr(), "F1=abc&F2=5");
}

TEST(IXCommonTest, NonAsciiValuesTravelInGbkInTheMobileForm) {
    IXCommon ix;
    ASSERT_TRUE(ix.WriteInit("7", 64));
    ASSERT_TRUE(ix.SetItemValue2(120, std::string("名称"), false));
    ASSERT_TRUE(ix.AddEOL());
    ASSERT_TRUE(ix.SetEOR());
    EXPECT_EQ(ix.GetMobIXStr(), "F120=名称");
    // Values are stored as their UTF-8 bytes; a GBK reading of them fails.
    std::optional<std::string> text = ix.GetIXStr(E::kUtf8);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("名称"), std::string::npos);
}

// A field id past 16 bits is refused; cut to its low bits it would write
// another field (65656 is 120 there).
TEST(IXCommonTest, FieldIdsPastSixteenBitsAreRefused) {
    IXCommon ix;
    ASSERT_TRUE(ix.WriteInit("0", 64));
    ASSERT_TRUE(ix.SetItemValue2(120, std::string("10001"), false));
    for (const uint64_t id : {uint64_t(65656), uint64_t(65536), uint64_t(1) << 32 | 120}) {
        EXPECT_FALSE(ix.SetItemValue2(id, std::string("other"), false)) << id;
    }
    EXPECT_TRUE(ix.SetItemValue2(65535, std::string("top"), false));
    ASSERT_TRUE(ix.AddEOL());
    ASSERT_TRUE(ix.SetEOR());
    EXPECT_EQ(ix.GetMobIXStr(), "F120=10001&F65535=top");
}

TEST(IXCommonTest, SizesAndMissingValues) {
    IXCommon ix;
    EXPECT_FALSE(ix.WriteInit("1", 0));
    EXPECT_FALSE(ix.WriteInit("1", 65536));
    EXPECT_TRUE(ix.WriteInit("1", 1));
    EXPECT_TRUE(ix.WriteInit("1", 65535));
    EXPECT_FALSE(ix.SetItemValue("k", std::nullopt, false));
    EXPECT_FALSE(ix.SetItemValue2(5, std::nullopt, false));
    EXPECT_FALSE(ix.SetItemValue2(0, std::string("x"), false)) << "field id 0 is refused";

    // The buffer grows with the content past the size the caller expected.
    ASSERT_TRUE(ix.WriteInit("1", 16));
    const std::string big(3000, 'v');
    ASSERT_TRUE(ix.SetItemValue("k", big, false));
    ASSERT_TRUE(ix.AddEOL());
    ASSERT_TRUE(ix.SetEOR());
    std::optional<std::string> text = ix.GetIXStr(E::kUtf8);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(big + "|"), std::string::npos);

    // A request past the longest IX text is refused, not cut.
    ASSERT_TRUE(ix.WriteInit("1", 16));
    ASSERT_TRUE(ix.SetItemValue("k", std::string(40000, 'a'), false));
    ASSERT_TRUE(ix.AddEOL());
    ASSERT_TRUE(ix.SetItemValue("k", std::string(40000, 'b'), false));
    ASSERT_TRUE(ix.AddEOL());
    ASSERT_TRUE(ix.SetEOR());
    EXPECT_FALSE(ix.GetIXStr(E::kUtf8));

    IXCommon fresh;
    EXPECT_FALSE(fresh.GetMobIXStr());
    EXPECT_FALSE(fresh.GetIXStr(E::kUtf8));
    EXPECT_EQ(fresh.GetFieldNum(), 0);
    EXPECT_EQ(fresh.GetStructID(), 0);
    EXPECT_FALSE(fresh.ReadInitIXStr("", ""));
    EXPECT_FALSE(fresh.ReadInitHttp5XStr("1", ""));
    EXPECT_FALSE(fresh.ReadInitHttp5XStr("", "0|1|ok"));
}

TEST(IXCommonTest, OptionsChangeOnlyInTheirSecondByte) {
    IXCommon ix;
    ASSERT_TRUE(ix.WriteInit("1", 100));
    EXPECT_TRUE(ix.ModifyPkgOpt(0x0902, 1));
    EXPECT_EQ(ix.GetPkgOpt(), 0xB00);
    EXPECT_TRUE(ix.ModifyPkgOpt(0, 0x0800));
    EXPECT_EQ(ix.GetPkgOpt(), 0x300);
    EXPECT_TRUE(ix.ModifyPkgOpt(0x14000, 0));
    EXPECT_EQ(ix.GetPkgOpt(), 0x300 | 0x4000);
}

TEST(IXCommonTest, ReadsTheGoldenAnswers) {
    struct Case {
        const char* file;
        E encoding;
        const char* name101;
    };
    const Case cases[] = {
        {"answer_v2.txt", E::kUtf8, nullptr},
        {"answer_v2_lf.txt", E::kUtf8, nullptr},
        {"answer_v2_full.txt", E::kGb18030, "名称"},
        // The codec keeps field names in its code page whatever the text's.
        {"answer_v2_full_utf8.txt", E::kGb18030, "名称"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        IXCommon ix;
        ASSERT_TRUE(ix.ReadInitIXStr("1000", Golden(c.file)));
        EXPECT_EQ(ix.GetReturnNo(), 0);
        EXPECT_EQ(ix.GetTotalReturn(), 1);
        EXPECT_FALSE(ix.GetErrInfo(E::kUtf8));
        EXPECT_EQ(ix.GetFieldNum(), 2);
        EXPECT_EQ(ix.GetFieldIDAt(0), 101);
        EXPECT_EQ(ix.GetFieldIDAt(1), 102);
        EXPECT_EQ(ix.GetFieldIDAt(7), 0);
        ASSERT_TRUE(ix.MoveToFirst());
        EXPECT_EQ(ix.GetItemValue2(101, false, E::kUtf8, 64), "abc");
        EXPECT_EQ(ix.GetItemValue3(1, false, E::kUtf8, 64), "5");
        EXPECT_EQ(ix.GetItemValue2(101, false, E::kUtf8, 3), "ab") << "cut at the room";
        EXPECT_FALSE(ix.GetItemValue2(101, false, E::kUtf8, 0));
        EXPECT_FALSE(ix.GetItemValue2(101, false, E::kUtf8, 65536));
        std::optional<platform::Dictionary> info = ix.GetFieldInfoByID(101, c.encoding);
        if (c.name101 == nullptr) continue;
        ASSERT_TRUE(info);
        EXPECT_EQ((*info)["FieldName"].String(), c.name101);
        EXPECT_EQ((*info)["FieldID"].IntegerValue(), 101);
        EXPECT_EQ((*info)["ExpType"].IntegerValue(), 10);
        std::optional<platform::Dictionary> at1 = ix.GetFieldInfoAt(1, c.encoding);
        ASSERT_TRUE(at1);
        EXPECT_EQ((*at1)["DataType"].IntegerValue(), 1);
        EXPECT_EQ((*at1)["DispFlag"].IntegerValue(), 2);
        // A name that does not decode is an empty text, not a missing info.
        if (c.encoding == E::kGb18030) {
            std::optional<platform::Dictionary> raw = ix.GetFieldInfoByID(101, E::kUtf8);
            ASSERT_TRUE(raw);
            EXPECT_EQ((*raw)["FieldName"].String(), "");
        }
    }
}

TEST(IXCommonTest, RowsKeysAndTheEndOfTheText) {
    const std::string text =
        "IX,SPEC=546,STRUCT=9\r\n0|bad things|3|||\r\n1,Name|2,qty|\r\na|1|\r\nb|2|\r\nc|3|\r\n";
    IXCommon ix;
    ASSERT_TRUE(ix.ReadInitIXStr("9", text));
    EXPECT_EQ(ix.GetErrInfo(E::kUtf8), "bad things");
    EXPECT_EQ(ix.GetTotalReturn(), 3);
    EXPECT_EQ(ix.GetFieldKeyAt(0, E::kUtf8), "Name");
    EXPECT_FALSE(ix.GetFieldKeyAt(5, E::kUtf8));
    ASSERT_TRUE(ix.MoveToFirst());
    EXPECT_EQ(ix.GetItemValue("NAME", false, E::kUtf8, 16), "a") << "keys match in any case";
    ASSERT_TRUE(ix.MoveNext());
    ASSERT_TRUE(ix.MoveNext());
    EXPECT_EQ(ix.GetItemValue("qty", false, E::kUtf8, 16), "3");
    EXPECT_TRUE(ix.MoveNext()) << "to the end of the text";
    EXPECT_FALSE(ix.GetItemValue("qty", false, E::kUtf8, 16));
    EXPECT_FALSE(ix.MoveNext());
    ASSERT_TRUE(ix.MoveToLine(2));
    EXPECT_EQ(ix.GetItemValue("name", false, E::kUtf8, 16), "b");
    EXPECT_FALSE(ix.GetItemValue("missing", false, E::kUtf8, 16));
}

TEST(IXCommonTest, SecureValuesRoundTripAndStayHidden) {
    IXKeyInit();
    IXCommon w;
    ASSERT_TRUE(w.WriteInit("3", 512));
    ASSERT_TRUE(w.SetItemValue2(134, std::string("pass|word"), true));
    ASSERT_TRUE(w.AddEOL());
    ASSERT_TRUE(w.SetEOR());
    std::optional<std::string> text = w.GetIXStr(E::kUtf8);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("pass"), std::string::npos);
    // The request read back as the server would see it.
    std::string answer = text->substr(0, text->size() - 1);
    IXCommon r;
    ASSERT_TRUE(r.ReadInitIXStr("3", answer));
    ASSERT_TRUE(r.MoveToFirst());
    EXPECT_EQ(r.GetItemValue2(134, true, E::kUtf8, 64), "pass|word");
    EXPECT_NE(r.GetItemValue2(134, false, E::kUtf8, 64), "pass|word");
}

TEST(IXCommonTest, AnswerInTheMobileForm) {
    IXCommon ix;
    ASSERT_TRUE(ix.ReadInitHttp5XStr("40", "0|2|好\r\nF101|name|0|qty|1|\r\n甲|1|\r\nb|2|\r\n"));
    EXPECT_EQ(ix.GetReturnNo(), 0);
    EXPECT_EQ(ix.GetErrInfo(E::kGbk), "好");
    EXPECT_EQ(ix.GetItemValue2(101, false, E::kGbk, 16), "甲") << "starts on row 1";
    ASSERT_TRUE(ix.MoveNext());
    EXPECT_EQ(ix.GetItemValue3(1, false, E::kUtf8, 16), "2");

    IXCommon err;
    ASSERT_TRUE(err.ReadInitHttp5XStr("40", "E|5|bad"));
    EXPECT_EQ(err.GetReturnNo(), -5);
    EXPECT_EQ(err.GetErrInfo(E::kUtf8), "bad");
}

// An answer whose field 101 is marked for caching.
const char kCommonCachingAnswer[] =
    "IX,SPEC=1058,STRUCT=5\r\n0||1|||\r\n101,,A,0,0,10,0,1|102,,B,1,2,8,0,0|\r\nsess|5|\r\n";

TEST(IXCommonTest, SessionStoreFillsRequestsAndKeepsCachedAnswerFields) {
    Provider provider;
    provider.byType[5] = std::make_shared<CWtCache>();
    provider.byName["acct-1"] = std::make_shared<CWtCache>();

    IXCommon reader(provider, 5);
    ASSERT_TRUE(reader.ReadInitIXStr("5", kCommonCachingAnswer));
    EXPECT_EQ(Stored(*provider.byType[5], 101), "sess");
    EXPECT_EQ(Stored(*provider.byType[5], 102), "<none>") << "not marked for caching";

    // Every row of a request bound to the same store carries the field.
    IXCommon writer(provider, 5);
    ASSERT_TRUE(writer.WriteInit("6", 256));
    ASSERT_TRUE(writer.SetItemValue2(7, std::string("x"), false));
    ASSERT_TRUE(writer.AddEOL());
    ASSERT_TRUE(writer.SetItemValue2(7, std::string("y"), false));
    ASSERT_TRUE(writer.AddEOL());
    ASSERT_TRUE(writer.SetEOR());
    EXPECT_EQ(writer.GetMobIXStr(), "F7=x&F101=sess\r\nF7=y&F101=sess");

    // Bound by name; a name or type without store gives an unbound dataset.
    IXCommon byName(provider, std::string("acct-1"));
    ASSERT_TRUE(byName.ReadInitIXStr("5", kCommonCachingAnswer));
    EXPECT_EQ(Stored(*provider.byName["acct-1"], 101), "sess");
    IXCommon none(provider, 6);
    EXPECT_EQ(none.Cache(), nullptr);
    ASSERT_TRUE(none.ReadInitIXStr("5", kCommonCachingAnswer));
    ASSERT_TRUE(none.WriteInit("6", 256));
    ASSERT_TRUE(none.SetItemValue2(7, std::string("x"), false));
    EXPECT_TRUE(none.AddEOL()) << "no store is no failure of the row";
    ASSERT_TRUE(none.SetEOR());
    EXPECT_EQ(none.GetMobIXStr(), "F7=x");
}

TEST(IXCommonTest, DatasetKeepsItsStoreWhenTheSessionDropsIt) {
    Provider provider;
    provider.byType[5] = std::make_shared<CWtCache>();
    IXCommon ix(provider, 5);
    // The session resets its store, then quits: the provider lets go of it.
    provider.byType.erase(5);
    ASSERT_TRUE(ix.ReadInitIXStr("5", kCommonCachingAnswer));
    ASSERT_TRUE(ix.Cache());
    EXPECT_EQ(Stored(*ix.Cache(), 101), "sess");
    ASSERT_TRUE(ix.WriteInit("6", 64));
    ASSERT_TRUE(ix.AddEOL());
    ASSERT_TRUE(ix.SetEOR());
    EXPECT_EQ(ix.GetMobIXStr(), "F101=sess");
}

TEST(IXCommonTest, VersionTexts) {
    EXPECT_EQ(IXCommon::UpdateVersionFormat(std::string("6.2.3")), "198164");
    EXPECT_EQ(IXCommon::UpdateVersionFormat(std::string("6.20.3")), "198164");
    EXPECT_EQ(IXCommon::UpdateVersionFormat(std::nullopt), "0");
}

}  // namespace
