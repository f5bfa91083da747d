// Socket wrappers (error codes, options, blocking helpers), host resolution,
// the local interface table and the whole-file helpers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"
#include "gnu2win.h"
#include "localaddr.h"
#include "loopback_peer.h"
#include "sockapi.h"
#include "wholefile.h"

using testpeer::LoopbackPeer;
using testpeer::Mode;

namespace {

// A blocking registered socket connected to the address.
SOCKET ConnectPlain(const sockaddr_in& addr) {
    DWORD err = 0;
    SOCKET s = SockCreate(0, TRUE, 0, &err);
    EXPECT_NE(s, INVALID_SOCKET) << err;
    EXPECT_TRUE(SockConnect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr), &err))
        << err;
    return s;
}

int GetIntOpt(SOCKET s, int level, int name) {
    int v = -1;
    socklen_t len = sizeof(v);
    getsockopt(s, level, name, &v, &len);
    return v;
}

TEST(SockWrappers, CreateRegistersAndCloseUnregisters) {
    struct Case {
        int family;
        BOOL stream;
        int domain;
        int type;
    } cases[] = {{0, TRUE, AF_INET, SOCK_STREAM},
                 {AF_INET, FALSE, AF_INET, SOCK_DGRAM},
                 {AF_INET6, TRUE, AF_INET6, SOCK_STREAM}};
    CSockCntxsMapper& mapper = CSockCntxsMapper::Instance();
    for (const Case& k : cases) {
        const LONG before = mapper.GetContextCount();
        DWORD err = 99;
        SOCKET s = SockCreate(k.family, k.stream, 0, &err);
        ASSERT_NE(s, INVALID_SOCKET);
        EXPECT_EQ(err, 0u);
        EXPECT_EQ(GetIntOpt(s, SOL_SOCKET, SO_DOMAIN), k.domain);
        EXPECT_EQ(GetIntOpt(s, SOL_SOCKET, SO_TYPE), k.type);
        EXPECT_EQ(mapper.GetContextCount(), before + 1);
        // A number can be registered once only.
        EXPECT_FALSE(mapper.AddSocket(s, &err));
        EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);
        SockClose(s);
        EXPECT_EQ(mapper.GetContextCount(), before);
        EXPECT_EQ(fcntl(s, F_GETFD), -1);  // the descriptor is closed
    }
    SockClose(INVALID_SOCKET);  // ignored
}

TEST(SockWrappers, OptionsMatchedByLevelAndName) {
    DWORD err = 0;
    SOCKET s = SockCreate(0, TRUE, 0, &err);
    const int sndbuf = GetIntOpt(s, SOL_SOCKET, SO_SNDBUF);
    const int rcvbuf = GetIntOpt(s, SOL_SOCKET, SO_RCVBUF);
    const int small = 4096, one = 1;

    // Buffer sizes are accepted and left to the system.
    EXPECT_TRUE(SockSetOpt(s, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small), &err));
    EXPECT_TRUE(SockSetOpt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small), &err));
    EXPECT_TRUE(SockSetOpt(s, IPPROTO_TCP, -1, &one, sizeof(one), &err));
    EXPECT_EQ(GetIntOpt(s, SOL_SOCKET, SO_SNDBUF), sndbuf);
    EXPECT_EQ(GetIntOpt(s, SOL_SOCKET, SO_RCVBUF), rcvbuf);

    // Everything else is applied, the no-delay option first of all (its
    // number is the same as a socket-level option's).
    EXPECT_TRUE(SockSetOpt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one), &err));
    EXPECT_EQ(GetIntOpt(s, IPPROTO_TCP, TCP_NODELAY), 1);
    EXPECT_TRUE(SockSetOpt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one), &err));
    EXPECT_EQ(GetIntOpt(s, SOL_SOCKET, SO_REUSEADDR), 1);
    EXPECT_TRUE(SockSetOpt(s, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof(one), &err));
    EXPECT_EQ(GetIntOpt(s, SOL_SOCKET, SO_KEEPALIVE), 1);

    // A refusal reports the system's error.
    EXPECT_FALSE(SockSetOpt(s, IPPROTO_TCP, 12345, &one, sizeof(one), &err));
    EXPECT_EQ(err, (DWORD)ENOPROTOOPT);
    SockClose(s);
}

TEST(SockWrappers, SendAndReceiveCodes) {
    LoopbackPeer peer(Mode::Silent);
    peer.Pause();
    SOCKET s = ConnectPlain(peer.address());
    DWORD err = 0;
    ASSERT_TRUE(SockSetNonBlocking(s, TRUE, &err));

    char buf[16];
    EXPECT_EQ(SockRecv(s, buf, sizeof(buf), &err), -1);
    EXPECT_EQ(err, (DWORD)SOCKERR_WOULD_BLOCK);

    // Fill the socket until the system takes nothing more.
    std::vector<char> chunk(1 << 16, 'z');
    int n = 0;
    for (int i = 0; i < 4096 && n >= 0; i++) n = SockSend(s, chunk.data(), (int)chunk.size(), &err);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(err, (DWORD)SOCKERR_WOULD_BLOCK);
    SockClose(s);

    LoopbackPeer closer(Mode::SendThenClose, "xy");
    s = ConnectPlain(closer.address());
    EXPECT_EQ(SockRecv(s, buf, sizeof(buf), &err), 2);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(SockRecv(s, buf, sizeof(buf), &err), 0);
    EXPECT_EQ(err, (DWORD)SOCKERR_PEER_CLOSED);
    // Sending into the closed connection reports an error, never SIGPIPE.
    for (int i = 0; i < 64 && SockSend(s, chunk.data(), (int)chunk.size(), &err) >= 0; i++) {
    }
    EXPECT_TRUE(err == EPIPE || err == ECONNRESET) << err;
    SockClose(s);
}

TEST(SockWrappers, SendAllAndReceiveWait) {
    LoopbackPeer echo(Mode::Echo);
    SOCKET s = ConnectPlain(echo.address());
    DWORD err = 0;
    ASSERT_TRUE(SockSetNonBlocking(s, TRUE, &err));
    std::string data(3 << 20, '\0');
    for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<char>(i * 7 + i / 1000);

    // A large send on a non-blocking socket meets "would block" and goes on.
    std::string got(data.size(), '\0');
    int held = 0;
    std::thread reader([&] {
        DWORD rerr = 0;
        while (held < (int)got.size()) {
            const int r =
                SockRecvWait(s, &got[0], (int)got.size(), held, (int)got.size(), 5, &rerr);
            if (r <= held) break;
            held = r;
        }
    });
    EXPECT_EQ(SockSendAll(s, data.data(), (int)data.size(), &err), 0) << err;
    reader.join();
    EXPECT_EQ(held, (int)data.size());
    EXPECT_TRUE(got == data);

    // Enough held already: at once, nothing read.
    char buf[8] = {1, 2, 3};
    EXPECT_EQ(SockRecvWait(s, buf, sizeof(buf), 3, 2, 1, &err), 3);
    SockClose(s);

    LoopbackPeer silent(Mode::Silent);
    s = ConnectPlain(silent.address());
    EXPECT_EQ(SockRecvWait(s, buf, sizeof(buf), 0, 4, 1, &err), -1);
    EXPECT_EQ(err, (DWORD)SOCKERR_TIMEOUT);
    SockClose(s);

    LoopbackPeer closer(Mode::SendThenClose, "ab");
    s = ConnectPlain(closer.address());
    EXPECT_EQ(SockRecvWait(s, buf, sizeof(buf), 0, 4, 2, &err), -1);
    EXPECT_EQ(err, (DWORD)SOCKERR_CLOSED);
    SockClose(s);
}

TEST(SockWrappers, ResolveHost) {
    char text[64];
    struct Case {
        const char* host;
        BOOL lookup;
        const char* expect;  // printed form; "ones" = unresolved
    } cases[] = {
        {"127.0.0.1", FALSE, "127.0.0.1"},
        {"10.1.2.3", TRUE, "10.1.2.3"},
        {"fe80::1", FALSE, "fe80::1"},
        {"localhost", FALSE, "ones"},
        {"", TRUE, "ones"},
        {"0.0.0.0", FALSE, "0.0.0.0"},
    };
    for (const Case& k : cases) {
        IPV6ADDR a = ResolveHost(k.host, k.lookup);
        if (std::string(k.expect) == "ones") {
            EXPECT_EQ(CompareIPv6Addr(a, NoneAddress()), 0) << k.host;
            EXPECT_TRUE(IsUnresolvedAddress(a));
        } else {
            EXPECT_STREQ(FormatIPAddress(a, text, sizeof(text)), k.expect) << k.host;
        }
    }
    EXPECT_TRUE(IsIPv4Address(ResolveHost("127.0.0.1", FALSE)));
    // The resolver answers names when asked to; localhost is on every host.
    IPV6ADDR local = ResolveHost("localhost", TRUE);
    EXPECT_FALSE(IsUnresolvedAddress(local));
    EXPECT_EQ(IPv6AddrToIPv4(local), ParseIPv4("127.0.0.1"));
}

TEST(SockWrappers, WholeFiles) {
    TempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string path = dir / "data.bin";
    const std::string empty = dir / "empty.bin";
    DWORD size = 7;

    EXPECT_EQ(ReadWholeFile(path.c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(ReadWholeFile("", &size), nullptr);

    std::string data(100000, '\0');
    for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<char>(i % 251);
    EXPECT_TRUE(WriteWholeFile(path.c_str(), data.data(), (DWORD)data.size()));
    LPBYTE buf = ReadWholeFile(path.c_str(), &size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), data);
    SafeFree(buf);
    // Rewritten shorter: truncated.
    EXPECT_TRUE(WriteWholeFile(path.c_str(), "abc", 3));
    buf = ReadWholeFile(path.c_str(), &size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size), "abc");
    SafeFree(buf);

    EXPECT_TRUE(WriteWholeFile(empty.c_str(), "", 0));
    size = 5;
    EXPECT_EQ(ReadWholeFile(empty.c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(WriteWholeFile((dir / "no/such/file").c_str(), "x", 1));
}

// Interface records built by hand, linked in the order given.
class FakeInterfaces {
public:
    void AddV4(const char* name, const char* dotted) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        DWORD v = ParseIPv4(dotted);
        std::memcpy(&sa.sin_addr, &v, 4);
        Add(name, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
    }
    void AddV6(const char* name, const char* text) {
        sockaddr_in6 sa{};
        socklen_t len = 0;
        IPv6AddrToSockAddr(ParseIPAddress(text), 0, AF_INET6, reinterpret_cast<sockaddr*>(&sa),
                           &len);
        Add(name, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
    }
    void AddMac(const char* name, std::vector<BYTE> mac) {
        sockaddr_ll sa{};
        sa.sll_family = AF_PACKET;
        sa.sll_halen = (unsigned char)mac.size();
        std::memcpy(sa.sll_addr, mac.data(), mac.size());
        Add(name, reinterpret_cast<sockaddr*>(&sa), sizeof(sa));
    }
    const ifaddrs* list() {
        for (size_t i = 0; i < nodes_.size(); i++)
            nodes_[i].ifa_next = i + 1 < nodes_.size() ? &nodes_[i + 1] : nullptr;
        return nodes_.empty() ? nullptr : &nodes_[0];
    }

private:
    void Add(const char* name, const sockaddr* sa, size_t len) {
        names_.emplace_back(name);
        addrs_.emplace_back(reinterpret_cast<const char*>(sa), len);
        ifaddrs node{};
        node.ifa_name = const_cast<char*>(names_.back().c_str());
        node.ifa_addr = reinterpret_cast<sockaddr*>(const_cast<char*>(addrs_.back().data()));
        nodes_.push_back(node);
    }
    std::deque<std::string> names_, addrs_;
    std::vector<ifaddrs> nodes_;
};

TEST(LocalAddresses, TableRules) {
    FakeInterfaces fake;
    fake.AddMac("eth9", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    fake.AddV4("lo", "127.0.0.1");
    fake.AddV4("eth9", "192.168.7.2");
    fake.AddV4("ETH9", "192.168.7.2");  // same name in other case, same address
    fake.AddV6("eth9", "fe80:0:0::1");
    fake.AddV4("eth9", "10.0.0.9");
    fake.AddV4("eth9", "10.0.0.10");  // a fourth address: dropped
    fake.AddV4("tun0", "10.8.0.1");   // no link-level address
    for (int i = 0; i < 40; i++) {
        const std::string name = "veth" + std::to_string(i);
        fake.AddV4(name.c_str(), "172.17.0.1");
    }
    BuildLocalAddressesFrom(fake.list());

    const LOCALADDR* lo = GetLocalAddresses(FALSE, 0);
    ASSERT_NE(lo, nullptr);
    EXPECT_STREQ(lo->szName, "lo");
    EXPECT_EQ(lo->dwType, (DWORD)LOCALADDR_TYPE_LOOPBACK);
    ASSERT_EQ(lo->dwAddrCount, 1u);
    EXPECT_STREQ(lo->aszAddrs[0], "127.0.0.1");

    const LOCALADDR* eth = GetLocalAddresses(FALSE, 1);
    ASSERT_NE(eth, nullptr);
    EXPECT_STREQ(eth->szName, "eth9");
    EXPECT_STREQ(eth->szDescription, "eth9");
    EXPECT_EQ(eth->dwType, (DWORD)LOCALADDR_TYPE_OTHER);
    ASSERT_EQ(eth->dwAddrCount, 3u);
    EXPECT_STREQ(eth->aszAddrs[0], "192.168.7.2");
    EXPECT_STREQ(eth->aszAddrs[1], "fe80::1");
    EXPECT_STREQ(eth->aszAddrs[2], "10.0.0.9");
    const BYTE mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(std::memcmp(eth->abMac, mac, 6), 0);

    // 32 entries at most; beyond the count, or below 0, there is none.
    EXPECT_NE(GetLocalAddresses(FALSE, 31), nullptr);
    EXPECT_EQ(GetLocalAddresses(FALSE, 32), nullptr);
    EXPECT_EQ(GetLocalAddresses(FALSE, -1), nullptr);

    BYTE got[6];
    EXPECT_TRUE(GetMacOfAddress(ParseIPAddress("10.0.0.9"), got));
    EXPECT_EQ(std::memcmp(got, mac, 6), 0);
    EXPECT_FALSE(GetMacOfAddress(ParseIPAddress("10.8.0.1"), got));   // owned, but no MAC
    EXPECT_FALSE(GetMacOfAddress(ParseIPAddress("10.0.0.10"), got));  // not kept
    EXPECT_TRUE(GetPrimaryMac(got));
    EXPECT_EQ(std::memcmp(got, mac, 6), 0);
    EXPECT_TRUE(GetLocalMac(ParseIPAddress("8.8.8.8"), got));
    EXPECT_EQ(std::memcmp(got, mac, 6), 0);

    // Only a loopback interface: a pseudo MAC FF E0 xx xx xx xx.
    FakeInterfaces lonely;
    lonely.AddMac("lo", {0, 0, 0, 0, 0, 0});
    lonely.AddV4("lo", "127.0.0.1");
    BuildLocalAddressesFrom(lonely.list());
    EXPECT_TRUE(GetPrimaryMac(got));
    EXPECT_EQ(got[0], 0xFF);
    EXPECT_EQ(got[1], 0xE0);

    // The system's own table once refreshed: it has the loopback interface.
    bool found_lo = false;
    for (int i = 0; GetLocalAddresses(i == 0, i) != nullptr; i++) {
        const LOCALADDR* e = GetLocalAddresses(FALSE, i);
        if (std::strcmp(e->szName, "lo") == 0) {
            found_lo = true;
            EXPECT_EQ(e->dwType, (DWORD)LOCALADDR_TYPE_LOOPBACK);
        }
    }
    EXPECT_TRUE(found_lo);
}

TEST(LocalAddresses, SystemName) {
    char name[64];
    EXPECT_STREQ(GetSystemName(name, sizeof(name)), "Linux");
    char tiny[3];
    EXPECT_STREQ(GetSystemName(tiny, sizeof(tiny)), "Li");
}

}  // namespace
