// The fastest-host probe against loopback servers on 127.0.0.x: the choice
// by score with different answer delays, silent and refusing hosts left out,
// probes of more than 63 sites with every worker counted and joined, the
// probe answer expanded only within its buffer; the score rules.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <thread>

#include "ta_connect_kit.h"
#include "ta_finder_kit.h"
#include "tahostfinder.h"

using namespace connectkit;
using finderkit::AllFinderThreadsEnded;
using finderkit::CWaitAllFinder;

namespace {

class TAHostFinderTest : public testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(EngineConfig({}, false, ""));
        ASSERT_TRUE(engine->started);
        client = engine->NewClient();
        ASSERT_NE(client, nullptr);
    }
    void TearDown() override {
        if (client != nullptr) client->Release();
        EXPECT_TRUE(AllFinderThreadsEnded());
        engine.reset();
    }
    std::unique_ptr<Engine> engine;
    CTAClient* client = nullptr;
};

TEST(TAHostFinderRules, WantAckNumFollowsTheSiteCount) {
    const struct {
        DWORD sites, want;
    } kCases[] = {{1, 1}, {2, 2}, {3, 2}, {7, 4}, {8, 4}, {17, 8}, {18, 6}, {56, 18}, {60, 18}};
    for (const auto& c : kCases) EXPECT_EQ(CTAHostFinder::WantAckNumOf(c.sites), c.want) << c.sites;
}

TEST(TAHostFinderRules, ScoreWeighsLoadAndTime) {
    // weight: byte 0 penalty A, byte 1 time bias T, byte 2 penalty B.
    const struct {
        DWORD weight, answer, delay, current, maximum, score;
    } kCases[] = {
        {0, 50, 0, 40, 100, 40 + 45},                // time 50 (below 81): load + 9t
        {0, 100, 0, 95, 100, 3 * 95 + 70},           // load 95: 3 load + 7t
        {0, 200, 0, 40, 100, 2 * 40 + 160},          // time 200 (not below 81): 2 load + 8t
        {0, 50, 0, 10, 0, 45},                       // maximum 0: load 0
        {0x00003200, 150, 0, 0, 100, 80},            // T = 50 taken off: time 100
        {0x000000FF, 100, 0, 40, 100, 0},            // A capped at 100: score 0
        {0x00320032, 100, 0, 40, 100, 160 / 2 / 2},  // A = B = 50
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CTAHostFinder::Score(c.weight, c.answer, c.delay, c.current, c.maximum), c.score)
            << std::hex << c.weight;
}

TEST(TAHostFinderRules, The257thSiteIsRefused) {
    CTAHostFinder finder;
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(finder.AddSite("127.0.0.1", 1, 0));
    EXPECT_FALSE(finder.AddSite("127.0.0.9", 2, 0));
    EXPECT_EQ(finder.GetSiteCount(), 256u);
    EXPECT_EQ(finder.GetSite(255)->wPort, 1);
}

// Three answering hosts with different delays, a silent one and a refusing
// one: the fastest answer wins, the others that failed are left out.
TEST_F(TAHostFinderTest, PicksTheLowestScoreAndLeavesOutSilentAndRefusingHosts) {
    Host slow("127.0.0.1", "10 100 0", 400);
    Host fast("127.0.0.2", "10 100 0", 0);
    Host medium("127.0.0.3", "10 100 0", 150);
    Host silent("127.0.0.4");
    silent.server.SetFault(loopback::Fault::kNeverAnswer);
    ASSERT_TRUE(slow.started && fast.started && medium.started && silent.started);
    CWaitAllFinder* pFinder = new CWaitAllFinder();
    pFinder->Setup(engine->engine, client);
    pFinder->SetRecvWait(1);
    pFinder->SetOverallWait(3);
    pFinder->AddSite("127.0.0.1", slow.server.port(), 0);
    pFinder->AddSite("127.0.0.2", fast.server.port(), 0);
    pFinder->AddSite("127.0.0.3", medium.server.port(), 0);
    pFinder->AddSite("127.0.0.4", silent.server.port(), 0);
    pFinder->AddSite("127.0.0.5", RefusingPort(), 0);
    CClibString strLog;
    EXPECT_EQ(pFinder->FindNearSite(strLog), 1) << (LPCSTR)strLog;
    EXPECT_TRUE(pFinder->GetProbe(0)->bAnswered);
    EXPECT_TRUE(pFinder->GetProbe(2)->bAnswered);
    EXPECT_LT(pFinder->GetProbe(1)->dwScore, pFinder->GetProbe(2)->dwScore);
    EXPECT_LT(pFinder->GetProbe(2)->dwScore, pFinder->GetProbe(0)->dwScore);
    EXPECT_FALSE(pFinder->GetProbe(3)->bAnswered);
    EXPECT_EQ(pFinder->GetProbe(3)->dwResult, (DWORD)SOCKERR_TIMEOUT);
    EXPECT_FALSE(pFinder->GetProbe(4)->bAnswered);
    EXPECT_EQ(pFinder->GetProbe(4)->dwResult, (DWORD)ECONNREFUSED);
    EXPECT_NE(strstr(strLog, "Found=3,Want=5"), nullptr) << (LPCSTR)strLog;
    pFinder->SafeRelease();
}

// 100 sites: the workers beyond the 63rd are counted like the others and
// every worker is joined, also those still running when the wait ends.
TEST_F(TAHostFinderTest, HundredSitesAreAllCountedAndJoined) {
    Host host("127.0.0.1", "10 100 0");
    ASSERT_TRUE(host.started);
    {
        CWaitAllFinder* pFinder = new CWaitAllFinder();
        pFinder->Setup(engine->engine, client);
        pFinder->SetOverallWait(20);
        for (int i = 0; i < 100; ++i) pFinder->AddSite("127.0.0.1", host.server.port(), 0);
        CClibString strLog;
        EXPECT_GE(pFinder->FindNearSite(strLog), 0);
        for (DWORD i = 0; i < 100; ++i) EXPECT_TRUE(pFinder->GetProbe(i)->bAnswered) << i;
        pFinder->SafeRelease();
    }
    EXPECT_TRUE(AllFinderThreadsEnded());
    // Workers that outlive the wait (silent hosts) are joined by the
    // finder's release.
    Host silent("127.0.0.2");
    silent.server.SetFault(loopback::Fault::kNeverAnswer);
    ASSERT_TRUE(silent.started);
    CTAHostFinder* pFinder = new CTAHostFinder();
    pFinder->Setup(engine->engine, client);
    pFinder->SetRecvWait(1);
    pFinder->SetOverallWait(0);
    for (int i = 0; i < 70; ++i) pFinder->AddSite("127.0.0.2", silent.server.port(), 0);
    CClibString strLog;
    EXPECT_EQ(pFinder->FindNearSite(strLog), -1);
    pFinder->SafeRelease();
    EXPECT_TRUE(AllFinderThreadsEnded());
}

std::vector<uint8_t> Deflate(const std::string& text) {
    uLongf n = compressBound(text.size());
    std::vector<uint8_t> out(n);
    compress(out.data(), &n, reinterpret_cast<const Bytef*>(text.data()), text.size());
    out.resize(n);
    return out;
}

// A compressed probe answer is expanded within the probe buffer: a raw
// length past the buffer fails with 20019 instead of writing beyond it.
TEST_F(TAHostFinderTest, CompressedAnswersAreExpandedOnlyWithinTheBuffer) {
    const struct {
        int rawLength;
        bool answered;
        DWORD result;
    } kCases[] = {
        {-1, true, 0}, {65535, false, SITEFINDER_ERR_UNPACK}, {5, false, SITEFINDER_ERR_UNPACK}};
    for (const auto& c : kCases) {
        loopback::Server server(loopback::Family::k11);
        const std::string figures = "40 100 50";
        server.On(kProbe, [&](loopback::Connection& conn, const loopback::Request& r) {
            loopback::Answer a;
            a.request = r.request;
            a.function = r.function;
            a.flags = (uint8_t)((r.flags & 0x0F) | 0x30);  // compression 3
            a.body = Deflate(figures);
            a.raw_length = c.rawLength < 0 ? (int32_t)figures.size() : c.rawLength;
            conn.Reply(a);
        });
        ASSERT_TRUE(server.Start());
        CWaitAllFinder* pFinder = new CWaitAllFinder();
        pFinder->Setup(engine->engine, client);
        pFinder->SetOverallWait(3);
        pFinder->AddSite("127.0.0.1", server.port(), 0);
        CClibString strLog;
        EXPECT_EQ(pFinder->FindNearSite(strLog), c.answered ? 0 : -1) << c.rawLength;
        EXPECT_EQ(pFinder->GetProbe(0)->dwResult, c.result) << c.rawLength;
        if (c.answered) {
            EXPECT_EQ(pFinder->GetProbe(0)->dwCurrent, 40u);
        }
        pFinder->SafeRelease();
    }
}

}  // namespace
