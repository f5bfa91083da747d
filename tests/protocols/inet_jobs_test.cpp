// The touch, key exchange, named-service and account-check jobs at their
// edges, through the composite open and the engine's queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "inet_testkit.h"
#include "tainettexts.h"

using inetkit::Engine;

namespace {

zav::roved::IJob* Service(Engine& e, zav::roved::IClient* c, const std::string& name,
                          const std::string& body) {
    zav::roved::IJob* j = e.NewJob(c, "CTAJob_InetKwL");
    if (j == nullptr) return nullptr;
    j->_set("Name", name.c_str());
    if (!body.empty()) j->_set("Body", body.data(), (DWORD)body.size());
    return e.Run(j);
}

}  // namespace

TEST(InetJobs, TouchAnswerSignaturesByProtectionLevel) {
    using loopback::TouchSignature;
    struct Case {
        unsigned level;
        TouchSignature signature;
        const char* oem;
        DWORD code;  // 0: the open succeeds
    } cases[] = {
        {0, TouchSignature::kWrong, "loopback", 0},
        {1, TouchSignature::kWrong, "loopback", 0},
        {2, TouchSignature::kRight, "loopback", 0},
        {2, TouchSignature::kWrong, "loopback", TAJOB_ERR_BAD_SERVER},
        {2, TouchSignature::kEmpty, "loopback", TAJOB_ERR_BAD_SERVER},
        // No certificate of the name: at level 2 unsigned servers are not
        // taken unless the settings allow them.
        {2, TouchSignature::kEmpty, "nosuch", TAJOB_ERR_BAD_SERVER},
        {2, TouchSignature::kRight, "nosuch", TAJOB_ERR_BAD_SERVER},
    };
    Engine e;
    ASSERT_TRUE(e.started);
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level) + " oem " + k.oem + " signature " +
                     std::to_string((int)k.signature));
        e.server->SetTouchSignature(k.signature);
        inetkit::IdentityOptions id;
        id.level = k.level;
        id.oem = k.oem;
        zav::roved::IClient* c = e.NewClient(id);
        DWORD dwCode = 0;
        std::string text;
        const DWORD dwType = e.Open(c, nullptr, &dwCode, &text);
        if (k.code == 0) {
            EXPECT_EQ(dwType, 0u) << dwCode << text;
        } else {
            EXPECT_EQ(dwType, 7u);
            EXPECT_EQ(dwCode, k.code);
            EXPECT_EQ(text, TATEXT_INET_BAD_SERVER);
            // The failed open gave the client's filter back: a second open
            // runs its own steps.
            e.server->SetTouchSignature(TouchSignature::kRight);
            id.oem = "loopback";
            zav::roved::IClient* c2 = e.NewClient(id);
            EXPECT_EQ(e.Open(c2, nullptr), 0u);
            c2->Release();
        }
        c->Release();
    }
}

TEST(InetJobs, SecondTouchAfterTheKeyExchangeIsRefused) {
    Engine e;
    ASSERT_TRUE(e.started);
    zav::roved::IClient* c = e.NewClient();
    DWORD dwNow = 0;
    ASSERT_EQ(e.Open(c, nullptr, nullptr, nullptr, &dwNow), 0u);
    EXPECT_NE(dwNow, 0u);
    zav::roved::IJob* t = e.Run(e.NewJob(c, "CTAJob_InetTouch"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Engine::Code(t), (DWORD)TAJOB_ERR_REFUSED);
    EXPECT_EQ(Engine::Text(t), TATEXT_INET_NOT_ALLOWED);
    DWORD dwTouchNow = 1;
    t->_get("ServerNow", &dwTouchNow);
    EXPECT_EQ(dwTouchNow, 0u);  // no answer came
    t->Release();
    c->Release();
}

namespace {
std::atomic<int> g_nNotified{0};
void CountNotify(void*) { ++g_nNotified; }
}  // namespace

TEST(InetJobs, NamedServiceFragmentsNamesAndErrors) {
    Engine e;
    ASSERT_TRUE(e.started);
    zav::roved::IClient* c = e.NewClient();
    ASSERT_EQ(e.Open(c, nullptr), 0u);

    // Bodies of 2, 0 and 3 bytes: one answer of 5, a notice per fragment.
    g_nNotified = 0;
    zav::roved::IJob* j = e.NewJob(c, "CTAJob_InetKwL");
    j->_set("Name", "echo.fragments");
    j->_set("Body", "abcde", 5u);
    j->_set("JobNotify", &CountNotify, nullptr);
    j = e.Run(j);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Engine::Type(j), 0u) << Engine::Text(j);
    EXPECT_EQ(Engine::Body(j), "abcde");
    EXPECT_EQ(g_nNotified.load(), 3);
    j->Release();

    // A name of 255 bytes is refused before anything is sent; 253 goes out.
    j = Service(e, c, std::string(255, 'n'), "x");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Engine::Code(j), (DWORD)TAJOB_ERR_PARAM_BIG);
    EXPECT_EQ(Engine::Text(j), TATEXT_INET_PARAM_BIG);
    j->Release();
    j = Service(e, c, std::string(253, 'n'), "x");
    ASSERT_NE(j, nullptr);
    EXPECT_NE(Engine::Code(j), (DWORD)TAJOB_ERR_PARAM_BIG);
    j->Release();

    // A server error keeps its code and text.
    j = Service(e, c, "error", "-7430|route gone");
    ASSERT_NE(j, nullptr);
    EXPECT_NE(Engine::Type(j), 0u);
    EXPECT_EQ((int)Engine::Code(j), -7430);
    j->Release();

    // The option document: a member set, read back, and the whole text.
    j = e.NewJob(c, "CTAJob_InetKwL");
    j->_set("OptionRIJS", "K", "v");
    char szText[64] = {0};
    j->_get("OptionRIJS", "", szText, (int)sizeof(szText));
    EXPECT_STREQ(szText, "{\"K\": \"v\"}");
    j->_get("OptionRIJS", "K", szText, (int)sizeof(szText));
    EXPECT_STREQ(szText, "v");
    j->Release();
    c->Release();
}

// The account fields are quoted with "'" and "\" escaped, GBK characters
// whole: a password holding both, and a double-byte character whose second
// byte is 0x5C, checks against the server's account.
TEST(InetJobs, AccountCheckEscapesQuotedFields) {
    const std::string password =
        "a'b\\c\x81\x5C"
        "d";
    Engine e([&](loopback::InetServer& s) { (void)s; });
    ASSERT_TRUE(e.started);
    e.server->accounts().Add("quoted", password);
    struct Case {
        std::string aid, pswd;
        DWORD type;
        const char* text;
    } cases[] = {
        {"quoted", password, 0, ""},
        {"quoted", "a'b", 7, TATEXT_INET_CHECKACC},
        {"loopback", "wrong", 7, TATEXT_INET_CHECKACC},
        {"loopback", "loopback", 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.aid + " " + k.pswd);
        zav::roved::IClient* c = e.NewClient();
        const char* fields[] = {"1", "2", k.aid.c_str(), "s", k.pswd.c_str(), "r", "l"};
        DWORD dwCode = 0;
        std::string text;
        EXPECT_EQ(e.Open(c, fields, &dwCode, &text), k.type) << dwCode << text;
        if (k.type != 0) {
            EXPECT_EQ(dwCode, (DWORD)TAJOB_ERR_FORMAT);
            EXPECT_EQ(text, k.text);
        }
        char szLogin[64] = {0};
        DWORD dwLength = sizeof(szLogin);
        c->_get("LoginID", szLogin, &dwLength);
        EXPECT_EQ(std::string(szLogin), k.aid);
        c->Release();
    }
}

// Pushes of each command to clients of client types 10 and 120 (the server
// adds headers for 120): each reaches the default queue as its own job,
// parsed with its type and text; the quote push keeps its item.
TEST(InetJobs, PushesOfEachCommandReachTheQueueParsed) {
    Engine e;
    ASSERT_TRUE(e.started);
    const struct {
        int command;
        const char* cls;
    } commands[] = {{200, "CTAJob_PushingX7ByRoute"},
                    {201, "CTAJob_PushingX7ByRoam"},
                    {202, "CTAJob_PushingX7ByChain"}};
    for (unsigned client_type : {10u, 120u}) {
        inetkit::IdentityOptions id;
        id.client_type = client_type;
        zav::roved::IClient* c = e.NewClient(id);
        ASSERT_EQ(e.Open(c, nullptr), 0u);
        for (const auto& k : commands) {
            SCOPED_TRACE(std::string(k.cls) + " client type " + std::to_string(client_type));
            for (int type : {103, 111}) {
                zav::roved::IJob* p =
                    Service(e, c, "push",
                            "cmd=" + std::to_string(k.command) + "&type=" + std::to_string(type) +
                                "&text=hi&link=5");
                ASSERT_NE(p, nullptr);
                p->Release();
                zav::roved::IJob* j = e.CompletedOf(k.cls);
                ASSERT_NE(j, nullptr);
                DWORD dwType = 0;
                j->_get("PushType", &dwType);
                EXPECT_EQ(dwType, (DWORD)type);
                if (type == 103) {
                    LPCSTR lpsz = nullptr;
                    j->_get("PushMsg", &lpsz);
                    ASSERT_NE(lpsz, nullptr);
                    EXPECT_STREQ(lpsz, "hi");
                } else {
                    const void* pv = nullptr;
                    DWORD cb = 0;
                    j->_get("PushBody", &pv, &cb);
                    ASSERT_EQ(cb, 4u);
                    EXPECT_EQ(memcmp(pv, "\x02\x00hi", 4), 0);
                }
                if (k.command == 202) {
                    DWORD dwLink = 0;
                    j->_get("PushLinkAsyncID", &dwLink);
                    EXPECT_EQ(dwLink, 5u);
                }
                j->Release();
            }
        }
        c->Release();
    }
}

// Route information of a call group: cached from an answer's option, sent
// with the next call of the group, dropped after a route error.
TEST(InetJobs, RouteInformationFollowsAnswersAndRouteErrors) {
    Engine e(
        [](loopback::InetServer& s) {
            s.AddService("route.peek", loopback::OpenAccess(), [](const loopback::ServiceCall& c) {
                loopback::ServiceResult r;
                r.fragments.push_back(
                    loopback::Fragment{{}, loopback::Bytes(c.option.begin(), c.option.end())});
                return r;
            });
            s.AddService("route.fail", loopback::OpenAccess(), [](const loopback::ServiceCall&) {
                loopback::ServiceResult r;
                r.error = -7430;
                r.error_text = "route gone";
                return r;
            });
        },
        "<JobOptionRIGroup><Route Call=\"route*\" Cluster=\"quotes\"/></JobOptionRIGroup>");
    ASSERT_TRUE(e.started);
    zav::roved::IClient* c = e.NewClient();
    ASSERT_EQ(e.Open(c, nullptr), 0u);
    auto peek = [&] {
        zav::roved::IJob* j = Service(e, c, "route.peek", "");
        std::string option = j != nullptr ? Engine::Body(j) : "";
        if (j != nullptr) j->Release();
        option.erase(std::remove(option.begin(), option.end(), ' '), option.end());
        return option;
    };
    EXPECT_EQ(peek(), "{\"RIR\":\"1\"}");
    zav::roved::IJob* j = Service(e, c, "route", "abc");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Engine::Type(j), 0u) << Engine::Text(j);
    j->Release();
    EXPECT_EQ(peek(), "{\"RI\":\"abc\"}");
    j = Service(e, c, "route.fail", "");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ((int)Engine::Code(j), -7430);
    j->Release();
    EXPECT_EQ(peek(), "{\"RIR\":\"1\"}");
    c->Release();
}
