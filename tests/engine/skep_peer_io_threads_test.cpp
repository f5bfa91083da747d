// The peer's connection and I/O pipeline driven through the client model over
// real loopback connections to the loopback server: round trips of both
// packet families, reassembly under every misbehaviour of the server, many
// requests in flight answered out of order, composite answers, request
// time-outs (on a hand-moved clock) racing answers, and a close racing sends.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "clock/clock.h"
#include "fixture_clock.h"
#include "loopback/server.h"
#include "safevcrt_time.h"
#include "skep_testkit.h"
#include "wait_until.h"
#include "wire_peer.h"

using loopback::Fault;
using skeptest::ModelFixture;
using wirepeer::Outcome;
using wirepeer::Recorder;
using wirepeer::WirePeer;

namespace {

constexpr WORD kEcho = 2000;       // answered at once with the request's body
constexpr WORD kPair = 2001;       // answered when the second request has come
constexpr WORD kHeld = 2002;       // kept until the test releases it
constexpr WORD kReverse = 2003;    // 64 kept, then answered last first
constexpr WORD kFragments = 2004;  // two answers below 100, then the last one
constexpr DWORD kTimeout = 10000;  // the default request time-out

loopback::Family ServerFamily(DWORD dwFamily) {
    return dwFamily == TAFAMILY_INET ? loopback::Family::k11 : loopback::Family::k14;
}

// The body of an answer packet of the family.
std::vector<BYTE> BodyOf(DWORD dwFamily, const std::vector<BYTE>& packet) {
    const size_t header = dwFamily == TAFAMILY_INET ? 14 + (packet.size() > 5 ? packet[5] : 0) : 16;
    if (packet.size() < header) return {};
    return std::vector<BYTE>(packet.begin() + (long)header, packet.end());
}

std::vector<BYTE> IoBytes(size_t n, BYTE fill) { return std::vector<BYTE>(n, fill); }

// Requests the server keeps until the test answers them (loop thread only).
struct Held {
    std::vector<std::pair<loopback::Connection*, loopback::Request>> requests;
};

class PeerIo : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        for (DWORD dwFamily : {(DWORD)TAFAMILY_INET, (DWORD)TAFAMILY_5X}) {
            auto server = std::make_unique<loopback::Server>(ServerFamily(dwFamily));
            InstallHandlers(*server, dwFamily == TAFAMILY_INET ? held11 : held14);
            servers[dwFamily] = std::move(server);
        }
    }
    void TearDown() override {
        model->Cleanup();
        for (WirePeer* p : peers) p->Release();
        for (Recorder* r : recorders) r->Release();
        for (auto& [family, server] : servers) server->Stop();
        ModelFixture::TearDown();
    }

    void InstallHandlers(loopback::Server& server, Held& held) {
        server.On(kPair, [pending = std::make_shared<std::vector<loopback::Request>>()](
                             loopback::Connection& conn, const loopback::Request& r) {
            pending->push_back(r);
            if (pending->size() < 2) return;
            for (const auto& q : *pending) conn.ReplyTo(q, q.body);
            pending->clear();
        });
        server.On(kHeld, [&held](loopback::Connection& conn, const loopback::Request& r) {
            held.requests.emplace_back(&conn, r);
        });
        server.On(kReverse, [pending = std::make_shared<std::vector<loopback::Request>>()](
                                loopback::Connection& conn, const loopback::Request& r) {
            pending->push_back(r);
            if (pending->size() < 64) return;
            for (auto it = pending->rbegin(); it != pending->rend(); ++it)
                conn.ReplyTo(*it, it->body);
            pending->clear();
        });
        server.On(kFragments, [](loopback::Connection& conn, const loopback::Request& r) {
            conn.ReplyTo(r, {1}, 40);
            conn.ReplyTo(r, {2}, 40);
            conn.ReplyTo(r, {3}, 100);
        });
    }

    // Answers every held request of the family's server with its body, the
    // given completion byte.
    void ReleaseHeld(DWORD dwFamily, BYTE bCompletion = 100) {
        Held& held = dwFamily == TAFAMILY_INET ? held11 : held14;
        CSingleEvent done;
        servers[dwFamily]->Post([&] {
            for (auto& [conn, r] : held.requests) conn->ReplyTo(r, r.body, bCompletion);
            if (bCompletion >= 100) held.requests.clear();
            done.Set(TRUE, 1);
        });
        ASSERT_TRUE(done.Wait(10000));
    }

    // A peer of the family connected to its server; the recorder has seen
    // the connect.
    WirePeer* Connect(DWORD dwFamily, Recorder** ppRecorder, Fault fault = Fault::kNone) {
        if (!model->HasHeaps()) Start();
        loopback::Server& server = *servers[dwFamily];
        if (server.port() == 0) {
            EXPECT_TRUE(server.Start());
        }
        server.SetFault(fault);
        WirePeer* pPeer = new WirePeer(model, dwFamily);
        Recorder* pRecorder = new Recorder(model);
        peers.push_back(pPeer);
        recorders.push_back(pRecorder);
        pPeer->Connect("loopback", "127.0.0.1", server.port(), 77, pRecorder);
        EXPECT_TRUE(pRecorder->WaitCount(1));
        const Outcome o = pRecorder->Outcomes().at(0);
        EXPECT_EQ((DWORD)SKEP_TRANSACTION_CONNECTING, o.dwKind);
        EXPECT_EQ(0u, o.dwStatus) << o.dwErrorType << ":" << o.dwErrorCode;
        EXPECT_EQ((DWORD)SKEP_PEER_CONNECTED, pPeer->GetState());
        *ppRecorder = pRecorder;
        return pPeer;
    }

    // Sends a request; its request number.
    DWORD Send(WirePeer* pPeer, Recorder* pRecorder, WORD wFunction, const std::vector<BYTE>& body,
               WORD wFlags = 0) {
        LPSKEPTRANSACTION p = pPeer->NewRequest(wFunction, body.data(), (DWORD)body.size(), wFlags);
        EXPECT_NE(nullptr, p);
        if (p == nullptr) return 0;
        const DWORD dwRequest = p->m_dwRequest;
        pPeer->SendRequest(p, pRecorder);
        return dwRequest;
    }

    static Outcome Find(Recorder* pRecorder, DWORD dwRequest, size_t nth = 0) {
        for (const Outcome& o : pRecorder->Outcomes())
            if (o.dwRequest == dwRequest && nth-- == 0) return o;
        ADD_FAILURE() << "no delivery for request " << dwRequest;
        return Outcome();
    }

    std::map<DWORD, std::unique_ptr<loopback::Server>> servers;
    Held held11, held14;
    std::vector<WirePeer*> peers;
    std::vector<Recorder*> recorders;
    testsupport::FixtureClock fixtureClock;
};

class PeerIoFamily : public PeerIo, public ::testing::WithParamInterface<DWORD> {};

TEST_P(PeerIoFamily, RequestsOfEverySizeClassComeBackWhole) {
    const DWORD dwFamily = GetParam();
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(dwFamily, &pRecorder);
    std::vector<std::vector<BYTE>> bodies = {
        {}, IoBytes(48, 0x5A), IoBytes(3000, 0x33), IoBytes(20000, 0x44), IoBytes(61440, 0x66)};
    for (size_t i = 0; i < bodies.size(); ++i)
        for (size_t j = 0; j < bodies[i].size(); ++j) bodies[i][j] = (BYTE)(i * 31 + j * 7);
    std::vector<DWORD> requests;
    for (const auto& body : bodies) requests.push_back(Send(pPeer, pRecorder, kEcho, body));
    ASSERT_TRUE(pRecorder->WaitCount(1 + bodies.size()));
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Outcome o = Find(pRecorder, requests[i]);
        EXPECT_EQ(0u, o.dwStatus) << o.dwErrorType << ":" << o.dwErrorCode;
        EXPECT_EQ(kEcho, o.wFunction);
        EXPECT_EQ(bodies[i], BodyOf(dwFamily, o.answer)) << "request " << i;
    }
    EXPECT_GE(model->GetBytesRecvd(), 61440u);
}

TEST_P(PeerIoFamily, ManyRequestsInFlightAnsweredLastFirstReachTheirOwnCallers) {
    const DWORD dwFamily = GetParam();
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(dwFamily, &pRecorder);
    std::map<DWORD, std::vector<BYTE>> expected;
    for (int i = 0; i < 64; ++i) {
        std::vector<BYTE> body = IoBytes(16 + i * 37, (BYTE)i);
        expected[Send(pPeer, pRecorder, kReverse, body)] = body;
    }
    ASSERT_TRUE(pRecorder->WaitCount(65));
    for (const auto& [dwRequest, body] : expected) {
        const Outcome o = Find(pRecorder, dwRequest);
        EXPECT_EQ(0u, o.dwStatus);
        EXPECT_EQ(body, BodyOf(dwFamily, o.answer));
        EXPECT_EQ(1, pRecorder->byRequest[dwRequest]);
    }
    EXPECT_EQ(0u, pPeer->Pending());
}

TEST_P(PeerIoFamily, RequestsInSmallChunksComeBackWholeWhetherTheSocketTakesThemAtOnceOrNot) {
    // Chunks of an odd size go out from the sending call while the socket
    // takes them and through the port once it is full: the server stops
    // reading for a while, so that many megabytes wait behind a full socket,
    // then reads on. Every byte must still go out once and in order.
    const DWORD dwFamily = GetParam();
    model->GetDefaultPeerOptions().dwMaxSendChunk = 1000;
    Start();
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(dwFamily, &pRecorder);
    loopback::Server& server = *servers[dwFamily];
    CSingleEvent gate, stopped;
    server.Post([&] {
        stopped.Set(TRUE, 1);
        gate.Wait(30000);
    });
    ASSERT_TRUE(stopped.Wait(10000));
    const DWORD dwSentBefore = model->GetBytesSent();
    std::vector<std::pair<DWORD, std::vector<BYTE>>> sent;
    size_t cbTotal = 0;
    for (int i = 0; i < 200; ++i) {
        std::vector<BYTE> body((size_t)(60000 - i * 211 % 59000));
        for (size_t j = 0; j < body.size(); ++j) body[j] = (BYTE)(i * 31 + j * 7 + j / 256);
        cbTotal += body.size();
        sent.emplace_back(Send(pPeer, pRecorder, kEcho, body), std::move(body));
    }
    gate.Set(TRUE, 1);
    ASSERT_TRUE(pRecorder->WaitCount(1 + sent.size(), 60000));
    for (const auto& [dwRequest, body] : sent) {
        const Outcome o = Find(pRecorder, dwRequest);
        EXPECT_EQ(0u, o.dwStatus) << o.dwErrorType << ":" << o.dwErrorCode;
        EXPECT_EQ(body, BodyOf(dwFamily, o.answer)) << "request " << dwRequest;
        EXPECT_EQ(1, pRecorder->byRequest[dwRequest]);
    }
    EXPECT_GE(model->GetBytesSent() - dwSentBefore, cbTotal);
    EXPECT_EQ(0u, pPeer->Pending());
}

// Each row: the server's fault, then what each of two requests answered
// together ends with (status, error type, error code; a status of 99 accepts
// 2 or 3, or the refusal of a request made after the end, as the second
// request may or may not have left when the server ended the connection).
struct MisbehaviourCase {
    const char* name;
    Fault fault;
    DWORD adwFirst[3];
    DWORD adwSecond[3];
};

const MisbehaviourCase kMisbehaviours[] = {
    {"SplitBytes", Fault::kSplitBytes, {0, 0, 0}, {0, 0, 0}},
    {"TwoInOneWrite", Fault::kTwoInOneWrite, {0, 0, 0}, {0, 0, 0}},
    {"StopMidHeader", Fault::kStopMidHeader, {3, 1, SOCKERR_CLOSED}, {2, 1, SOCKERR_CLOSED}},
    {"StopMidBody", Fault::kStopMidBody, {3, 1, SOCKERR_CLOSED}, {2, 1, SOCKERR_CLOSED}},
    {"LengthTooLarge", Fault::kLengthTooLarge, {3, 2, 12}, {2, 2, 12}},
    // The first answer claims an empty body and is taken; the body's bytes
    // that follow make a header claiming too much, which ends the connection
    // before the first answer is delivered.
    {"LengthTooSmall", Fault::kLengthTooSmall, {1, 2, 12}, {3, 2, 12}},
    {"Garbage", Fault::kGarbage, {3, 2, 12}, {2, 2, 12}},
    {"CloseWithPending",
     Fault::kCloseWithPending,
     {99, 1, SOCKERR_CLOSED},
     {99, 1, SOCKERR_CLOSED}},
};

TEST_P(PeerIoFamily, EveryPendingRequestEndsExactlyOnceWithItsCodeWhateverTheServerDoes) {
    const DWORD dwFamily = GetParam();
    for (const MisbehaviourCase& c : kMisbehaviours) {
        SCOPED_TRACE(c.name);
        Recorder* pRecorder = nullptr;
        WirePeer* pPeer = Connect(dwFamily, &pRecorder, c.fault);
        const std::vector<BYTE> body = IoBytes(48, 0xFF);
        const DWORD r1 = Send(pPeer, pRecorder, kPair, body);
        const DWORD r2 = Send(pPeer, pRecorder, kPair, body);
        ASSERT_TRUE(pRecorder->WaitCount(3));
        const bool bFails = c.adwFirst[1] != 0;
        if (bFails) {
            ASSERT_TRUE(pPeer->evClosed.Wait(10000));
        }
        const DWORD* aExpected[2] = {c.adwFirst, c.adwSecond};
        const DWORD aRequests[2] = {r1, r2};
        for (int i = 0; i < 2; ++i) {
            const Outcome o = Find(pRecorder, aRequests[i]);
            if (aExpected[i][0] == 99) {
                // The end may also come before the request could be sent.
                EXPECT_TRUE(o.dwStatus == 2 || o.dwStatus == 3) << o.dwStatus;
                if (o.dwErrorType == SKEP_ERRTYPE_LIBRARY) {
                    EXPECT_EQ((DWORD)SKEP_LIBERR_NOT_CONNECTED, o.dwErrorCode);
                    continue;
                }
            } else {
                EXPECT_EQ(aExpected[i][0], o.dwStatus) << "request " << i + 1;
            }
            EXPECT_EQ(aExpected[i][1], o.dwErrorType) << "request " << i + 1;
            EXPECT_EQ(aExpected[i][2], o.dwErrorCode) << "request " << i + 1;
            if (!bFails) {
                EXPECT_EQ(body, BodyOf(dwFamily, o.answer));
            }
        }
        {
            std::lock_guard<std::mutex> lock(pRecorder->mu);
            EXPECT_EQ(1, pRecorder->byRequest[r1]);
            EXPECT_EQ(1, pRecorder->byRequest[r2]);
        }
        EXPECT_EQ(bFails ? (DWORD)SKEP_PEER_CLOSED : (DWORD)SKEP_PEER_CONNECTED, pPeer->GetState());
        EXPECT_EQ(0u, pPeer->Pending());
        pPeer->Close(SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_CLEANUP, FALSE);
    }
}

TEST_P(PeerIoFamily, SilentServerLetsRequestsTimeOutAtTheirEdgeAndLateAnswersArriveUnrequested) {
    const DWORD dwFamily = GetParam();
    clib::ManualClock& clock = fixtureClock.Install();
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(dwFamily, &pRecorder);
    // Only requests sent (waiting for answers) or queued time out: each is
    // waited for until its send has completed.
    const DWORD r1 = Send(pPeer, pRecorder, kHeld, IoBytes(10, 1));
    ASSERT_TRUE(pPeer->WaitAwaiting(1));
    clock.Advance(5000);
    const DWORD r2 = Send(pPeer, pRecorder, kHeld, IoBytes(10, 2));
    ASSERT_TRUE(pPeer->WaitAwaiting(2));
    ASSERT_TRUE(servers[dwFamily]->WaitRequests(2, 10000));

    clock.Advance(kTimeout - 5000);  // r1 attached exactly the time-out ago
    pPeer->OnTimeoutCheck(GetTickMillis());
    clock.Advance(1);
    pPeer->OnTimeoutCheck(GetTickMillis());
    ASSERT_TRUE(pRecorder->WaitCount(2));
    EXPECT_EQ(1u + 1u, pRecorder->Count());
    Outcome o = Find(pRecorder, r1);
    EXPECT_EQ((DWORD)SKEP_STATUS_TIMED_OUT, o.dwStatus);
    EXPECT_EQ((DWORD)SKEP_ERRTYPE_LIBRARY, o.dwErrorType);
    EXPECT_EQ((DWORD)SKEP_LIBERR_REQUEST_TIMEOUT, o.dwErrorCode);

    clock.Advance(5000);
    pPeer->OnTimeoutCheck(GetTickMillis());
    ASSERT_TRUE(pRecorder->WaitCount(3));
    EXPECT_EQ((DWORD)SKEP_STATUS_TIMED_OUT, Find(pRecorder, r2).dwStatus);

    // Their answers come after all: nobody waits for them any more.
    ReleaseHeld(dwFamily);
    for (int i = 0; i < 2 && pPeer->nUnrequested.load() < 2; ++i)
        ASSERT_TRUE(pPeer->evUnrequested.Wait(10000));
    EXPECT_EQ(2, pPeer->nUnrequested.load());
    EXPECT_EQ(3u, pRecorder->Count());
    EXPECT_EQ(0u, pPeer->Pending());
    // The connection goes on serving.
    const DWORD r3 = Send(pPeer, pRecorder, kEcho, IoBytes(5, 9));
    ASSERT_TRUE(pRecorder->WaitCount(4));
    EXPECT_EQ(0u, Find(pRecorder, r3).dwStatus);
}

TEST_P(PeerIoFamily, CompositeRequestIsDeliveredWhenSentAndWithEachAnswer) {
    const DWORD dwFamily = GetParam();
    if (dwFamily != TAFAMILY_INET) GTEST_SKIP() << "family 14 answers carry no completion byte";
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(dwFamily, &pRecorder);
    const DWORD r = Send(pPeer, pRecorder, kFragments, IoBytes(4, 1), SKEP_TRANSFLAG_COMPOSITE);
    ASSERT_TRUE(pRecorder->WaitCount(1 + 4));
    {
        std::lock_guard<std::mutex> lock(pRecorder->mu);
        EXPECT_EQ(4, pRecorder->byRequest[r]);
        const auto& answers = pRecorder->compositeAnswers[r];
        ASSERT_EQ(3u, answers.size());
        const BYTE abBodies[3] = {1, 2, 3};
        const DWORD adwCompletions[3] = {40, 40, 100};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(adwCompletions[i], answers[i].first);
            EXPECT_EQ(std::vector<BYTE>{abBodies[i]}, BodyOf(dwFamily, answers[i].second));
        }
    }
    EXPECT_EQ(0u, pPeer->Pending());

    // The same answers to an ordinary request end the connection.
    const DWORD r2 = Send(pPeer, pRecorder, kFragments, IoBytes(4, 1));
    ASSERT_TRUE(pRecorder->WaitCount(6));
    const Outcome o = Find(pRecorder, r2);
    EXPECT_EQ((DWORD)SKEP_ERRTYPE_LIBRARY, o.dwErrorType);
    EXPECT_EQ((DWORD)SKEP_LIBERR_NOT_COMPOSITE, o.dwErrorCode);
    EXPECT_EQ((DWORD)SKEP_PEER_CLOSED, pPeer->GetState());
}

TEST_P(PeerIoFamily, FragmentOfATimedOutCompositeRequestIsConsumed) {
    const DWORD dwFamily = GetParam();
    if (dwFamily != TAFAMILY_INET) GTEST_SKIP() << "family 14 answers carry no completion byte";
    clib::ManualClock& clock = fixtureClock.Install();
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(dwFamily, &pRecorder);
    const DWORD r = Send(pPeer, pRecorder, kHeld, IoBytes(3, 7), SKEP_TRANSFLAG_COMPOSITE);
    ASSERT_TRUE(pPeer->WaitAwaiting(1));
    ASSERT_TRUE(servers[dwFamily]->WaitRequests(1, 10000));
    ASSERT_TRUE(pRecorder->WaitCount(2));  // delivered once sent
    clock.Advance(kTimeout + 1);
    pPeer->OnTimeoutCheck(GetTickMillis());
    ASSERT_TRUE(pRecorder->WaitCount(3));
    EXPECT_EQ((DWORD)SKEP_STATUS_TIMED_OUT, Find(pRecorder, r, 1).dwStatus);

    ReleaseHeld(dwFamily, 40);   // a fragment
    ReleaseHeld(dwFamily, 100);  // and the last answer
    for (int i = 0; i < 2 && pPeer->nUnrequested.load() < 2; ++i)
        ASSERT_TRUE(pPeer->evUnrequested.Wait(10000));
    EXPECT_EQ(2, pPeer->nUnrequested.load());
    const DWORD r2 = Send(pPeer, pRecorder, kEcho, IoBytes(5, 9));
    ASSERT_TRUE(pRecorder->WaitCount(4));
    EXPECT_EQ(0u, Find(pRecorder, r2).dwStatus);
    EXPECT_EQ(2, pRecorder->byRequest[r]);  // once sent, once timed out
}

INSTANTIATE_TEST_SUITE_P(Families, PeerIoFamily,
                         ::testing::Values((DWORD)TAFAMILY_INET, (DWORD)TAFAMILY_5X),
                         [](const ::testing::TestParamInfo<DWORD>& info) {
                             return info.param == TAFAMILY_INET ? std::string("Family11")
                                                                : std::string("Family14");
                         });

TEST_F(PeerIo, ConnectFailuresReachTheCallerWithTheirErrors) {
    Start();
    // A port where nothing listens.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const WORD wRefused = ntohs(addr.sin_port);
    close(fd);

    WirePeer* pPeer = new WirePeer(model, TAFAMILY_INET);
    Recorder* pRecorder = new Recorder(model);
    peers.push_back(pPeer);
    recorders.push_back(pRecorder);
    pPeer->Connect("nowhere", "127.0.0.1", wRefused, 0, pRecorder);
    ASSERT_TRUE(pRecorder->WaitCount(1));
    Outcome o = pRecorder->Outcomes().at(0);
    EXPECT_EQ((DWORD)SKEP_STATUS_FAILED, o.dwStatus);
    EXPECT_EQ((DWORD)SKEP_ERRTYPE_SYSTEM, o.dwErrorType);
    EXPECT_EQ((DWORD)ECONNREFUSED, o.dwErrorCode);
    EXPECT_EQ((DWORD)SKEP_PEER_CONNECT_FAILED, pPeer->GetState());

    // A request on a peer that is not connected.
    const DWORD r = Send(pPeer, pRecorder, kEcho, IoBytes(4, 0));
    ASSERT_TRUE(pRecorder->WaitCount(2));
    o = Find(pRecorder, r);
    EXPECT_EQ((DWORD)SKEP_STATUS_FAILED, o.dwStatus);
    EXPECT_EQ((DWORD)SKEP_LIBERR_NOT_CONNECTED, o.dwErrorCode);

    // A connected peer refuses a second connect and keeps its connection.
    Recorder* pConnected = nullptr;
    WirePeer* pLive = Connect(TAFAMILY_INET, &pConnected);
    pLive->Connect("again", "127.0.0.1", servers[TAFAMILY_INET]->port(), 0, pConnected);
    ASSERT_TRUE(pConnected->WaitCount(2));
    o = pConnected->Outcomes().at(1);
    EXPECT_EQ((DWORD)SKEP_STATUS_FAILED, o.dwStatus);
    EXPECT_EQ((DWORD)SKEP_ERRTYPE_LIBRARY, o.dwErrorType);
    EXPECT_EQ((DWORD)SKEP_LIBERR_HAS_SOCKET, o.dwErrorCode);
    EXPECT_EQ((DWORD)SKEP_PEER_CONNECTED, pLive->GetState());
}

TEST_F(PeerIo, RefusedEncodingAndOneWayRequests) {
    Start();
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(TAFAMILY_INET, &pRecorder);
    pPeer->dwRefusedBody = 13;
    LPSKEPTRANSACTION p = pPeer->NewRequest(kEcho, "0123456789abc", 13);
    const DWORD r = p->m_dwRequest;
    EXPECT_FALSE(pPeer->SendRequest(p, pRecorder));
    ASSERT_TRUE(pRecorder->WaitCount(2));
    EXPECT_EQ((DWORD)SKEP_LIBERR_ENCODE, Find(pRecorder, r).dwErrorCode);

    // A request that expects no answer is never delivered; the echo that
    // comes anyway arrives as an answer without request.
    Send(pPeer, pRecorder, kEcho, IoBytes(6, 1), SKEP_TRANSFLAG_NOANSWER);
    ASSERT_TRUE(pPeer->evUnrequested.Wait(10000));
    const DWORD r2 = Send(pPeer, pRecorder, kEcho, IoBytes(6, 2));
    ASSERT_TRUE(pRecorder->WaitCount(3));
    EXPECT_EQ(0u, Find(pRecorder, r2).dwStatus);
    EXPECT_EQ(3u, pRecorder->Count());
}

TEST_F(PeerIo, WithOnePendingRequestAllowedTheNextWaitsForTheAnswer) {
    model->SetMaxPendingRequests(1);
    Start();
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(TAFAMILY_INET, &pRecorder);
    loopback::Server& server = *servers[TAFAMILY_INET];
    const DWORD r1 = Send(pPeer, pRecorder, kHeld, IoBytes(8, 1));
    const DWORD r2 = Send(pPeer, pRecorder, kHeld, IoBytes(8, 2));
    ASSERT_TRUE(server.WaitRequests(1, 10000));
    EXPECT_FALSE(server.WaitRequests(2, 300));
    ReleaseHeld(TAFAMILY_INET);
    ASSERT_TRUE(server.WaitRequests(2, 10000));
    ReleaseHeld(TAFAMILY_INET);
    ASSERT_TRUE(pRecorder->WaitCount(3));
    EXPECT_EQ(0u, Find(pRecorder, r1).dwStatus);
    EXPECT_EQ(0u, Find(pRecorder, r2).dwStatus);
}

TEST_F(PeerIo, AnswerBeforeTheRequestIsSentWholeIsDeliveredOnceEvenWhenTheCloseComesMeanwhile) {
    // Small send chunks keep a large request on its way out for a while; the
    // server answers each request as soon as its header has come.
    model->GetDefaultPeerOptions().dwMaxSendChunk = 16;
    Start();
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(TAFAMILY_INET, &pRecorder, Fault::kAnswerEarly);
    const DWORD r1 = Send(pPeer, pRecorder, kEcho, IoBytes(4000, 1));
    ASSERT_TRUE(pRecorder->WaitCount(2));
    Outcome o = Find(pRecorder, r1);
    EXPECT_EQ(0u, o.dwStatus);
    EXPECT_TRUE(BodyOf(TAFAMILY_INET, o.answer).empty());
    const DWORD r2 = Send(pPeer, pRecorder, kEcho, IoBytes(60000, 2));
    ASSERT_TRUE(pRecorder->WaitCount(3));
    EXPECT_EQ(0u, Find(pRecorder, r2).dwStatus);
    // Most likely still sending r2: the close must not deliver it again.
    pPeer->Close(SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_CLEANUP, FALSE);
    ASSERT_TRUE(pPeer->evClosed.Wait(10000));
    std::lock_guard<std::mutex> lock(pRecorder->mu);
    EXPECT_EQ(1, pRecorder->byRequest[r1]);
    EXPECT_EQ(1, pRecorder->byRequest[r2]);
    EXPECT_EQ(3u, pRecorder->outcomes.size());
}

TEST_F(PeerIo, TimeOutsRacingAnswersEndEachRequestOnce) {
    clib::ManualClock& clock = fixtureClock.Install();
    Start();
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(TAFAMILY_INET, &pRecorder);
    constexpr int kRequests = 200;
    std::vector<DWORD> requests;
    for (int i = 0; i < kRequests; ++i)
        requests.push_back(Send(pPeer, pRecorder, kEcho, IoBytes(32, (BYTE)i)));
    clock.Advance(kTimeout + 1);
    pPeer->OnTimeoutCheck(GetTickMillis());
    ASSERT_TRUE(pRecorder->WaitCount(1 + kRequests));
    int nAnswered = 0, nTimedOut = 0;
    {
        std::lock_guard<std::mutex> lock(pRecorder->mu);
        for (DWORD r : requests) EXPECT_EQ(1, pRecorder->byRequest[r]) << r;
        for (const Outcome& o : pRecorder->outcomes) {
            if (o.dwKind != SKEP_TRANSACTION_REQUEST) continue;
            if (o.dwStatus == 0) ++nAnswered;
            if (o.dwStatus == SKEP_STATUS_TIMED_OUT) ++nTimedOut;
        }
    }
    EXPECT_EQ(kRequests, nAnswered + nTimedOut);
    // A timed-out request that had been sent keeps its place until its late
    // echo comes, which then arrives as an answer without request. One still
    // queued never left. The server's count is final only once every request
    // sent has been echoed: read earlier, it can miss requests still on their
    // way to the server.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return pPeer->Pending() == 0; }));
    loopback::Server& server = *servers[TAFAMILY_INET];
    while ((uint64_t)(pPeer->nUnrequested.load() + nAnswered) < server.requests())
        ASSERT_TRUE(pPeer->evUnrequested.Wait(10000));
    EXPECT_EQ(server.requests(), (uint64_t)(pPeer->nUnrequested.load() + nAnswered));
    EXPECT_LE(pPeer->nUnrequested.load(), nTimedOut);
    EXPECT_EQ(0u, pPeer->Pending());
}

TEST_F(PeerIo, CloseRacingSendsEndsEveryRequestOnce) {
    Start();
    Recorder* pRecorder = nullptr;
    WirePeer* pPeer = Connect(TAFAMILY_INET, &pRecorder);
    constexpr int kRequests = 300;
    std::vector<DWORD> requests(kRequests);
    std::thread sender([&] {
        for (int i = 0; i < kRequests; ++i)
            requests[i] = Send(pPeer, pRecorder, kEcho, IoBytes(100 + i, (BYTE)i));
    });
    ASSERT_TRUE(servers[TAFAMILY_INET]->WaitRequests(20, 10000));
    pPeer->Close(SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_CLEANUP, FALSE);
    sender.join();
    ASSERT_TRUE(pRecorder->WaitCount(1 + kRequests));
    std::lock_guard<std::mutex> lock(pRecorder->mu);
    for (DWORD r : requests) EXPECT_EQ(1, pRecorder->byRequest[r]) << r;
    for (const Outcome& o : pRecorder->outcomes) {
        if (o.dwKind != SKEP_TRANSACTION_REQUEST || o.dwStatus == 0) continue;
        EXPECT_TRUE(o.dwErrorCode == SKEP_LIBERR_CLEANUP ||
                    o.dwErrorCode == SKEP_LIBERR_NOT_CONNECTED)
            << o.dwErrorCode;
    }
}

}  // namespace
