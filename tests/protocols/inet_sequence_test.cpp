// The INET client's own connect sequence (the engine's channels) and its
// family answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "inet_testkit.h"
#include "skepfinder.h"
#include "tainettexts.h"

using inetkit::Engine;

namespace {

CTAClientMC* MC(zav::roved::IClient* c) {
    return dynamic_cast<CTAClientMC*>(CTAClient::FromIClient(c));
}

}  // namespace

// A login id means the account is not checked; without one the check runs
// with the identity's password.
TEST(InetSequence, StartRunsEveryStepAndSkipsTheCheckForALoginId) {
    std::atomic<int> checks{0};
    // An account check of the test's own in place of the server's.
    Engine e([&](loopback::InetServer& s) {
        s.ReplaceService("checkacc", loopback::OpenAccess(),
                         [&](const loopback::ServiceCall& call) {
                             ++checks;
                             const std::string text(call.body.begin(), call.body.end());
                             const bool ok = text.find("'PSWD':'pw'") != std::string::npos;
                             const std::string answer = ok ? "[[0, 'x']]" : "[[-1, 'no']]";
                             loopback::Bytes body;
                             loopback::ByteWriter w(body);
                             w.U32((uint32_t)answer.size());
                             w.Raw(answer.data(), answer.size());
                             loopback::ServiceResult r;
                             r.fragments.push_back(loopback::Fragment{{}, body});
                             return r;
                         });
    });
    ASSERT_TRUE(e.started);
    for (const char* login : {"someone", ""}) {
        SCOPED_TRACE(login);
        checks = 0;
        inetkit::IdentityOptions id;
        id.login_id = login;
        id.password = "pw";
        zav::roved::IClient* c = e.NewClient(id);
        ASSERT_NE(c, nullptr);
        CTAClientMC* p = MC(c);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->IsReady());  // never started: stopped
        ASSERT_TRUE(p->Start());
        ASSERT_TRUE(WaitUntil([&] { return p->GetStepState() == TAMC_STEP_READY; }));
        EXPECT_TRUE(p->IsReady());
        EXPECT_EQ(checks.load(), login[0] != 0 ? 0 : 1);
        // The step jobs never reach the queue.
        EXPECT_EQ(e.Completed(100), nullptr);
        // Stopped, the connection's end is delivered like any job.
        ASSERT_TRUE(p->Stop());
        zav::roved::IJob* closed = e.CompletedOf("CTAJob_Closed");
        EXPECT_NE(closed, nullptr);
        if (closed != nullptr) closed->Release();
        EXPECT_FALSE(p->IsReady());
        c->Release();
    }
}

// A failed step closes the connection; the next readiness check starts a
// new sequence. A connection lost meanwhile is not delivered.
TEST(InetSequence, FailedTouchClosesAndTheReadinessCheckStartsAgain) {
    Engine e;
    ASSERT_TRUE(e.started);
    inetkit::IdentityOptions id;
    id.oem = "nosuch";  // no root certificate of this name: the server key fails
    zav::roved::IClient* c = e.NewClient(id);
    ASSERT_NE(c, nullptr);
    CTAClientMC* p = MC(c);
    ASSERT_TRUE(p->Start());
    ASSERT_TRUE(WaitUntil([&] { return p->GetStepState() == TAMC_STEP_CLOSED; }));
    EXPECT_EQ(e.Completed(200), nullptr);
    EXPECT_FALSE(p->IsReady());
    EXPECT_NE(p->GetStepState(), (DWORD)TAMC_STEP_CLOSED);
    ASSERT_TRUE(WaitUntil([&] { return p->GetStepState() == TAMC_STEP_CLOSED; }));
    p->Stop();
    c->Release();
}

TEST(InetSequence, ProbeAnswers) {
    Engine e;
    ASSERT_TRUE(e.started);
    zav::roved::IClient* c = e.NewClient();
    CTAClientMC* p = MC(c);
    SITEPROBE site;
    memset(&site, 0, sizeof(site));
    BYTE answer[25] = {0};
    DWORD dwMax = 100, dwCur = 40;
    memcpy(answer + 1, &dwMax, 4);
    memcpy(answer + 5, &dwCur, 4);
    EXPECT_FALSE(p->ParseProbeAnswer(answer, 24, &site));
    EXPECT_STREQ(site.szResult, TATEXT_INET_PROBE_DONE);
    ASSERT_TRUE(p->ParseProbeAnswer(answer, 25, &site));
    EXPECT_EQ(site.dwMaximum, 100u);
    EXPECT_EQ(site.dwCurrent, 40u);
    EXPECT_EQ(site.dwBaseTime, 100u);

    BYTE body[30];
    WORD wFunction = 0;
    DWORD dwLength = 0;
    EXPECT_FALSE(p->BuildProbeRequest(nullptr, nullptr, body, 29, &wFunction, &dwLength));
    IPV6ADDR addr;
    memset(&addr, 7, sizeof(addr));
    const BYTE mac[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(p->BuildProbeRequest(&addr, mac, body, 30, &wFunction, &dwLength));
    EXPECT_EQ(wFunction, 9900);
    EXPECT_EQ(dwLength, 30u);
    EXPECT_EQ(memcmp(body + 2, addr.bytes, 16), 0);
    EXPECT_EQ(memcmp(body + 18, mac, 6), 0);
    EXPECT_EQ(body[24], 10);  // client type
    c->Release();
}
