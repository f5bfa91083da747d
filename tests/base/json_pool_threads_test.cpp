// The JSON node pool and reference counts under several threads: trees
// parsed, built and released at once on every thread, and one shared tree
// whose nodes many threads take and give back references on.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "litejson/json.h"
#include "litejson/json_pool.h"

namespace {

const int kPoolThreads = 6;

TEST(JsonPoolThreads, TreesMadeAndReleasedOnEveryThread) {
    JsonPoolUsage before = JsonPoolGetUsage();
    std::vector<std::thread> threads;
    std::vector<int> failures(kPoolThreads, 0);
    for (int t = 0; t < kPoolThreads; ++t) {
        threads.emplace_back([t, &failures] {
            std::string text = "{\"id\": " + std::to_string(t) +
                               ", \"rows\": [[1, 2, 3], {\"a\": \"x\"}, null, true]}";
            for (int i = 0; i < 400; ++i) {
                CJson doc;
                if (!doc.Parse(text.data(), static_cast<int>(text.size()), 936, 936)) {
                    ++failures[t];
                    continue;
                }
                HJSONVARIANT hCopy = JsonVariantClone(doc.GetRoot());
                HJSONVARIANT hId = JsonVariantGetMember(hCopy, "id", FALSE);
                if (JsonVariantGetInt(hId) != t) ++failures[t];
                // A pending element abandoned: it must leave nothing behind.
                HJSONVARIANT hRows = JsonVariantGetMember(hCopy, "rows", FALSE);
                HJSONVARIANT hNew = JsonVariantGetItem(hRows, 9, TRUE);
                JsonVariantRelease(hRows);
                JsonVariantRelease(hNew);
                JsonVariantRelease(hId);
                JsonVariantRelease(hCopy);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kPoolThreads; ++t) EXPECT_EQ(failures[t], 0) << t;
    JsonPoolUsage after = JsonPoolGetUsage();
    EXPECT_EQ(after.nNodes, before.nNodes);
    EXPECT_EQ(after.nLists, before.nLists);
    EXPECT_EQ(after.nArrays, before.nArrays);
}

// Trees made on one thread are read and released on another, whose stacks
// then hand their records out again: every text must still be the one its
// node was given, and every record must come back to the pool.
TEST(JsonPoolThreads, RecordsGivenBackOnAnotherThreadAreReusedThere) {
    JsonPoolUsage before = JsonPoolGetUsage();
    std::mutex lock;
    std::condition_variable ready;
    std::deque<HJSONVARIANT> queue;
    bool bDone = false;
    const int kTrees = 300;
    auto text = [](int i) {
        return "{\"id\": " + std::to_string(i) + ", \"name\": \"" +
               std::string(size_t(i % 40), 'n') + "\", \"rows\": [" + std::to_string(i) + ", \"r" +
               std::to_string(i) + "\"]}";
    };
    auto check = [&text](HJSONVARIANT hRoot, int i) {
        CClibString str;
        JsonVariantRender(hRoot, JSON_WRITE_COMPACT, str);
        std::string expected = text(i);
        std::string compact;
        for (size_t k = 0; k < expected.size(); ++k) {
            if (!(expected[k] == ' ' && expected[k - 1] == ',')) compact += expected[k];
        }
        return std::string(str.GetText()) == compact;
    };
    int nProducerFailures = 0;
    int nConsumerFailures = 0;
    std::thread producer([&] {
        for (int i = 0; i < kTrees; ++i) {
            std::string t = text(i);
            HJSONVARIANT hRoot = JsonVariantParse(t.c_str(), 936, 936);
            if (hRoot == nullptr) {
                ++nProducerFailures;
                continue;
            }
            std::lock_guard<std::mutex> guard(lock);
            queue.push_back(hRoot);
            ready.notify_one();
        }
        std::lock_guard<std::mutex> guard(lock);
        bDone = true;
        ready.notify_one();
    });
    std::thread consumer([&] {
        for (int i = 0;;) {
            HJSONVARIANT hRoot = nullptr;
            {
                std::unique_lock<std::mutex> guard(lock);
                ready.wait_for(guard, std::chrono::seconds(30),
                               [&] { return !queue.empty() || bDone; });
                if (queue.empty()) break;
                hRoot = queue.front();
                queue.pop_front();
            }
            HJSONVARIANT hId = JsonVariantGetMember(hRoot, "id", FALSE);
            int nId = JsonVariantGetInt(hId);
            JsonVariantRelease(hId);
            if (nId != i || !check(hRoot, i)) ++nConsumerFailures;
            JsonVariantRelease(hRoot);
            ++i;
            // The records just given back serve this thread's own trees.
            std::string t = text(kTrees + i);
            HJSONVARIANT hOwn = JsonVariantParse(t.c_str(), 936, 936);
            if (!check(hOwn, kTrees + i)) ++nConsumerFailures;
            JsonVariantRelease(hOwn);
        }
    });
    producer.join();
    consumer.join();
    EXPECT_EQ(nProducerFailures, 0);
    EXPECT_EQ(nConsumerFailures, 0);
    EXPECT_TRUE(queue.empty());
    JsonPoolUsage after = JsonPoolGetUsage();
    EXPECT_EQ(after.nNodes, before.nNodes);
    EXPECT_EQ(after.nLists, before.nLists);
    EXPECT_EQ(after.nArrays, before.nArrays);
}

TEST(JsonPoolThreads, SharedTreeReferencesFromManyThreads) {
    HJSONVARIANT hRoot = JsonVariantParse("{\"a\": [1, 2, {\"b\": \"c\"}], \"d\": 4}", 936, 936);
    ASSERT_NE(hRoot, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kPoolThreads; ++t) {
        threads.emplace_back([hRoot] {
            for (int i = 0; i < 2000; ++i) {
                HJSONVARIANT hA = JsonVariantGetMember(hRoot, "a", FALSE);
                HJSONVARIANT hItem = JsonVariantGetItem(hA, i % 3, FALSE);
                HJSONVARIANT hCopy = JsonVariantClone(hItem);
                JsonVariantRelease(hCopy);
                JsonVariantRelease(hItem);
                JsonVariantRelease(hA);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    HJSONVARIANT hA = JsonVariantGetMember(hRoot, "a", FALSE);
    EXPECT_EQ(hA->nRefs, 2);
    for (int i = 0; i < 3; ++i) {
        HJSONVARIANT hItem = JsonVariantGetItem(hA, i, FALSE);
        EXPECT_EQ(hItem->nRefs, 2);
        JsonVariantRelease(hItem);
    }
    JsonVariantRelease(hA);
    JsonVariantRelease(hRoot);
}

}  // namespace
