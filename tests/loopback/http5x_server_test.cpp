// The HTTP server of family 14000: answers checked through libcurl (an
// independent HTTP client) and through a raw socket for the key
// negotiation and the trade calls under triple DES.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "temp_folder.h"
#include "loopback/http5x.h"
#include "raw_client.h"
#include "safevcrt_text.h"
#include "tdes.h"
#include "tpki.h"

using namespace rawclient;

namespace {

Bytes BlockHeader(uint32_t request, bool enciphered) {
    Bytes b = {0, 1, 0, static_cast<uint8_t>(enciphered ? 1 : 0), 0};
    Put32(b, request);
    b.resize(17, 0);
    b.push_back('|');
    b.resize(20, 0);
    return b;
}

struct HttpAnswer {
    std::string header;
    Bytes content;
};

class Http5xServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        loopback::Http5xConfig config;
        config.data_folder = folder_.Path();
        config.current_load = 5;
        config.max_load = 300;
        server_ = std::make_unique<loopback::Http5xServer>(config);
        server_->AddTrade(302, loopback::OpenAccess(), [](const loopback::TradeCall& c) {
            loopback::TradeResult r;
            r.text = "type=" + std::to_string(c.func_type) + ";branch=" + std::to_string(c.branch) +
                     ";" + c.text;
            return r;
        });
        server_->AddTrade(303, loopback::OpenAccess(), [](const loopback::TradeCall&) {
            loopback::TradeResult r;
            r.ok = false;
            r.code = -100;
            r.text = "密码错误";
            return r;
        });
        ASSERT_TRUE(server_->Start());
    }

    std::string Header(const std::string& path, size_t content, bool close = false) {
        return "POST " + path + " HTTP/1.1\r\nHOST:127.0.0.1:" + std::to_string(server_->port()) +
               "\r\nConnection:" + (close ? "Close" : "Keep-Alive") +
               "\r\nContent-Length:" + std::to_string(content) + "\r\n\r\n";
    }

    // One request on the raw socket and its answer.
    HttpAnswer Post(Socket& s, const std::string& path, const Bytes& content, bool close = false) {
        Bytes request = Of(Header(path, content.size(), close));
        request.insert(request.end(), content.begin(), content.end());
        EXPECT_TRUE(s.Send(request));
        HttpAnswer a;
        Bytes one;
        while (a.header.size() < 4 || a.header.compare(a.header.size() - 4, 4, "\r\n\r\n") != 0) {
            if (!s.Read(1, &one)) return a;
            a.header.push_back(static_cast<char>(one[0]));
        }
        const size_t at = a.header.find("Content-Length: ");
        EXPECT_NE(at, std::string::npos);
        s.Read(std::stoul(a.header.substr(at + 16)), &a.content);
        return a;
    }

    static std::string AnswerText(const HttpAnswer& a) {
        return a.content.size() < 20 ? std::string()
                                     : std::string(a.content.begin() + 20, a.content.end());
    }

    static Bytes Enciphered(DesContext* des, Bytes plain) {
        plain.resize((plain.size() + 23) / 24 * 24, 0);
        DesEncrypt(des, plain.data(), static_cast<DWORD>(plain.size()));
        return plain;
    }

    TempFolder folder_;
    std::unique_ptr<loopback::Http5xServer> server_;
};

size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

TEST_F(Http5xServerTest, HeartbeatAnsweredToLibcurlOverOneKeptConnection) {
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    const std::string url =
        "http://127.0.0.1:" + std::to_string(server_->port()) + "/Trade.dll?FUNCTYPE=0&FUNCID=0";
    for (uint32_t request : {5u, 6u}) {
        const Bytes block = BlockHeader(request, false);
        std::string body;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, block.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(block.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        EXPECT_EQ(status, 200);
        ASSERT_GE(body.size(), 20u);
        Bytes expected = {0, 1, 0, 0, 0};
        Put32(expected, request);
        expected.resize(17, 0);
        expected.push_back('|');
        expected.resize(20, 0);
        EXPECT_EQ(Bytes(body.begin(), body.begin() + 20), expected);
        EXPECT_EQ(body.substr(20), "I|0|now=5&max=300");
    }
    curl_easy_cleanup(curl);
    EXPECT_EQ(server_->server().accepted(), 1u);
}

TEST_F(Http5xServerTest, ConnectionCloseEndsTheConnectionAfterItsAnswer) {
    Socket s(server_->port());
    HttpAnswer a = Post(s, "/Session.dll?CMD=sslbalance", BlockHeader(1, false), true);
    EXPECT_NE(a.header.find("Connection: close"), std::string::npos);
    EXPECT_EQ(AnswerText(a), "I|0|now=5&max=300");
    EXPECT_TRUE(s.ClosedByServer());
}

TEST_F(Http5xServerTest, TouchShakeAndTradeCallsUnderTheSessionKey) {
    Socket s(server_->port());
    // Touch: the size selector of the key pairs and the server key, base64
    // and URL-encoded.
    const std::string touch =
        AnswerText(Post(s, "/Session.dll?CMD=ssltouch", BlockHeader(1, false)));
    const std::string prefix = "I|0|type=2&pkey=";
    ASSERT_EQ(touch.compare(0, prefix.size(), prefix), 0) << touch;
    char decoded[2048] = {};
    ASSERT_GT(UrlDecode(touch.substr(prefix.size()).c_str(), decoded, sizeof(decoded)), 0);
    Bytes server_key(1024);
    const int key_length =
        Base64Decode(decoded, server_key.data(), static_cast<int>(server_key.size()));
    server_key.resize(static_cast<size_t>(key_length));
    EXPECT_EQ(server_key, server_->key().public_key);

    // Shake: our public key of the selector's size, base64, enciphered with
    // the server key, base64 and URL-encoded, under the stored key text.
    TPKI pki;
    Bytes pub(1024), priv(3072);
    pki.PkiGenerateKeyPair(pub.data(), priv.data(), 0, pki.PkiKeyBits(0, 2), 0);
    pub.resize(pki.PkiKeyBytes(0, 2, TRUE));
    char b64[2048];
    const int n64 = Base64Encode(pub.data(), static_cast<int>(pub.size()), b64, sizeof(b64));
    Bytes sealed(4096, 0);
    std::memcpy(sealed.data(), b64, static_cast<size_t>(n64));
    const int sealed_length = pki.PkiEncrypt(0, sealed.data(), static_cast<DWORD>(n64),
                                             static_cast<DWORD>(sealed.size()), server_key.data());
    ASSERT_GT(sealed_length, 0);
    char sealed64[8192], url[16384];
    Base64Encode(sealed.data(), sealed_length, sealed64, sizeof(sealed64));
    UrlEncode(sealed64, url, sizeof(url));
    DesContext des;
    DesInit(&des, "LOOP-+2026=00", 3);
    Bytes shake = BlockHeader(2, true);
    const Bytes body = Enciphered(&des, Of(std::string("skey=") + url));
    shake.insert(shake.end(), body.begin(), body.end());
    const HttpAnswer shaken = Post(s, "/Session.dll?CMD=sslshake", shake);
    ASSERT_EQ(shaken.content.size() >= 20 ? shaken.content[3] : 9, 0);  // not enciphered
    const std::string key_answer = AnswerText(shaken);
    ASSERT_EQ(key_answer.compare(0, 8, "I|0|Key="), 0) << key_answer;
    UrlDecode(key_answer.substr(8).c_str(), decoded, sizeof(decoded));
    Bytes session(4096, 0);
    const int session_sealed =
        Base64Decode(decoded, session.data(), static_cast<int>(session.size()));
    const int session_length = pki.PkiDecrypt(0, session.data(), static_cast<DWORD>(session_sealed),
                                              static_cast<DWORD>(session.size()), priv.data());
    ASSERT_GT(session_length, 0);
    DesInit(&des, std::string(session.begin(), session.begin() + session_length).c_str(), 3);

    // Trade calls under the session key: success carries a session id.
    const std::string params = "FUNCTYPE=0&FUNCID=302&BRANCHID=1&";
    Bytes call = BlockHeader(3, true);
    const Bytes sealed_call = Enciphered(&des, Of(params + "body"));
    call.insert(call.end(), sealed_call.begin(), sealed_call.end());
    HttpAnswer traded = Post(s, "/Trade.dll?", call);
    ASSERT_GE(traded.content.size(), 20u);
    EXPECT_EQ(traded.content[3], 1);
    EXPECT_EQ(Get32(&traded.content[5]), 3u);
    EXPECT_NE(Get32(&traded.content[9]), 0u);
    Bytes text(traded.content.begin() + 20, traded.content.end());
    ASSERT_EQ(text.size() % 24, 0u);
    DesDecrypt(&des, text.data(), static_cast<DWORD>(text.size()));
    EXPECT_STREQ(reinterpret_cast<const char*>(Bytes(text).data()),
                 ("0|type=0;branch=1;" + params + "body").c_str());

    Bytes failing = BlockHeader(4, true);
    const Bytes sealed_fail = Enciphered(&des, Of("FUNCTYPE=0&FUNCID=303&BRANCHID=1&x"));
    failing.insert(failing.end(), sealed_fail.begin(), sealed_fail.end());
    HttpAnswer refused = Post(s, "/Trade.dll?", failing);
    Bytes fail_text(refused.content.begin() + 20, refused.content.end());
    DesDecrypt(&des, fail_text.data(), static_cast<DWORD>(fail_text.size()));
    fail_text.push_back(0);
    EXPECT_STREQ(reinterpret_cast<const char*>(fail_text.data()), "1|-100|密码错误");
}

TEST_F(Http5xServerTest, EarlyAnswerComesBeforeTheContentIsRead) {
    server_->server().SetFault(loopback::Fault::kAnswerEarly);
    Socket s(server_->port());
    const std::string head = Header("/Trade.dll?", 44);
    EXPECT_TRUE(s.Send(head.data(), head.size()));
    Bytes answer;
    const std::string expected =
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
        "5\r\nConnection: Keep-Alive\r\n\r\nearly";
    ASSERT_TRUE(s.Read(expected.size(), &answer));
    EXPECT_EQ(Text(answer), expected);
}

TEST_F(Http5xServerTest, MalformedRequestsCloseOnlyTheirConnection) {
    const std::string block(20, '\0');
    const std::string cases[] = {
        "POST /Trade.dll? HTTP/1.1\r\nContent-Length: -1\r\n\r\n",
        "POST /Trade.dll? HTTP/1.1\r\nContent-Length: abc\r\n\r\n",
        "POST /Trade.dll? HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n",
        "POST /Trade.dll? HTTP/1.1\r\nContent-Length: 20\r\ncontent-length: 21\r\n\r\n",
        "GET / HTTP/1.1\r\nContent-Length: 20\r\n\r\n" + block,
        "POST / HTTP/1.1\r\nX-Long: " + std::string(9000, 'a'),
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.substr(0, 60));
        Socket bad(server_->port());
        EXPECT_TRUE(bad.Send(c.data(), c.size()));
        EXPECT_TRUE(bad.ClosedByServer());
    }
    // Header names in any case, blanks around the length, a body in pieces.
    Socket good(server_->port());
    const std::string head =
        "POST /Session.dll?CMD=sslbalance HTTP/1.1\r\ncOnTeNt-LeNgTh:   20  \r\n\r\n";
    EXPECT_TRUE(good.Send(head.data(), head.size()));
    const Bytes b = BlockHeader(8, false);
    EXPECT_TRUE(good.Send(b.data(), 7));
    EXPECT_TRUE(good.Send(b.data() + 7, 13));
    Bytes answer_head;
    std::string text;
    while (text.find("\r\n\r\n") == std::string::npos && good.Read(1, &answer_head))
        text.push_back(static_cast<char>(answer_head[0]));
    EXPECT_EQ(text.compare(0, 15, "HTTP/1.1 200 OK"), 0);
}

}  // namespace
