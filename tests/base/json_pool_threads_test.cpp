// The JSON node pool and reference counts under several threads: trees
// parsed, built and released at once on every thread, and one shared tree
// whose nodes many threads take and give back references on.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "litejson/json.h"
#include "litejson/json_pool.h"

namespace {

const int kThreads = 6;

TEST(JsonPoolThreads, TreesMadeAndReleasedOnEveryThread) {
    JsonPoolUsage before = JsonPoolGetUsage();
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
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
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << t;
    JsonPoolUsage after = JsonPoolGetUsage();
    EXPECT_EQ(after.nNodes, before.nNodes);
    EXPECT_EQ(after.nLists, before.nLists);
    EXPECT_EQ(after.nArrays, before.nArrays);
}

TEST(JsonPoolThreads, SharedTreeReferencesFromManyThreads) {
    HJSONVARIANT hRoot = JsonVariantParse("{\"a\": [1, 2, {\"b\": \"c\"}], \"d\": 4}", 936, 936);
    ASSERT_NE(hRoot, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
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
