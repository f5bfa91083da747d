// The 5X-over-HTTP client's edge cases: the request text against Python's
// HTTP parser, answers cut at every byte, malformed lengths, heartbeat and
// key-exchange answers, trade call framing. A scripted HTTP peer (the
// loopback server's connection layer, answers written here byte by byte)
// stands in for servers that answer oddly.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/server.h"
#include "roved.h"
#include "rovedcore.h"
#include "taclient5xh.h"
#include "tajob5xh.h"
#include "tajobopen.h"
#include "tainettexts.h"
#include "tajobtime.h"
#include "tapeer.h"
#include "safevcrt_text.h"
#include "tdes.h"
#include "tpki.h"
#include "temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char kStoredKey[] = "LOOP-+2026=00";

Bytes Block(uint32_t request, bool enciphered, uint64_t session = 0, char sep = '|') {
    Bytes b(20, 0);
    b[1] = 1;
    b[3] = enciphered ? 1 : 0;
    for (int i = 0; i < 4; ++i) b[5 + i] = (uint8_t)(request >> (8 * i));
    for (int i = 0; i < 8; ++i) b[9 + i] = (uint8_t)(session >> (8 * i));
    b[17] = (uint8_t)sep;
    return b;
}

std::string Http(const Bytes& content, const std::string& lengthText = "") {
    std::string s = "HTTP/1.1 200 OK\r\nServer: scripted\r\ncontent-length:  " +
                    (lengthText.empty() ? std::to_string(content.size()) : lengthText) +
                    "\r\nX-Extra: a:b\r\n\r\n";
    s.append(content.begin(), content.end());
    return s;
}

// The server's half of the key negotiation, written here from the wire
// forms: its small RSA pair, the touch answer naming a size selector, the
// client's public key read out of a shake text, a session key sealed with it.
struct KeyServer {
    static bool MakePair(std::vector<BYTE>* pub, std::vector<BYTE>* priv, int nSelector) {
        TPKI pki;
        pub->assign(1024, 0);
        priv->assign(3072, 0);
        for (int i = 0; i < 3; ++i) {
            pki.PkiGenerateKeyPair(pub->data(), priv->data(), PKI_TYPE_SMALLRSA,
                                   pki.PkiKeyBits(PKI_TYPE_SMALLRSA, nSelector), 0);
            if (pki.PkiVerifyKeyPair(PKI_TYPE_SMALLRSA, pub->data(), priv->data())) return true;
        }
        return false;
    }
    static std::string UrlBase64(const BYTE* p, size_t n) {
        std::vector<char> b64(n * 2 + 8), url(n * 6 + 8);
        Base64Encode(p, (int)n, b64.data(), (int)b64.size());
        UrlEncode(b64.data(), url.data(), (int)url.size());
        return url.data();
    }
    static std::vector<BYTE> FromBase64(const std::string& text) {
        std::vector<BYTE> out(text.size() + 8);
        const int n = Base64Decode(text.c_str(), out.data(), (int)out.size());
        out.resize(n > 0 ? (size_t)n : 0);
        return out;
    }
    static std::vector<BYTE> FromUrlBase64(const std::string& text) {
        std::vector<char> b64(text.size() + 1);
        const int n = UrlDecode(text.c_str(), b64.data(), (int)b64.size());
        return n > 0 ? FromBase64(std::string(b64.data(), (size_t)n)) : std::vector<BYTE>();
    }

    KeyServer() { ok = MakePair(&pub, &priv, 2); }
    // "I|0|type=<selector>&pkey=<the server key>".
    std::string Touch(int nSelector) const {
        TPKI pki;
        return "I|0|type=" + std::to_string(nSelector) +
               "&pkey=" + UrlBase64(pub.data(), pki.PkiKeyBytes(PKI_TYPE_SMALLRSA, 2, TRUE));
    }
    // The client's public key out of the shake's text "skey=...".
    std::vector<BYTE> ClientKey(const std::string& text) const {
        if (text.compare(0, 5, "skey=") != 0) return {};
        std::vector<BYTE> sealed = FromUrlBase64(text.substr(5));
        const size_t cb = sealed.size();
        sealed.resize(cb + 4096, 0);
        TPKI pki;
        std::vector<BYTE> p = priv;
        const int n = pki.PkiDecrypt(PKI_TYPE_SMALLRSA, sealed.data(), (DWORD)cb,
                                     (DWORD)sealed.size(), p.data());
        if (n < 1) return {};
        return FromBase64(std::string(sealed.begin(), sealed.begin() + n));
    }
    // The session key enciphered with the client's key, base64, URL-encoded.
    static std::string SealedKey(std::vector<BYTE> clientKey, const std::string& key) {
        TPKI pki;
        if (clientKey.size() != pki.PkiKeyBytes(PKI_TYPE_SMALLRSA, 0, TRUE)) return "";
        std::vector<BYTE> out(4096, 0);
        std::copy(key.begin(), key.end(), out.begin());
        const int n = pki.PkiEncrypt(PKI_TYPE_SMALLRSA, out.data(), (DWORD)key.size(),
                                     (DWORD)out.size(), clientKey.data());
        return n > 0 ? UrlBase64(out.data(), (size_t)n) : "";
    }

    bool ok = false;
    std::vector<BYTE> pub, priv;
};

// What a request of the client carried.
struct Seen {
    std::string header;
    Bytes content;
    uint32_t Request() const {
        return content.size() >= 9 ? (uint32_t)content[5] | (uint32_t)content[6] << 8 |
                                         (uint32_t)content[7] << 16 | (uint32_t)content[8] << 24
                                   : 0;
    }
    std::string Path() const {
        const size_t a = header.find(' '), b = header.find(' ', a + 1);
        return header.substr(a + 1, b - a - 1);
    }
};

// The answer text of a request (raw bytes to write); the load request is
// answered as a server would.
using Script = std::function<std::string(const Seen&)>;

class Http5xEdgesTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.OnDefault([this](loopback::Connection& c, const loopback::Request& r) {
            Seen seen;
            seen.header.assign(r.option.begin(), r.option.end());
            seen.content = r.body;
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back(seen);
            }
            if (seen_.size() == 1) {
                Bytes content = Block(seen.Request(), false);
                content.insert(content.end(), loadText_.begin(), loadText_.end());
                answer = Http(content);
            } else {
                answer = script_(seen);
            }
            loopback::Answer a;
            a.body.assign(answer.begin(), answer.end());
            c.Reply(a);
        });
        ASSERT_TRUE(server_.Start());
        TARegisterAppLayerJobs();
        TARegister5xhClasses();
        TARegisterPeerClass(RTCLASS(CTAPeer));
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>" + Settings() +
            "<ClusterGroup><Cluster ID=\"7\" "
            "Name=\"t\" DefHost=\"1\"><Host ID=\"1\" Name=\"h1\" Addr=\"127.0.0.1\" Port=\"" +
            std::to_string(server_.port()) + "\"/></Cluster></ClusterGroup></TAEngine>\n";
        handle_ = CTAEngine::CreateInstance(xml.c_str(), (DWORD)xml.size(),
                                            (folder_.Path() + "/").c_str(), "");
        ASSERT_NE(nullptr, handle_);
        engine_ = handle_->GetEngine();
        char szError[128] = {0};
        ASSERT_TRUE(engine_->StartupEx(szError, sizeof(szError)));
        client_ =
            static_cast<CTAClient5XH*>(CTAClient::FromIClient(engine_->CreateClient("CT_5XH", 7)));
        ASSERT_NE(nullptr, client_);
        DesInit(&cipher_, kStoredKey, 3);
    }

    void TearDown() override {
        if (client_ != nullptr) client_->Release();
        if (engine_ != nullptr) {
            engine_->ShutdownEx(5);
            engine_->ClearupEx();
        }
        if (handle_ != nullptr) handle_->Release();
        server_.Stop();
    }

    CTAOriginJob* Completed(const char* lpszClass, int nMilliseconds = 15000) {
        for (;;) {
            DWORD dwError = 0;
            zav::roved::IJob* p =
                engine_->QueryJobQueue(nullptr)->GetCompletedJob(nMilliseconds, &dwError);
            if (p == nullptr) return nullptr;
            CTAOriginJob* pJob = CTAJob::FromIJob(p)->ToOriginJob();
            if (strcmp(pJob->GetClassName(), lpszClass) == 0) return pJob;
            passed_.push_back({pJob->GetClassName(), pJob->GetResultType(), pJob->GetResultCode(),
                               pJob->GetResultText()});
            pJob->Release();
        }
    }

    // Jobs passed over while waiting for another.
    struct Passed {
        std::string name;
        DWORD type, code;
        std::string text;
    };
    std::vector<Passed> passed_;
    bool PassedOver(const char* lpszClass) {
        for (const Passed& p : passed_)
            if (p.name == lpszClass) return true;
        return false;
    }

    struct Result {
        DWORD type = 99, code = 99;
        std::string text, body;
    };

    Result Run(const char* lpszClass, WORD wFuncID = 0, const std::string& body = "") {
        Result r;
        zav::roved::IJob* pJob = engine_->CreateJob(client_, lpszClass, 0, 0, 0, nullptr);
        if (pJob == nullptr) return r;
        if (wFuncID != 0) pJob->_set("FuncID", (DWORD)wFuncID);
        if (!body.empty()) pJob->_set("Body", body.data(), (DWORD)body.size());
        pJob->Execute();
        pJob->Release();
        CTAOriginJob* pDone = Completed(lpszClass);
        if (pDone == nullptr) return r;
        r.type = pDone->GetResultType();
        r.code = pDone->GetResultCode();
        r.text = pDone->GetResultText();
        const void* p = nullptr;
        DWORD cb = 0;
        pDone->ToIJob()->_get("Body", &p, &cb);
        if (p != nullptr) r.body.assign(static_cast<const char*>(p), cb);
        pDone->Release();
        return r;
    }

    void Connect() {
        Result open = Run("CTAJob_Open");
        ASSERT_EQ(0u, open.type) << open.code << " " << open.text;
    }

    // An enciphered answer text under the stored key.
    Bytes Sealed(const Seen& s, const std::string& text, uint64_t session = 0) {
        Bytes body(text.begin(), text.end());
        body.resize((body.size() + 23) / 24 * 24, 0);
        DesEncrypt(&cipher_, body.data(), (DWORD)body.size());
        Bytes content = Block(s.Request(), true, session);
        content.insert(content.end(), body.begin(), body.end());
        return content;
    }
    Bytes Plain(const Seen& s, const std::string& text) {
        Bytes content = Block(s.Request(), false);
        content.insert(content.end(), text.begin(), text.end());
        return content;
    }
    // A touch answered with the key server's answer naming the selector;
    // success when it made the own key pair.
    ::testing::AssertionResult Touched(const KeyServer& server, int nSelector) {
        const std::string touch = server.Touch(nSelector);
        script_ = [this, touch](const Seen& s) { return Http(Plain(s, touch)); };
        Result t = Run("CTAJob_5xhSSLTouch");
        if (t.type != 0) return ::testing::AssertionFailure() << t.code << " " << t.text;
        if (!client_->HasOwnKeyPair()) return ::testing::AssertionFailure() << "no own key pair";
        return ::testing::AssertionSuccess();
    }
    // The deciphered text of a request's body, up to its zero fill.
    std::string Opened(const Seen& s, DesContext* pCipher) {
        Bytes body(s.content.begin() + 20, s.content.end());
        if (body.size() % 24 != 0) return "<not whole units>";
        DesDecrypt(pCipher, body.data(), (DWORD)body.size());
        return std::string(reinterpret_cast<const char*>(body.data()),
                           strnlen(reinterpret_cast<const char*>(body.data()), body.size()));
    }
    Seen Last() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_.back();
    }

    virtual std::string Settings() const { return ""; }

    loopback::Server server_{loopback::Family::k14000};
    std::string loadText_ = "I|0|now=1&max=100";
    Script script_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    DesContext cipher_;
    TempFolder folder_;
    zav::roved::Engine* handle_ = nullptr;
    CTAEngine* engine_ = nullptr;
    CTAClient5XH* client_ = nullptr;
};

TEST_F(Http5xEdgesTest, HeartBeatRequestMatchesTheExampleAndPythonsParser) {
    // The example's request: built by the client for a peer dialled as
    // 10.0.0.1 port 7708, request number 5.
    char szHeader[512];
    const int n = client_->BuildHttpHeader(szHeader, sizeof(szHeader), "10.0.0.1", 7708,
                                           TA5XH_PATH_CONTROL, 20);
    ASSERT_GT(n, 0);
    Bytes request(szHeader, szHeader + n);
    Bytes block(20);
    client_->FillBlockHeader(block.data(), 5);
    request.insert(request.end(), block.begin(), block.end());
    std::string expected =
        "POST /Trade.dll?FUNCTYPE=0&FUNCID=0 HTTP/1.1\r\nHOST:10.0.0.1:7708\r\n"
        "Connection:Keep-Alive\r\nContent-Length:20\r\n\r\n";
    const uint8_t tail[20] = {0, 1, 0, 1, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7C, 0, 0};
    Bytes want(expected.begin(), expected.end());
    want.insert(want.end(), tail, tail + 20);
    EXPECT_EQ(want, request);

    // Python's http.server reads it as the same request: method, path,
    // headers and a 20-byte body that ends the message.
    const std::string file = folder_ / "request.bin";
    std::ofstream(file, std::ios::binary).write((const char*)request.data(), request.size());
    const std::string script =
        "import io,sys\n"
        "from http.server import BaseHTTPRequestHandler\n"
        "class H(BaseHTTPRequestHandler):\n"
        "  def __init__(self,data):\n"
        "    self.rfile=io.BytesIO(data); self.wfile=io.BytesIO(); "
        "self.raw_requestline=self.rfile.readline()\n"
        "    self.error_code=None; self.parse_request()\n"
        "  def log_message(self,*a): pass\n"
        "  def send_error(self,code,message=None,explain=None): self.error_code=code\n"
        "h=H(open(sys.argv[1],'rb').read())\n"
        "n=int(h.headers['Content-Length'])\n"
        "body=h.rfile.read(n)\n"
        "print(h.error_code, h.command, h.path, h.request_version, h.headers['Host'], "
        "h.headers['Connection'], n, body.hex(), len(h.rfile.read()))\n";
    const std::string py = folder_ / "parse.py";
    std::ofstream(py) << script;
    FILE* p = popen(("python3 " + py + " " + file).c_str(), "r");
    ASSERT_NE(nullptr, p);
    char line[512] = {0};
    ASSERT_NE(nullptr, fgets(line, sizeof(line), p));
    pclose(p);
    EXPECT_STREQ(
        "None POST /Trade.dll?FUNCTYPE=0&FUNCID=0 HTTP/1.1 10.0.0.1:7708 Keep-Alive 20 "
        "00010001000500000000000000000000007c0000 0\n",
        line);
}

TEST_F(Http5xEdgesTest, AnswerCutAtEveryByteIsNeverTakenEarly) {
    // The framing sees each prefix of an answer as it arrives: a length is
    // only given once the header is whole, and it is the whole answer's.
    std::string answer = Http([] {
        Bytes b = Block(9, false);
        const std::string t = "I|0|ok";
        b.insert(b.end(), t.begin(), t.end());
        return b;
    }());
    const size_t cbHeader = answer.find("\r\n\r\n") + 4;
    for (size_t k = 1; k <= answer.size(); ++k) {
        SCOPED_TRACE(k);
        const DWORD dwLength = CTAFamily::PacketLength(
            TAFAMILY_5XH, 4096, reinterpret_cast<const BYTE*>(answer.data()), (DWORD)k);
        if (k < cbHeader)
            EXPECT_EQ(4096u, dwLength);
        else
            EXPECT_EQ(answer.size(), dwLength);
    }
}

TEST_F(Http5xEdgesTest, MalformedContentLengthEndsTheConnection) {
    for (const char* length : {"-5", "abc", "12x", " ", "0x", "99999999999", "4000000000"}) {
        SCOPED_TRACE(length);
        script_ = [&](const Seen& s) { return Http(Plain(s, "I|0|ok"), length); };
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.clear();
        }
        Connect();
        passed_.clear();
        Result r = Run("CTAJob_5xHttp", 302, "b");
        EXPECT_NE(0u, r.type);
        if (!PassedOver("CTAJob_Closed")) {
            CTAOriginJob* pClosed = Completed("CTAJob_Closed");
            ASSERT_NE(nullptr, pClosed);
            pClosed->Release();
        }
        EXPECT_EQ((DWORD)TACLIENT_IDLE, client_->GetConnState());
    }
}

TEST_F(Http5xEdgesTest, LongHeadersAreReadAndEndlessOnesEndTheConnection) {
    Connect();
    // A server's header of many kilobytes (cookies, say) is read whole.
    script_ = [&](const Seen& s) {
        std::string answer = Http(Sealed(s, "0|long"));
        answer.insert(answer.find("\r\n") + 2, "Set-Cookie: " + std::string(6000, 'c') + "\r\n");
        return answer;
    };
    Result r = Run("CTAJob_5xHttp", 302, "b");
    EXPECT_EQ(0u, r.type) << r.code << " " << r.text;
    EXPECT_EQ("0|long", r.body);
    // A header that never ends is not waited for without bound.
    script_ = [&](const Seen&) { return "HTTP/1.1 200 OK\r\nX: " + std::string(300000, 'x'); };
    passed_.clear();
    r = Run("CTAJob_5xHttp", 302, "b");
    EXPECT_NE(0u, r.type);
    if (!PassedOver("CTAJob_Closed")) {
        CTAOriginJob* pClosed = Completed("CTAJob_Closed");
        ASSERT_NE(nullptr, pClosed);
        pClosed->Release();
    }
    EXPECT_EQ((DWORD)TACLIENT_IDLE, client_->GetConnState());
}

TEST_F(Http5xEdgesTest, HeartBeatAnswersPostKeepAliveJobs) {
    struct Case {
        std::string text;
        bool plain;
        char separator;
        bool posts;
        DWORD code;
        const char* message;
    } cases[] = {
        {"I|0|ok", false, '|', false, 0, ""},
        {"E|-3|busy now", false, '|', true, (DWORD)-3, "busy"},
        {"short", true, '|', true, 10014, "Alive"},
        {"I#0#ok", false, '#', false, 0, ""},
        {"E#7#x", false, '#', true, 7, "x"},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        client_->_set("Separator", (DWORD)(BYTE)c.separator);
        script_ = [&](const Seen& s) {
            if (c.plain) return Http(Bytes(c.text.begin(), c.text.end()));
            return Http(Plain(s, c.text));
        };
        passed_.clear();
        Result beat = Run("CTAJob_HeartBeat");
        EXPECT_EQ(0u, beat.type);
        // The keep-alive job is posted while the heartbeat's answer is read,
        // before the heartbeat job itself is delivered.
        int nPosted = 0;
        for (const Passed& p : passed_) {
            if (p.name != "CTAJob_5xhKeepAlive") continue;
            ++nPosted;
            EXPECT_EQ(7u, p.type);
            EXPECT_EQ(c.code, p.code);
            EXPECT_EQ(c.message, p.text);
        }
        EXPECT_EQ(c.posts ? 1 : 0, nPosted);
    }
}

TEST_F(Http5xEdgesTest, TradeCallFramingAndAnswers) {
    Connect();
    // 50 bytes of plain text travel as 20 + 72 bytes of content.
    client_->_set("HttpReqIP", "T");
    const std::string params = "FUNCTYPE=0&FUNCID=302&BRANCHID=1&T&";
    const std::string body(50 - params.size(), 'b');
    script_ = [&](const Seen& s) { return Http(Sealed(s, "0|done", 0x1122334455667788ull)); };
    Result ok = Run("CTAJob_5xHttp", 302, body);
    EXPECT_EQ(0u, ok.type) << ok.code << " " << ok.text;
    EXPECT_EQ("0|done", ok.body);
    EXPECT_EQ(0x1122334455667788ull, client_->GetSessionID());
    Seen s = Last();
    EXPECT_NE(std::string::npos, s.header.find("Content-Length:92\r\n"));
    EXPECT_EQ("/Trade.dll?", s.Path());
    ASSERT_EQ(92u, s.content.size());
    Bytes plain(s.content.begin() + 20, s.content.end());
    DesDecrypt(&cipher_, plain.data(), (DWORD)plain.size());
    EXPECT_EQ(params + body, std::string(plain.begin(), plain.begin() + 50));
    EXPECT_EQ(Bytes(22, 0), Bytes(plain.begin() + 50, plain.end()));

    struct Case {
        std::function<Bytes(const Seen&)> answer;
        DWORD type, code;
        std::string text;
    } cases[] = {
        {[&](const Seen& x) { return Sealed(x, "1|-100|bad pw"); }, 4, (DWORD)-100, "bad pw"},
        {[&](const Seen& x) { return Plain(x, "1|-7|plain"); }, 4, (DWORD)-7, "plain"},
        // A text that does not decipher is not read.
        {[&](const Seen& x) {
             Bytes b = Sealed(x, "0|x");
             b.pop_back();
             return b;
         },
         7, 10013, ""},
        {[&](const Seen&) {
             return Bytes{'o', 'o', 'p', 's'};
         },
         4, 10014, ""},
        {[&](const Seen&) {
             std::string t = "plain error text here!";
             return Bytes(t.begin(), t.end());
         },
         4, 10014, "plain error text here!"},
        {[&](const Seen& x) { return Plain(x, "zz"); }, 4, 10014, ""},
    };
    for (const Case& c : cases) {
        script_ = [&](const Seen& x) { return Http(c.answer(x)); };
        Result r = Run("CTAJob_5xHttp", 302, "b");
        EXPECT_EQ(c.type, r.type);
        EXPECT_EQ(c.code, r.code);
        if (!c.text.empty()) {
            EXPECT_EQ(c.text, r.text);
        }
    }
}

TEST_F(Http5xEdgesTest, CompressedContentIsInflatedAfterTheBlockHeader) {
    Connect();
    const std::string text = "0|" + std::string(3000, 'z') + "|end";
    script_ = [&](const Seen& s) {
        Bytes packed(compressBound(text.size()));
        uLongf cb = packed.size();
        compress(packed.data(), &cb, reinterpret_cast<const Bytes::value_type*>(text.data()),
                 text.size());
        packed.resize(cb);
        Bytes content = Block(s.Request(), false);
        content[2] = 3;
        content.insert(content.end(), packed.begin(), packed.end());
        return Http(content);
    };
    Result r = Run("CTAJob_5xHttp", 302, "b");
    EXPECT_EQ(0u, r.type) << r.code << " " << r.text;
    EXPECT_EQ(text, r.body);

    // A code other than zlib's, or bytes that do not inflate, cannot be read.
    for (uint8_t code : {uint8_t(3), uint8_t(1)}) {
        script_ = [&](const Seen& s) {
            Bytes content = Block(s.Request(), false);
            content[2] = code;
            const std::string junk = "not zlib at all";
            content.insert(content.end(), junk.begin(), junk.end());
            return Http(content);
        };
        Result bad = Run("CTAJob_5xHttp", 302, "b");
        EXPECT_EQ(7u, bad.type);
        EXPECT_EQ(10013u, bad.code);
    }
}

TEST_F(Http5xEdgesTest, TouchAndShakeAnswersThatFail) {
    Connect();
    struct Case {
        const char* job;
        std::function<Bytes(const Seen&)> answer;
        DWORD code;
    } cases[] = {
        {"CTAJob_5xhSSLTouch", [&](const Seen& s) { return Plain(s, "I|5|type=512&pkey=AA"); }, 5},
        {"CTAJob_5xhSSLTouch", [&](const Seen& s) { return Sealed(s, "I|0|type=512&pkey=AA"); },
         10014},
        {"CTAJob_5xhSSLTouch", [&](const Seen& s) { return Plain(s, "I|"); }, 10014},
        {"CTAJob_5xhSSLTouch", [&](const Seen& s) { return Plain(s, std::string(4077, 'x')); },
         10014},
    };
    for (const Case& c : cases) {
        script_ = [&](const Seen& s) { return Http(c.answer(s)); };
        Result r = Run(c.job);
        EXPECT_EQ(4u, r.type);
        EXPECT_EQ(c.code, r.code);
    }
    EXPECT_FALSE(client_->HasOwnKeyPair());
    // A shake answer marked enciphered is refused and leaves the cipher
    // alone: a call afterwards still travels under the stored key.
    ASSERT_TRUE(client_->_set("Separator", (DWORD)'|') == 0);
    script_ = [&](const Seen& s) { return Http(Sealed(s, "I|0|Key=AAAA")); };
    Result shake = Run("CTAJob_5xhSSLShake");
    EXPECT_EQ(7u, shake.type);  // no own key pair yet
    script_ = [&](const Seen& s) { return Http(Sealed(s, "0|still")); };
    Result call = Run("CTAJob_5xHttp", 302, "b");
    EXPECT_EQ(0u, call.type);
    EXPECT_EQ("0|still", call.body);
}

TEST_F(Http5xEdgesTest, ShakeAnswerMarkedEncipheredLeavesTheCipherAlone) {
    Connect();
    // A touch answer with a real server key makes the own key pair.
    KeyServer server;
    ASSERT_TRUE(server.ok);
    ASSERT_TRUE(Touched(server, 2));

    script_ = [&](const Seen& s) { return Http(Sealed(s, "I|0|Key=AAAA")); };
    Result shake = Run("CTAJob_5xhSSLShake");
    EXPECT_EQ(4u, shake.type);
    EXPECT_EQ(10014u, shake.code);
    EXPECT_EQ("\xca\xfd\xbe\xdd\xb0\xfc\xb2\xbb\xd6\xa7\xb3\xd6", shake.text);
    EXPECT_EQ(0, client_->IsKeyExchanged());
    // The shake's body went out under the stored key and reads "skey=...".
    Seen sent = Last();
    Bytes body(sent.content.begin() + 20, sent.content.end());
    ASSERT_EQ(0u, body.size() % 24);
    DesDecrypt(&cipher_, body.data(), (DWORD)body.size());
    EXPECT_EQ("skey=", std::string(body.begin(), body.begin() + 5));
    // A call afterwards still travels under the stored key.
    script_ = [&](const Seen& s) { return Http(Sealed(s, "0|same key")); };
    Result call = Run("CTAJob_5xHttp", 302, "b");
    EXPECT_EQ(0u, call.type);
    EXPECT_EQ("0|same key", call.body);
}

// The touch answer's type is the size selector of the own key pair: the
// pair has the selector's key bits (the first field of a small RSA key) and
// its key length, the shake hands it over, and the session key the server
// seals with it keys the calls that follow.
TEST_F(Http5xEdgesTest, TouchSizeSelectorMakesTheKeyPairTheShakeHandsOver) {
    Connect();
    KeyServer server;
    ASSERT_TRUE(server.ok);
    TPKI pki;
    for (int nSelector : {1, 2, 3}) {
        SCOPED_TRACE("selector " + std::to_string(nSelector));
        // Back to the built state: the stored key and no own key pair.
        client_->SetKeyExchanged(0);
        DesInit(&cipher_, kStoredKey, 3);
        ASSERT_TRUE(Touched(server, nSelector));

        const std::string session = "session-" + std::to_string(nSelector) + "-abcdefghijklmno";
        std::vector<BYTE> clientKey;
        script_ = [&](const Seen& s) {
            clientKey = server.ClientKey(Opened(s, &cipher_));
            return Http(Plain(s, "I|0|Key=" + KeyServer::SealedKey(clientKey, session)));
        };
        Result shake = Run("CTAJob_5xhSSLShake");
        ASSERT_EQ(pki.PkiKeyBytes(PKI_TYPE_SMALLRSA, nSelector, TRUE), clientKey.size());
        uint32_t uBits = 0;
        memcpy(&uBits, clientKey.data(), 4);
        EXPECT_EQ(pki.PkiKeyBits(PKI_TYPE_SMALLRSA, nSelector), uBits);
        EXPECT_EQ(0u, shake.type) << shake.code << " " << shake.text;
        EXPECT_EQ(1, client_->IsKeyExchanged());

        // A call now travels under the session key, and so does its answer.
        DesInit(&cipher_, session.c_str(), 3);
        std::string sent;
        script_ = [&](const Seen& s) {
            sent = Opened(s, &cipher_);
            return Http(Sealed(s, "0|under the session key"));
        };
        Result call = Run("CTAJob_5xHttp", 302, "b");
        EXPECT_EQ(0u, call.type) << call.code << " " << call.text;
        EXPECT_EQ("0|under the session key", call.body);
        EXPECT_EQ("FUNCTYPE=0&FUNCID=302&BRANCHID=1&b", sent);
    }
}

// A shake answered with success but with a key text the client cannot use
// fails as a key exchange (10017): the exchange is not marked done and
// calls keep the stored key.
TEST_F(Http5xEdgesTest, ShakeWithAnUnusableKeyFails) {
    Connect();
    KeyServer server;
    ASSERT_TRUE(server.ok);
    ASSERT_TRUE(Touched(server, 2));
    const char* const kAnswers[] = {
        "I|0|Key=",      // no key text
        "I|0|Key=AAAA",  // too short to be sealed
        "I|0|Key=%%%%",  // not base64
        "I|0|Kee=AAAA",  // no key field
    };
    for (const char* lpszAnswer : kAnswers) {
        SCOPED_TRACE(lpszAnswer);
        script_ = [&](const Seen& s) { return Http(Plain(s, lpszAnswer)); };
        Result shake = Run("CTAJob_5xhSSLShake");
        EXPECT_EQ(7u, shake.type);
        EXPECT_EQ(10017u, shake.code);
        EXPECT_EQ(TATEXT_INET_KEYEXCHANGE, shake.text);
        EXPECT_EQ(0, client_->IsKeyExchanged());
    }
    std::string sent;
    script_ = [&](const Seen& s) {
        sent = Opened(s, &cipher_);
        return Http(Sealed(s, "0|stored key"));
    };
    Result call = Run("CTAJob_5xHttp", 302, "b");
    EXPECT_EQ(0u, call.type);
    EXPECT_EQ("0|stored key", call.body);
    EXPECT_EQ("FUNCTYPE=0&FUNCID=302&BRANCHID=1&b", sent);
}

// The load request and its answer with the engine's "SSLBalance" setting.
class Http5xBalanceTest : public Http5xEdgesTest {
protected:
    std::string Settings() const override { return "<Balance SSLBalance=\"YES\"/>"; }
};

TEST_F(Http5xEdgesTest, LoadAnswerIsNotReadWithoutTheBalanceSetting) {
    loadText_ = "E|9|refused";
    CTAOriginJob* pOpen = nullptr;
    zav::roved::IJob* pJob = engine_->CreateJob(client_, "CTAJob_Open", 0, 0, 0, nullptr);
    ASSERT_NE(nullptr, pJob);
    pJob->Execute();
    pJob->Release();
    pOpen = Completed("CTAJob_Open");
    ASSERT_NE(nullptr, pOpen);
    EXPECT_EQ(0u, pOpen->GetResultType());
    const TACONNECTENTRY* e = dynamic_cast<CTAJob_Open*>(pOpen)->GetEntry(0);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(0u, e->dwCurrent);
    EXPECT_EQ(100u, e->dwMaximum);
    pOpen->Release();
    EXPECT_EQ("/Trade.dll?FUNCTYPE=0&FUNCID=0", Last().Path());
    EXPECT_NE(std::string::npos, Last().header.find("Content-Length:20\r\n"));
}

TEST_F(Http5xBalanceTest, LoadAnswersWithEitherSeparator) {
    struct Case {
        std::string text;
        char separator;
        bool ok;
        DWORD current, maximum;
        std::string message;
    } cases[] = {
        {"I|0|now=5&max=300", '|', true, 5, 300, ""},
        {"I#0#now=5&max=300", '#', true, 5, 300, ""},
        {"I|0|now=5&max=300", '#', false, 0, 0, "SSLBalance\xb4\xed\xce\xf3"},
        // 22 bytes of content: too short to hold an answer.
        {"I|", '|', false, 0, 0, "\xca\xfd\xbe\xdd\xb0\xfc\xb8\xf1\xca\xbd\xb4\xed\xa1\xa3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.separator);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.clear();
        }
        loadText_ = c.text;
        client_->_set("Separator", (DWORD)(BYTE)c.separator);
        zav::roved::IJob* pJob = engine_->CreateJob(client_, "CTAJob_Open", 0, 0, 0, nullptr);
        ASSERT_NE(nullptr, pJob);
        pJob->Execute();
        pJob->Release();
        CTAOriginJob* pOpen = Completed("CTAJob_Open");
        ASSERT_NE(nullptr, pOpen);
        EXPECT_EQ("/Session.dll?CMD=sslbalance", Last().Path());
        const TACONNECTENTRY* e = dynamic_cast<CTAJob_Open*>(pOpen)->GetEntry(0);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(c.ok ? 1 : 0, e->bSuccess);
        if (c.ok) {
            EXPECT_EQ(c.current, e->dwCurrent);
            EXPECT_EQ(c.maximum, e->dwMaximum);
        } else {
            EXPECT_EQ(7u, e->dwResultType);
            EXPECT_EQ(10013u, e->dwResultCode);
            EXPECT_EQ(c.message, e->szResult);
        }
        pOpen->Release();
        if (client_->GetConnState() == TACLIENT_CONNECTED) {
            Run("CTAJob_CloseEx");
            if (!PassedOver("CTAJob_Closed")) {
                CTAOriginJob* pClosed = Completed("CTAJob_Closed");
                if (pClosed != nullptr) pClosed->Release();
            }
        }
        passed_.clear();
    }
}

}  // namespace
