// Hash maps: bucket choice, iteration order, removal and table lifecycle,
// and randomised runs against std::unordered_map for every key kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "collection/coll.h"

namespace {

void* MapP(uintptr_t n) { return reinterpret_cast<void*>(n); }

// The keys of one bucket chain, head first.
template <class TMap>
std::vector<DWORD> ChainKeys(const TMap& map, UINT nBucket) {
    std::vector<DWORD> keys;
    for (auto* p = map.m_pHashTable[nBucket]; p != nullptr; p = p->pNext) keys.push_back(p->key);
    return keys;
}

TEST(ClibMapTest, SetAtReportsWhetherTheKeyExisted) {
    CClibMapU32ToPtr map(10, 0);
    EXPECT_FALSE(map.SetAt(7, MapP(1)));
    EXPECT_EQ(1u, map.m_nCount);
    EXPECT_TRUE(map.SetAt(7, MapP(2)));
    EXPECT_EQ(1u, map.m_nCount);
    void* pValue = nullptr;
    EXPECT_TRUE(map.Lookup(7, pValue));
    EXPECT_EQ(MapP(2), pValue);
    EXPECT_EQ(MapP(2), map.GetValue(7));
    EXPECT_EQ(nullptr, map.GetValue(8));
    EXPECT_FALSE(map.RemoveKey(8));
    EXPECT_EQ(1u, map.m_nCount);
}

TEST(ClibMapTest, ShiftIsTakenModulo32) {
    CClibMapU32ToPtr shifted(10, 16);
    CClibMapU32ToPtr wrapped(10, 0x10000);
    for (DWORD k : {1u, 2u, 3u}) {
        shifted.SetAt(k, MapP(k));
        wrapped.SetAt(k, MapP(k));
    }
    EXPECT_EQ((std::vector<DWORD>{3, 2, 1}), ChainKeys(shifted, 0));
    for (DWORD k : {1u, 2u, 3u}) EXPECT_EQ(std::vector<DWORD>{k}, ChainKeys(wrapped, k));
    EXPECT_EQ(MapP(2), shifted.GetValue(2));
}

TEST(ClibMapTest, IterationIsByBucketNewestFirst) {
    CClibMapU32ToPtr map(10, 0);
    for (DWORD k : {5u, 40u, 22u, 1u}) map.SetAt(k, MapP(k * 10));
    map.SetAt(5, MapP(99));  // replacing a value keeps the entry's place
    std::vector<DWORD> keys;
    std::vector<void*> values;
    for (POSITION pos = map.m_nCount ? BEFORE_START_POSITION : nullptr; pos != nullptr;) {
        DWORD k;
        void* v;
        map.GetNext(pos, k, v);
        keys.push_back(k);
        values.push_back(v);
    }
    // 1 in bucket 1; 22 then 5 in bucket 5; 40 in bucket 6.
    EXPECT_EQ((std::vector<DWORD>{1, 22, 5, 40}), keys);
    EXPECT_EQ((std::vector<void*>{MapP(10), MapP(220), MapP(99), MapP(400)}), values);
}

TEST(ClibMapTest, RemovingTheLastEntryFreesEverything) {
    CClibMapPtrToPtr map(1, 0);  // a block per node
    map.SetAt(MapP(0x100), MapP(1));
    map.SetAt(MapP(0x200), MapP(2));
    EXPECT_TRUE(map.RemoveKey(MapP(0x100)));
    EXPECT_NE(nullptr, map.m_pHashTable);
    EXPECT_TRUE(map.RemoveKey(MapP(0x200)));
    EXPECT_EQ(nullptr, map.m_pHashTable);
    EXPECT_EQ(17u, map.m_nHashTableSize);
    void* pValue = MapP(5);
    EXPECT_FALSE(map.Lookup(MapP(0x200), pValue));
    EXPECT_EQ(MapP(5), pValue);
    EXPECT_FALSE(map.SetAt(MapP(0x300), MapP(3)));
    EXPECT_TRUE(map.Lookup(MapP(0x300), pValue));
    EXPECT_EQ(MapP(3), pValue);

    // Without auto-free the table stays.
    map.m_bAutoFree = false;
    map.RemoveKey(MapP(0x300));
    EXPECT_NE(nullptr, map.m_pHashTable);
    EXPECT_EQ(0u, map.m_nCount);
    map.RemoveAll();
    EXPECT_EQ(nullptr, map.m_pHashTable);
}

TEST(ClibMapTest, PointerKeysDropTheirLowFourBits) {
    CClibMapPtrToU32 map(10, 0);
    map.InitHashTable(1024, TRUE);
    ASSERT_NE(nullptr, map.m_pHashTable);
    map.SetAt(MapP(0x1000), 77);
    ASSERT_NE(nullptr, map.m_pHashTable[256]);
    EXPECT_EQ(MapP(0x1000), map.m_pHashTable[256]->key);
    EXPECT_EQ(77u, map.m_pHashTable[256]->value);
    DWORD dwValue = 0;
    EXPECT_TRUE(map.Lookup(MapP(0x1000), dwValue));
    EXPECT_EQ(77u, dwValue);
    EXPECT_FALSE(map.Lookup(MapP(0x1008), dwValue));  // same bucket, another key
}

TEST(ClibMapTest, InitHashTableWithEntriesKeepsThem) {
    CClibMapStrToPtr map(10, 0);
    map.InitHashTable(5, FALSE);
    EXPECT_EQ(nullptr, map.m_pHashTable);
    for (int i = 0; i < 50; ++i) map.SetAt(std::to_string(i).c_str(), MapP(i + 1));
    map.InitHashTable(101, FALSE);
    EXPECT_EQ(101u, map.m_nHashTableSize);
    EXPECT_EQ(50u, map.m_nCount);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(MapP(i + 1), map.GetValue(std::to_string(i).c_str()));
    map.InitHashTable(0, TRUE);  // refused
    EXPECT_EQ(101u, map.m_nHashTableSize);

    // An empty map gets its new table now or at the first insertion.
    CClibMapPtrToPtr empty(10, 0);
    empty.m_bAutoFree = false;
    empty.SetAt(MapP(0x10), MapP(1));
    empty.RemoveKey(MapP(0x10));
    ASSERT_NE(nullptr, empty.m_pHashTable);
    empty.InitHashTable(31, FALSE);
    EXPECT_EQ(nullptr, empty.m_pHashTable);
    EXPECT_EQ(31u, empty.m_nHashTableSize);
    empty.InitHashTable(64, TRUE);
    EXPECT_NE(nullptr, empty.m_pHashTable);
}

TEST(ClibMapTest, StringKeysAreCaseSensitiveAndNullIsEmpty) {
    CClibMapStrToPtr map(10, 0);
    EXPECT_FALSE(map.SetAt("Key", MapP(1)));
    EXPECT_FALSE(map.SetAt("key", MapP(2)));
    EXPECT_EQ(2u, map.m_nCount);
    EXPECT_FALSE(map.SetAt(nullptr, MapP(3)));
    EXPECT_TRUE(map.SetAt("", MapP(4)));
    EXPECT_EQ(MapP(4), map.GetValue(nullptr));
    ASSERT_NE(nullptr, map.m_pHashTable[0]);
    EXPECT_STREQ("", map.m_pHashTable[0]->key.GetText());
    EXPECT_EQ(MapP(1), map.GetValue("Key"));
    EXPECT_EQ(nullptr, map.GetValue("KEY"));

    // A key whose first byte is 0xB0 hashes through a negative step.
    map.SetAt("\xB0", MapP(5));
    UINT nBucket = static_cast<UINT>(-80) % 17u;
    ASSERT_NE(nullptr, map.m_pHashTable[nBucket]);
    EXPECT_STREQ("\xB0", map.m_pHashTable[nBucket]->key.GetText());
}

TEST(ClibMapTest, StringMapKeepsItsOwnKeysAndSharesThemOut) {
    CClibMapStrToPtr map(10, 0);
    std::string strKey = "volatile";
    map.SetAt(strKey.c_str(), MapP(1));
    strKey[0] = 'V';  // the map holds a copy
    EXPECT_EQ(MapP(1), map.GetValue("volatile"));

    POSITION pos = BEFORE_START_POSITION;
    CClibString key;
    void* pValue;
    map.GetNext(pos, key, pValue);
    EXPECT_EQ(nullptr, pos);
    EXPECT_STREQ("volatile", key.GetText());
    EXPECT_EQ(2, key.GetData()->nRefs);  // shares the stored key's buffer
    map.RemoveAll();
    EXPECT_EQ(1, key.GetData()->nRefs);
    EXPECT_STREQ("volatile", key.GetText());
}

TEST(ClibMapTest, SixteenBitKeys) {
    CClibMapU16ToPtr map(10, 0);
    map.SetAt(0x1234, MapP(1));
    EXPECT_EQ(MapP(1), map.GetValue(0x1234));
    EXPECT_EQ(0x1234u, map.m_pHashTable[0x1234 % 17]->key);
    // The low 16 bits are stored, the full number is compared: never found.
    map.SetAt(0x10005, MapP(2));
    EXPECT_EQ(2u, map.m_nCount);
    EXPECT_EQ(nullptr, map.GetValue(0x10005));
    EXPECT_EQ(5u, map.m_pHashTable[0x10005 % 17]->key);
}

// ---------------------------------------------------------------------------
// Randomised runs: each map against std::unordered_map, with the iteration
// order computed from the rules (bucket ascending, newest entry first).

template <class TMap, class TKey, class TStoredKey, class TValue>
struct MapHarness {
    using KeyMaker = TKey (*)(std::mt19937&);
    using Bucket = UINT (*)(const TKey&, UINT nShift);
    using ArgOf = typename TMap::KeyArg (*)(const TKey&);
    using KeyOf = TKey (*)(const TStoredKey&);

    static void Run(UINT nBlock, UINT nShift, UINT nTable, KeyMaker makeKey, Bucket bucket,
                    ArgOf arg, KeyOf keyOf, unsigned seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TMap map(nBlock, nShift);
        if constexpr (requires { map.InitHashTable(1u, FALSE); }) {
            if (nTable != 0) map.InitHashTable(nTable, FALSE);
        }
        struct Entry {
            TValue value;
            long nSeq;
        };
        std::unordered_map<TKey, Entry> model;
        long nSeq = 0;
        for (int step = 0; step < 4000; ++step) {
            TKey key = makeKey(rng);
            TValue value;
            if constexpr (std::is_pointer_v<TValue>) {
                value = MapP(rng() | 1);
            } else {
                value = static_cast<TValue>(rng() | 1);
            }
            switch (rng() % 4) {
                case 0:
                case 1: {
                    bool bExisted = model.count(key) != 0;
                    ASSERT_EQ(bExisted, map.SetAt(arg(key), value) != FALSE);
                    if (bExisted) {
                        model[key].value = value;
                    } else {
                        model[key] = Entry{value, nSeq++};
                    }
                    break;
                }
                case 2:
                    ASSERT_EQ(model.erase(key) != 0, map.RemoveKey(arg(key)) != FALSE);
                    break;
                case 3: {
                    TValue found{};
                    BOOL bFound = map.Lookup(arg(key), found);
                    auto it = model.find(key);
                    ASSERT_EQ(it != model.end(), bFound != FALSE);
                    if (bFound) {
                        ASSERT_EQ(it->second.value, found);
                    }
                    break;
                }
            }
            ASSERT_EQ(model.size(), map.m_nCount);
            ASSERT_EQ(model.empty(), map.m_pHashTable == nullptr);
            if (step % 50 != 0) continue;

            std::vector<std::pair<TKey, TValue>> expected;
            for (auto& [k, e] : model) expected.emplace_back(k, e.value);
            UINT nSize = map.m_nHashTableSize;
            std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
                UINT ba = bucket(a.first, nShift) % nSize, bb = bucket(b.first, nShift) % nSize;
                return ba != bb ? ba < bb : model[a.first].nSeq > model[b.first].nSeq;
            });
            std::vector<std::pair<TKey, TValue>> seen;
            for (POSITION pos = map.m_nCount ? BEFORE_START_POSITION : nullptr; pos != nullptr;) {
                TStoredKey k{};
                TValue v{};
                map.GetNext(pos, k, v);
                seen.emplace_back(keyOf(k), v);
            }
            ASSERT_EQ(expected, seen);
        }
    }
};

UINT PtrBucket(void* const& p, UINT) {
    return static_cast<UINT>(reinterpret_cast<uintptr_t>(p) >> 4);
}

TEST(ClibMapTest, RandomU32MapMatchesUnorderedMap) {
    using H = MapHarness<CClibMapU32ToPtr, DWORD, DWORD, void*>;
    for (UINT nShift : {0u, 3u, 35u}) {
        H::Run(
            4, nShift, 0, [](std::mt19937& r) -> DWORD { return r() % 300; },
            [](const DWORD& k, UINT s) -> UINT { return k >> (s & 31); },
            [](const DWORD& k) { return k; }, [](const DWORD& k) { return k; }, 100 + nShift);
    }
}

TEST(ClibMapTest, RandomPointerMapsMatchUnorderedMap) {
    auto makeKey = [](std::mt19937& r) { return MapP((r() % 500) * 8); };
    auto same = [](void* const& k) { return k; };
    MapHarness<CClibMapPtrToPtr, void*, void*, void*>::Run(10, 0, 31, makeKey, PtrBucket, same,
                                                           same, 1);
    MapHarness<CClibMapPtrToU32, void*, void*, DWORD>::Run(1, 7, 0, makeKey, PtrBucket, same, same,
                                                           2);
}

TEST(ClibMapTest, RandomStringMapMatchesUnorderedMap) {
    auto makeKey = [](std::mt19937& r) {
        std::string s(r() % 4, ' ');
        for (char& c : s) c = "aAb\xB0\xE4"[r() % 5];
        return s;
    };
    MapHarness<CClibMapStrToPtr, std::string, CClibString, void*>::Run(
        3, 2, 0, makeKey, [](const std::string& k, UINT s) { return ClibHashString(k.c_str(), s); },
        [](const std::string& k) { return k.c_str(); },
        [](const CClibString& k) { return std::string(k.GetText(), k.GetLength()); }, 3);
}

TEST(ClibMapTest, RandomU16MapMatchesUnorderedMap) {
    MapHarness<CClibMapU16ToPtr, DWORD, WORD, void*>::Run(
        8, 1, 0, [](std::mt19937& r) -> DWORD { return r() % 65536; },
        [](const DWORD& k, UINT s) -> UINT { return k >> s; }, [](const DWORD& k) { return k; },
        [](const WORD& k) -> DWORD { return k; }, 4);
}

}  // namespace
