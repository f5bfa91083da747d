// The INET client end to end against the loopback server: the composite
// open, named services, redirects, version requests and pushes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "inet_testkit.h"
#include "tainettexts.h"

using inetkit::Engine;

namespace {

std::string Payload(zav::roved::IJob* p) { return Engine::Body(p); }

zav::roved::IJob* Service(Engine& e, zav::roved::IClient* c, const char* name,
                          const std::string& body) {
    zav::roved::IJob* j = e.NewJob(c, "CTAJob_InetKwL");
    if (j == nullptr) return nullptr;
    j->_set("Name", name);
    if (!body.empty()) j->_set("Body", body.data(), (DWORD)body.size());
    return e.Run(j);
}

}  // namespace

// The session layer's whole path over one connection at protection level 2.
TEST(InetClient, OpensCallsAndReceivesPushesOverOneConnection) {
    Engine e([](loopback::InetServer& s) {
        s.AddRedirect(7, loopback::OpenAccess(), [](const loopback::RedirectCall& c) {
            loopback::ServiceResult r;
            std::string text = "quote:" + std::to_string(c.target) + (c.bridge ? ":b:" : ":");
            text.append(c.body.begin(), c.body.end());
            r.fragments.push_back(
                loopback::Fragment{{}, loopback::Bytes(text.begin(), text.end())});
            return r;
        });
    });
    ASSERT_TRUE(e.started);
    zav::roved::IClient* c = e.NewClient();
    ASSERT_NE(c, nullptr);

    DWORD dwCode = 0, dwNow = 0;
    std::string text;
    ASSERT_EQ(e.Open(c, inetkit::DefaultAccount(), &dwCode, &text, &dwNow), 0u) << dwCode << text;
    EXPECT_NE(dwNow, 0u);
    EXPECT_EQ(CTAClient::FromIClient(c)->GetConnState(), (DWORD)TACLIENT_CONNECTED);
    {
        CSkepPeer* pPeer = CTAClient::FromIClient(c)->GetPeer(NULL);
        ASSERT_NE(pPeer, nullptr);
        EXPECT_TRUE(pPeer->IsSessionCipherActive());
        pPeer->Release();
    }

    // Five fragments; the joined answer and the last fragment number.
    zav::roved::IJob* j = Service(e, c, "fragments", "5");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Engine::Type(j), 0u) << Engine::Text(j);
    EXPECT_EQ(Payload(j), "part0;part1;part2;part3;part4;");
    DWORD dwFrag = 0;
    j->_set("FragNo", &dwFrag);
    EXPECT_EQ(dwFrag, 100u);
    j->Release();

    zav::roved::IJob* r = e.NewJob(c, "CTAJob_Redirect");
    ASSERT_NE(r, nullptr);
    r->_set("ReqNo", 7u);
    r->_set("Target", 3u);
    r->_set("UseBridge", 5u);
    r->_set("Body", "rec", 3u);
    r = e.Run(r);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Engine::Type(r), 0u) << Engine::Text(r);
    EXPECT_EQ(Payload(r), "quote:3:b:rec");
    r->Release();

    zav::roved::IJob* v = e.Run(e.NewJob(c, "CTAJob_Version"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Engine::Type(v), 0u) << Engine::Text(v);
    const std::string version = Payload(v);
    ASSERT_EQ(version.size(), 22u);
    EXPECT_STREQ(version.c_str(), "build");
    EXPECT_EQ((unsigned char)version[16], 10);
    v->Release();

    // A message push, then a kick-out, reach the default queue parsed.
    zav::roved::IJob* p = Service(e, c, "push", "cmd=200&type=103&text=hello");
    ASSERT_NE(p, nullptr);
    p->Release();
    zav::roved::IJob* msg = e.CompletedOf("CTAJob_PushingX7ByRoute");
    ASSERT_NE(msg, nullptr);
    DWORD dwType = 0;
    LPCSTR lpszMsg = nullptr;
    msg->_get("PushType", &dwType);
    msg->_get("PushMsg", &lpszMsg);
    EXPECT_EQ(dwType, 103u);
    ASSERT_NE(lpszMsg, nullptr);
    EXPECT_STREQ(lpszMsg, "hello");
    msg->Release();

    p = Service(e, c, "push", "cmd=200&type=102&text=ap7");
    ASSERT_NE(p, nullptr);
    p->Release();
    zav::roved::IJob* kick = e.CompletedOf("CTAJob_PushingX7ByRoute");
    ASSERT_NE(kick, nullptr);
    LPCSTR lpszFrom = nullptr, lpszAddr = nullptr;
    UINT64 u64Value = 1;
    kick->_get("PushType", &dwType);
    kick->_get("PushKickOut", &lpszFrom, &lpszAddr, &u64Value);
    EXPECT_EQ(dwType, 102u);
    ASSERT_NE(lpszFrom, nullptr);
    EXPECT_STREQ(lpszFrom, "ap7");
    ASSERT_NE(lpszAddr, nullptr);
    EXPECT_STREQ(lpszAddr, "127.0.0.1");
    EXPECT_EQ(u64Value, 0u);
    kick->Release();

    zav::roved::IJob* close = e.Run(e.NewJob(c, "CTAJob_Close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(Engine::Type(close), 0u) << Engine::Text(close);
    close->Release();
    // The connection's end reaches the queue as its own notice.
    zav::roved::IJob* closed = e.CompletedOf("CTAJob_Closed");
    ASSERT_NE(closed, nullptr);
    closed->Release();
    EXPECT_NE(CTAClient::FromIClient(c)->GetConnState(), (DWORD)TACLIENT_CONNECTED);
    c->Release();
}
