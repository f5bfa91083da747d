// The virtual user's record: its properties, its serialized form and the
// flag update of session management.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sequence.h"
#include "tarpcuser.h"

namespace {

struct Record {
    CTARpcUserInfo* p = new CTARpcUserInfo();
    ~Record() { p->DelRef("test"); }
};

std::string Text(CTARpcUserInfo* p, const char* lpszName, DWORD dwLength = 64) {
    char sz[64] = {0};
    p->_get(lpszName, sz, &dwLength);
    return std::string(sz, dwLength);
}

}  // namespace

TEST(RpcUserRecord, PropertiesSetAndGet) {
    Record r;
    CTARpcUserInfo* p = r.p;
    p->_set("UOrg", "org");
    p->_set("UOrg", "");
    EXPECT_STREQ(p->m_szUOrg, "");
    p->_set("VUserData", "data");
    p->_set("VUserData", (const char*)nullptr);
    EXPECT_STREQ(p->m_szVUserData, "data");
    p->_set("UID", std::string(200, 'u').c_str());
    EXPECT_EQ(strlen(p->m_szUID), 127u);
    p->_set("AccessCode", 9u);
    p->_set("RoleID", 4u);
    EXPECT_EQ(p->m_dwAccessCode, 9u);
    EXPECT_EQ(p->m_dwRoleID, 4u);

    const BYTE mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    memcpy(p->m_abMAC, mac, 6);
    p->m_InternetIp = ParseIPAddress("203.0.113.5");
    EXPECT_EQ(Text(p, "MAC"), "001A2B3C4D5E");
    EXPECT_EQ(Text(p, "MAC", 4), "001A");  // cut to the caller's length
    EXPECT_EQ(Text(p, "InternetIp"), "203.0.113.5");
    EXPECT_EQ(Text(p, "EthernetIp"), "0.0.0.0");
}

TEST(RpcUserRecord, SSManagerKeepsAndAddsFlags) {
    Record r;
    r.p->m_dwFlags = 0x25;
    r.p->SSManager(0x10, 0xF0, 7, 8);
    EXPECT_EQ(r.p->m_dwFlags, 0x30u);
    EXPECT_EQ(r.p->m_dwData1, 7u);
    EXPECT_EQ(r.p->m_dwData2, 8u);
}

TEST(RpcUserRecord, SerializedRecordReadsBackWithoutItsSocketId) {
    Record a, b;
    CTARpcUserInfo* p = a.p;
    strcpy(p->m_szDevice, "dev");
    strcpy(p->m_szBuildName, "build");
    strcpy(p->m_szUOrg, "org");
    strcpy(p->m_szUID, "uid");
    strcpy(p->m_szUName, "name");
    p->m_EthernetIp = ParseIPAddress("10.0.0.1");
    p->m_InternetIp = ParseIPAddress("2001:db8::1");
    memset(p->m_abMAC, 0xAB, 6);
    p->m_wClientType = 120;
    p->m_dwClientVer = 0x01020304;
    p->m_wEntryPoint = 0x1234;
    p->m_bZoneID = 9;
    p->m_dwUOrgID = 11;
    p->m_dwRoleID = 12;
    p->m_dwAccessCode = 13;
    p->m_dwServerID = 14;
    p->m_dwSessionID = 15;
    p->m_dwAPSocketID = 16;
    BYTE buffer[512];
    DWORD cb = 0;
    ASSERT_TRUE(p->SerializeUserW(buffer, sizeof(buffer), &cb));
    // Every fixed field and the five strings with their NULs.
    EXPECT_EQ(cb, 16u + 6 + 2 + 4 + 2 + 1 + 4 + 4 + 4 + 16 + 4 + 4 + 4 + 4 + 6 + 4 + 4 + 5);
    DWORD cbShort = 0;
    EXPECT_FALSE(p->SerializeUserW(buffer, cb - 1, &cbShort));

    b.p->m_dwAPSocketID = 99;
    CSequence seq(buffer, cb, cb);
    DWORD cbHeld = 0;
    ASSERT_TRUE(b.p->UnserializeUser(seq, &cbHeld));
    EXPECT_EQ(cbHeld, cb);
    EXPECT_STREQ(b.p->m_szDevice, "dev");
    EXPECT_STREQ(b.p->m_szUName, "name");
    EXPECT_EQ(memcmp(b.p->m_InternetIp.bytes, p->m_InternetIp.bytes, 16), 0);
    EXPECT_EQ(b.p->m_dwClientVer, 0x01020304u);
    EXPECT_EQ(b.p->m_wEntryPoint, 0x1234);
    EXPECT_EQ(b.p->m_dwSessionID, 15u);
    EXPECT_EQ(b.p->m_dwAPSocketID, 99u);
    // A record cut anywhere before its session id does not read.
    for (DWORD n = 0; n + 4 < cb; n += 7) {
        Record c;
        CSequence cut(buffer, n, n);
        EXPECT_FALSE(c.p->UnserializeUser(cut, &cbHeld)) << n;
    }
}
