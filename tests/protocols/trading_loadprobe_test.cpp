// The load probe's figures: how the connect step scores a probe, how the
// trading host finder scores a site and how many answers it waits for, the
// load request's bytes, and a load answer that does not fit.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "sockapi.h"
#include "tcjob.h"
#include "tcloadprobe.h"

namespace {

TEST(TcLoadProbeTest, TheConnectStepScoresByLoadBands) {
    struct Case {
        const char* name;
        UINT64 delay;
        DWORD back, connections, maximum, weights, score;
    } cases[] = {
        {"95 of 100 after 30 ms", 30, 0, 95, 100, 0, 3 * 95 + 7 * 3},
        {"50 of 100 after 200 ms", 200, 0, 50, 100, 0, 50 + 9 * 20},
        {"85 of 100: the middle band", 100, 0, 85, 100, 0, 2 * 85 + 8 * 10},
        {"back-end delay counts", 100, 100, 10, 100, 0, 10 + 9 * 20},
        {"delay allowance, not below 0", 30, 0, 10, 100, 50 << 8, 10},
        {"maximum 0 counts as 1", 0, 0, 1, 0, 0, 300},
        {"weight A 150 counts as 100", 200, 0, 50, 100, 150, 0},
        {"weights A and B", 200, 0, 50, 100, 50 | (50 << 16), 230 / 2 / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TcProbeScore(c.delay, c.back, c.connections, c.maximum, c.weights), c.score);
    }
}

TEST(TcLoadProbeTest, TheHostFinderScoresByDelayBandsAndWaitsForEnoughAnswers) {
    // Load 91 or more takes the top band; else the delay decides.
    EXPECT_EQ(CTcSiteFinder::Metric(0, 30, 0, 95, 100), 3u * 95 + 7 * 3);
    EXPECT_EQ(CTcSiteFinder::Metric(0, 50, 0, 50, 100), 50u + 9 * 5);
    EXPECT_EQ(CTcSiteFinder::Metric(0, 200, 0, 50, 100), 2u * 50 + 8 * 20);
    EXPECT_EQ(CTcSiteFinder::Metric(0, 0, 0, 7, 0), 0u);  // maximum 0: load 0
    EXPECT_EQ(CTcSiteFinder::Metric(100, 200, 0, 50, 100), 0u);
    struct Want {
        DWORD hosts, want;
    } wants[] = {{1, 1}, {5, 3}, {12, 6}, {17, 8}, {18, 6}, {60, 18}};
    for (const Want& w : wants) {
        CTcSiteFinder* f = new CTcSiteFinder();
        for (DWORD i = 0; i < w.hosts; ++i) f->AddSite("127.0.0.1", 1, 0);
        EXPECT_EQ(f->WantAckNum(), w.want) << w.hosts;
        f->SafeRelease();
    }
}

TEST(TcLoadProbeTest, TheLoadRequestCarriesTheFunctionAndBranch) {
    BYTE b[TCLOAD_REQUEST];
    TcBuildLoadRequest(b, 0, FALSE, 99);
    const BYTE site[] = {14, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0xB8, 0x0B, 0, 0};
    EXPECT_EQ(std::memcmp(b, site, sizeof(site)), 0);
    TcBuildLoadRequest(b, 7, TRUE, 0x1234);
    const BYTE branch[] = {14, 7, 0, 0, 0, 0, 2, 0, 2, 0, 0xC2, 0x0B, 0x34, 0x12};
    EXPECT_EQ(std::memcmp(b, branch, sizeof(branch)), 0);
    DWORD c = 0, m = 0, w = 0;
    const BYTE answer[12] = {5, 0, 0, 0, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(TcParseLoadAnswer(answer, 11, &c, &m, &w));
    ASSERT_TRUE(TcParseLoadAnswer(answer, 12, &c, &m, &w));
    EXPECT_EQ(c, 5u);
    EXPECT_EQ(m, 9u);
    EXPECT_EQ(w, 0xFFFFFFFFu);
}

TEST(TcLoadProbeTest, AnAnswerThatDoesNotFitTheBufferFailsWith20019) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    // A compressed answer whose raw length runs past a 100-byte buffer.
    BYTE h[16] = {};
    h[4] = 0x10;
    h[12] = 4;
    h[14] = 200;
    ASSERT_EQ(write(sv[1], h, sizeof(h)), 16);
    ASSERT_EQ(write(sv[1], "zzzz", 4), 4);
    CTcSiteFinder* f = new CTcSiteFinder();
    SITEPROBE record{};
    std::vector<BYTE> buffer(100);
    EXPECT_EQ(f->RecvPacket((SOCKET)sv[0], buffer.data(), (DWORD)buffer.size(), &record), -1);
    EXPECT_EQ(record.dwResult, (DWORD)SITEFINDER_ERR_UNPACK);
    f->SafeRelease();
    close(sv[0]);
    close(sv[1]);
}

}  // namespace
