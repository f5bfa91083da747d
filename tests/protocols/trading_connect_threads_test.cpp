// Host selection of the trading connect step over several in-test trade
// servers: by rule (preferred host, reconnect policy), by connecting every
// host at once and keeping the best load, and by the multi-thread load
// probe; a host that refuses, a busy host, a probe whose load request
// cannot be sent, groups that are missing or empty, and the connect log.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "clock/clock.h"
#include "trading_job_kit.h"
#include "tctexts.h"

namespace {

using namespace tcjobkit;

// A port on 127.0.0.1 where nothing listens.
WORD ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, (sockaddr*)&a, sizeof(a));
    socklen_t n = sizeof(a);
    getsockname(fd, (sockaddr*)&a, &n);
    close(fd);
    return ntohs(a.sin_port);
}

class TcConnectTest : public JobTest {
protected:
    // Three servers reporting 95, 50 and 10 of 100 connections.
    void StartThree() {
        const DWORD loads[3] = {95, 50, 10};
        for (int i = 0; i < 3; ++i) {
            servers[i].connections = loads[i];
            servers[i].Start();
        }
    }
    std::vector<WORD> Ports() { return {servers[0].port(), servers[1].port(), servers[2].port()}; }
    TradeServer servers[3];
};

TEST_F(TcConnectTest, AllHostsAtOnceKeepTheLeastLoadedOne) {
    StartThree();
    TCMODELSETTINGS s;
    TcDefaultModelSettings(&s);
    s.bMultiThreadFinder = 0;
    s.bTakeFirstSite = 0;
    s.dwSiteWait = 0;
    MakeModel(&s);
    SetGroup(Ports());
    CTcJob* job = Run(TCJOB_CONNECT);
    EXPECT_EQ(job->GetResultType(), 0u) << job->GetResultCode();
    EXPECT_EQ(job->GetSiteId(), 3u);
    EXPECT_EQ(job->GetProbeCount(), 0);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateIdle);
    for (TradeServer& srv : servers) EXPECT_EQ(srv.server->Accepted(), 1);
    job->Release();
}

TEST_F(TcConnectTest, TheMultiThreadProbeFindsTheHostAndTheJobConnectsIt) {
    StartThree();
    MakeModel();
    // Weight A of 150 counts as 100 and makes the most loaded host score 0.
    SetGroup(Ports(), 0, 0, {150, 0, 0});
    CTcJob* job = Run(TCJOB_CONNECT);
    EXPECT_EQ(job->GetResultType(), 0u) << job->GetResultCode() << " " << [&] {
        std::string all;
        for (const std::string& l : rec.logs) all += l;
        return all;
    }();
    EXPECT_EQ(job->GetSiteId(), 1u);
    // The probe socket, then the job's own connection.
    EXPECT_EQ(servers[0].server->Accepted(), 2);
    job->Release();
}

TEST_F(TcConnectTest, ALoginTakesThePreferredHostAndGoesOnline) {
    StartThree();
    MakeModel();
    SetGroup(Ports(), 2);
    CTcJob* job = Login();
    EXPECT_EQ(job->GetSiteId(), 2u);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateOnline);
    EXPECT_EQ(client->m_Quality.dwHostID, 2u);
    EXPECT_EQ(client->m_Quality.dwConnections, 50u);
    EXPECT_EQ(servers[0].server->Accepted(), 0);
    EXPECT_EQ(servers[1].server->Accepted(), 1);
    job->Release();
}

TEST_F(TcConnectTest, AReconnectWithPolicyThreeMovesToTheNextHost) {
    StartThree();
    TCMODELSETTINGS s;
    TcDefaultModelSettings(&s);
    s.bReconnectPolicy = 3;
    MakeModel(&s);
    SetGroup(Ports());
    client->m_nLastHostIndex = 2;
    client->m_nReconnectFailures = 1;
    CTcJob* job = Run(TCJOB_RECONNECT, 100);
    EXPECT_EQ(job->GetResultType(), 0u) << job->GetResultCode();
    EXPECT_EQ(client->m_nLastHostIndex, 0);
    EXPECT_EQ(servers[0].server->Accepted(), 1);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateOnline);
    EXPECT_EQ(client->m_nReconnectFailures, 0u);
    job->Release();
}

TEST_F(TcConnectTest, ARefusingHostEndsWithItsTransportErrorAndABusyHostWithItsOwn) {
    MakeModel();
    SetGroup({ClosedPort()});
    CTcJob* job = Run(TCJOB_LOGIN, 100);
    EXPECT_NE(job->GetResultType(), 0u);
    EXPECT_NE(job->GetResultCode(), (DWORD)TCJOBERR_CONNECT);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateConnectFailed);
    job->Release();

    TradeServer busy;
    busy.loadWord = 1;  // the main-station load's busy bit
    busy.Start();
    SetGroup({busy.port()});
    job = Run(TCJOB_LOGIN, 100);
    EXPECT_EQ(job->GetResultType(), 7u);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_BUSY);
    EXPECT_STREQ(job->GetResultText(), TCTEXT_HOST_BUSY);
    job->Release();
}

// A job whose load requests are refused before they leave (the request is
// given back, as a peer that cannot send it does).
class RefusedLoadJob : public CTcJob {
public:
    using CTcJob::CTcJob;
    BOOL SendRequest(LPSKEPTRANSACTION t, CTcPeer* peer) override {
        if (t->m_wFunction != TCFUNC_SITE_LOAD) return CTcJob::SendRequest(t, peer);
        peer->ReleaseRequest(t);
        return FALSE;
    }
};

// A probe that connected but could not ask for the load is a failure: the
// log-in over a single host ends with it and the client never goes online.
TEST_F(TcConnectTest, AProbeThatCouldNotAskForTheLoadFailsTheLogin) {
    TradeServer srv;
    srv.Start();
    MakeModel();
    SetGroup({srv.port()});
    CTcJob* job =
        new RefusedLoadJob(client, TCJOB_LOGIN, SKEPJOB_WAITABLE, nullptr, 0, TCCALL_NO_RUN);
    job->SetFunction(0, 100);
    job->Continue();
    ASSERT_TRUE(job->WaitCompletion(15000));
    EXPECT_EQ(job->GetResultType(), (DWORD)SKEPJOB_RESULT_LOCAL);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_COMM);
    EXPECT_STREQ(job->GetResultText(), TCTEXT_COMM);
    EXPECT_EQ(client->GetState(), (DWORD)TcStateConnectFailed);
    CTcPeer* peer = client->GetTcPeer();
    EXPECT_EQ(peer, nullptr);
    if (peer != nullptr) peer->Release();
    job->Release();
}

// A host search report is longer than a line: the log takes it whole up
// to 10,239 bytes.
TEST_F(TcConnectTest, TheConnectLogTakesTextsOfUpTo10239Bytes) {
    MakeModel();
    for (size_t size : {3000u, 10239u, 12000u}) {
        model->Log(client, "%s", std::string(size, 'x').c_str());
        std::lock_guard<std::mutex> lock(rec.mu);
        ASSERT_FALSE(rec.logs.empty());
        EXPECT_EQ(rec.logs.back().size(), std::min<size_t>(size, 10239));
    }
}

TEST_F(TcConnectTest, ABranchLoadProbeAsksWithTheBranchAndARefusalExcludesTheHost) {
    TradeServer refusing;
    refusing.loadWord = 0xFFFFFFFF;
    refusing.Start();
    TCMODELSETTINGS s;
    TcDefaultModelSettings(&s);
    s.bBranchLoadProbe = 1;
    MakeModel(&s);
    client->SetDefaultBranch(321);
    SetGroup({refusing.port()});
    CTcJob* job = Run(TCJOB_LOGIN, 100);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_BUSY);
    const tcwire::Request r = refusing.server->Requests().at(0);
    EXPECT_EQ(r.wFunction, 3010);
    EXPECT_EQ(Get16(r.body, 0), 321);
    job->Release();
}

TEST_F(TcConnectTest, MissingOrEmptyGroupsFailTheConnect) {
    MakeModel();
    CTcJob* job = Run(TCJOB_LOGIN, 100);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_NO_GROUP);
    EXPECT_STREQ(job->GetResultText(), TCTEXT_NO_GROUP);
    job->Release();
    SetGroup({});
    job = Run(TCJOB_LOGIN, 100);
    EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_NO_HOSTS);
    job->Release();
}

// Whether the probe at the position has finished (read under the client
// lock, where the probe events write).
bool ProbeFinished(CTcClient* client, CTcJob* job, int index) {
    CAutoLock lock(client->GetClientLock());
    const TCPROBE* p = job->GetProbeAt(index);
    return p != nullptr && p->tmFinish != 0;
}

TEST_F(TcConnectTest, WithoutTakeFirstTheStepWaitsForMoreAnswersUntilTheSiteWaitTimeExactly) {
    clib::ManualClock& clock = fixtureClock.Install();
    // Hosts 1 and 2 answer at once, hosts 3 to 5 hold their answers.
    TradeServer hosts[5];
    for (int i = 0; i < 5; ++i) {
        hosts[i].connections = i == 0 ? 60 : 20;
        hosts[i].answerLoad = i < 2;
        hosts[i].Start();
    }
    TCMODELSETTINGS s;
    TcDefaultModelSettings(&s);
    s.bMultiThreadFinder = 0;
    s.bTakeFirstSite = 0;
    s.dwSiteWait = 8000;
    s.dwBalanceTimeout = 600000;
    MakeModel(&s);
    SetGroup({hosts[0].port(), hosts[1].port(), hosts[2].port(), hosts[3].port(), hosts[4].port()});
    CTcJob* job = new CTcJob(client, TCJOB_CONNECT, SKEPJOB_WAITABLE, nullptr, 0, TCCALL_NO_RUN);
    job->Continue();
    ASSERT_TRUE(
        WaitUntil([&] { return ProbeFinished(client, job, 0) && ProbeFinished(client, job, 1); }));
    auto refuse = [&](TradeServer& host) {
        ASSERT_TRUE(WaitUntil([&] { return !host.server->Requests().empty(); }));
        Bytes b(22, 0);
        b.push_back(0);
        host.server->Send(
            tcwire::Packet(kKey, host.server->Requests()[0].dwRequest, 4200, b, false, 0));
    };
    // One millisecond before the wait time: a third answer is no reason to
    // stop waiting for more.
    clock.Advance(7999);
    refuse(hosts[2]);
    ASSERT_TRUE(WaitUntil([&] { return ProbeFinished(client, job, 2); }));
    EXPECT_EQ(job->GetCompletionCount(), 0);
    // At the wait time the next answer ends the step with the best so far.
    clock.Advance(1);
    refuse(hosts[3]);
    ASSERT_TRUE(job->WaitCompletion(10000));
    EXPECT_EQ(job->GetResultType(), 0u) << job->GetResultCode();
    EXPECT_EQ(job->GetSiteId(), 2u);
    job->Release();
}

}  // namespace
