// The field dictionary: registration, buffer import (legacy and versioned),
// struct look-ups, mapping and remapping, and truncated server buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "feature/iximplv2.h"

namespace {

tagFIELDINFO Info(WORD id, const char* name, WORD structID = 0, BYTE type = 0) {
    tagFIELDINFO f;
    memset(&f, 0, sizeof(f));
    f.FieldID = id;
    f.DataType = type;
    strncpy(f.FieldName, name, 20);
    f.StructID = structID;
    return f;
}

// Little-endian buffer builder for dictionary buffers.
struct Buf {
    std::vector<BYTE> b;
    Buf& u8(BYTE v) {
        b.push_back(v);
        return *this;
    }
    Buf& u16(WORD v) {
        b.push_back((BYTE)v);
        b.push_back((BYTE)(v >> 8));
        return *this;
    }
    Buf& u32(DWORD v) {
        for (int i = 0; i < 4; ++i) b.push_back((BYTE)(v >> (8 * i)));
        return *this;
    }
    Buf& info(const tagFIELDINFO& f) {
        const BYTE* p = (const BYTE*)&f;
        b.insert(b.end(), p, p + sizeof(f));
        return *this;
    }
    Buf& ref(WORD s, WORD f, WORD r = 0) { return u16(s).u16(f).u16(r); }
};

std::vector<WORD> FieldIDs(const CIXDict& dict) {
    std::vector<WORD> ids;
    for (int i = 0; i < dict.aMyFieldInfo.GetSize(); ++i)
        ids.push_back((WORD)dict.aMyFieldInfo[i].FieldID);
    return ids;
}

TEST(IXDictRegisterTest, FewFieldsAppendInOrderAndStopAtARepeat) {
    CIXDict dict;
    std::vector<tagFIELDINFO> infos;
    for (WORD i = 0; i < 100; ++i) infos.push_back(Info((WORD)(200 - i), "f"));
    infos[60] = Info(infos[10].FieldID, "dup");
    EXPECT_FALSE(dict.RegisterFieldInfos(infos.data(), 100, FALSE));
    EXPECT_EQ(dict.aMyFieldInfo.GetSize(), 60);  // the fields before the repeat stay
    EXPECT_EQ((int)dict.aMyFieldInfo[0].FieldID, 200);

    CIXDict over;
    ASSERT_TRUE(over.RegisterFieldInfos(infos.data(), 100, TRUE));
    EXPECT_EQ(over.aMyFieldInfo.GetSize(), 99);
    EXPECT_STREQ(over.aMyFieldInfo[10].FieldName, "dup");  // the later one wins
}

TEST(IXDictRegisterTest, ManyFieldsAreSortedAndARepeatChangesNothing) {
    std::vector<tagFIELDINFO> infos;
    for (WORD i = 0; i < 101; ++i) infos.push_back(Info((WORD)(300 - i), "f", (WORD)(i % 2)));
    CIXDict dict;
    tagFIELDINFO old = Info(5, "old");
    ASSERT_TRUE(dict.RegisterFieldInfos(&old, 1, FALSE));
    ASSERT_TRUE(dict.RegisterFieldInfos(infos.data(), 101, FALSE));
    ASSERT_EQ(dict.aMyFieldInfo.GetSize(), 102);
    EXPECT_EQ((int)dict.aMyFieldInfo[0].FieldID, 5);
    for (int i = 2; i < 102; ++i) {
        const tagFIELDINFO& a = dict.aMyFieldInfo[i - 1];
        const tagFIELDINFO& b = dict.aMyFieldInfo[i];
        EXPECT_TRUE(a.StructID < b.StructID || (a.StructID == b.StructID && a.FieldID < b.FieldID));
    }

    infos[70] = Info(infos[3].FieldID, "dup", infos[3].StructID);
    CIXDict failing;
    EXPECT_FALSE(failing.RegisterFieldInfos(infos.data(), 101, FALSE));
    EXPECT_EQ(failing.aMyFieldInfo.GetSize(), 0);

    CIXDict over;
    ASSERT_TRUE(over.RegisterFieldInfos(infos.data(), 101, TRUE));
    EXPECT_EQ(over.aMyFieldInfo.GetSize(), 100);
    EXPECT_STREQ(over.FindFieldInfo(infos[3].StructID, infos[3].FieldID, FALSE)->FieldName, "dup");

    // A repeat of an old field overrides it in place on the sorted path too.
    std::vector<tagFIELDINFO> again(101, Info(1, "x"));
    for (WORD i = 0; i < 101; ++i) again[i] = Info((WORD)(1000 + i), "n");
    again[50] = Info(5, "new");
    ASSERT_TRUE(dict.RegisterFieldInfos(again.data(), 101, TRUE));
    EXPECT_STREQ(dict.aMyFieldInfo[0].FieldName, "new");
    EXPECT_EQ(dict.aMyFieldInfo.GetSize(), 102 + 100);
}

TEST(IXDictRegisterTest, SameFieldUnderAnotherStructIsNew) {
    CIXDict dict;
    tagFIELDINFO two[] = {Info(7, "a", 0), Info(7, "b", 3)};
    EXPECT_TRUE(dict.RegisterFieldInfos(two, 2, FALSE));
    EXPECT_EQ(dict.aMyFieldInfo.GetSize(), 2);
    EXPECT_FALSE(dict.RegisterFieldInfos(nullptr, 1, FALSE));
    EXPECT_FALSE(dict.RegisterFieldInfos(two, 0, FALSE));
}

Buf LegacyBuffer() {
    Buf b;
    b.u16(2).info(Info(101, "name")).info(Info(102, "qty"));
    b.u16(1).u16(2).u16(1000).u16(101).u16(102);  // struct 1000: fields 101, 102
    return b;
}

TEST(IXDictImportTest, LegacyBufferEndsAfterItsStructs) {
    CIXDict dict;
    Buf b = LegacyBuffer();
    DWORD used = 0;
    ASSERT_TRUE(dict.ImportFromBuf(b.b.data(), (DWORD)b.b.size(), TRUE, &used));
    EXPECT_EQ(used, b.b.size());
    EXPECT_EQ(dict.GetVersion(), 0);
    EXPECT_EQ(FieldIDs(dict), (std::vector<WORD>{101, 102}));
    tagFIELDREF refs[128];
    WORD idxs[128], count = 0;
    ASSERT_TRUE(dict.GetStructInfoWithMap(1000, 128, refs, idxs, &count, FALSE));
    ASSERT_EQ(count, 2);
    EXPECT_EQ((int)refs[1].FieldID, 102);
    EXPECT_EQ((int)refs[1].StructID, 0);
    EXPECT_EQ(idxs[1], 1);
    EXPECT_FALSE(dict.GetStructInfoWithMap(999, 128, refs, idxs, &count, FALSE));
    EXPECT_FALSE(dict.GetStructInfoWithMap(1000, 1, refs, idxs, &count, FALSE));
}

TEST(IXDictImportTest, VersionedBuffersAndTheirTrailer) {
    // Version 4: 6-byte references, then the header values and a mapper.
    Buf b;
    b.u16(4).u16(1).info(Info(101, "name"));
    b.u16(1).u16(1).u16(1000).ref(0, 101, 9);
    CIXDict dict;
    DWORD used = 0;
    ASSERT_TRUE(dict.ImportFromBuf(b.b.data(), (DWORD)b.b.size(), FALSE, &used));
    EXPECT_EQ(used, b.b.size());
    b.u16(11).u16(22).u32(33);
    EXPECT_FALSE(dict.ImportFromBuf(b.b.data(), (DWORD)b.b.size(), FALSE));  // mapper missing
    b.u16(0).u16(0).u32(0).u32(0).u32(0);  // empty mapper with its remap part
    for (int i = 0; i < 32; ++i) b.u8((BYTE)i);
    ASSERT_TRUE(dict.ImportFromBuf(b.b.data(), (DWORD)b.b.size(), FALSE, &used));
    EXPECT_EQ(used, b.b.size());
    EXPECT_EQ(dict.GetHeader1(), 11);
    EXPECT_EQ(dict.GetHeader3(), 33u);
    EXPECT_EQ(dict.GetHeaderBlock()[31], 31);
    EXPECT_TRUE(dict.IsMapping());

    BYTE one = 4;
    EXPECT_TRUE(dict.ImportFromBuf(&one, 1, FALSE));  // too short for a version word
    EXPECT_FALSE(dict.ImportFromBuf(nullptr, 0, FALSE));

    // Versions 1-3 carry no struct table.
    Buf v2;
    v2.u16(2).u16(1).info(Info(5, "x"));
    ASSERT_TRUE(dict.ImportFromBuf(v2.b.data(), (DWORD)v2.b.size(), FALSE));
    EXPECT_FALSE(dict.HasStructs());
}

TEST(IXDictImportTest, EveryTruncationOfAServerBufferIsRefusedOrStopsCleanly) {
    Buf b;
    b.u16(4).u16(2).info(Info(101, "name")).info(Info(102, "qty"));
    b.u16(2).u16(2).u16(1000).ref(0, 101).ref(0, 102).u16(1).u16(2000).ref(0, 102);
    b.u16(1).u16(2).u32(3);
    b.u16(1).info(Info(101, "mapped"));
    b.u16(1).u16(2).u16(1000).u16(102).u16(101).u16(1).u16(0);
    b.u32(1).u16(1000).u32(0).u32(2).u32(0).u32(1).u8(0);
    b.u32(2).u16(102).u16(101);
    b.u32(1).info(Info(102, "remapped"));
    CIXDict whole;
    ASSERT_TRUE(whole.ImportFromBuf(b.b.data(), (DWORD)b.b.size(), FALSE));
    for (size_t n = 1; n < b.b.size(); ++n) {
        // Each prefix in its own heap block, so a read past it is caught.
        std::vector<BYTE> prefix(b.b.begin(), b.b.begin() + (long)n);
        CIXDict dict;
        DWORD used = 0;
        if (dict.ImportFromBuf(prefix.data(), (DWORD)n, FALSE, &used)) {
            EXPECT_LE(used, n);
        }
    }
    // Counts far beyond the buffer are refused before anything is allocated.
    Buf huge;
    huge.u16(4).u16(0xFFFF);
    CIXDict dict;
    EXPECT_FALSE(dict.ImportFromBuf(huge.b.data(), (DWORD)huge.b.size(), FALSE));
    Buf mapper;
    mapper.u16(0).u16(0).u32(0xFFFFFFFF);
    DWORD used = 0;
    EXPECT_FALSE(dict.ImportMapperAndGetUsed(mapper.b.data(), (DWORD)mapper.b.size(), 4, &used));
}

// A dictionary with struct 1000 of fields 101, 102, 103, a mapped form of it
// and a remap record that puts 103 first.
CIXDict* MappedDict(BYTE listedOnly, std::vector<WORD> order) {
    Buf b;
    b.u16(4).u16(3).info(Info(101, "a")).info(Info(102, "b")).info(Info(103, "c"));
    b.u16(1).u16(3).u16(1000).ref(0, 101).ref(0, 102).ref(0, 103);
    b.u16(0).u16(0).u32(0);
    b.u16(1).info(Info(102, "mapped-b"));
    b.u16(1).u16(2).u16(1000).u16(102).u16(101).u16(1).u16(0);
    b.u32(1).u16(1000).u32(0).u32((DWORD)order.size()).u32(0).u32(1).u8(listedOnly);
    b.u32((DWORD)order.size());
    for (WORD id : order) b.u16(id);
    b.u32(1).info(Info(103, "remapped-c"));
    CIXDict* dict = new CIXDict;
    EXPECT_TRUE(dict->ImportFromBuf(b.b.data(), (DWORD)b.b.size(), FALSE));
    return dict;
}

TEST(IXDictMapTest, MappedStructsReplaceTheOrderWhenAsked) {
    std::unique_ptr<CIXDict> dict(MappedDict(0, {103}));
    tagFIELDREF refs[128];
    WORD idxs[128], count = 0;
    ASSERT_TRUE(dict->GetStructInfoWithMap(1000, 128, refs, idxs, &count, TRUE));
    ASSERT_EQ(count, 2);
    EXPECT_EQ((int)refs[0].FieldID, 102);
    EXPECT_EQ(idxs[0], 1);
    ASSERT_TRUE(dict->GetStructInfoWithMap(1000, 128, refs, idxs, &count, FALSE));
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(dict->FindFieldInfo(0, 102, TRUE)->FieldName, "mapped-b");
}

TEST(IXDictMapTest, RemapReordersAndReplacesFieldInfos) {
    struct Case {
        BYTE listedOnly;
        std::vector<WORD> order;
        std::vector<WORD> ids;  // empty: refused
    } cases[] = {
        {0, {103}, {103, 101, 102}},
        {1, {103, 101}, {103, 101}},
        {0, {999}, {101, 102, 103}},  // names no column: all kept in their order
        {1, {999}, {}},               // nothing left
    };
    for (const auto& c : cases) {
        std::unique_ptr<CIXDict> dict(MappedDict(c.listedOnly, c.order));
        tagFIELDREF refs[128] = {{0, 101, 0}, {0, 102, 0}, {0, 103, 0}};
        WORD idxs[128] = {0, 1, 2};
        tagFIELDINFO infos[128] = {Info(101, "a"), Info(102, "b"), Info(103, "c")};
        WORD count = 3;
        BOOL ok = dict->RemapMappedStructInfo(1000, 128, refs, idxs, infos, &count);
        if (c.ids.empty()) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        ASSERT_EQ(count, c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ((int)refs[i].FieldID, c.ids[i]);
            EXPECT_EQ((int)infos[i].FieldID, c.ids[i]);
            EXPECT_EQ(idxs[i], c.ids[i] - 101);
        }
        if (c.ids[0] == 103) {
            EXPECT_STREQ(infos[0].FieldName, "remapped-c");
        }
    }
    // Another struct has no remap record: nothing changes.
    std::unique_ptr<CIXDict> dict(MappedDict(1, {103}));
    tagFIELDREF refs[128] = {{0, 101, 0}};
    WORD idxs[128] = {0}, count = 1;
    EXPECT_TRUE(dict->RemapMappedStructInfo(2000, 128, refs, idxs, nullptr, &count));
    EXPECT_EQ(count, 1);
}

TEST(IXDictMapTest, ClearKeepsTheRemapPart) {
    std::unique_ptr<CIXDict> dict(MappedDict(1, {103}));
    dict->Clear(TRUE);
    EXPECT_EQ(dict->aMyFieldInfo.GetSize(), 0);
    EXPECT_TRUE(dict->IsMapping());
    tagFIELDREF refs[128] = {{0, 103, 0}};
    WORD idxs[128] = {0}, count = 1;
    ASSERT_TRUE(dict->RemapMappedStructInfo(1000, 128, refs, idxs, nullptr, &count));
    EXPECT_EQ(count, 1);
}

}  // namespace
