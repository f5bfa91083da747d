// Clock, calendar, address and MAC helpers. Calendar results are checked
// against localtime_r/mktime under fixed time zones, IPv6 texts against
// inet_pton/inet_ntop; the places where the library deliberately differs from
// those references have their own cases.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "safevcrt.h"
#include "safevcrt_net.h"
#include "safevcrt_time.h"
#include "scoped_time_zone.h"

namespace {

// POSIX rule strings need no zone database: China's time, and a zone with
// daylight saving time from the second Sunday of March to the first Sunday of
// November.
const char kChina[] = "CST-8";
const char kEastern[] = "EST5EDT,M3.2.0,M11.1.0";

time_t ReferenceTime(int y, int mon, int d, int h, int m, int s, int isdst) {
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    t.tm_isdst = isdst;
    return mktime(&t);
}

std::string Formatted(time_t t) {
    char buf[32];
    return FormatDateTime(t, buf, sizeof(buf));
}

TEST(TimeCalendar, DatesAgreeWithLocaltime) {
    ScopedTimeZone zone(kChina);
    time_t jan31 = ReferenceTime(2024, 1, 31, 23, 59, 59, -1);
    EXPECT_EQ(DateNumberOf(jan31), 20240131);
    EXPECT_EQ(DateNumberOf(jan31 + 1), 20240201);
    // 2024-01-31 16:00:00 UTC is already 1 February in China.
    EXPECT_EQ(DateNumberOf(1706716800), 20240201);
    char buf[32];
    EXPECT_STREQ(FormatDateNumber(20240131, buf, sizeof(buf)), "2024-01-31");
    EXPECT_STREQ(FormatDateNumber(20240131, buf, 8), "2024-01");

    time_t now = time(nullptr);
    struct tm ref;
    localtime_r(&now, &ref);
    int today = TodayNumber();
    // The date may roll over between the two reads; either side is correct.
    int want = (ref.tm_year + 1900) * 10000 + (ref.tm_mon + 1) * 100 + ref.tm_mday;
    EXPECT_TRUE(today == want || today == DateNumberOf(now + 2)) << today;

    struct tm t;
    memset(&t, 0x55, sizeof(t));
    LocalTimeOf(&t, jan31);
    EXPECT_EQ(t.tm_year, 124);
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 31);
    EXPECT_EQ(t.tm_hour, 23);
    EXPECT_EQ(t.tm_isdst, 0);
}

TEST(TimeCalendar, MakeTimeFromNumbers) {
    ScopedTimeZone zone(kChina);
    EXPECT_EQ(MakeTimeFromNumbers(20240131, 93005), ReferenceTime(2024, 1, 31, 9, 30, 5, -1));
    EXPECT_EQ(Formatted(MakeTimeFromNumbers(20240131, 93005)), "2024-01-31 09:30:05");
    // Out-of-range fields are normalised.
    EXPECT_EQ(Formatted(MakeTimeFromNumbers(20240132, 0)), "2024-02-01 00:00:00");
    EXPECT_EQ(Formatted(MakeTimeFromNumbers(20231301, 246000)), "2024-01-02 01:00:00");
}

TEST(TimeCalendar, MakeTimeTakesDaylightSavingAsNotInForce) {
    ScopedTimeZone zone(kEastern);
    // Winter: the same instant as the system's own choice.
    EXPECT_EQ(MakeTimeFromNumbers(20240115, 120000), ReferenceTime(2024, 1, 15, 12, 0, 0, -1));
    // Summer: 12:00 standard time, which the local clock shows as 13:00.
    time_t t = MakeTimeFromNumbers(20240701, 120000);
    EXPECT_EQ(t, ReferenceTime(2024, 7, 1, 12, 0, 0, 0));
    EXPECT_EQ(t, ReferenceTime(2024, 7, 1, 12, 0, 0, -1) + 3600);
    EXPECT_EQ(Formatted(t), "2024-07-01 13:00:00");
}

TEST(TimeCalendar, MillisecondTexts) {
    ScopedTimeZone zone(kChina);
    char buf[32];
    INT64 ms = INT64(ReferenceTime(2024, 1, 31, 9, 30, 5, -1)) * 1000 + 7;
    EXPECT_STREQ(FormatClockMillis(ms, buf, sizeof(buf)), "09:30:05.007");
    EXPECT_STREQ(FormatDateTimeMillis(ms, buf, sizeof(buf)), "2024-01-31/09:30:05.007");
    strcpy(buf, "old");
    EXPECT_STREQ(FormatClockMillis(0, buf, sizeof(buf)), "");
    EXPECT_STREQ(FormatDateTimeMillis(0, buf, sizeof(buf)), "1970-01-01/08:00:00.000");
    // Before 1970 the milliseconds still count up within their second.
    EXPECT_STREQ(FormatDateTimeMillis(-1, buf, sizeof(buf)), "1970-01-01/07:59:59.999");
    EXPECT_STREQ(FormatClockMillis(ms, buf, 6), "09:30");
    EXPECT_STREQ(FormatDateTime(0, buf, sizeof(buf)), "1970-01-01 08:00:00");
}

TEST(TimeClock, Clocks) {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    INT64 before = INT64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    INT64 now = GetTimeMillis();
    clock_gettime(CLOCK_REALTIME, &ts);
    INT64 after = INT64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    EXPECT_GE(GetClockSeconds(), 0);
    // Processor time keeps running between the readings and may cross a
    // whole second (a slow machine, a sanitizer build): the reading must lie
    // between the ones taken just before and just after it.
    const long nCpuBefore = long(clock() / 1000000);
    const long nCpu = GetProcessorSeconds();
    const long nCpuAfter = long(clock() / 1000000);
    EXPECT_GE(nCpu, nCpuBefore);
    EXPECT_LE(nCpu, nCpuAfter);
}

// ---- Addresses ---------------------------------------------------------------

DWORD V4(int a, int b, int c, int d) {
    const BYTE bytes[4] = {BYTE(a), BYTE(b), BYTE(c), BYTE(d)};
    DWORD v;
    memcpy(&v, bytes, 4);
    return v;
}

IPV6ADDR FromPton(const char* text) {
    IPV6ADDR a = {};
    EXPECT_EQ(inet_pton(AF_INET6, text, a.bytes), 1) << text;
    return a;
}

std::string Format(const IPV6ADDR& a) {
    char buf[64];
    return FormatIPAddress(a, buf, sizeof(buf));
}

TEST(NetAddress, ParseIPv4) {
    struct Case {
        const char* text;
        DWORD want;
    } cases[] = {
        {"192.168.1.1", V4(192, 168, 1, 1)},
        {"192.168.1.300", V4(192, 168, 1, 44)},
        {"10 . 0 . 0 . 1", V4(10, 0, 0, 1)},
        {"1.2.3", 0},
        {"1.2.3.4.5", 0},
        {"", 0},
        {"a.b.c.d", 0},
        {"-1.0.0.1", V4(255, 0, 0, 1)},
        {"\t1.2.3.4\t", V4(1, 2, 3, 4)},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIPv4(c.text), c.want) << c.text;
    EXPECT_EQ(ParseIPv4(NULL), 0u);
    // Agrees with inet_pton wherever that accepts the text.
    std::mt19937 rng(5);
    for (int i = 0; i < 1000; ++i) {
        DWORD v = DWORD(rng());
        char text[16];
        inet_ntop(AF_INET, &v, text, sizeof(text));
        ASSERT_EQ(ParseIPv4(text), v) << text;
    }
    DWORD copy = 0;
    CopyIPv4(V4(1, 2, 3, 4), &copy);
    EXPECT_EQ(copy, V4(1, 2, 3, 4));
    CopyIPv4(1, NULL);
}

TEST(NetAddress, ParseIPv6AgreesWithInetPton) {
    for (const char* text : {"fe80::1", "::1", "1::", "2001:db8::1:0:0:1", "1:2:3:4:5:6:7:8",
                             "FE80:0000::00aB", "1::2:3:4:5:6:7", "::2:3:4:5:6:7:8"}) {
        IPV6ADDR want = FromPton(text);
        IPV6ADDR got = ParseIPAddress(text);
        EXPECT_EQ(CompareIPv6Addr(got, want), 0) << text;
    }
    std::mt19937 rng(11);
    for (int i = 0; i < 5000; ++i) {
        IPV6ADDR a = {};
        for (int g = 0; g < 8; ++g) {
            // Few distinct groups so that zero runs of every length occur.
            static const WORD kGroups[] = {0, 0, 0, 1, 0xabcd, 0xfe80, 0x10};
            WORD w = kGroups[rng() % 7];
            a.bytes[2 * g] = BYTE(w >> 8);
            a.bytes[2 * g + 1] = BYTE(w);
        }
        a.bytes[0] |= 0x20;  // keep the dotted forms of inet_ntop out
        char text[64];
        inet_ntop(AF_INET6, a.bytes, text, sizeof(text));
        ASSERT_EQ(CompareIPv6Addr(ParseIPAddress(text), a), 0) << text;
    }
}

TEST(NetAddress, ParseIPAddressDeliberateForms) {
    // A text with a dot is IPv4: the mapped form loses its prefix.
    IPV6ADDR a = ParseIPAddress("::ffff:1.2.3.4");
    DWORD v4 = V4(0, 2, 3, 4);
    EXPECT_EQ(CompareIPv6Addr(a, IPv4ToIPv6Addr(&v4)), 0);
    EXPECT_TRUE(IsIPv4Address(a));
    // Only the first four characters of a long group count.
    EXPECT_EQ(Format(ParseIPAddress("12345::1")), "1234::1");
    // Blanks anywhere are ignored.
    EXPECT_EQ(Format(ParseIPAddress(" fe80 :: 1 ")), "fe80::1");
    // More than eight groups, no groups at all, or no separator: zero.
    IPV6ADDR zero = {};
    for (const char* text :
         {"1:2:3:4:5:6:7:8:9", "::", "", "abc", "::1:2:3:4:5:6:7:8", ":1:2:3:4:5:6:7:8"}) {
        EXPECT_EQ(CompareIPv6Addr(ParseIPAddress(text), zero), 0) << text;
    }
    EXPECT_EQ(CompareIPv6Addr(ParseIPAddress(NULL), zero), 0);
}

TEST(NetAddress, FormatAgreesWithInetNtop) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"fe80::1", "fe80::1"},
        {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},
        {"1:0:2:0:0:3:4:5", "1:0:2::3:4:5"},
        {"1::", "1::"},
        {"::2:3:4:5:6:7:8", "::2:3:4:5:6:7:8"},
        {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
        // A single zero group is compressed too (inet_ntop leaves it).
        {"1:0:2:3:4:5:6:7", "1::2:3:4:5:6:7"},
        {"1:2:3:4:5:6:7:0", "1:2:3:4:5:6:7::"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(FromPton(c.text)), c.want) << c.text;

    std::mt19937 rng(13);
    for (int i = 0; i < 5000; ++i) {
        IPV6ADDR a = {};
        int zeros = 0, longest = 0;
        for (int g = 0; g < 8; ++g) {
            static const WORD kGroups[] = {0, 0, 0, 1, 0xabcd, 0xf00};
            WORD w = kGroups[rng() % 6];
            if (g == 0) w |= 0x2000;
            a.bytes[2 * g] = BYTE(w >> 8);
            a.bytes[2 * g + 1] = BYTE(w);
            zeros = w == 0 ? zeros + 1 : 0;
            longest = std::max(longest, zeros);
        }
        if (longest == 1) continue;  // the deliberate difference above
        char want[64];
        inet_ntop(AF_INET6, a.bytes, want, sizeof(want));
        ASSERT_EQ(Format(a), want);
    }
}

TEST(NetAddress, FormattedAddressesParseBack) {
    // Every form FormatIPAddress writes, "::" for a single zero group at
    // either end included, reads back as the same address.
    for (const char* text : {"::2:3:4:5:6:7:8", "1:2:3:4:5:6:7::", "1::2:3:4:5:6:7"}) {
        IPV6ADDR a = FromPton(text);
        EXPECT_EQ(Format(a), text);
        EXPECT_EQ(CompareIPv6Addr(ParseIPAddress(text), a), 0) << text;
    }
    std::mt19937 rng(17);
    for (int i = 0; i < 5000; ++i) {
        IPV6ADDR a = {};
        for (int g = 0; g < 8; ++g) {
            static const WORD kGroups[] = {0, 0, 1, 0xabcd, 0xfe80};
            WORD w = kGroups[rng() % 5];
            a.bytes[2 * g] = BYTE(w >> 8);
            a.bytes[2 * g + 1] = BYTE(w);
        }
        if (IsIPv4Address(a)) continue;
        std::string text = Format(a);
        ASSERT_EQ(CompareIPv6Addr(ParseIPAddress(text.c_str()), a), 0) << text;
    }
}

TEST(NetAddress, FormatIPv4Compatible) {
    IPV6ADDR zero = {};
    EXPECT_EQ(Format(zero), "0.0.0.0");
    EXPECT_EQ(Format(ParseIPAddress("::1")), "127.0.0.1");
    EXPECT_EQ(Format(ParseIPAddress("10.1.2.3")), "10.1.2.3");
    EXPECT_EQ(Format(FromPton("::ffff:1.2.3.4")), "::ffff:102:304");
    char buf[8] = "xxxxxxx";
    EXPECT_STREQ(FormatIPAddress(ParseIPAddress("10.11.12.13"), buf, sizeof(buf)), "10.11.1");
    EXPECT_STREQ(FormatIPAddress(FromPton("fe80::abcd"), buf, 5), "fe80");
}

TEST(NetAddress, IPv4Views) {
    IPV6ADDR loop = ParseIPAddress("::1");
    EXPECT_TRUE(IsIPv4Address(loop));
    EXPECT_EQ(IPv6AddrToIPv4(loop), V4(127, 0, 0, 1));
    EXPECT_EQ(IPv6AddrToIPv4(ParseIPAddress("1.2.3.4")), V4(1, 2, 3, 4));
    EXPECT_EQ(IPv6AddrToIPv4(FromPton("::ffff:1.2.3.4")), 0u);
    EXPECT_FALSE(IsIPv4Address(FromPton("::1:0:0:0")));

    IPV6ADDR a = FromPton("2001:db8::1"), b = FromPton("2001:db8::2"), c;
    EXPECT_LT(CompareIPv6Addr(a, b), 0);
    EXPECT_EQ(CompareIPv6Addr(b, a), 1);
    CopyIPv6Addr(a, &c);
    EXPECT_EQ(CompareIPv6Addr(a, c), 0);
    CopyIPv6Addr(a, NULL);
    EXPECT_EQ(CompareIPv6Addr(IPv4ToIPv6Addr(NULL), IPV6ADDR{}), 0);
}

TEST(NetAddress, SocketAddresses) {
    struct sockaddr_storage ss;
    socklen_t len = 0;
    // Family 0 picks the form from the address.
    memset(&ss, 0xAB, sizeof(ss));
    IPv6AddrToSockAddr(ParseIPAddress("10.0.0.7"), 8080, 0, (struct sockaddr*)&ss, &len);
    const struct sockaddr_in* sin = (const struct sockaddr_in*)&ss;
    EXPECT_EQ(len, sizeof(struct sockaddr_in));
    EXPECT_EQ(sin->sin_family, AF_INET);
    EXPECT_EQ(sin->sin_port, htons(8080));
    EXPECT_EQ(sin->sin_addr.s_addr, V4(10, 0, 0, 7));
    EXPECT_EQ(SockAddrGetIPv4((struct sockaddr*)&ss), V4(10, 0, 0, 7));
    EXPECT_EQ(Format(SockAddrToIPv6Addr((struct sockaddr*)&ss)), "10.0.0.7");

    memset(&ss, 0xAB, sizeof(ss));
    IPV6ADDR v6 = FromPton("2001:db8::5");
    IPv6AddrToSockAddr(v6, 443, 0, (struct sockaddr*)&ss, &len);
    const struct sockaddr_in6* sin6 = (const struct sockaddr_in6*)&ss;
    EXPECT_EQ(len, sizeof(struct sockaddr_in6));
    EXPECT_EQ(sin6->sin6_family, AF_INET6);
    EXPECT_EQ(sin6->sin6_port, htons(443));
    EXPECT_EQ(memcmp(&sin6->sin6_addr, v6.bytes, 16), 0);
    EXPECT_EQ(sin6->sin6_scope_id, 0xABABABABu);  // not written
    EXPECT_EQ(CompareIPv6Addr(SockAddrToIPv6Addr((struct sockaddr*)&ss), v6), 0);

    // An explicit IPv6 family writes an IPv4-compatible address in IPv6 form.
    IPv6AddrToSockAddr(ParseIPAddress("1.2.3.4"), 1, AF_INET6, (struct sockaddr*)&ss, &len);
    EXPECT_EQ(len, sizeof(struct sockaddr_in6));
    EXPECT_EQ(Format(SockAddrToIPv6Addr((struct sockaddr*)&ss)), "1.2.3.4");
    // And an explicit IPv4 family takes the IPv4 value of any address.
    IPv6AddrToSockAddr(v6, 1, AF_INET, (struct sockaddr*)&ss, NULL);
    EXPECT_EQ(SockAddrGetIPv4((struct sockaddr*)&ss), 0u);

    EXPECT_EQ(CompareIPv6Addr(SockAddrToIPv6Addr(NULL), IPV6ADDR{}), 0);
}

TEST(NetAddress, IsPublicAddress) {
    struct Case {
        const char* text;
        bool want;
    } cases[] = {
        {"8.8.8.8", true},      {"172.32.0.1", true},    {"172.15.0.1", true},
        {"172.16.5.4", false},  {"172.31.255.1", false}, {"8.8.8.255", false},
        {"169.1.1.1", false},   {"10.2.3.4", false},     {"127.5.5.5", false},
        {"192.168.7.7", false}, {"192.169.0.1", true},   {"0.0.0.0", false},
        {"::1", false},         {"fe80::1", false},      {"fec0::1", false},
        {"febf::1", false},     {"fe7f::1", true},       {"fc00::1", true},
        {"ff02::1", true},      {"2001:db8::1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bool(IsPublicAddress(ParseIPAddress(c.text))), c.want) << c.text;
}

// ---- MAC values ----------------------------------------------------------------

UINT64 Mac(BYTE a, BYTE b, BYTE c, BYTE d, BYTE e, BYTE f) {
    const BYTE bytes[8] = {a, b, c, d, e, f, 0, 0};
    UINT64 v;
    memcpy(&v, bytes, 8);
    return v;
}

TEST(NetMac, ParseFormatAndMake) {
    UINT64 want = Mac(0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E);
    EXPECT_EQ(ParseMacAddress("00-1A-2B-3C-4D-5E"), want);
    EXPECT_EQ(ParseMacAddress("00:1a:2b:3c:4d:5e"), want);
    EXPECT_EQ(ParseMacAddress("001a2b3c4d5e"), want);
    for (const char* bad : {"", "001a2b3c4d5", "001a2b3c4d5e0", "00-1A-2B-3C-4D-5E-"}) {
        EXPECT_EQ(ParseMacAddress(bad), 0u) << bad;
    }
    EXPECT_EQ(ParseMacAddress(NULL), 0u);
    char buf[16];
    EXPECT_STREQ(FormatMacAddress(want, buf, sizeof(buf)), "001A2B3C4D5E");
    EXPECT_STREQ(FormatMacAddress(want, buf, 5), "001A");

    DWORD ip = V4(10, 0, 0, 1);
    EXPECT_EQ(MakeMacFromIPv4(&ip, 2), Mac(0xFF, 0x02, 10, 0, 0, 1));

    UINT64 r1 = RandomMacAddress(), r2 = RandomMacAddress();
    EXPECT_EQ(r1 & 0xFFFF, 0xE0FFu);
    EXPECT_EQ(r1 >> 48, 0u);
    // Four random bytes: two draws in a row differ (not a reseeded generator).
    EXPECT_NE(r1, r2);
}

}  // namespace
