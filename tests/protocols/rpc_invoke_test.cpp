// Invokes for virtual users against the loopback server: the request as the
// server reads it, answers matched to the user who called, users removed,
// kicked out and managed by push with the relation module told, and the
// transactions, loads and user references given back however a call ends.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "rpc_testkit.h"
#include "tajobinvokerpc.h"

using rpckit::Engine;
using rpckit::Relation;

namespace {

// One server-side record of the last call of the service "capture".
struct Captured {
    std::mutex mu;
    loopback::RpcCall call;
    loopback::Bytes option;
};

// An open client of cluster 9 (server A) with server number 7.
struct Opened {
    explicit Opened(Engine& e) : engine(e) {
        DWORD dwType = 0;
        client = e.OpenClient(9, "loopback", "loopback", &dwType);
        ok = client != nullptr && dwType == 0;
    }
    ~Opened() {
        if (client != nullptr) client->Release();
    }
    Engine& engine;
    zav::roved::IClient* client = nullptr;
    bool ok = false;
};

}  // namespace

TEST(RpcInvoke, RequestCarriesTheUserTheHeaderAndTheParameters) {
    Captured cap;
    Engine e({}, [&](loopback::InetServer& s) {
        s.rpc().AddService("Svc.Call", loopback::UserAccess(), [&](const loopback::RpcCall& call) {
            std::lock_guard<std::mutex> lock(cap.mu);
            cap.call = call;
            loopback::RpcResult r;
            r.body = {'d', 'o', 'n', 'e'};
            return r;
        });
    });
    ASSERT_TRUE(e.started);
    Opened o(e);
    ASSERT_TRUE(o.ok);
    CTARpcUserInfo* user = e.NewUser("alice");
    ASSERT_NE(user, nullptr);
    user->_set("ZoneID", 0x1203u);       // low byte
    user->_set("EntryPoint", 0x10022u);  // low 16 bits
    user->_set("UOrgID", 77u);
    user->_set("UName", "Alice");
    user->_set("CodePage", 950u);
    zav::roved::IJob* j = e.NewJob(o.client, "CTAJob_RPCInvoke");
    ASSERT_NE(j, nullptr);
    const char params[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    j->_set("Body", user->m_dwVUserID, "CT_IX", "Svc.Call", params, 10u);
    j->_set("OptionRIJS", "k", "v");
    zav::roved::IJob* done = e.Run(j);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(Engine::Type(done), 0u) << Engine::Text(done);
    EXPECT_EQ(Engine::Body(done), "done");
    done->Release();

    std::lock_guard<std::mutex> lock(cap.mu);
    const loopback::RpcCall& c = cap.call;
    EXPECT_EQ(c.option_domain, "Intranet");
    EXPECT_EQ(c.option_name, "Svc.Call");
    EXPECT_EQ(c.zone, 3);
    EXPECT_EQ(c.entry_point, 0x22);
    EXPECT_EQ(c.uorg_id, 77u);
    EXPECT_EQ(c.from_extern, 1);
    EXPECT_EQ(c.domain, "Intranet");
    EXPECT_EQ(c.caller, std::to_string(user->m_dwVUserID) + ":7");
    EXPECT_EQ(c.call_type, 5);
    EXPECT_EQ(c.partition, 0);
    EXPECT_EQ(c.ms_flag, 0);
    EXPECT_EQ(c.name, "Svc.Call");
    EXPECT_EQ(c.code_page, 950u);
    EXPECT_EQ(c.options, "{\"k\": \"v\"}");  // the JSON writer's compact form
    EXPECT_EQ(c.params, loopback::Bytes(params, params + 10));
    // The user's record, as the engine created and the properties set it.
    EXPECT_EQ(c.user.device, "device");
    EXPECT_EQ(c.user.build, "build");
    EXPECT_EQ(c.user.uid, "alice");
    EXPECT_EQ(c.user.uname, "Alice");
    EXPECT_EQ(c.user.client_type, 120);
    EXPECT_EQ(c.user.server_id, 7u);
    EXPECT_EQ(c.user.session_id, 1u);
    EXPECT_EQ(c.user.ap_socket, user->m_dwVUserID);
    EXPECT_EQ(c.user.mac, (loopback::Bytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(c.user.internet_ip,
              (loopback::Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 203, 0, 113, 5}));
    user->Release();
}

// Several users call at once on one connection and on two: every answer
// belongs to the user whose job it is.
TEST(RpcInvoke, ConcurrentAnswersAreMatchedToTheUserWhoCalled) {
    Engine e([] {
        return std::string(
            "<Host UniqueName=\"alpha\" ClusterID=\"7\" Username=\"loopback\" "
            "Password=\"loopback\" ServerID=\"3\"/>");
    });
    ASSERT_TRUE(e.started);
    ASSERT_TRUE(e.AllReady("alpha"));
    std::vector<CTARpcUserInfo*> users;
    for (int i = 0; i < 5; ++i) users.push_back(e.NewUser(("user" + std::to_string(i)).c_str()));
    std::map<zav::roved::IJob*, int> expected;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 5; ++i) {
            zav::roved::IClient* c = e.handle->QueryClient("alpha");
            ASSERT_NE(c, nullptr);
            zav::roved::IJob* j =
                e.Invoke(c, users[i]->m_dwVUserID, "echo", "r" + std::to_string(round));
            c->Release();
            expected[j] = i;
        }
    }
    for (size_t n = 0; n < expected.size(); ++n) {
        zav::roved::IJob* done = e.CompletedOf("CTAJob_RPCInvoke");
        ASSERT_NE(done, nullptr);
        ASSERT_EQ(expected.count(done), 1u);
        const int i = expected[done];
        DWORD dwVUID = 0;
        done->_get("VUserID", &dwVUID);
        EXPECT_EQ(dwVUID, users[i]->m_dwVUserID);
        const std::string body = Engine::Body(done);
        EXPECT_EQ(body.rfind("vuid=" + std::to_string(dwVUID) + " uid=user" + std::to_string(i) +
                                 " server=3 name=echo|r",
                             0),
                  0u)
            << body;
        done->Release();
    }
    for (auto& [j, i] : expected) j->Release();
    EXPECT_EQ(e.Transactions(), 0u);
    for (CTAClientRPC* p : e.Clients("alpha")) EXPECT_EQ(p->GetPendingInvokes(), 0u);
    for (CTARpcUserInfo* u : users) {
        EXPECT_EQ(u->GetRefCount(), 2);  // the creator's and the engine map's
        u->Release();
    }
}

// Calls that end without an answer (time-out, cancel) and calls that fail
// before they are sent leave no transaction, load or user reference behind.
TEST(RpcInvoke, EveryEndGivesBackTransactionLoadAndUser) {
    Engine e;
    ASSERT_TRUE(e.started);
    Opened o(e);
    ASSERT_TRUE(o.ok);
    CTAClientRPC* p = Engine::RPC(o.client);
    CTARpcUserInfo* user = e.NewUser("bob");
    const LONG nRefs = user->GetRefCount();

    // Time-out.
    zav::roved::IJob* j = e.NewJob(o.client, "CTAJob_RPCInvoke");
    j->_set("JobTimeOut", 300u);
    j->_set("Body", user->m_dwVUserID, "CT_TJS", "silent", "x", 1u);
    j->Execute();
    ASSERT_TRUE(WaitUntil([&] { return e.Transactions() == 1; }));
    EXPECT_EQ(p->GetPendingInvokes(), 1u);
    EXPECT_EQ(user->GetRefCount(), nRefs + 2);  // the job's and the transaction's
    zav::roved::IJob* done = e.CompletedOf("CTAJob_RPCInvoke");
    ASSERT_EQ(done, j);
    EXPECT_EQ(Engine::Code(done), 10001u);
    EXPECT_EQ(e.Transactions(), 0u);
    EXPECT_EQ(p->GetPendingInvokes(), 0u);
    EXPECT_EQ(user->GetRefCount(), nRefs);
    done->Release();
    j->Release();

    // Cancel.
    j = e.Invoke(o.client, user->m_dwVUserID, "silent");
    ASSERT_TRUE(WaitUntil([&] { return e.Transactions() == 1; }));
    j->Cancel();
    done = e.CompletedOf("CTAJob_RPCInvoke");
    ASSERT_EQ(done, j);
    EXPECT_EQ(Engine::Code(done), 10000u);
    done->Release();
    j->Release();
    EXPECT_EQ(e.Transactions(), 0u);
    EXPECT_EQ(p->GetPendingInvokes(), 0u);
    EXPECT_EQ(user->GetRefCount(), nRefs);

    // A server error answer: its code and text, and nothing kept.
    j = e.Invoke(o.client, user->m_dwVUserID, "error", "-55");
    done = e.CompletedOf("CTAJob_RPCInvoke");
    ASSERT_EQ(done, j);
    EXPECT_EQ(Engine::Type(done), 4u);
    EXPECT_EQ((int)Engine::Code(done), -55);
    done->Release();
    j->Release();
    EXPECT_EQ(e.Transactions(), 0u);
    EXPECT_EQ(user->GetRefCount(), nRefs);

    // An unknown user: 10003 before anything is sent.
    const uint64_t nRequests = e.servers[0]->server().requests();
    j = e.Invoke(o.client, 4242, "echo");
    done = e.CompletedOf("CTAJob_RPCInvoke");
    ASSERT_EQ(done, j);
    EXPECT_EQ(Engine::Type(done), 7u);
    EXPECT_EQ(Engine::Code(done), 10003u);
    EXPECT_EQ(Engine::Text(done), "RPC check Vritual user");
    done->Release();
    j->Release();
    EXPECT_EQ(e.servers[0]->server().requests(), nRequests);
    EXPECT_EQ(e.Transactions(), 0u);

    // Parameters too long for the call's sequence.
    j = e.Invoke(o.client, user->m_dwVUserID, "echo", std::string(65500, 'p'));
    done = e.CompletedOf("CTAJob_RPCInvoke");
    ASSERT_EQ(done, j);
    EXPECT_EQ(Engine::Code(done), 10003u);
    EXPECT_EQ(Engine::Text(done), "MakeRPCInvokeSequence Failed");
    done->Release();
    j->Release();
    EXPECT_EQ(user->GetRefCount(), nRefs);

    // A call type that is none of the three sets nothing; its execution
    // does nothing.
    j = e.NewJob(o.client, "CTAJob_RPCInvoke");
    j->_set("Body", user->m_dwVUserID, "CT_XX", "echo", "x", 1u);
    EXPECT_FALSE(j->Execute());
    const char* lpszName = nullptr;
    j->_get("Name", &lpszName);
    EXPECT_STREQ(lpszName, "");
    j->Release();
    EXPECT_EQ(e.Completed(200), nullptr);
    user->Release();
}

// Removing a user tells the relation module and ends its calls' lookups; a
// kick-out pushed by the server names the user to the relation module; a
// user-management push rewrites the record of the user whose call it
// follows, and a session-management push its flags.
TEST(RpcInvoke, UsersRemovedKickedOutAndManagedByPush) {
    Engine e;
    ASSERT_TRUE(e.started);
    Opened o(e);
    ASSERT_TRUE(o.ok);
    CTARpcUserInfo* kept = e.NewUser("kept");
    CTARpcUserInfo* gone = e.NewUser("gone");
    Relation::Reset();

    // Kick-out: the answer, and the push naming the user.
    zav::roved::IJob* j = e.Invoke(o.client, kept->m_dwVUserID, "kickout");
    zav::roved::IJob* push = e.CompletedOf("CTAJob_PushingX7ByRoute");
    ASSERT_NE(push, nullptr);
    DWORD dwType = 0;
    push->_get("PushType", &dwType);
    EXPECT_EQ(dwType, 102u);
    push->Release();
    EXPECT_EQ(Relation::Events(), "KickOut");
    EXPECT_EQ(Relation::Data(0), static_cast<void*>(kept));
    j->Release();  // its answer is let go by the waits below

    // User management follows the call's transaction.
    kept->SSManager(0x25, 0xFFFFFFFF, 0, 0);
    Relation::Reset();
    j = e.Invoke(o.client, kept->m_dwVUserID, "usermanage", "Managed Name");
    for (int i = 0; i < 2; ++i) {
        push = e.CompletedOf("CTAJob_PushingX7ByChain");
        ASSERT_NE(push, nullptr);
        push->Release();
    }
    EXPECT_EQ(Relation::Events(), "UserManage,SSManage");
    EXPECT_EQ(Relation::Data(0), static_cast<void*>(kept));
    EXPECT_STREQ(kept->m_szUName, "Managed Name");
    EXPECT_STREQ(kept->m_szUID, "kept");
    EXPECT_EQ(kept->m_dwFlags, 0x30u);
    EXPECT_EQ(kept->m_dwData1, 7u);
    EXPECT_EQ(kept->m_dwData2, 8u);
    j->Cancel();
    zav::roved::IJob* cancelled = e.CompletedOf("CTAJob_RPCInvoke");
    EXPECT_EQ(cancelled, j);
    if (cancelled != nullptr) cancelled->Release();
    j->Release();
    EXPECT_EQ(e.Transactions(), 0u);

    // Removal.
    Relation::Reset();
    const DWORD dwGone = gone->m_dwVUserID;
    e.handle->RemoveRpcUser(dwGone);
    EXPECT_EQ(Relation::Events(), "RemoveUser");
    EXPECT_EQ(gone->GetRefCount(), 1);  // only the creator's
    gone->Release();
    j = e.Invoke(o.client, dwGone, "echo");
    zav::roved::IJob* done = e.CompletedOf("CTAJob_RPCInvoke");
    ASSERT_EQ(done, j);
    EXPECT_EQ(Engine::Code(done), 10003u);
    done->Release();
    j->Release();
    // The remaining user still calls.
    j = e.Invoke(o.client, kept->m_dwVUserID, "echo");
    done = e.CompletedOf("CTAJob_RPCInvoke");
    ASSERT_EQ(done, j);
    EXPECT_EQ(Engine::Type(done), 0u);
    done->Release();
    j->Release();
    kept->Release();
}

// The route a server gives a call's group is sent with the group's next
// call; an answer with one of the route-reset codes empties it.
TEST(RpcInvoke, RouteOfTheCallsGroupIsKeptAndDropped) {
    Engine e;
    ASSERT_TRUE(e.started);
    Opened o(e);
    ASSERT_TRUE(o.ok);
    CTAClientRPC* p = Engine::RPC(o.client);
    CTARpcUserInfo* user = e.NewUser("carol");
    char szRoute[64];
    auto call = [&](const std::string& params) {
        zav::roved::IJob* j = e.Invoke(o.client, user->m_dwVUserID, "route", params);
        zav::roved::IJob* done = e.CompletedOf("CTAJob_RPCInvoke");
        EXPECT_EQ(done, j);
        if (j != nullptr) j->Release();
        std::string body = done != nullptr ? Engine::Body(done) : "";
        if (done != nullptr && Engine::Type(done) != 0)
            body = std::to_string((int)Engine::Code(done));
        if (done != nullptr) done->Release();
        return body;
    };
    EXPECT_EQ(call("r1"), "{\"RIR\": \"1\"}");  // no route yet: one is asked for
    ASSERT_NE(p->GetRouteInfo("routes", szRoute, sizeof(szRoute), 900), nullptr);
    EXPECT_STREQ(szRoute, "r1");
    EXPECT_EQ(call("r2"), "{\"RI\": \"r1\"}");
    EXPECT_EQ(call("-7430"), "-7430");
    ASSERT_NE(p->GetRouteInfo("routes", szRoute, sizeof(szRoute), 900), nullptr);
    EXPECT_STREQ(szRoute, "");
    user->Release();
}

// A route push whose user block has the flag 0 carries the record of the
// user its AP text names; the record is read into that user.
TEST(RpcInvoke, RoutePushRewritesTheUserItsApNames) {
    Engine e;
    ASSERT_TRUE(e.started);
    Opened o(e);
    ASSERT_TRUE(o.ok);
    CTARpcUserInfo* user = e.NewUser("dave");
    // A call tells the server which connection serves the user.
    zav::roved::IJob* j = e.Invoke(o.client, user->m_dwVUserID, "echo");
    zav::roved::IJob* done = e.CompletedOf("CTAJob_RPCInvoke");
    ASSERT_EQ(done, j);
    done->Release();
    j->Release();
    const uint64_t connection = e.servers[0]->rpc().ConnectionOf(user->m_dwVUserID);
    ASSERT_NE(connection, 0u);

    loopback::RpcUserRecord record;
    record.device = "newdev";
    record.uid = "dave";
    record.uname = "Dave Pushed";
    record.session_id = 44;
    loopback::PushMessage message;
    message.type = 103;
    message.ap = std::to_string(user->m_dwVUserID);
    message.user_record = loopback::EncodeUserRecord(record);
    message.payload = loopback::MessagePayload("hello");
    e.servers[0]->Push(message, connection);
    zav::roved::IJob* push = e.CompletedOf("CTAJob_PushingX7ByRoute");
    ASSERT_NE(push, nullptr);
    const char* lpszMsg = nullptr;
    push->_get("PushMsg", &lpszMsg);
    EXPECT_STREQ(lpszMsg, "hello");
    push->Release();
    EXPECT_STREQ(user->m_szDevice, "newdev");
    EXPECT_STREQ(user->m_szUName, "Dave Pushed");
    EXPECT_EQ(user->m_dwSessionID, 44u);
    user->Release();
}
