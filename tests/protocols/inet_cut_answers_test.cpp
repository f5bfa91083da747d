// Answers of the INET client's connect steps cut short at every byte: each
// fails cleanly with its code and text, and the whole answer passes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "inet_testkit.h"
#include "loopback/bytes.h"
#include "loopback/server_keys.h"
#include "tainettexts.h"

using inetkit::Engine;

namespace {

// A family-11 server whose answers are built here, each of them cut to a
// given length when its function is the one to cut.
struct CutHost {
    loopback::Server server{loopback::Family::k11};
    loopback::ServerKeys keys;
    std::atomic<int> cut_function{0};
    std::atomic<size_t> cut_at{0};

    loopback::Bytes Loader() const {
        loopback::Bytes b;
        loopback::ByteWriter w(b);
        w.U8(0);
        w.U32(100);
        w.U32(40);
        return b;  // the two load words end at byte 9
    }
    loopback::Bytes Touch(uint8_t level) const {
        loopback::Bytes b;
        loopback::ByteWriter w(b);
        w.Raw(loopback::Bytes(36, 0));
        w.U32(0x12345678);
        loopback::Bytes block;
        if (level >= 2) {
            loopback::ByteWriter p(block);
            p.U8(keys.settings().type);
            p.U8(keys.settings().size_code);
            p.Raw(loopback::Bytes{0, 3, 0, 0, 0});
            p.Block(keys.server().public_key);
            p.Block(keys.Sign(keys.server().public_key));
        }
        w.Block(block);
        return b;
    }
    // A well-formed key-exchange answer whose key no private key opens.
    static loopback::Bytes Shake() {
        loopback::Bytes inner, outer, b;
        loopback::ByteWriter(inner).Block(loopback::Bytes(8, 0x5A));
        loopback::ByteWriter(outer).Raw(inner);
        loopback::ByteWriter w(b);
        w.U8(0);
        w.Block(outer);
        return b;
    }
    static loopback::Bytes Check() {
        const std::string text = "[[0, 'loopback']]";
        loopback::Bytes b;
        loopback::ByteWriter w(b);
        w.U32((uint32_t)text.size());
        w.Raw(text.data(), text.size());
        return b;
    }

    uint16_t Start(const std::string& folder) {
        if (!keys.Load(folder, loopback::KeySettings{})) return 0;
        auto answer = [this](loopback::Connection& c, const loopback::Request& r) {
            loopback::Bytes body;
            switch (r.function) {
                case 9900:
                    body = Loader();
                    break;
                case 9901:
                    body = Touch(r.body.size() > 80 ? r.body[80] : 0);
                    break;
                case 9902:
                    body = Shake();
                    break;
                case 9803:
                    body = Check();
                    break;
                default:
                    body = {0};
                    break;
            }
            if (r.function == cut_function.load() && cut_at.load() < body.size())
                body.resize(cut_at.load());
            c.ReplyTo(r, body);
        };
        for (uint16_t f : {9900, 9901, 9902, 9803, 9905, 9906}) server.On(f, answer);
        return server.Start() ? server.port() : 0;
    }
};

struct CutCase {
    int function;
    unsigned level;
    bool account;
    size_t full;      // length of the whole answer (0: the level-2 touch)
    DWORD last_code;  // result of the whole answer (0: the open succeeds)
};

std::string CutText(int function, size_t at) {
    if (function == 9803) return at == 0 ? TATEXT_INET_PACKET : TATEXT_INET_LENGTH;
    return TATEXT_INET_FORMAT;
}

}  // namespace

TEST(InetCutAnswers, EveryShortAnswerFailsTheOpenWithItsCode) {
    CutHost host;
    Engine e(0, [&](const std::string& folder) { return host.Start(folder); });
    ASSERT_TRUE(e.started);
    const CutCase cases[] = {
        {9900, 0, false, 9, 0},
        {9901, 0, false, 42, 0},
        // The whole touch leads on to this server's key exchange, whose key
        // cannot be opened.
        {9901, 2, false, 0, TAJOB_ERR_KEYEXCHANGE},
        {9902, 2, false, CutHost::Shake().size(), TAJOB_ERR_KEYEXCHANGE},
        {9803, 0, true, CutHost::Check().size(), 0},
    };
    for (CutCase k : cases) {
        if (k.function == 9901 && k.level == 2) k.full = host.Touch(2).size();
        host.cut_function = k.function;
        for (size_t at = 0; at <= k.full; ++at) {
            SCOPED_TRACE("function " + std::to_string(k.function) + " level " +
                         std::to_string(k.level) + " cut at " + std::to_string(at));
            host.cut_at = at;
            inetkit::IdentityOptions id;
            id.level = k.level;
            zav::roved::IClient* c = e.NewClient(id);
            ASSERT_NE(c, nullptr);
            DWORD dwCode = 0;
            std::string text;
            const DWORD dwType =
                e.Open(c, k.account ? inetkit::DefaultAccount() : nullptr, &dwCode, &text);
            if (at < k.full) {
                EXPECT_EQ(dwType, 7u);
                EXPECT_EQ(dwCode, (DWORD)TAJOB_ERR_FORMAT);
                EXPECT_EQ(text, CutText(k.function, at));
            } else if (k.last_code == 0) {
                EXPECT_EQ(dwType, 0u) << dwCode << " " << text;
            } else {
                EXPECT_EQ(dwType, 7u);
                EXPECT_EQ(dwCode, k.last_code) << text;
            }
            c->Release();
        }
    }
}
