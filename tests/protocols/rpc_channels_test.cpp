// RPC channels against two loopback servers: each client runs its own
// connect sequence (open, touch, session key, login), a channel hands out
// the ready client with the fewest calls in flight, and a refused login or a
// short answer closes the connection until the next readiness check.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rpc_testkit.h"
#include "tainettexts.h"

using rpckit::Engine;

namespace {

std::string TwoChannels() {
    return "<Host UniqueName=\"alpha\" ClusterID=\"7\" Username=\"loopback\" "
           "Password=\"loopback\" ServerID=\"7\" Domain=\"Desk\" FromExtern=\"2\" "
           "Partition=\"3\" MSFlag=\"4\"/>"
           "<Host UniqueName=\"beta\" ClusterID=\"8\" Username=\"loopback\" "
           "Password=\"loopback\" ServerID=\"8\"/>";
}

}  // namespace

TEST(RpcChannels, ClientsLogInAndTheLeastLoadedReadyClientIsChosen) {
    Engine e(TwoChannels);
    ASSERT_TRUE(e.started);
    const std::vector<CTAClientRPC*> alpha = e.Clients("alpha");
    const std::vector<CTAClientRPC*> beta = e.Clients("beta");
    ASSERT_EQ(alpha.size(), 3u);  // host A with CN 2, host B with CN 1
    ASSERT_EQ(beta.size(), 2u);
    ASSERT_TRUE(e.AllReady("alpha"));
    ASSERT_TRUE(e.AllReady("beta"));
    // Each client logged in once on its own connection: A serves two, B three.
    EXPECT_TRUE(WaitUntil([&] { return e.servers[0]->rpc().logins.load() == 2; }));
    EXPECT_TRUE(WaitUntil([&] { return e.servers[1]->rpc().logins.load() == 3; }));
    // The clones took the channel's fields; the connect steps never reached
    // a queue.
    for (CTAClientRPC* p : alpha) {
        TARPCCALLFIELDS f;
        p->GetCallFields(f);
        EXPECT_STREQ(f.strDomain, "Desk");
        EXPECT_EQ(f.dwServerID, 7u);
        EXPECT_EQ(f.bFromExtern, 2);
        EXPECT_EQ(f.bPartition, 3);
        EXPECT_EQ(f.bMSFlag, 4);
    }
    EXPECT_EQ(e.Completed(100), nullptr);

    CTARpcUserInfo* user = e.NewUser("u1");
    ASSERT_NE(user, nullptr);
    const LONG nUserRefs = user->GetRefCount();
    // Calls that are never answered keep their clients loaded: each query
    // gives a client with no call in flight while there is one.
    std::vector<zav::roved::IJob*> calls;
    std::set<CTAClientRPC*> chosen;
    for (int i = 0; i < 3; ++i) {
        zav::roved::IClient* c = e.handle->QueryClient("alpha");
        ASSERT_NE(c, nullptr);
        CTAClientRPC* p = Engine::RPC(c);
        EXPECT_EQ(p->GetPendingInvokes(), 0u) << i;
        chosen.insert(p);
        calls.push_back(e.Invoke(c, user->m_dwVUserID, "silent"));
        ASSERT_TRUE(WaitUntil([&] { return p->GetPendingInvokes() == 1; }));
        c->Release();
    }
    EXPECT_EQ(chosen.size(), 3u);
    EXPECT_EQ(e.Transactions(), 3u);
    // All loaded alike: the query still answers one of them.
    zav::roved::IClient* c = e.handle->QueryClient("alpha");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Engine::RPC(c)->GetPendingInvokes(), 1u);
    c->Release();
    // The other channel is not touched by any of this.
    for (CTAClientRPC* p : beta) EXPECT_EQ(p->GetPendingInvokes(), 0u);

    // Cancelled calls give back their load, transaction and user reference.
    for (zav::roved::IJob* j : calls) {
        j->Cancel();
        j->Release();
    }
    for (int i = 0; i < 3; ++i) {
        zav::roved::IJob* done = e.CompletedOf("CTAJob_RPCInvoke");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(Engine::Code(done), 10000u);
        done->Release();
    }
    EXPECT_EQ(e.Transactions(), 0u);
    for (CTAClientRPC* p : alpha) EXPECT_EQ(p->GetPendingInvokes(), 0u);
    EXPECT_EQ(user->GetRefCount(), nUserRefs);
    user->Release();
}

// A refused login sends the client through its closing state into the
// closed one, without anything reaching a queue; a readiness check starts a
// new sequence, which succeeds once the account exists.
TEST(RpcChannels, RefusedLoginClosesAndTheReadinessCheckStartsAgain) {
    Engine e([] {
        return std::string(
            "<Host UniqueName=\"gamma\" ClusterID=\"9\" Username=\"nobody\" Password=\"x\"/>");
    });
    ASSERT_TRUE(e.started);
    std::vector<CTAClientRPC*> clients = e.Clients("gamma");
    ASSERT_EQ(clients.size(), 1u);
    CTAClientRPC* p = clients[0];
    ASSERT_TRUE(WaitUntil([&] { return p->GetStepState() == TARPC_STEP_CLOSED; }));
    EXPECT_EQ(e.servers[0]->rpc().logins.load(), 0u);
    EXPECT_EQ(e.Completed(200), nullptr);
    EXPECT_EQ(e.handle->QueryClient("gamma"), nullptr);

    e.servers[0]->accounts().Add("nobody", "x");
    EXPECT_FALSE(p->IsReady());  // starts the sequence again
    ASSERT_TRUE(WaitUntil([&] { return p->GetStepState() == TARPC_STEP_READY; }));
    EXPECT_TRUE(p->IsReady());
    zav::roved::IClient* c = e.handle->QueryClient("gamma");
    EXPECT_EQ(c, static_cast<zav::roved::IClient*>(p));
    if (c != nullptr) c->Release();
}

// Touch and session-key answers must hold the 16-byte address they carry:
// a shorter one fails its step with 10014, for the channel's own sequence
// and for the composite open alike.
TEST(RpcChannels, ShortAddressAnswersFailTheirStep) {
    struct Case {
        int touch, session;
        bool ok;
    } cases[] = {{-1, -1, true}, {16, 16, true},  {15, -1, false},
                 {0, -1, false}, {-1, 15, false}, {-1, 0, false}};
    Engine e;
    ASSERT_TRUE(e.started);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.touch) + "/" + std::to_string(c.session));
        e.servers[0]->rpc().touch_answer_length = c.touch;
        e.servers[0]->rpc().session_key_answer_length = c.session;
        DWORD dwType = 0, dwCode = 0;
        std::string text;
        zav::roved::IClient* client =
            e.OpenClient(9, "loopback", "loopback", &dwType, &dwCode, &text);
        ASSERT_NE(client, nullptr);
        if (c.ok) {
            EXPECT_EQ(dwType, 0u) << text;
            // The touch answer told the peer the address the server sees.
            CSkepPeer* peer = Engine::RPC(client)->GetPeer(NULL);
            ASSERT_NE(peer, nullptr);
            char szAddress[64];
            FormatIPAddress(static_cast<CTAPeer*>(peer)->GetInternetAddress(), szAddress,
                            sizeof(szAddress));
            EXPECT_STREQ(szAddress, "127.0.0.1");
            peer->Release();
        } else {
            EXPECT_EQ(dwType, 7u);
            EXPECT_EQ(dwCode, 10014u);
            EXPECT_EQ(text, TATEXT_INET_FORMAT);
        }
        client->Release();
    }
    // The channel's own sequence: the failed touch closes the connection.
    while (zav::roved::IJob* j = e.Completed(200)) j->Release();
    e.servers[0]->rpc().touch_answer_length = 8;
    zav::roved::IClient* c = e.handle->CreateClient("CT_RPC", 9);
    ASSERT_NE(c, nullptr);
    c->_set("IdentityInfo", "dev", "build", 120u, "1.0", 1u, 0u, 0u, 0u, 0u, "zav", "loopback",
            "loopback");
    CTAClientRPC* p = Engine::RPC(c);
    ASSERT_TRUE(p->Start());
    ASSERT_TRUE(WaitUntil([&] { return p->GetStepState() == TARPC_STEP_CLOSED; }));
    EXPECT_EQ(e.Completed(200), nullptr);
    p->Stop();
    c->Release();
}

// The login carries at most 15 characters of the user name and password.
TEST(RpcChannels, LoginSendsFifteenCharactersOfNameAndPassword) {
    Engine e;
    ASSERT_TRUE(e.started);
    const char* lpszLong = "abcdefghijklmnopqrst";
    e.servers[0]->accounts().Add(lpszLong, "pw");
    DWORD dwType = 0;
    zav::roved::IClient* c = e.OpenClient(9, lpszLong, "pw", &dwType);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(dwType, 4u);  // the server saw the name cut to 15 characters
    c->Release();
    e.servers[0]->accounts().Add("abcdefghijklmno", "secret-password");
    c = e.OpenClient(9, lpszLong, "secret-password-longer", &dwType);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(dwType, 0u);
    EXPECT_EQ(e.servers[0]->rpc().logins.load(), 1u);
    c->Release();
}

// The login and the calls travel at the identity's protection level: in
// clear at level 0, under the peer's Blowfish key from level 1 on, since an
// RPC connection negotiates no session key. A channel's clients keep the
// identity's default level 2, so their passwords never go out in clear.
TEST(RpcChannels, LoginAndCallsTravelAtTheIdentitysLevel) {
    Engine e([] {
        return std::string(
            "<Host UniqueName=\"gamma\" ClusterID=\"9\" Username=\"loopback\" "
            "Password=\"loopback\"/>");
    });
    ASSERT_TRUE(e.started);
    ASSERT_TRUE(e.AllReady("gamma"));
    EXPECT_EQ(e.Clients("gamma")[0]->GetIdentity()->GetEncryptLv(), 2);
    EXPECT_EQ(e.servers[0]->rpc().login_cipher.load(), 2);

    CTARpcUserInfo* user = e.NewUser("u1");
    ASSERT_NE(user, nullptr);
    const struct Case {
        unsigned level;
        int cipher;
    } cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        DWORD dwType = 0, dwCode = 0;
        std::string text;
        zav::roved::IClient* client =
            e.OpenClient(9, "loopback", "loopback", &dwType, &dwCode, &text, c.level);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(dwType, 0u) << dwCode << " " << text;
        EXPECT_EQ(e.servers[0]->rpc().login_cipher.load(), c.cipher);
        zav::roved::IJob* call = e.Invoke(client, user->m_dwVUserID, "echo", "xy");
        ASSERT_NE(call, nullptr);
        call->Release();
        zav::roved::IJob* done = e.CompletedOf("CTAJob_RPCInvoke");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(Engine::Type(done), 0u) << Engine::Text(done);
        EXPECT_EQ(Engine::Body(done),
                  "vuid=" + std::to_string(user->m_dwVUserID) + " uid=u1 server=7 name=echo|xy");
        EXPECT_EQ(e.servers[0]->rpc().invoke_cipher.load(), c.cipher);
        done->Release();
        client->Release();
    }
    user->Release();
}
