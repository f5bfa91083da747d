// Engine settings, machine information and the machine identity file.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "localaddr.h"
#include "ta_scratch.h"
#include "tamachine.h"
#include "tasettings.h"
#include "tdes.h"

namespace {

TAENGINESETTINGS Load(const std::string& strText) {
    TAENGINESETTINGS s;
    TALoadSettingsFromText(strText.c_str(), (int)strText.size(), "TAEngine", &s);
    return s;
}

TEST(TASettings, WithoutASettingsSectionEveryDefaultHolds) {
    for (const std::string& strText : {std::string("<Other><CoreThread ThreadNum=\"9\"/></Other>"),
                                       std::string(""), std::string("<TAEngine><unclosed")}) {
        TAENGINESETTINGS s = Load(strText);
        EXPECT_EQ(1u, s.nThreadNum);
        EXPECT_EQ(15000, s.nJobTimeout);
        EXPECT_EQ(-1, s.nMaxPeer);
        EXPECT_EQ(16, s.nMinUnit);
        EXPECT_EQ(0, s.bLinger);
        EXPECT_EQ(0, s.bReuseAddr);
        EXPECT_EQ(1, s.bNodelay);
        EXPECT_EQ(4096u, s.nReqSegmentSize);
        EXPECT_EQ(0xFFFFFFFFu, s.nAckSegmentSize);
        EXPECT_EQ(80, s.proxy.wPort);
        EXPECT_EQ(1, s.proxy.bDNS);
        EXPECT_EQ(443, s.zavProxy.wPort);
        EXPECT_EQ(0u, s.dwCompressMode);
        EXPECT_EQ(1024u, s.dwCompressMinSize);
        EXPECT_EQ(10000u, s.dwCreateTimeout);
        EXPECT_EQ(8000u, s.dwBalanceTimeout);
        EXPECT_EQ(10000u, s.dwTransactionTimeout);
        EXPECT_EQ(-1, s.nMaxQueueDepth);
        EXPECT_EQ(30, s.nHeartBeatTimeSpan);
        EXPECT_EQ(1, s.bOnIdle);
        EXPECT_EQ(8000, s.nTimeLimit);
        EXPECT_EQ(0, s.bDavavEnable);
        EXPECT_EQ(16, TAPeerUnitsPerBlock(&s));
    }
}

TEST(TASettings, GroupsAndKeysOverrideTheirDefaults) {
    const TAENGINESETTINGS s = Load(
        "<?xml version=\"1.0\" encoding=\"gb2312\"?>"
        "<TAEngine>"
        " <CoreThread ThreadNum=\"4\"/><CoreTimeout JobTimeout=\"-5\"/>"
        " <Memory MaxPeer=\"200\" MinUnit=\"500\"/>"
        " <TCP Linger=\"yes\" ReuseAddr=\"True\" Nodelay=\"0\" SlidWindowSize=\"0x10000\"/>"
        " <Packet ReqSegmentSize=\"8192\" AckSegmentSize=\"65536\"/>"
        " <Proxy Type=\"2\" Server=\"proxy.example\" Port=\"3128\" Authorization=\"1\""
        "  Username=\"u\" Password=\"p\" Domain=\"d\" DNS=\"no\" Exclude=\"*.local\"/>"
        " <ZavProxy Type=\"1\" Server=\"relay\" Port=\"8443\"/>"
        " <Compress Mode=\"0X1\" MinSize=\"512\"/>"
        " <Timeout Create=\"1\" Balance=\"2\" Transaction=\"3\"/>"
        " <Core MaxQueueDepth=\"7\"/>"
        " <HeartBeat TimeSpan=\"45\" InetDebug=\"TRUE\" OnIdle=\"false\" JustNoQueue=\"1\"/>"
        " <Balance UseMT=\"1\" JustNet=\"1\" TimeLimit=\"5000\" ReachLimit=\"3\" ByEPID=\"1\""
        "  SSLBalance=\"1\"/>"
        " <DAVAV Enable=\"1\" HomePath=\"/h\" WorkPath=\"/w\" Uorg=\"org\" UID=\"id\"/>"
        "</TAEngine>");
    EXPECT_EQ(4u, s.nThreadNum);
    EXPECT_EQ(-5, s.nJobTimeout);
    EXPECT_EQ(200, s.nMaxPeer);
    EXPECT_EQ(500, s.nMinUnit);
    EXPECT_EQ(149, TAPeerUnitsPerBlock(&s));
    EXPECT_EQ(1, s.bLinger);
    EXPECT_EQ(1, s.bReuseAddr);
    EXPECT_EQ(0, s.bNodelay);
    EXPECT_EQ(0x10000u, s.nSlidWindowSize);
    EXPECT_EQ(8192u, s.nReqSegmentSize);
    EXPECT_EQ(65536u, s.nAckSegmentSize);
    EXPECT_EQ(2u, s.proxy.dwType);
    EXPECT_STREQ("proxy.example", s.proxy.szServer);
    EXPECT_EQ(3128, s.proxy.wPort);
    EXPECT_EQ(1, s.proxy.bAuthorization);
    EXPECT_STREQ("u", s.proxy.szUsername);
    EXPECT_STREQ("p", s.proxy.szPassword);
    EXPECT_STREQ("d", s.proxy.szDomain);
    EXPECT_EQ(0, s.proxy.bDNS);
    EXPECT_STREQ("*.local", s.proxy.szExclude);
    EXPECT_EQ(1u, s.zavProxy.dwType);
    EXPECT_STREQ("relay", s.zavProxy.szServer);
    EXPECT_EQ(8443, s.zavProxy.wPort);
    EXPECT_EQ(1u, s.dwCompressMode);
    EXPECT_EQ(512u, s.dwCompressMinSize);
    EXPECT_EQ(1u, s.dwCreateTimeout);
    EXPECT_EQ(2u, s.dwBalanceTimeout);
    EXPECT_EQ(3u, s.dwTransactionTimeout);
    EXPECT_EQ(7, s.nMaxQueueDepth);
    EXPECT_EQ(45, s.nHeartBeatTimeSpan);
    EXPECT_EQ(1, s.bInetDebug);
    EXPECT_EQ(0, s.bOnIdle);
    EXPECT_EQ(1, s.bJustNoQueue);
    EXPECT_EQ(1, s.bUseMT);
    EXPECT_EQ(1, s.bJustNet);
    EXPECT_EQ(5000, s.nTimeLimit);
    EXPECT_EQ(3, s.nReachLimit);
    EXPECT_EQ(1, s.bByEPID);
    EXPECT_EQ(1, s.bSSLBalance);
    EXPECT_EQ(1, s.bDavavEnable);
    EXPECT_STREQ("/h", s.szDavavHomePath);
    EXPECT_STREQ("/w", s.szDavavWorkPath);
    EXPECT_STREQ("org", s.szDavavUorg);
    EXPECT_STREQ("id", s.szDavavUID);
}

TEST(TASettings, TextsAreCutAndTradingPathsNeedEnable) {
    const std::string strLong(100, 's');
    const TAENGINESETTINGS s =
        Load("<TAEngine><Proxy Server=\"" + strLong + "\" Domain=\"" + strLong + strLong +
             "\"/>"
             "<DAVAV Enable=\"0\" HomePath=\"/h\"/></TAEngine>");
    EXPECT_EQ(31u, strlen(s.proxy.szServer));
    EXPECT_EQ(127u, strlen(s.proxy.szDomain));
    EXPECT_STREQ("", s.szDavavHomePath);
}

// ---------------------------------------------------------------------------
// Machine information

int CountSeparators(const std::string& strText) {
    return (int)std::count(strText.begin(), strText.end(), ';');
}

TEST(TAMachineInfo, NamesAreFilteredAndTheTextHasSixteenFields) {
    CTAMachineInfo info;
    info.BuildFrom("my(host)~name;\x01x", "us@er\"name", "Linux (x86_64)@*;", 8ull << 30);
    EXPECT_STREQ("myhostnamex", info.m_szComputerName);
    EXPECT_STREQ("username", info.m_szUserName);
    EXPECT_STREQ("Linux (x86_64)@*", info.m_szSystemName);
    EXPECT_STREQ("8192", info.m_szMemory);
    EXPECT_STREQ("", info.m_szMachineGuid);

    char szText[2048];
    info.FormatMachineInfo(szText, sizeof(szText), "10.0.0.5", "1.2.3.4");
    const std::string strText = szText;
    EXPECT_EQ(15, CountSeparators(strText));
    EXPECT_EQ(0u, strText.find("10.0.0.5;myhostnamex;username;8192;;;Linux (x86_64)@*;"));
    EXPECT_NE(std::string::npos, strText.find(";1.2.3.4;;;"));
    EXPECT_EQ(';', strText[strText.size() - 3]);

    CTAMachineInfo empty;
    empty.BuildFrom(nullptr, nullptr, nullptr, 0);
    empty.FormatMachineInfo(szText, sizeof(szText), nullptr, nullptr);
    EXPECT_EQ(15, CountSeparators(szText));
    EXPECT_STREQ("0", empty.m_szMemory);

    // Cut to the buffer, terminated.
    info.FormatMachineInfo(szText, 12, "10.0.0.5", "1.2.3.4");
    EXPECT_STREQ("10.0.0.5;my", szText);
}

// A fake interface list: an address record and a link record per interface.
struct FakeInterface {
    const char* pszName;
    const char* pszAddr;
    BYTE abMac[6];
};

class SettingsFakeInterfaces {
public:
    explicit SettingsFakeInterfaces(std::initializer_list<FakeInterface> list) {
        for (const FakeInterface& f : list) {
            Node& a = m_nodes[m_nCount++];
            a.sin.sin_family = AF_INET;
            inet_pton(AF_INET, f.pszAddr, &a.sin.sin_addr);
            a.ifa.ifa_name = const_cast<char*>(f.pszName);
            a.ifa.ifa_addr = reinterpret_cast<sockaddr*>(&a.sin);
            Node& l = m_nodes[m_nCount++];
            l.sll.sll_family = AF_PACKET;
            l.sll.sll_halen = 6;
            memcpy(l.sll.sll_addr, f.abMac, 6);
            l.ifa.ifa_name = const_cast<char*>(f.pszName);
            l.ifa.ifa_addr = reinterpret_cast<sockaddr*>(&l.sll);
        }
        for (int i = 0; i + 1 < m_nCount; ++i) m_nodes[i].ifa.ifa_next = &m_nodes[i + 1].ifa;
        BuildLocalAddressesFrom(m_nCount > 0 ? &m_nodes[0].ifa : nullptr);
    }
    ~SettingsFakeInterfaces() { GetLocalAddresses(TRUE, 0); }  // back to the system's table

private:
    struct Node {
        ifaddrs ifa{};
        sockaddr_in sin{};
        sockaddr_ll sll{};
    };
    Node m_nodes[16];
    int m_nCount = 0;
};

TEST(TAMachineInfo, LoopbackAndVMwareInterfacesAreLeftOut) {
    {
        SettingsFakeInterfaces fake({{"lo", "127.0.0.1", {0, 0, 0, 0, 0, 0}},
                                     {"VMware0", "192.168.56.1", {0, 0x50, 0x56, 1, 2, 3}}});
        CTAMachineInfo info;
        info.BuildFrom("h", "u", "s", 0);
        EXPECT_STREQ("", info.m_szMacList);
        EXPECT_STREQ("", info.m_szAddrList);
    }
    {
        SettingsFakeInterfaces fake(
            {{"eth0", "10.1.2.3", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
             {"lo", "127.0.0.1", {0, 0, 0, 0, 0, 0}},
             {"wlan0", "192.168.1.9", {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x0F}}});
        CTAMachineInfo info;
        info.BuildFrom("h", "u", "s", 0);
        EXPECT_STREQ("001A2B3C4D5E,AABBCCDDEE0F", info.m_szMacList);
        EXPECT_STREQ("10.1.2.3,192.168.1.9", info.m_szAddrList);
    }
}

// ---------------------------------------------------------------------------
// Machine identity file

bool IsGuidText(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool bDash = (i == 8 || i == 13 || i == 18 || i == 23);
        if (bDash ? s[i] != '-' : !isxdigit((unsigned char)s[i]) || islower((unsigned char)s[i]))
            return false;
    }
    return true;
}

TEST(TAMachineGuid, FirstStartWritesARandomIdentityThatLaterStartsReadBack) {
    TAScratchFolder folder;
    CTAMachineInfo first;
    first.LoadMachineGuid(folder.Folder().c_str());
    const std::string strGuid = first.m_szMachineGuid;
    EXPECT_TRUE(IsGuidText(strGuid)) << strGuid;
    EXPECT_NE("00000000-0000-0000-0000-000000000000", strGuid);

    const std::string strPath = folder / "system.uid";
    struct stat st;
    ASSERT_EQ(0, stat(strPath.c_str(), &st));
    EXPECT_EQ(260, st.st_size);
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    // The record: prefix and text enciphered in the first 240 bytes with the
    // identity key, the rest zero.
    std::string strRecord = TAReadFile(strPath);
    ASSERT_EQ(260u, strRecord.size());
    EXPECT_EQ(std::string::npos, strRecord.find("MACHINEGUID_"));
    EXPECT_EQ(std::string(20, '\0'), strRecord.substr(240));
    DesContext des;
    DesInit(&des, TAGetMachineGuidKey(), 3);
    ASSERT_GT(DesDecrypt(&des, reinterpret_cast<BYTE*>(strRecord.data()), 240), 0);
    EXPECT_EQ("MACHINEGUID_" + strGuid, std::string(strRecord.c_str()));

    CTAMachineInfo second;
    second.LoadMachineGuid(folder.Folder().c_str());
    EXPECT_EQ(strGuid, second.m_szMachineGuid);

    char szText[1024];
    second.FormatMachineInfo(szText, sizeof(szText), "", "");
    EXPECT_NE(std::string::npos, std::string(szText).find(";" + strGuid + ";"));

    // Another install gets another identity.
    TAScratchFolder other;
    CTAMachineInfo third;
    third.LoadMachineGuid(other.Folder().c_str());
    EXPECT_TRUE(IsGuidText(third.m_szMachineGuid));
    EXPECT_NE(strGuid, third.m_szMachineGuid);
}

TEST(TAMachineGuid, UnreadableFilesAreReplaced) {
    const std::string strDefaultKey = TAGetMachineGuidKey();
    ASSERT_EQ(19u, strDefaultKey.size());
    for (const std::string& strContent :
         {std::string("short"), std::string(260, 'x'), std::string(260, '\0')}) {
        TAScratchFolder folder;
        const std::string strPath = folder / "system.uid";
        { std::ofstream(strPath, std::ios::binary) << strContent; }
        CTAMachineInfo info;
        info.LoadMachineGuid(folder.Folder().c_str());
        EXPECT_TRUE(IsGuidText(info.m_szMachineGuid));
        EXPECT_EQ(260u, TAReadFile(strPath).size());
    }

    // A file written under another key is not read back.
    TAScratchFolder folder;
    TASetMachineGuidKey("!?AnotherKeyValue99");
    CTAMachineInfo a;
    a.LoadMachineGuid(folder.Folder().c_str());
    TASetMachineGuidKey(nullptr);
    EXPECT_EQ(strDefaultKey, TAGetMachineGuidKey());
    CTAMachineInfo b;
    b.LoadMachineGuid(folder.Folder().c_str());
    EXPECT_NE(std::string(a.m_szMachineGuid), std::string(b.m_szMachineGuid));
}

}  // namespace
