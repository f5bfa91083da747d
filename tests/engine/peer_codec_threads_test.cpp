// One peer's protection used by several threads at once, as the I/O threads
// encode and decode packets of one connection: every packet must come back
// whole (the session cipher and the block ciphers keep state that must not
// be shared mid-packet), and each thread's zlib stream stays its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "security/tpki.h"
#include "skeppeer_protect.h"
#include "tapeercodec.h"

namespace {

TEST(PeerCodecThreads, PacketsOfOnePeerFromManyThreads) {
    CSkepPeerProtect protect;
    protect.SetBlowfishKey("threads blowfish");
    ASSERT_TRUE(protect.SetPKI(0, 2, 9, 3, 1, 1, 3, nullptr));
    TPKI pki;
    std::vector<BYTE> pub(1024), priv(3072), blob(512);
    ASSERT_EQ(pki.PkiGenerateKeyPair(pub.data(), priv.data(), 0, pki.PkiKeyBits(0, 2), FALSE), 0u);
    protect.SetKeyPair(pub.data(), priv.data());
    memcpy(blob.data(), "threads session", 15);
    const int n = pki.PkiEncrypt(0, blob.data(), 15, 512, pub.data());
    ASSERT_GT(n, 0);
    ASSERT_TRUE(protect.SetSessionKey(blob.data(), (DWORD)n));

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::vector<BYTE> buffer(0x10000 + 64), scratch(0x20000);
            for (int i = 0; i < 60; ++i) {
                const DWORD cbBody = (DWORD)(100 + (i * 97 + t * 31) % 3000);
                const DWORD dwCipher = (DWORD)((i + t) % 3);
                const BOOL bCompress = (i / 3 + t) % 2;
                std::vector<BYTE> body(cbBody);
                for (DWORD k = 0; k < cbBody; ++k) body[k] = (BYTE)("abc 123 "[(k + i) % 8] + t);
                memcpy(buffer.data() + 14, body.data(), cbBody);
                DWORD cbPacked = 0;
                if (!TAEncodeBody(&protect, buffer.data(), (DWORD)buffer.size(), 14, 0, cbBody,
                                  bCompress, dwCipher, scratch.data(), (DWORD)scratch.size(),
                                  &cbPacked)) {
                    failures.fetch_add(1);
                    continue;
                }
                const TAPACKETINFO info = {
                    bCompress ? (DWORD)TA_COMPRESS_ZLIB : 0u, dwCipher, 14, 0, cbPacked, cbBody};
                DWORD cbOut = 0;
                if (!TADecodeBody(&protect, buffer.data(), (DWORD)buffer.size(), 14 + cbPacked,
                                  info, scratch.data(), (DWORD)scratch.size(), &cbOut) ||
                    cbOut != cbBody || memcmp(buffer.data() + 14, body.data(), cbBody) != 0)
                    failures.fetch_add(1);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
