// Concurrent use the ciphers allow: one keyed Blowfish context shared by
// several threads (it is only read), and DES contexts keyed on several
// threads while the derivation settings are read and replaced.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "tblowfish.h"
#include "tdes.h"

namespace {

TEST(CipherThreads, SharedBlowfishContextIsReadOnly) {
    static BlowfishContext ctx;
    const BYTE key[] = "shared blowfish key";
    BlowfishInit(&ctx, key, sizeof(key) - 1);
    BYTE plain[256];
    for (int i = 0; i < 256; ++i) plain[i] = (BYTE)i;
    BYTE expected[256];
    memcpy(expected, plain, sizeof(plain));
    ASSERT_EQ(1, BlowfishEncrypt(&ctx, expected, sizeof(expected)));

    std::vector<std::thread> threads;
    std::vector<int> ok(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            int good = 1;
            for (int round = 0; round < 200; ++round) {
                BYTE buf[256];
                memcpy(buf, plain, sizeof(buf));
                BlowfishEncrypt(&ctx, buf, sizeof(buf));
                good &= memcmp(buf, expected, sizeof(buf)) == 0;
                BlowfishDecrypt(&ctx, buf, sizeof(buf));
                good &= memcmp(buf, plain, sizeof(buf)) == 0;
            }
            ok[t] = good;
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(1, ok[t]) << "thread " << t;
}

TEST(CipherThreads, DesKeyingWhileSettingsChange) {
    DesContext reference;
    DesInit(&reference, "per-thread text", 3);
    std::vector<std::thread> threads;
    threads.emplace_back([] {
        // Setting the same values again: every keying sees them whole.
        BYTE dk[kDesDerivationKeyLength];
        DesGetDerivationKey(dk);
        char text[kDesMaxKeyText + 1];
        DesGetDefaultKeyText(text);
        for (int i = 0; i < 500; ++i) {
            DesSetDerivationKey(dk);
            DesSetDefaultKeyText(text);
        }
    });
    std::vector<int> ok(3, 0);
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            int good = 1;
            for (int i = 0; i < 200; ++i) {
                DesContext ctx;
                DesInit(&ctx, "per-thread text", 3);
                good &= memcmp(ctx.key, reference.key, 24) == 0;
            }
            ok[t] = good;
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 3; ++t) EXPECT_EQ(1, ok[t]) << "thread " << t;
}

}  // namespace
