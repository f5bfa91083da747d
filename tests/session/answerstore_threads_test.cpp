// The answer store shared by the sending and completion threads.
#include <gtest/gtest.h>

#include <thread>

#include "answerstore.h"
#include "temp_folder.h"

namespace {

CacheKey Key(const std::string& strMD5) {
    CacheKey key;
    snprintf(key.szMD5, sizeof(key.szMD5), "%s", strMD5.c_str());
    snprintf(key.szReqNo, sizeof(key.szReqNo), "4650");
    return key;
}

// Senders look up and insert while the completion side stores: every
// statement has its own lock, so the rows come out whole.
TEST(AnswerStore, SendAndCompletionThreadsShareTheConnection) {
    TempFolder dir;
    CAnswerStore store;
    ASSERT_TRUE(store.Open((dir / "CacheData.db").c_str(), 100000));
    const int kRows = 300;
    std::thread sender([&] {
        CachedAnswer answer;
        for (int i = 0; i < kRows; ++i) {
            const std::string strMD5 = "m" + std::to_string(i);
            store.Lookup(Key(strMD5), &answer);
            store.Insert(Key(strMD5), "q", 1);
        }
    });
    std::thread completer([&] {
        for (int i = 0; i < kRows; ++i) {
            const std::string strMD5 = "m" + std::to_string(i);
            store.Store(Key(strMD5), strMD5.data(), (DWORD)strMD5.size(), 7);
        }
    });
    sender.join();
    completer.join();
    EXPECT_EQ(kRows, store.CountRows());
    CachedAnswer answer;
    for (int i = 0; i < kRows; ++i) {
        const std::string strMD5 = "m" + std::to_string(i);
        ASSERT_EQ(1, store.Lookup(Key(strMD5), &answer));
        if (answer.bHasAnswer) {
            EXPECT_EQ(strMD5, answer.strAnswer);
        }
    }
}

}  // namespace
