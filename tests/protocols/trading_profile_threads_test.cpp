// The server-info exchange and the server profile (items within their
// bounds, lists, names, notice, code pages cached only when they change,
// patch archives unpacked only when allowed and only inside the cache
// folder, nothing applied from an answer whose signature fails), the
// dictionary download piece by piece, and the public-address query on its
// own thread, bounded even when its host stays silent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "clock/clock.h"
#include "security/tpki.h"
#include "tccachenames.h"
#include "tcpublicaddr.h"
#include "trading_job_kit.h"
#include "tctexts.h"

namespace {

using namespace tcjobkit;

// A zip archive of stored entries (own writer: local headers, central
// directory, end record).
Bytes Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    Bytes out, central;
    auto put16 = [](Bytes& b, WORD v) {
        b.push_back((BYTE)v);
        b.push_back((BYTE)(v >> 8));
    };
    auto put32 = [](Bytes& b, DWORD v) {
        for (int i = 0; i < 4; ++i) b.push_back((BYTE)(v >> (8 * i)));
    };
    for (const auto& e : entries) {
        const DWORD crc = crc32(0, (const Bytef*)e.second.data(), (uInt)e.second.size());
        const DWORD offset = (DWORD)out.size();
        put32(out, 0x04034b50);
        put16(out, 10);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, crc);
        put32(out, (DWORD)e.second.size());
        put32(out, (DWORD)e.second.size());
        put16(out, (WORD)e.first.size());
        put16(out, 0);
        out.insert(out.end(), e.first.begin(), e.first.end());
        out.insert(out.end(), e.second.begin(), e.second.end());
        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 10);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, crc);
        put32(central, (DWORD)e.second.size());
        put32(central, (DWORD)e.second.size());
        put16(central, (WORD)e.first.size());
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.insert(central.end(), e.first.begin(), e.first.end());
    }
    const DWORD cdOffset = (DWORD)out.size();
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, (WORD)entries.size());
    put16(out, (WORD)entries.size());
    put32(out, (DWORD)central.size());
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

class TcProfileTest : public JobTest {
protected:
    std::string CacheFolder() { return tmp / "work/DaVav_Cache"; }
    // Starts the server and logs in to it with a default model.
    CTcJob* LoginTo(TradeServer& srv) {
        srv.Start();
        MakeModel();
        SetGroup({srv.port()});
        return Login();
    }
};

TEST_F(TcProfileTest, TheServerInfoFillsTheProfileReadingEveryItemWithinItself) {
    TradeServer srv;
    const UINT64 now = (UINT64)(time(nullptr));
    Bytes list0(100, 0x11);  // two whole records and 4 bytes more
    Bytes list1(43, 0);
    std::memcpy(&list1[2], "first", 5);
    srv.info.name = "SHORTNAME_LONG";
    srv.info.numberA = 31;
    srv.info.numberB = 32;
    srv.info.items = {{3, Text("203.0.113.7:7708")},
                      {4, list0},
                      {5, list1},
                      {8, Text("text eight without nul")},
                      {9, Text(std::string("nine\0", 5))},
                      {22, Text(std::string("notice\0", 7))},
                      {24, Text(std::string("Long Name\0", 10))},
                      {30, Qword(now + 100)},
                      {31, Bytes{1, 2}},  // shorter than a number: missing
                      {32, Dword(0x3232)},
                      {33, Dword(936)},
                      {34, Dword(936)}};
    CTcJob* job = LoginTo(srv);
    CTcPeer* peer = client->GetTcPeer();
    ASSERT_NE(peer, nullptr);
    const TCSERVERPROFILE& p = peer->m_Profile;
    EXPECT_STREQ(p.szPublicHost, "203.0.113.7");
    EXPECT_EQ(p.wPublicPort, 7708);
    EXPECT_STREQ(p.szShortName, "SHORTNAME_");
    EXPECT_STREQ(p.szName, "Long Name");
    EXPECT_NEAR((double)p.tmClockOffset, 100.0, 2.0);
    EXPECT_EQ(p.adwServerValues[0], 0u);
    EXPECT_EQ(p.adwServerValues[1], 0x3232u);
    EXPECT_EQ(p.wBranch, 77);
    EXPECT_EQ(peer->GetServerList(0).cbLength, 96u);
    EXPECT_EQ(peer->GetServerList(1).cbLength, 43u);
    EXPECT_EQ(peer->GetHostInfoVersion(), 31u);
    EXPECT_STREQ(peer->GetHostText(0), "text eight without nul");
    EXPECT_STREQ(peer->GetHostText(1), "nine");
    char addr[64];
    FormatIPAddress(peer->GetPublicAddress(), addr, sizeof(addr));
    EXPECT_STREQ(addr, "10.0.0.10");
    peer->Release();
    {
        std::lock_guard<std::mutex> lock(rec.mu);
        ASSERT_FALSE(rec.notices.empty());
        EXPECT_EQ(rec.notices[0], "notice");
    }
    // The request told the server what the client holds.
    const tcwire::Request r = srv.server->Requests().at(1);
    ASSERT_EQ(r.wFunction, 3002);
    const DWORD flags = tcjobkit::Get32(r.body, 0);
    EXPECT_EQ(flags & 31, 27u);
    EXPECT_EQ((flags >> 5) & 0xFFFF, 14u);
    EXPECT_TRUE(flags & (1u << 24));
    EXPECT_TRUE(flags & (1u << 26));
    EXPECT_EQ(r.body.size(), 92u + tcjobkit::Get32(r.body, 88));
    job->Release();
}

// A server time far off the clock (past the signed range) gives the offset
// modulo 2^64 instead of an overflowing subtraction; the log-in goes on.
TEST_F(TcProfileTest, AServerTimeFarOffTheClockGivesAWrappedOffset) {
    TradeServer srv;
    const UINT64 far = (1ULL << 63) + 5;
    srv.info.items = {{30, Qword(far)}};
    CTcJob* job = LoginTo(srv);
    CTcPeer* peer = client->GetTcPeer();
    ASSERT_NE(peer, nullptr);
    const INT64 expected = (INT64)(far - (UINT64)time(nullptr));
    EXPECT_NEAR((double)(peer->m_Profile.tmClockOffset - expected), 0.0, 2.0);
    peer->Release();
    job->Release();
}

// The host file's code pages are written only when the answer's differ
// from them (a file without them holds the default), and a second list is
// kept even from a server that also sets the second-format flag.
TEST_F(TcProfileTest, CodePagesAreCachedOnlyWhenChangedAndTheSecondListIsKept) {
    struct Case {
        const char* name;
        std::vector<std::pair<BYTE, Bytes>> items;
        bool written;
        DWORD source, target;
    } cases[] = {
        {"no code pages", {}, false, 936, 936},
        {"the default pages", {{33, Dword(936)}, {34, Dword(936)}}, false, 936, 936},
        {"another target", {{33, Dword(936)}, {34, Dword(20936)}}, true, 936, 20936},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        std::filesystem::remove_all(tmp / "work");
        TradeServer srv;
        Bytes list2(48, 0);
        std::memcpy(&list2[1], "second", 6);
        srv.info.digestFlags = 0x20;
        srv.info.items = c.items;
        srv.info.items.push_back({7, list2});
        CTcJob* job = LoginTo(srv);
        job->Release();
        CTcPeer* peer = client->GetTcPeer();
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(peer->GetServerList(2).cbLength, 48u);
        peer->Release();
        CTcCacheStorage* store = model->OpenHostCache("127.0.0.1", srv.port());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ((bool)store->HasItem(TCCACHE_CODEPAGE1), c.written);
        EXPECT_EQ((bool)store->HasItem(TCCACHE_CODEPAGE2), c.written);
        EXPECT_EQ(store->GetDword(TCCACHE_CODEPAGE1, 936), c.source);
        EXPECT_EQ(store->GetDword(TCCACHE_CODEPAGE2, 936), c.target);
        EXPECT_EQ(store->GetItemSize(TCHOST_SERVERS1 + 2), 48u);
        model->CloseCacheStorage(store);
    }
}

TEST_F(TcProfileTest, APatchIsUnpackedOnlyWhenAllowedAndNeverOutsideTheCacheFolder) {
    struct Case {
        const char* name;
        BYTE allowed;
        Bytes zip;
        bool unpacked;
    } cases[] = {
        {"not allowed", 0, Zip({{"readme.txt", "patched"}}), false},
        {"allowed", 1, Zip({{"readme.txt", "patched"}}), true},
        {"dot dot", 1, Zip({{"../escaped.txt", "evil"}}), false},
        {"absolute", 1, Zip({{"/tmp/tcjob-absolute-escape.txt", "evil"}}), false},
        {"damaged", 1, Bytes(64, 0x50), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        std::filesystem::remove_all(tmp / "work");
        TradeServer srv;
        srv.info.items = {{28, c.zip}};
        srv.Start();
        TCMODELSETTINGS s;
        TcDefaultModelSettings(&s);
        s.bUnpackPatch = c.allowed;
        MakeModel(&s);
        SetGroup({srv.port()});
        CTcJob* job = Login();
        job->Release();
        const std::string folder =
            CacheFolder() + "/PATCH-127.0.0.1(" + std::to_string(srv.port()) + ")";
        EXPECT_TRUE(std::filesystem::exists(folder + ".ZIP"));
        EXPECT_EQ(std::filesystem::exists(folder + "/readme.txt"), c.unpacked);
        EXPECT_FALSE(std::filesystem::exists(tmp / "work/escaped.txt"));
        EXPECT_FALSE(std::filesystem::exists(CacheFolder() + "/escaped.txt"));
        EXPECT_FALSE(std::filesystem::exists("/tmp/tcjob-absolute-escape.txt"));
    }
}

TEST_F(TcProfileTest, DictionariesAreDownloadedPieceByPieceAndChecked) {
    struct Case {
        const char* name;
        bool spoil;
    } cases[] = {{"whole", false}, {"second piece of another dictionary", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        TradeServer srv;
        srv.dictInfoItems39 = {Bytes(1)};
        const Bytes dict = srv.dictionary;
        std::vector<BYTE> indexes;
        srv.onCall = [&](const tcwire::Request& r) -> std::vector<Bytes> {
            if (r.wFunction != 3014) return {};
            indexes.push_back(r.body[4]);
            const DWORD received = tcjobkit::Get32(r.body, 25);
            const DWORD piece = std::min<DWORD>(100, (DWORD)dict.size() - received);
            Bytes b(28, 0);
            b[0] = (c.spoil && received != 0) ? 0xEE : 0xDD;
            tcwire::Put32(b, 16, (DWORD)dict.size());
            tcwire::Put32(b, 20, received);
            tcwire::Put32(b, 24, piece);
            b.insert(b.end(), dict.begin() + received, dict.begin() + received + piece);
            return {tcwire::Packet(kKey, r.dwRequest, 3014, b, false, 0)};
        };
        srv.Start();
        MakeModel();
        SetGroup({srv.port()});
        CTcJob* job = Run(TCJOB_LOGIN, 100);
        if (c.spoil) {
            EXPECT_EQ(job->GetResultCode(), (DWORD)TCJOBERR_DICT_CHECK);
            EXPECT_STREQ(job->GetResultText(), TCTEXT_DICT_CHECK);
        } else {
            EXPECT_EQ(job->GetResultType(), 0u) << job->GetResultCode();
            const size_t pieces = (dict.size() + 99) / 100;
            std::vector<BYTE> expect;
            for (BYTE i = 0; i < 3; ++i) expect.insert(expect.end(), pieces, i);
            EXPECT_EQ(indexes, expect);
            for (BYTE i = 0; i < 3; ++i) EXPECT_EQ(client->GetDictLength(i), dict.size());
            EXPECT_EQ(client->GetState(), (DWORD)TcStateOnline);
        }
        job->Release();
    }
}

// The size the first piece announces is the server's word: the buffer
// follows the bytes that came, so a server announcing 4,000,000,000 bytes
// and closing after one small piece costs no more than that piece.
TEST_F(TcProfileTest, DictionaryBufferFollowsTheBytesReceived) {
    TradeServer srv;
    srv.dictInfoItems39 = {Bytes(1)};
    std::atomic<int> requests{0};
    srv.onCall = [&](const tcwire::Request& r) -> std::vector<Bytes> {
        if (r.wFunction != 3014) return {};
        if (++requests > 1) {
            srv.server->CloseClient();
            return {};
        }
        Bytes b(28, 0xDD);
        tcwire::Put32(b, 16, 4000000000u);
        tcwire::Put32(b, 20, 0);
        tcwire::Put32(b, 24, 100);
        b.insert(b.end(), 100, 0x41);
        return {tcwire::Packet(kKey, r.dwRequest, 3014, b, false, 0)};
    };
    srv.Start();
    MakeModel();
    SetGroup({srv.port()});
    CTcJob* job = Run(TCJOB_LOGIN, 100);
    EXPECT_NE(job->GetResultType(), 0u);
    EXPECT_EQ(requests.load(), 2);
    EXPECT_GE(job->GetDictCapacity(), 100u);
    EXPECT_LE(job->GetDictCapacity(), 200u);
    job->Release();
}

// A quote host answering the public-address query: the 26-byte request,
// then a 16-byte header whose bytes 12-13 give the length of the text.
class AddressServer {
public:
    explicit AddressServer(std::string text, bool hold = false)
        : text_(std::move(text)), hold_(hold) {
        fd_ = tcwire::ListenOnLoopback(4, &port_);
        thread_ = std::thread([this] { Run(); });
    }
    ~AddressServer() {
        Release();
        shutdown(fd_, SHUT_RDWR);
        thread_.join();
        close(fd_);
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mu_);
        hold_ = false;
        cv_.notify_all();
    }
    WORD port() const { return port_; }
    std::atomic<int> queries{0};
    Bytes request;

private:
    void Run() {
        for (;;) {
            int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            BYTE req[26];
            size_t got = 0;
            while (got < sizeof(req)) {
                ssize_t r = read(c, req + got, sizeof(req) - got);
                if (r <= 0) break;
                got += (size_t)r;
            }
            request.assign(req, req + got);
            ++queries;
            {
                std::unique_lock<std::mutex> lock(mu_);
                cv_.wait(lock, [this] { return !hold_; });
            }
            Bytes b(16, 0);
            tcwire::Put16(b, 12, (WORD)text_.size());
            b.insert(b.end(), text_.begin(), text_.end());
            (void)!write(c, b.data(), b.size());
            close(c);
        }
    }
    std::string text_;
    bool hold_;
    int fd_ = -1;
    WORD port_ = 0;
    std::mutex mu_;
    std::condition_variable cv_;
    std::thread thread_;
};

// A clock moved by hand that counts the readings of one thread and tells
// a waiter of each.
class WatchedClock : public clib::ManualClock {
public:
    int64_t MonotonicMillis() override {
        if (std::this_thread::get_id() == watched) {
            std::lock_guard<std::mutex> lock(mu);
            ++readings;
            cv.notify_all();
        }
        return ManualClock::MonotonicMillis();
    }
    std::atomic<std::thread::id> watched{};
    std::mutex mu;
    std::condition_variable cv;
    int readings = 0;
    bool done = false;
};

// A host that never answers a connect: its one-place backlog is filled, so
// the next connect's SYN is dropped.
class SilentHost {
public:
    SilentHost() {
        fd_ = tcwire::ListenOnLoopback(0, &port_);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port_);
        filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        connect(filler_, (sockaddr*)&a, sizeof(a));
    }
    ~SilentHost() { Close(); }
    // Closing the listener refuses the retried SYN: a connect still waiting
    // for it ends then.
    void Close() {
        if (fd_ >= 0) close(fd_);
        if (filler_ >= 0) close(filler_);
        fd_ = filler_ = -1;
    }
    WORD port() const { return port_; }

private:
    int fd_ = -1, filler_ = -1;
    WORD port_ = 0;
};

// The connect to a silent host ends at the connect wait of the host
// search (7 s), not at the system's SYN time-out.
TEST(TcPublicAddressTest, ASilentHostEndsTheQueryExactlyAtTheConnectWait) {
    WatchedClock clock;
    clib::ScopedClock scoped(&clock);
    SilentHost host;
    BOOL ok = TRUE;
    std::thread query([&] {
        clock.watched = std::this_thread::get_id();
        IPV6ADDR addr{};
        const BOOL result = TcQueryPublicAddress("127.0.0.1", host.port(), nullptr, 2, &addr);
        std::lock_guard<std::mutex> lock(clock.mu);
        ok = result;
        clock.done = true;
        clock.cv.notify_all();
    });
    // However the test ends, the query is let go and joined.
    struct Joiner {
        SilentHost& host;
        std::thread& thread;
        ~Joiner() {
            host.Close();
            thread.join();
        }
    } joiner{host, query};
    // Waits until the query has read the clock n more times (it is then in
    // its connect wait) or has ended.
    auto readings = [&](int n) {
        std::unique_lock<std::mutex> lock(clock.mu);
        const int from = clock.readings;
        return clock.cv.wait_for(lock, testsupport::kWaitBound,
                                 [&] { return clock.done || clock.readings >= from + n; });
    };
    ASSERT_TRUE(readings(2));
    clock.Advance(6999);
    ASSERT_TRUE(readings(3));
    {
        std::lock_guard<std::mutex> lock(clock.mu);
        EXPECT_FALSE(clock.done) << "ended before the connect wait";
    }
    clock.Advance(1);
    std::unique_lock<std::mutex> lock(clock.mu);
    ASSERT_TRUE(clock.cv.wait_for(lock, testsupport::kWaitBound, [&] { return clock.done; }));
    EXPECT_FALSE(ok);
}

TEST(TcPublicAddressTest, TheQueryTakesItsHostFromConnectCfgOrTheServer) {
    AddressServer quote("203.0.113.25");
    TempFolder tmp;
    const std::string port = std::to_string(quote.port());
    struct Case {
        const char* name;
        std::string cfg;
        std::string host;
        bool ok;
    } cases[] = {
        {"primary host 1 uses entry 02",
         "[HQHOST]\nHostNum=3\nPrimaryHost=1\nIPAddress01=127.0.0.2\nPort01=1\nIPAddress02=127.0.0."
         "1\n"
         "Port02=" +
             port + "\nIPAddress03=127.0.0.3\nPort03=1\n",
         "10.1.1.1", true},
        {"primary host out of range takes one of them",
         "[HQHOST]\nHostNum=3\nPrimaryHost=5\nIPAddress01=127.0.0.1\nPort01=" + port +
             "\nIPAddress02=127.0.0.1\nPort02=" + port + "\nIPAddress03=127.0.0.1\nPort03=" + port +
             "\n",
         "10.1.1.1", true},
        {"no hosts: the given private host", "[HQHOST]\nHostNum=0\n", "127.0.0.1", true},
    };
    // Each case has a folder of its own: the profile reader may keep a file
    // it read within the same second.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = tmp / ("case" + std::to_string(++n) + "/");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "connect.cfg") << c.cfg;
        IPV6ADDR addr{};
        const WORD given = c.host == "127.0.0.1" ? quote.port() : (WORD)1;
        EXPECT_EQ((bool)TcQueryPublicAddress(c.host.c_str(), given, folder.c_str(), 2, &addr),
                  c.ok);
        if (c.ok) {
            char text[64];
            EXPECT_STREQ(FormatIPAddress(addr, text, sizeof(text)), "203.0.113.25");
        }
    }
    // A text as long as the buffer fails: the text must stay terminated.
    AddressServer longer(std::string(TC_PUBLIC_ADDRESS_BUFFER, '1'));
    IPV6ADDR addr{};
    EXPECT_FALSE(TcQueryPublicAddress("127.0.0.1", longer.port(), nullptr, 2, &addr));
    const Bytes expect = {0x0C, 0, 0, 0, 0, 0, 16, 0, 16, 0, 0xE8, 0x0F};
    ASSERT_EQ(quote.request.size(), 26u);
    EXPECT_TRUE(std::equal(expect.begin(), expect.end(), quote.request.begin()));
}

TEST_F(TcProfileTest, TheQueryRunsOnItsOwnThreadAndTheLoginDoesNotWaitForIt) {
    CTcCliModel::ResetPublicAddressForTest();
    AddressServer quote("203.0.113.25", true);
    TradeServer srv;
    srv.info.addressMode = 2;
    srv.info.items = {{3, Text("127.0.0.1:" + std::to_string(quote.port()))}};
    srv.Start();
    MakeModel();
    model->SetPublicAddressFolder((tmp / "").c_str());
    SetGroup({srv.port()});
    CTcJob* job = Login();  // completes while the quote host still holds its answer
    job->Release();
    EXPECT_EQ(client->GetState(), (DWORD)TcStateOnline);
    quote.Release();
    ASSERT_TRUE(CTcCliModel::WaitPublicAddressQuery(10000));
    IPV6ADDR addr{};
    ASSERT_TRUE(CTcCliModel::GetRememberedPublicAddress(&addr));
    char text[64];
    EXPECT_STREQ(FormatIPAddress(addr, text, sizeof(text)), "203.0.113.25");
    EXPECT_EQ(quote.queries.load(), 1);
    CTcCliModel::ResetPublicAddressForTest();
}

}  // namespace

namespace {

using namespace tcjobkit;

// An answer whose signature fails applies nothing: the host file keeps its
// key data, lists and code pages and no patch is written; a right
// signature over the answer's own key data applies all of it.
TEST_F(TcProfileTest, NothingOfAnAnswerWhoseSignatureFailsIsApplied) {
    // A root key pair and a signature of the new key data made with it.
    TPKI pki;
    Bytes rootPub(1024, 0), rootPriv(3072, 0);
    for (int i = 0; i < 3; ++i) {
        pki.PkiGenerateKeyPair(rootPub.data(), rootPriv.data(), PKI_TYPE_RSA,
                               pki.PkiKeyBits(PKI_TYPE_RSA, 4), FALSE);
        if (pki.PkiVerifyKeyPair(PKI_TYPE_RSA, rootPub.data(), rootPriv.data())) break;
    }
    const Bytes newKey = Text("the new server key");
    Bytes sig(1024, 0);
    int n = TPKI::PkiEncryptDigest(newKey.data(), (DWORD)newKey.size(), sig.data(),
                                   (DWORD)sig.size(), PKI_TYPE_RSA, rootPub.data(), 9, FALSE);
    ASSERT_GT(n, 0);
    n = pki.PkiDecrypt(PKI_TYPE_RSA, sig.data(), n, (DWORD)sig.size(), rootPriv.data());
    ASSERT_GT(n, 0);
    n = pki.PkiPrivateEncrypt(PKI_TYPE_RSA, sig.data(), n, (DWORD)sig.size(), rootPriv.data());
    ASSERT_GT(n, 0);
    sig.resize(n);
    Bytes tampered = sig;
    tampered[5] ^= 1;

    const Bytes oldKey = Text("the old server key"), oldList(48, 0x0A);
    struct Case {
        const char* name;
        std::vector<std::pair<BYTE, Bytes>> signature;
        DWORD code;
    } cases[] = {
        {"tampered signature", {{29, tampered}}, TCJOBERR_BAD_SIGNATURE},
        {"no signature", {}, TCJOBERR_NO_SIGNATURE},
        {"right signature", {{29, sig}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        std::filesystem::remove_all(tmp / "work");
        TradeServer srv;
        srv.info.items = {{4, Bytes(96, 0x0B)},
                          {6, newKey},
                          {28, Zip({{"readme.txt", "patched"}})},
                          {33, Dword(936)},
                          {34, Dword(20936)}};
        srv.info.items.insert(srv.info.items.end(), c.signature.begin(), c.signature.end());
        srv.Start();
        TCMODELSETTINGS s;
        TcDefaultModelSettings(&s);
        s.bHasCertificate = 1;
        s.bUnpackPatch = 1;
        MakeModel(&s);
        // Client 0 of broker 0 checks against the root named "0".
        ASSERT_TRUE(model->AddRootCert("0", PKI_TYPE_RSA, 9, rootPub.data()));
        SetGroup({srv.port()});
        CTcCacheStorage* store = model->OpenHostCache("127.0.0.1", srv.port());
        ASSERT_NE(store, nullptr);
        store->SetItem(TCHOST_SERVER_KEY, oldKey.data(), (DWORD)oldKey.size());
        store->SetItem(TCHOST_SERVERS1, oldList.data(), (DWORD)oldList.size());
        model->CloseCacheStorage(store);

        CTcJob* job = Run(TCJOB_LOGIN, 100);
        EXPECT_EQ(job->GetResultCode(), c.code);
        job->Release();
        const bool applied = c.code == 0;
        store = model->OpenHostCache("127.0.0.1", srv.port());
        ASSERT_NE(store, nullptr);
        const Bytes& key = applied ? newKey : oldKey;
        ASSERT_EQ(store->GetItemSize(TCHOST_SERVER_KEY), key.size());
        EXPECT_EQ(std::memcmp(store->GetItem(TCHOST_SERVER_KEY), key.data(), key.size()), 0);
        EXPECT_EQ(store->GetItemSize(TCHOST_SERVERS1), applied ? 96u : 48u);
        EXPECT_EQ(store->GetDword(TCCACHE_CODEPAGE2, 936), applied ? 20936u : 936u);
        model->CloseCacheStorage(store);
        const std::string patch =
            CacheFolder() + "/PATCH-127.0.0.1(" + std::to_string(srv.port()) + ")";
        EXPECT_EQ(std::filesystem::exists(patch + ".ZIP"), applied);
        EXPECT_EQ(std::filesystem::exists(patch + "/readme.txt"), applied);
    }
}

TEST_F(TcProfileTest, TheServersKeySignatureIsCheckedOnlyWhenTheModelHoldsACertificate) {
    struct Case {
        const char* name;
        BYTE certificate;
        bool signature;
        DWORD code;  // 0: the log-in succeeds
    } cases[] = {
        {"no certificate, no signature", 0, false, 0},
        {"no certificate, wrong signature", 0, true, 0},
        {"certificate, no signature", 1, false, TCJOBERR_NO_SIGNATURE},
        {"certificate, wrong signature", 1, true, TCJOBERR_BAD_SIGNATURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        TradeServer srv;
        srv.info.items = {{6, Text("server key data")}};
        if (c.signature) srv.info.items.push_back({29, Bytes(64, 0x5A)});
        srv.Start();
        TCMODELSETTINGS s;
        TcDefaultModelSettings(&s);
        s.bHasCertificate = c.certificate;
        MakeModel(&s);
        SetGroup({srv.port()});
        CTcJob* job = Run(TCJOB_LOGIN, 100);
        EXPECT_EQ(job->GetResultCode(), c.code);
        EXPECT_EQ(client->GetState(),
                  c.code == 0 ? (DWORD)TcStateOnline : (DWORD)TcStateConnectFailed);
        job->Release();
    }
}

}  // namespace
