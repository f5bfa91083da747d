// The INET server answered byte by byte through a raw client: loader,
// touch at each protection level with its signature checked against the
// root certificate, key exchange and the session cipher, named services in
// fragments, the account check, redirects, pushes, error answers, garbage.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "temp_folder.h"
#include "clock.h"
#include "fixture_clock.h"
#include "loopback/accounts.h"
#include "loopback/http5x.h"
#include "loopback/inet.h"
#include "raw_client.h"
#include "raw_session.h"
#include "tpki.h"

using namespace rawclient;

namespace {

constexpr uint32_t kSha512 = 9;

class InetServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        loopback::InetConfig config;
        config.data_folder = folder_.Path();
        config.max_load = 300;
        config.current_load = 5;
        server_ = std::make_unique<loopback::InetServer>(config);
        server_->AddRedirect(7, loopback::OpenAccess(), [](const loopback::RedirectCall& c) {
            loopback::ServiceResult r;
            Bytes body = {c.target, static_cast<uint8_t>(c.bridge ? 1 : 0)};
            body.insert(body.end(), c.body.begin(), c.body.end());
            r.fragments.push_back({{}, body});
            return r;
        });
        ASSERT_TRUE(server_->Start());
    }

    // Sends a request and reads its (only) answer.
    Packet Call(Socket& s, const Packet& request) {
        EXPECT_TRUE(s.Send(Encode(request)));
        auto answer = ReadPacket(s);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(Packet{});
    }

    // A touch at the level that hands over the Blowfish key; its answer.
    Packet TouchWithKey(Socket& s, ClientProtection* p, uint8_t level, const std::string& key) {
        Packet answer = Call(s, p->Request(9901, 1, TouchBody(level, key), 0));
        p->SetBlowfish(key);
        return answer;
    }

    Bytes RootCertificate() {
        std::ifstream in(folder_ / "loopback.pfx", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Touch at level 2 and key exchange; the session cipher is on in *p
    // afterwards.
    void OpenSession(Socket& s, ClientProtection* p) {
        const Packet touch = Call(s, opener_.Touch(p, 1, "0123456789ABCDEF"));
        SessionSettings settings;
        const auto request = opener_.KeyExchange(p, touch, 2, &settings);
        ASSERT_TRUE(request.has_value());
        const Packet answer = Call(s, *request);
        ASSERT_EQ(answer.function, 9902);
        ASSERT_TRUE(opener_.Finish(p, answer, settings));
    }

    static Bytes Option(const std::string& name) {
        return Bytes(name.c_str(), name.c_str() + name.size() + 1);
    }

    testsupport::FixtureClock fixtureClock_;
    TempFolder folder_;
    std::unique_ptr<loopback::InetServer> server_;
    SessionOpener opener_;
};

TEST_F(InetServerTest, LoaderAnswersLoadsInThirtyBytes) {
    Socket s(server_->port());
    ClientProtection p;
    Packet a = Call(s, p.Request(9900, 77, Bytes(30, 0), 0));
    EXPECT_EQ(a.function, 9900);
    EXPECT_EQ(a.request, 77u);
    EXPECT_EQ(a.completion, 100);
    ASSERT_EQ(a.body.size(), 30u);
    EXPECT_EQ(Get32(&a.body[1]), 300u);
    EXPECT_EQ(Get32(&a.body[5]), 5u);
}

TEST_F(InetServerTest, TouchAnswersEachLevelWithAVerifiableSignature) {
    fixtureClock_.Install(1765000000123LL);
    const Bytes root = RootCertificate();
    ASSERT_FALSE(root.empty());
    struct Case {
        uint8_t level;
        loopback::TouchSignature signature;
        bool block;     // the protection block carries settings and key
        bool verifies;  // the signature checks against the root certificate
    } cases[] = {
        {0, loopback::TouchSignature::kRight, false, false},
        {1, loopback::TouchSignature::kRight, false, false},
        {2, loopback::TouchSignature::kRight, true, true},
        {2, loopback::TouchSignature::kEmpty, true, false},
        {2, loopback::TouchSignature::kWrong, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << int(c.level) << " signature " << int(c.signature));
        server_->SetTouchSignature(c.signature);
        Socket s(server_->port());
        ClientProtection p;
        Packet a = Call(s, p.Request(9901, 3, TouchBody(c.level, ""), 0));
        ASSERT_EQ(a.function, 9901);
        ASSERT_GE(a.body.size(), 42u);
        const Bytes address(a.body.begin(), a.body.begin() + 16);
        EXPECT_EQ(address, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 127, 0, 0, 1}));
        EXPECT_EQ(Bytes(a.body.begin() + 16, a.body.begin() + 36), Bytes(20, 0));
        EXPECT_EQ(Get32(&a.body[36]), 1765000000u);
        const uint16_t block = Get16(&a.body[40]);
        ASSERT_EQ(a.body.size(), 42u + block);
        if (!c.block) {
            EXPECT_EQ(block, 0);
            continue;
        }
        const uint8_t* b = &a.body[42];
        const loopback::SessionSettings defaults;
        EXPECT_EQ(Bytes(b, b + 7), (Bytes{0, 2, defaults.mode, 3, 1, 1, defaults.digest_type}));
        const uint16_t key_length = Get16(b + 7);
        const Bytes key(b + 9, b + 9 + key_length);
        EXPECT_EQ(key, server_->keys().server().public_key);
        const uint16_t sig_length = Get16(b + 9 + key_length);
        ASSERT_EQ(block, 7u + 2 + key_length + 2 + sig_length);
        const uint8_t* sig = b + 11 + key_length;
        if (c.signature == loopback::TouchSignature::kEmpty) {
            EXPECT_EQ(sig_length, 0);
        }
        EXPECT_EQ(sig_length > 0 && TPKI::PkiVerifyDigest(key.data(), key_length, sig, sig_length,
                                                          0, root.data(), kSha512, FALSE),
                  c.verifies);
    }
}

TEST_F(InetServerTest, KeysAreKeptInTheDataFolderAcrossStarts) {
    const Bytes key = server_->keys().server().public_key;
    const Bytes root = RootCertificate();
    server_->Stop();
    loopback::InetConfig config;
    config.data_folder = folder_.Path();
    loopback::InetServer again(config);
    ASSERT_TRUE(again.Start());
    EXPECT_EQ(again.keys().server().public_key, key);
    EXPECT_EQ(RootCertificate(), root);
}

TEST_F(InetServerTest, KeyExchangeTurnsTheSessionCipherOn) {
    Socket s(server_->port());
    ClientProtection p;
    ASSERT_NO_FATAL_FAILURE(OpenSession(s, &p));
    // Plain and zlib-packed bodies under the session cipher come back under
    // it.
    for (bool compress : {false, true}) {
        const Bytes body = Of(std::string(3000, 'x') + "end");
        Packet a = Call(s, p.Request(9803, 10, body, 1, compress, Option("echo")));
        EXPECT_EQ(a.flags >> 6, 1);
        EXPECT_EQ(((a.flags >> 4) & 3) != 0, compress);
        EXPECT_EQ(p.Plain(a), std::optional<Bytes>(body));
    }
    // A second touch on the same connection is refused.
    Packet again = Call(s, p.Request(9901, 11, TouchBody(2, ""), 0));
    EXPECT_EQ(again.function, 100);
}

TEST_F(InetServerTest, BlowfishBodiesPlainAndPackedComeBackUnderBlowfish) {
    Socket s(server_->port());
    ClientProtection p;
    TouchWithKey(s, &p, 1, "abcdefghijklmnop");
    // Lengths around the 8-byte block, packed and not: the zero fill of the
    // last block is not part of the body.
    uint32_t number = 2;
    for (size_t length : {1u, 7u, 8u, 13u, 2000u})
        for (bool compress : {false, true}) {
            SCOPED_TRACE(testing::Message() << length << (compress ? " packed" : ""));
            Bytes body(length);
            for (size_t i = 0; i < length; ++i) body[i] = static_cast<uint8_t>(i * 7 % 5);
            Packet a = Call(s, p.Request(9803, number++, body, 2, compress, Option("echo")));
            EXPECT_EQ(a.flags >> 6, 2);
            EXPECT_EQ(a.body.size() % 8, 0u);
            EXPECT_EQ(p.Plain(a), std::optional<Bytes>(body));
        }
    // Triple DES is never keyed on this family: the connection ends.
    Packet des = p.Request(9803, number, Bytes(48, 1), 0, false, Option("echo"));
    des.flags = static_cast<uint8_t>(11 | (3 << 6));
    EXPECT_TRUE(s.Send(Encode(des)));
    EXPECT_TRUE(s.ClosedByServer());
}

TEST_F(InetServerTest, AnswersLongerThanAPacketGoInSeveralFragments) {
    server_->Stop();
    loopback::InetConfig config;
    config.data_folder = folder_.Path();
    server_ = std::make_unique<loopback::InetServer>(config);
    server_->AddService("big", loopback::OpenAccess(), [](const loopback::ServiceCall&) {
        loopback::ServiceResult r;
        r.fragments.push_back({{}, Bytes(150000, 0x5A)});
        return r;
    });
    ASSERT_TRUE(server_->Start());
    Socket s(server_->port());
    ClientProtection p;
    EXPECT_TRUE(s.Send(Encode(p.Request(9803, 1, {}, 0, false, Option("big")))));
    size_t total = 0;
    for (;;) {
        auto a = ReadPacket(s);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->body.size(), a->raw);
        total += a->body.size();
        if (a->completion >= 100) break;
    }
    EXPECT_EQ(total, 150000u);
}

TEST_F(InetServerTest, RequestsShorterThanTheirLayoutGetErrorAnswers) {
    Socket s(server_->port());
    ClientProtection p;
    const struct {
        uint16_t function;
        Bytes body;
    } cases[] = {
        {9900, Bytes(29, 0)},  // loader: 30 bytes
        {9901, Bytes(81, 0)},  // touch: 82 bytes
        {9909, Bytes(21, 0)},  // version: 22 bytes
        {9902, Bytes{0}},      // key exchange without touch
    };
    uint32_t number = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        Packet a = Call(s, p.Request(c.function, number, c.body, 0));
        EXPECT_EQ(a.function, 100);
        EXPECT_EQ(a.request, number++);
        EXPECT_LT(static_cast<int32_t>(Get32(&a.body[6])), 0);
    }
}

TEST_F(InetServerTest, KeyExchangeWithAForeignDigestIsRefused) {
    Socket s(server_->port());
    ClientProtection p;
    TouchWithKey(s, &p, 2, "ABCDEFGHIJKLMNOP");
    TPKI pki;
    Bytes pub(1024), priv(3072);
    pki.PkiGenerateKeyPair(pub.data(), priv.data(), 0, pki.PkiKeyBits(0, 2), 0);
    pub.resize(pki.PkiKeyBytes(0, 2, TRUE));
    Bytes a, request;
    a.push_back(0);
    PutBlock(a, pub);              // not enciphered with the Blowfish key
    PutBlock(a, Bytes(64, 0x41));  // not a digest under the server key
    request.push_back(0);
    PutBlock(request, a);
    PutBlock(request, Bytes(16, 0));
    Packet answer = Call(s, p.Request(9902, 2, request, 2));
    ASSERT_EQ(answer.function, 100);
    EXPECT_EQ(static_cast<int32_t>(Get32(&answer.body[6])), -5);
}

TEST_F(InetServerTest, NamedServiceAnswersInFragments) {
    Socket s(server_->port());
    ClientProtection p;
    EXPECT_TRUE(
        s.Send(Encode(p.Request(9803, 5, Of("hello"), 0, false, Option("echo.fragments")))));
    const struct {
        uint8_t completion;
        std::string body;
    } expected[] = {{0, "he"}, {1, ""}, {100, "llo"}};
    for (const auto& e : expected) {
        auto a = ReadPacket(s);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->request, 5u);
        EXPECT_EQ(a->function, 9803);
        EXPECT_EQ(a->completion, e.completion);
        EXPECT_EQ(Text(a->body), e.body);
    }
    // Route information travels as the option's JSON text.
    Bytes option = Option("route");
    const std::string json = "{\"RIR\":\"1\"}";
    option.insert(option.end(), json.c_str(), json.c_str() + json.size() + 1);
    Packet r = Call(s, p.Request(9803, 6, Of("grp-1"), 0, false, option));
    EXPECT_EQ(Text(r.option), std::string("{\"RI\":\"grp-1\"}") + '\0');
    EXPECT_EQ(Text(r.body), "ok");
}

// The option area's length is one byte: route information that does not
// fit (its text and NUL) is refused by an error answer, and the
// connection's next answer is read in step. A long body once went out
// under a length cut to a byte.
TEST_F(InetServerTest, RouteKeepsTheConnectionsAnswersInStepWhateverTheBody) {
    const struct {
        std::string body;
        bool routed;
    } cases[] = {
        {std::string(245, 'r'), true},  // {"RI":"...."}: 254 bytes and its NUL
        {std::string(246, 'r'), false},
        {std::string(130, '"'), false},  // each escaped: 260 bytes
        {std::string(60000, 'r'), false},
    };
    Socket s(server_->port());
    ClientProtection p;
    uint32_t number = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.size());
        const Packet route =
            Call(s, p.Request(9803, number, Of(c.body), 0, false, Option("route")));
        EXPECT_EQ(route.request, number);
        EXPECT_EQ(route.function, c.routed ? 9803 : 100);
        if (c.routed) {
            EXPECT_EQ(Text(route.option), "{\"RI\":\"" + c.body + "\"}" + '\0');
        }
        const Packet echo =
            Call(s, p.Request(9803, ++number, Of("next"), 0, false, Option("echo")));
        EXPECT_EQ(echo.request, number);
        EXPECT_EQ(echo.function, 9803);
        EXPECT_EQ(Text(echo.body), "next");
        ++number;
    }
}

TEST_F(InetServerTest, AccountCheckAcceptsEscapedFieldsAndRefusesWrongPasswords) {
    server_->accounts().Add("alice", "p'a\\ss");
    struct Case {
        std::string text;
        std::string answer_prefix;  // empty: an error answer
    } cases[] = {
        {"{'BTYPE':1 ,'ATYPE':2,'AID':'alice','SID':'','PSWD':'p\\'a\\\\ss','RYYB':'','LYYB':''}",
         "[[0, 'alice']]"},
        {"{'BTYPE':1 ,'ATYPE':2,'AID':'alice','SID':'','PSWD':'pass','RYYB':'','LYYB':''}",
         "[[-1, "},
        {"{'BTYPE':1 ,'ATYPE':2,'AID':'nobody','SID':'','PSWD':'p\\'a\\\\ss','RYYB':'','LYYB':''}",
         "[[-1, "},
        // The unescaped quote ends the password early: the text is not of the form.
        {"{'BTYPE':1 ,'ATYPE':2,'AID':'alice','SID':'','PSWD':'p'a\\ss','RYYB':'','LYYB':''}", ""},
        {"garbage", ""},
    };
    Socket s(server_->port());
    ClientProtection p;
    uint32_t number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Packet a = Call(s, p.Request(9803, number++, Of(c.text), 0, false, Option("checkacc")));
        if (c.answer_prefix.empty()) {
            EXPECT_EQ(a.function, 100);
            continue;
        }
        ASSERT_EQ(a.function, 9803);
        ASSERT_GE(a.body.size(), 4u);
        EXPECT_EQ(Get32(a.body.data()) + 4u, a.body.size());
        EXPECT_EQ(Text(a.body).substr(4, c.answer_prefix.size()), c.answer_prefix);
    }
}

TEST(CheckAccText, DoubleByteCharactersAreNotEscapes) {
    // 0x81 0x5C is one GBK character whose second byte is a backslash.
    const std::string text =
        "{'BTYPE':0 ,'ATYPE':0,'AID':'a','SID':'s','PSWD':'\x81\x5C\\'x','RYYB':'r','LYYB':'l'}";
    const auto f = loopback::ParseCheckAcc(text);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->pswd, "\x81\x5C'x");
    EXPECT_EQ(f->sid, "s");
    EXPECT_EQ(f->lyyb, "l");
}

TEST_F(InetServerTest, RedirectGoesToTheHandlerOfItsRequestNumber) {
    Socket s(server_->port());
    ClientProtection p;
    Packet a = Call(s, p.Request(9908, 9, Of("rec"), 0, false, Bytes{7, 0, 3, 1}));
    ASSERT_EQ(a.function, 9908);
    EXPECT_EQ(a.body, (Bytes{3, 1, 'r', 'e', 'c'}));
    Packet unknown = Call(s, p.Request(9908, 10, Of("rec"), 0, false, Bytes{8, 0, 3}));
    ASSERT_EQ(unknown.function, 100);
    EXPECT_EQ(unknown.request, 10u);
    EXPECT_EQ(static_cast<int32_t>(Get32(&unknown.body[6])), -8);
}

TEST_F(InetServerTest, SmallFunctionsAndErrorAnswers) {
    Socket s(server_->port());
    ClientProtection p;
    EXPECT_EQ(Call(s, p.Request(9905, 1, Bytes{0}, 0)).body, Bytes{0});
    EXPECT_EQ(Call(s, p.Request(9906, 2, Bytes{0}, 0)).body, Bytes{0});
    Bytes version(22, 0);
    std::memcpy(version.data(), "build", 5);
    version[16] = 40;
    EXPECT_EQ(Call(s, p.Request(9909, 3, version, 0)).body, version);
    Packet e = Call(s, p.Request(4321, 4, Bytes{1, 2}, 0));
    ASSERT_EQ(e.function, 100);
    EXPECT_EQ(e.request, 4u);
    EXPECT_EQ(static_cast<int32_t>(Get32(&e.body[6])), -1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&e.body[12]), "unknown function 4321");
    Packet service = Call(s, p.Request(9803, 5, Of("x"), 0, false, Option("no.such")));
    EXPECT_EQ(service.function, 100);
}

TEST_F(InetServerTest, PushesOnRequestWithAndWithoutHeaders) {
    // Client type 40: the words, then the payload.
    {
        Socket s(server_->port());
        ClientProtection p;
        Packet ok = Call(
            s, p.Request(9803, 1, Of("cmd=200&type=103&text=hello"), 0, false, Option("push")));
        EXPECT_EQ(Text(ok.body), "ok");
        auto push = ReadPacket(s);
        ASSERT_TRUE(push.has_value());
        EXPECT_EQ(push->request, 0u);
        EXPECT_EQ(push->function, 200);
        EXPECT_EQ(push->msg_type, 2);
        EXPECT_EQ(push->completion, 100);
        EXPECT_EQ(push->body, (Bytes{103, 0, 0, 0, 0, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0}));
    }
    // Client type 120 (from its touch): a chain push carries its link id
    // first and the chain header block before the payload.
    {
        Socket s(server_->port());
        ClientProtection p;
        Call(s, p.Request(9901, 1, TouchBody(0, "", 120), 0));
        loopback::PushMessage message;
        message.command = loopback::kPushChain;
        message.link = 9;
        message.type = 105;
        message.description = "d";
        message.level = 4;
        message.payload = Of("kw");
        server_->Push(message);
        auto push = ReadPacket(s);
        ASSERT_TRUE(push.has_value());
        EXPECT_EQ(push->function, 202);
        const Bytes expected = {9, 0, 0, 0, 105, 0, 0, 0, 0, 0, 0, 0,
                                // header block: flag block {0}, "d", level 4
                                9, 0, 1, 0, 0, 'd', 0, 4, 0, 0, 0, 'k', 'w'};
        EXPECT_EQ(push->body, expected);
    }
}

TEST_F(InetServerTest, GarbageClosesOnlyItsConnection) {
    Socket good(server_->port());
    Socket bad(server_->port());
    ClientProtection p;
    ASSERT_EQ(Call(good, p.Request(9905, 1, Bytes{0}, 0)).function, 9905);
    // A kind other than 11.
    EXPECT_TRUE(bad.Send(Bytes(64, 0xFF)));
    EXPECT_TRUE(bad.ClosedByServer());
    // A Blowfish body that is no whole number of blocks.
    Socket bad2(server_->port());
    EXPECT_TRUE(bad2.Send(Encode(p.Request(9803, 1, Bytes(8, 1), 0, false, Option("echo")))));
    Packet broken = p.Request(9803, 2, Bytes(7, 1), 0, false, Option("echo"));
    broken.flags = static_cast<uint8_t>(11 | (2 << 6));
    EXPECT_TRUE(bad2.Send(Encode(broken)));
    EXPECT_TRUE(bad2.ClosedByServer());
    EXPECT_EQ(Call(good, p.Request(9905, 2, Bytes{0}, 0)).function, 9905);
}

}  // namespace

namespace {

// A name is one service: adding it twice (named or stream, over a built-in
// one or not) stops the start, naming it; so does a service of any table
// registered without an access rule. A service put in place of one by name
// says so and takes its calls.
TEST(InetServerServices, ARegistrationTwiceOrWithoutARuleStopsTheStart) {
    auto answer = [](const std::string& text) {
        return [text](const loopback::ServiceCall&) {
            loopback::ServiceResult r;
            r.fragments.push_back(
                loopback::Fragment{{}, loopback::Bytes(text.begin(), text.end())});
            return r;
        };
    };
    const loopback::AccessRule open = loopback::OpenAccess();
    auto nothing = [](const auto&) { return loopback::ServiceResult{}; };
    struct Case {
        std::function<void(loopback::InetServer&)> add;
        const char* says;
    };
    const Case cases[] = {
        {[&](loopback::InetServer& s) { s.AddService("echo", open, answer("mine")); },
         "the named service \"echo\" is registered twice"},
        {[&](loopback::InetServer& s) {
             s.AddService("mine", open, answer("a"));
             s.AddService("mine", open, answer("b"));
         },
         "the named service \"mine\" is registered twice"},
        {[&](loopback::InetServer& s) {
             s.AddStreamService("ZAVDFS.Delete", open,
                                [](const loopback::ServiceCall&, loopback::InetServer::Reply&) {});
         },
         "the named service \"ZAVDFS.Delete\" is registered twice"},
        {[&](loopback::InetServer& s) { s.AddService("ruleless", {}, answer("a")); },
         "the named service \"ruleless\" has no access rule"},
        {[&](loopback::InetServer& s) {
             s.AddStreamService("ruleless.stream", {},
                                [](const loopback::ServiceCall&, loopback::InetServer::Reply&) {});
         },
         "the stream service \"ruleless.stream\" has no access rule"},
        {[&](loopback::InetServer& s) { s.ReplaceService("echo", {}, answer("a")); },
         "the named service \"echo\" has no access rule"},
        {[&](loopback::InetServer& s) { s.AddRedirect(77, {}, nothing); },
         "the redirect service \"77\" has no access rule"},
        {[&](loopback::InetServer& s) { s.AddRaw(7777, {}, nothing); },
         "the raw service \"7777\" has no access rule"},
        {[&](loopback::InetServer& s) {
             s.rpc().AddService("Svc.Ruleless", {},
                                [](const loopback::RpcCall&) { return loopback::RpcResult{}; });
         },
         "the rpc service \"Svc.Ruleless\" has no access rule"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        loopback::InetConfig config;
        config.data_folder = folder.Path();
        loopback::InetServer server(config);
        c.add(server);
        EXPECT_FALSE(server.Start());
        EXPECT_EQ(server.error(), c.says);
    }
    // The HTTP server's trade functions the same.
    TempFolder http_folder;
    loopback::Http5xConfig http_config;
    http_config.data_folder = http_folder.Path();
    loopback::Http5xServer http(http_config);
    http.AddTrade(4242, {}, [](const loopback::TradeCall&) { return loopback::TradeResult{}; });
    EXPECT_FALSE(http.Start());
    EXPECT_EQ(http.error(), "the trade function 4242 has no access rule");

    TempFolder folder;
    loopback::InetConfig config;
    config.data_folder = folder.Path();
    loopback::InetServer server(config);
    EXPECT_FALSE(server.ReplaceService("no such", open, answer("x")));
    EXPECT_TRUE(server.ReplaceService("echo", open, answer("replaced")));
    ASSERT_TRUE(server.Start()) << server.error();
    rawclient::Socket s(server.port());
    rawclient::ClientProtection p;
    const std::string name = "echo";
    ASSERT_TRUE(
        s.Send(rawclient::Encode(p.Request(9803, 1, rawclient::Of("hi"), 0, false,
                                           rawclient::Bytes(name.c_str(), name.c_str() + 5)))));
    auto reply = rawclient::ReadPacket(s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(rawclient::Text(reply->body), "replaced");
}

}  // namespace
