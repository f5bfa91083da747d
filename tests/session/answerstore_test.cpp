// The SQLite store under the answer cache: rows keyed by body digest and
// request number, answers kept across a reopen, error answers emptied, the
// least recently used rows evicted at the row limit, and clearing.
#include <gtest/gtest.h>

#include "answerstore.h"
#include "temp_folder.h"

namespace {

CacheKey Key(const char* lpszMD5, const char* lpszReqNo) {
    CacheKey key;
    snprintf(key.szMD5, sizeof(key.szMD5), "%s", lpszMD5);
    snprintf(key.szReqNo, sizeof(key.szReqNo), "%s", lpszReqNo);
    return key;
}

TEST(AnswerStore, MissInsertHitAndBothRequestNumbers) {
    TempFolder dir;
    CAnswerStore store;
    ASSERT_TRUE(store.Open((dir / "CacheData.db").c_str(), 100));
    CachedAnswer answer;
    EXPECT_EQ(0, store.Lookup(Key("d1", "4654"), &answer));
    ASSERT_EQ(0, store.Insert(Key("d1", "4654"), "req", 3));
    ASSERT_EQ(0, store.Insert(Key("d1", "4655"), "req", 3));  // same body, other number
    EXPECT_EQ(2, store.CountRows());
    ASSERT_EQ(1, store.Lookup(Key("d1", "4654"), &answer));
    EXPECT_FALSE(answer.bHasAnswer);  // no answer stored yet
    EXPECT_EQ(0, answer.nUpdateTime);

    const std::string strAns("a\0nswer", 7);  // binary answers keep every byte
    ASSERT_EQ(0, store.Store(Key("d1", "4654"), strAns.data(), (DWORD)strAns.size(), 1234567));
    ASSERT_EQ(1, store.Lookup(Key("d1", "4654"), &answer));
    EXPECT_TRUE(answer.bHasAnswer);
    EXPECT_EQ(strAns, answer.strAnswer);
    EXPECT_EQ(1234567, answer.nUpdateTime);
    ASSERT_EQ(1, store.Lookup(Key("d1", "4655"), &answer));
    EXPECT_FALSE(answer.bHasAnswer);
    // An answer that carried an error is stored empty: the next look-up asks again.
    ASSERT_EQ(0, store.Store(Key("d1", "4654"), "x", 0, 1234999));
    ASSERT_EQ(1, store.Lookup(Key("d1", "4654"), &answer));
    EXPECT_FALSE(answer.bHasAnswer);
    // Inserting the same key twice is an error the caller survives.
    EXPECT_EQ(-1, store.Insert(Key("d1", "4654"), "req", 3));
}

TEST(AnswerStore, AnswersSurviveReopenInBothJournalModes) {
    for (BOOL bWal : {FALSE, TRUE}) {
        TempFolder dir;
        const std::string strPath = dir / "CacheData.db";
        {
            CAnswerStore store;
            ASSERT_TRUE(store.Open(strPath.c_str(), 100, bWal));
            ASSERT_EQ(0, store.Insert(Key("d", "4650"), "q", 1));
            ASSERT_EQ(0, store.Store(Key("d", "4650"), "quote", 5, 42));
        }
        CAnswerStore store;
        ASSERT_TRUE(store.Open(strPath.c_str(), 100, bWal));
        CachedAnswer answer;
        ASSERT_EQ(1, store.Lookup(Key("d", "4650"), &answer)) << bWal;
        EXPECT_EQ("quote", answer.strAnswer);
        EXPECT_EQ(42, answer.nUpdateTime);
    }
}

TEST(AnswerStore, EvictsLeastRecentlyUsedAtTheLimit) {
    TempFolder dir;
    CAnswerStore store;
    ASSERT_TRUE(store.Open((dir / "CacheData.db").c_str(), 3));
    for (const char* lpsz : {"a", "b", "c"}) {
        ASSERT_EQ(0, store.Insert(Key(lpsz, "4650"), "q", 1));
        ASSERT_EQ(0, store.Store(Key(lpsz, "4650"), lpsz, 1, 1));
    }
    CachedAnswer answer;
    ASSERT_EQ(1, store.Lookup(Key("a", "4650"), &answer));  // "a" is now the newest use
    ASSERT_EQ(0, store.Insert(Key("d", "4650"), "q", 1));   // past the limit: "b" goes
    EXPECT_EQ(3, store.CountRows());
    EXPECT_EQ(0, store.Lookup(Key("b", "4650"), &answer));
    for (const char* lpsz : {"a", "c", "d"}) EXPECT_EQ(1, store.Lookup(Key(lpsz, "4650"), &answer));

    // A hit on a row without an answer is no use: "d" keeps its insert's
    // place before the hits on "a" and "c". A lower limit evicts on the next insert.
    store.SetMaxRows(2);
    ASSERT_EQ(0, store.Insert(Key("e", "4650"), "q", 1));  // 4 rows, 2 allowed
    EXPECT_EQ(2, store.CountRows());
    EXPECT_EQ(0, store.Lookup(Key("d", "4650"), &answer));
    EXPECT_EQ(0, store.Lookup(Key("a", "4650"), &answer));
    EXPECT_EQ(1, store.Lookup(Key("c", "4650"), &answer));
    EXPECT_EQ(1, store.Lookup(Key("e", "4650"), &answer));
}

TEST(AnswerStore, ClearEmptiesBothTablesAndAnUnopenedStoreFails) {
    TempFolder dir;
    CAnswerStore store;
    ASSERT_TRUE(store.Open((dir / "CacheData.db").c_str(), 100));
    ASSERT_EQ(0, store.Insert(Key("a", "1"), "q", 1));
    EXPECT_EQ(0, store.Clear());
    EXPECT_EQ(0, store.CountRows());

    CAnswerStore closed;
    CachedAnswer answer;
    EXPECT_EQ(-1, closed.Lookup(Key("a", "1"), &answer));
    EXPECT_EQ(-1, closed.Insert(Key("a", "1"), "q", 1));
    EXPECT_EQ(-1, closed.Store(Key("a", "1"), "q", 1, 1));
    EXPECT_EQ(-1, closed.Clear());
    // A database path that cannot be opened reports failure.
    CAnswerStore bad;
    EXPECT_FALSE(bad.Open((dir / "missing/folder/CacheData.db").c_str(), 100));
}

}  // namespace
