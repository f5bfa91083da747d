// The trading peer over a real connection to a server whose packet code is
// its own (OpenSSL's Blowfish and zlib take the bodies apart): framing,
// compression and encipherment both ways, answer checks, pushes routed to
// the client model with their lengths checked, and the loss of the
// connection.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "mt.h"
#include "polymer.h"
#include "skepclimodel.h"
#include "tcclient.h"
#include "tapeercodec.h"
#include "tcclimodel.h"
#include "tcpeer.h"
#include "temp_folder.h"
#include "trading_wire_server.h"

namespace {

using tcwire::Bytes;

const std::string kKey = TC_DEFAULT_BLOWFISH_KEY;

// What reached the model's event hook.
struct Events {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<DWORD> kinds;
    std::vector<TCPUSHRECORD> records;
    std::vector<std::string> messages;
    std::vector<std::pair<WORD, std::string>> pushed;
    std::vector<std::pair<DWORD, DWORD>> states;
    int reconnects = 0;

    static void Hook(UINT_PTR user, DWORD ev, CTcClient*, UINT_PTR p1, UINT_PTR p2,
                     const void* data) {
        Events* e = reinterpret_cast<Events*>(user);
        std::lock_guard<std::mutex> lock(e->mu);
        e->kinds.push_back(ev);
        if (ev == TCEVENT_PUSH_RECORD) e->records.push_back(*(const TCPUSHRECORD*)data);
        if (ev == TCEVENT_SERVER_MESSAGE) e->messages.push_back((const char*)data);
        if (ev == TCEVENT_PUSHED_ANSWER) {
            auto* a = (const TCPUSHEDANSWER*)data;
            e->pushed.emplace_back(a->wStructID,
                                   std::string((const char*)a->lpDataset, a->cbDataset));
        }
        if (ev == TCEVENT_STATE) e->states.emplace_back((DWORD)p1, (DWORD)p2);
        if (ev == TCEVENT_RECONNECT) ++e->reconnects;
        e->cv.notify_all();
    }
    bool WaitFor(DWORD ev, size_t n) {
        std::unique_lock<std::mutex> lock(mu);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] {
            size_t c = 0;
            for (DWORD k : kinds) c += k == ev;
            return c >= n;
        });
    }
    size_t Count(DWORD ev) {
        std::lock_guard<std::mutex> lock(mu);
        size_t c = 0;
        for (DWORD k : kinds) c += k == ev;
        return c;
    }
};

// The caller of requests: checks each answer as a job's handler does.
struct Checked {
    DWORD dwRequest, dwType, dwCode;
    BOOL bReadable;
    std::string text;
    Bytes body;
};

class Caller : public CSkepClient {
public:
    Caller(CSkepCliModel* m, CTcPeer* p) : CSkepClient(m), peer(p) {}
    void OnTransaction(CSkepPeer*, LPSKEPTRANSACTION p) override {
        Checked c{p->m_dwRequest, 0, 0, FALSE, {}, {}};
        if (p->m_eTransaction == SKEP_TRANSACTION_CONNECTING) {
            connected = p->m_dwStatus == 0;
            evConnect.Set(TRUE, 1);
            return;
        }
        char text[260];
        c.bReadable = TcCheckAnswer(peer, p, &c.dwType, &c.dwCode, text, sizeof(text));
        c.text = text;
        const BYTE* body = nullptr;
        DWORD cb = 0;
        if (c.bReadable && CTcPeer::GetAnswerBody(p->m_pAnsMsg, &body, &cb))
            c.body.assign(body, body + cb);
        std::lock_guard<std::mutex> lock(mu);
        results.push_back(c);
        cv.notify_all();
    }
    bool Wait(size_t n) {
        std::unique_lock<std::mutex> lock(mu);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return results.size() >= n; });
    }
    CTcPeer* peer;
    bool connected = false;
    CSingleEvent evConnect;
    std::mutex mu;
    std::condition_variable cv;
    std::vector<Checked> results;
};

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class TcPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string home = tmp / "home";
        std::filesystem::create_directories(home);
        model = new CTcCliModel(home.c_str(), nullptr, nullptr, nullptr, 0, 14, 1);
        char err[256];
        ASSERT_TRUE(model->Startup(err, sizeof(err))) << err;
        model->SetEventHook(&Events::Hook, (UINT_PTR)&events);
    }
    void TearDown() override {
        if (client != nullptr) model->ReleaseClient(client);
        if (caller != nullptr) caller->Release();
        if (peer != nullptr) {
            peer->Close(2, TC_OWN_CLOSE_CODE, TRUE);
            peer->Release();
        }
        model->Shutdown();
        model->Release();
    }
    // A client whose peer is connected to the server and bound to it.
    void Connect(tcwire::Server& server) {
        client = model->CreateClient(0);
        peer = model->CreatePeer(0);
        caller = new Caller(model, peer);
        peer->Connect("trade", "127.0.0.1", server.port(), 0, caller);
        ASSERT_TRUE(caller->evConnect.Wait(10000));
        ASSERT_TRUE(caller->connected);
        ASSERT_TRUE(server.WaitConnected());
        client->AttachPeer(peer, NULL);
        client->SetState(TcStateOnline);
    }
    DWORD Send(WORD func, const Bytes& body, DWORD cipher, WORD flags = 0, BYTE option = 0) {
        LPSKEPTRANSACTION t =
            peer->NewRequest(3, func, TCPEER_HEAP_IX, option, cipher, __FILE__, __LINE__);
        EXPECT_NE(t, nullptr);
        if (t == nullptr) return 0;
        LPBYTE opt = nullptr, dst = nullptr;
        DWORD room = 0;
        EXPECT_TRUE(peer->GetRequestBody(t->m_pReqMsg, &opt, &dst, &room));
        for (BYTE i = 0; i < option; ++i) opt[i] = (BYTE)(0xA0 + i);
        if (!body.empty()) memcpy(dst, body.data(), body.size());
        t->m_pReqMsg->m_cbBody = (DWORD)body.size();
        t->m_wFlags |= flags;
        const DWORD n = t->m_dwRequest;
        peer->SendRequest(t, caller);
        return n;
    }

    TempFolder tmp;
    CTcCliModel* model = nullptr;
    CTcClient* client = nullptr;
    CTcPeer* peer = nullptr;
    Caller* caller = nullptr;
    Events events;
};

TEST_F(TcPeerTest, RequestsAndAnswersInEveryProtectionAndCompression) {
    // The server answers each request with its body reversed, protected as
    // the request was.
    tcwire::Server server(kKey, [](const tcwire::Request& r) {
        Bytes rev(r.body.rbegin(), r.body.rend());
        return std::vector<Bytes>{
            tcwire::Packet(kKey, r.dwRequest, r.wFunction, rev, r.bCompressed, r.nCipher)};
    });
    Connect(server);
    struct Case {
        const char* name;
        size_t size;
        DWORD cipher;
        WORD flags;
        bool compressed;
        WORD packed;  // expected packed length, 0 to skip
    } cases[] = {
        {"plain", 13, 0, 0, false, 13},
        {"blowfish", 13, 2, 0, false, 16},
        {"forced zlib", 13, 0, TA_TRANSFLAG_COMPRESS, true, 0},
        {"zlib and blowfish", 3000, 2, TA_TRANSFLAG_COMPRESS, true, 0},
        {"no cipher flag", 9, 2, TA_TRANSFLAG_NOCIPHER, false, 9},
    };
    size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes body(c.size);
        for (size_t i = 0; i < c.size; ++i) body[i] = (BYTE)(i * 7 + 1);
        const DWORD req = Send(300, body, c.cipher, c.flags, 3);
        ASSERT_TRUE(caller->Wait(++n));
        const tcwire::Request r = server.Requests().back();
        EXPECT_EQ(r.bKind, 14);
        EXPECT_EQ(r.dwRequest, req);
        EXPECT_EQ(r.wFunction, 300);
        EXPECT_EQ(r.option, (Bytes{0xA0, 0xA1, 0xA2}));
        EXPECT_EQ(r.bCompressed, c.compressed);
        EXPECT_EQ(r.nCipher, (c.flags & TA_TRANSFLAG_NOCIPHER) ? 0 : (int)c.cipher);
        EXPECT_EQ(r.wRaw, c.size);
        if (c.packed != 0) {
            EXPECT_EQ(r.wPacked, c.packed);
        }
        EXPECT_TRUE(r.bPlainOk);
        EXPECT_EQ(r.body, body);
        const Checked got = caller->results.back();
        EXPECT_EQ(got.dwRequest, req);
        EXPECT_TRUE(got.bReadable) << got.dwType << ":" << got.dwCode << " " << got.text;
        EXPECT_EQ(got.body, Bytes(body.rbegin(), body.rend()));
    }
}

TEST_F(TcPeerTest, AnswerChecksErrorsAndUndecodableAnswers) {
    tcwire::Server server(kKey, [](const tcwire::Request& r) -> std::vector<Bytes> {
        const std::string what(r.body.begin(), r.body.end());
        if (what == "error") {
            Bytes b(22, 0);
            tcwire::Put32(b, 16, 1234);
            const std::string t = "\xB4\xED\xCE\xF3";  // GBK text
            b.insert(b.end(), t.begin(), t.end());
            b.push_back(0);
            return {tcwire::Packet(kKey, r.dwRequest, 4200, b, false, 0)};
        }
        if (what == "short error")
            return {tcwire::Packet(kKey, r.dwRequest, 4200, Bytes(10, 0), false, 0)};
        if (what == "other") return {tcwire::Packet(kKey, r.dwRequest, 999, Text("x"), false, 0)};
        if (what == "raw past body")  // the header's raw length runs past the body
            return {tcwire::Packet(kKey, r.dwRequest, r.wFunction, Text("abc"), false, 0, 200)};
        if (what == "session")
            return {tcwire::Packet(kKey, r.dwRequest, r.wFunction, Text("abcdefgh"), false, 1)};
        if (what == "bad zlib") {
            Bytes p = tcwire::Packet(kKey, r.dwRequest, r.wFunction, Text("zzzzzzzz"), false, 0);
            p[4] |= 0x10;  // claims compression over bytes that are none
            return {p};
        }
        return {};
    });
    Connect(server);
    struct Case {
        const char* body;
        BOOL readable;
        DWORD type, code;
        std::string text;
    } cases[] = {
        {"error", FALSE, 4, 1234, "\xB4\xED\xCE\xF3"},
        {"short error", FALSE, 7, 10013,
         "\xCA\xFD\xBE\xDD\xBD\xE2\xB0\xFC\xB4\xED\xCE\xF3\xA1\xA3"},
        {"other", FALSE, 7, 10012, ""},
        {"raw past body", FALSE, 7, 10006,
         "\xCA\xFD\xBE\xDD\xBD\xE2\xB0\xFC\xCA\xA7\xB0\xDC\xA1\xA3"},
        {"session", FALSE, 7, 10006, ""},
        {"bad zlib", FALSE, 7, 10006, ""},
    };
    size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Send(301, Text(c.body), 0);
        ASSERT_TRUE(caller->Wait(++n));
        const Checked got = caller->results.back();
        EXPECT_EQ(got.bReadable, c.readable);
        EXPECT_EQ(got.dwType, c.type);
        EXPECT_EQ(got.dwCode, c.code);
        if (!c.text.empty()) {
            EXPECT_EQ(got.text, c.text);
        }
    }
}

TEST_F(TcPeerTest, EncodingRefusesEmptyBodiesSessionCiphersWithoutKeyAndOverflows) {
    tcwire::Server server(kKey, [](const tcwire::Request&) { return std::vector<Bytes>{}; });
    Connect(server);
    struct Case {
        const char* name;
        size_t size;
        DWORD cipher;
    } cases[] = {{"empty body", 0, 0}, {"session without key", 5, 1}, {"unknown cipher", 5, 4}};
    size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Send(300, Bytes(c.size, 1), c.cipher);
        ASSERT_TRUE(caller->Wait(++n));
        const Checked got = caller->results.back();
        EXPECT_FALSE(got.bReadable);
        EXPECT_EQ(got.dwCode, (DWORD)SKEP_LIBERR_ENCODE);
    }
    EXPECT_TRUE(server.Requests().empty());
}

Bytes Record4305() {
    Bytes b(35, 0);
    b[0] = 9;
    for (int i = 0; i < 8; ++i) b[5 + i] = (BYTE)(0x11 * (i + 1));
    tcwire::Put32(b, 13, 0xDEADBEEF);
    tcwire::Put16(b, 17, 0x1717);
    tcwire::Put32(b, 19, 19);
    tcwire::Put32(b, 23, 23);
    tcwire::Put32(b, 27, 27);
    tcwire::Put16(b, 31, 31);
    tcwire::Put16(b, 33, 33);
    const std::string t = "SEC0000012345678";  // cut to 12
    b.insert(b.end(), t.begin(), t.end());
    return b;
}

Bytes Message4300(const std::string& text, int lengthDelta = 0) {
    Bytes ext(64);
    CPolymer c;
    c.Attach(ext.data(), (DWORD)ext.size(), 0);
    c.SetItemString(0, 0, text.c_str(), -1);
    ext.resize(c.GetSize());
    Bytes b(16, 0);
    tcwire::Put32(b, 12, (DWORD)((int)ext.size() + lengthDelta));
    b.insert(b.end(), ext.begin(), ext.end());
    return b;
}

TEST_F(TcPeerTest, PushesReachTheModelWithTheirLengthsChecked) {
    tcwire::Server server(kKey, [](const tcwire::Request&) { return std::vector<Bytes>{}; });
    Connect(server);
    // A record, cut records, server messages (good, running past the body,
    // and with a damaged container), a pushed answer and one whose dataset
    // runs past the body; each push may be compressed and enciphered.
    Bytes pushed(30, 0);
    pushed[0] = 1;
    tcwire::Put16(pushed, 1, 301);
    const std::string ds = "0||1|||\r\nrow|\r\n";
    tcwire::Put32(pushed, 26, (DWORD)ds.size());
    pushed.insert(pushed.end(), ds.begin(), ds.end());
    Bytes pushedLong = pushed;
    tcwire::Put32(pushedLong, 26, (DWORD)ds.size() + 1);
    Bytes damaged = Message4300("hi");
    damaged[16] = 7;  // count byte: the directory no longer adds up
    Bytes nonzero = Message4300("x");
    nonzero[0] = 1;
    const Bytes record = Record4305();
    for (size_t cut = 1; cut < 35; cut += 6)
        server.Send(
            tcwire::Packet(kKey, 0, 4305, Bytes(record.begin(), record.begin() + cut), false, 0));
    server.Send(tcwire::Packet(kKey, 0, 4300, Message4300("hello", 1), false, 0));
    server.Send(tcwire::Packet(kKey, 0, 4300, damaged, false, 0));
    server.Send(tcwire::Packet(kKey, 0, 4300, nonzero, false, 0));
    server.Send(tcwire::Packet(kKey, 0, 4302, pushedLong, false, 0));
    server.Send(tcwire::Packet(kKey, 0, 4305, Record4305(), true, 2));
    server.Send(tcwire::Packet(kKey, 0, 4300, Message4300("hello"), false, 2));
    server.Send(tcwire::Packet(kKey, 0, 4302, pushed, true, 0));
    server.Send(tcwire::Packet(kKey, 0, 4999, Text("ignored"), false, 0));
    ASSERT_TRUE(events.WaitFor(TCEVENT_PUSHED_ANSWER, 1));
    // Pushes are delivered in order: everything before the last has come.
    EXPECT_EQ(events.Count(TCEVENT_PUSH_RECORD), 1u);
    EXPECT_EQ(events.Count(TCEVENT_SERVER_MESSAGE), 1u);
    EXPECT_EQ(events.Count(TCEVENT_PUSHED_ANSWER), 1u);
    std::lock_guard<std::mutex> lock(events.mu);
    const TCPUSHRECORD& r = events.records.at(0);
    EXPECT_EQ(r.bKind, 9);
    EXPECT_EQ(r.u64Value, 0x8877665544332211ull);
    EXPECT_EQ(r.dwValue13, 0xDEADBEEFu);
    EXPECT_EQ(r.wValue17, 0x1717);
    EXPECT_EQ(r.dwValue27, 27u);
    EXPECT_EQ(r.wValue33, 33);
    EXPECT_STREQ(r.szText, "SEC000001234");
    EXPECT_EQ(events.messages.at(0), "hello");
    EXPECT_EQ(events.pushed.at(0).first, 301);
    EXPECT_EQ(events.pushed.at(0).second, ds);
}

TEST_F(TcPeerTest, ALostConnectionBreaksTheClientAndAsksForAReconnect) {
    tcwire::Server server(kKey, [](const tcwire::Request&) { return std::vector<Bytes>{}; });
    Connect(server);
    server.CloseClient();
    ASSERT_TRUE(events.WaitFor(TCEVENT_PEER_CLOSED, 1));
    EXPECT_EQ(client->GetState(), (DWORD)TcStateBroken);
    ASSERT_TRUE(events.WaitFor(TCEVENT_RECONNECT, 1));
    CTcPeer* bound = client->GetTcPeer();
    EXPECT_EQ(bound, nullptr);
    if (bound != nullptr) bound->Release();
}

TEST_F(TcPeerTest, AnOwnCloseLeavesTheClientClosedWithoutReconnect) {
    tcwire::Server server(kKey, [](const tcwire::Request&) { return std::vector<Bytes>{}; });
    Connect(server);
    client->SetState(TcStateReconnecting);
    client->SetState(TcStateOnline);
    peer->Close(2, TC_OWN_CLOSE_CODE, FALSE);
    ASSERT_TRUE(events.WaitFor(TCEVENT_PEER_CLOSED, 1));
    EXPECT_EQ(client->GetState(), (DWORD)TcStateClosed);
    EXPECT_EQ(events.Count(TCEVENT_RECONNECT), 0u);
}

TEST_F(TcPeerTest, ACloseWhileConnectingOrAfterLogoutKeepsItsState) {
    struct Case {
        DWORD before, after;
    } cases[] = {{TcStateConnecting, TcStateLostWhileConnecting},
                 {TcStateLoggingOut, TcStateLostWhileConnecting},
                 {TcStateLoggedOut, TcStateLoggedOut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        tcwire::Server server(kKey, [](const tcwire::Request&) { return std::vector<Bytes>{}; });
        if (client != nullptr) {
            model->ReleaseClient(client);
            caller->Release();
            peer->Release();
            client = nullptr;
        }
        const size_t closes = events.Count(TCEVENT_PEER_CLOSED);
        Connect(server);
        client->SetState(c.before);
        server.CloseClient();
        ASSERT_TRUE(events.WaitFor(TCEVENT_PEER_CLOSED, closes + 1));
        EXPECT_EQ(client->GetState(), c.after);
    }
}

TEST_F(TcPeerTest, TheHostFileIsTakenUpByThePeer) {
    tcwire::Server server(kKey, [](const tcwire::Request&) { return std::vector<Bytes>{}; });
    Connect(server);
    CTcCacheStorage* s = model->OpenHostCache("127.0.0.1", server.port());
    ASSERT_NE(s, nullptr);
    Bytes list1(2 * 43, 0), list2(48, 0);
    memcpy(&list1[2], "first server", 12);
    memcpy(&list1[43 + 2], "second server", 13);
    memcpy(&list2[1], "third", 5);
    s->SetItem(0, Bytes(100, 1).data(), 100);  // no multiple of 48: ignored
    s->SetItem(1, list1.data(), (DWORD)list1.size());
    s->SetItem(2, list2.data(), (DWORD)list2.size());
    s->SetDword(4, 11);
    s->SetDword(5, 12);
    s->SetItem(6, "text one", 9);
    s->SetItem(7, "no nul", 6);  // read only to its length
    s->SetItem(8, "", 1);
    s->SetItem(9, "server key", 10);
    s->SetItem(10, "block", 5);
    model->CloseCacheStorage(s);

    peer->TakeUpHostCache();
    EXPECT_EQ(peer->GetServerList(0).cbLength, 0u);
    ASSERT_EQ(peer->GetServerList(1).cbLength, list1.size());
    EXPECT_STREQ((const char*)peer->GetServerList(1).lpRecords + 43 + 2, "second server");
    EXPECT_EQ(peer->GetServerList(2).cbLength, 48u);
    EXPECT_EQ(peer->GetHostInfoVersion(), 11u);
    EXPECT_EQ(peer->GetHostInfoSecond(), 12u);
    EXPECT_STREQ(peer->GetHostText(0), "text one");
    EXPECT_STREQ(peer->GetHostText(1), "no nul");
    EXPECT_STREQ(peer->GetHostText(2), "");
    EXPECT_TRUE(peer->IsServerKeyValid());
    DWORD cb = 0;
    const BYTE* block = peer->GetTextBlock(&cb);
    EXPECT_EQ(std::string((const char*)block, cb), "block");

    // Stored host information is found again; an empty key clears it.
    peer->StoreHostInfo(21, 22, "a", nullptr, "c");
    s = model->OpenHostCache("127.0.0.1", server.port());
    s->SetItem(9, nullptr, 0);
    model->CloseCacheStorage(s);
    peer->TakeUpHostCache();
    EXPECT_EQ(peer->GetHostInfoVersion(), 21u);
    EXPECT_STREQ(peer->GetHostText(1), "");
    EXPECT_STREQ(peer->GetHostText(2), "c");
    EXPECT_FALSE(peer->IsServerKeyValid());
}

}  // namespace
