// Virtual RPC users and the transaction ids of their calls.
#include <cstring>
#include <string>

#include "safevcrt_net.h"
#include "safevcrt_text.h"

#include "engine_testkit.h"

namespace {

CTARpcUserInfo* NewUser(zav::roved::Engine* pEngine, const char* lpszData) {
    return static_cast<CTARpcUserInfo*>(
        pEngine->CreateRpcUser(lpszData, "device-name-longer", "build", "192.168.1.20",
                               "203.0.113.7", "00-1A-2B-3C-4D-5E", 120, "1.2.3", 11, 22));
}

}  // namespace

TEST_F(EngineFixture, UserIdsGrowAndRemovedOnesAreNotReused) {
    CTARpcUserInfo* apUsers[3];
    for (int i = 0; i < 3; ++i) {
        apUsers[i] = NewUser(m_pEngine, "u");
        ASSERT_NE(apUsers[i], nullptr);
        EXPECT_EQ(apUsers[i]->m_dwVUserID, (DWORD)(i + 1));
        EXPECT_EQ(apUsers[i]->m_dwAPSocketID, (DWORD)(i + 1));
    }
    m_pEngine->RemoveRpcUser(2);
    CTARpcUserInfo* pFourth = NewUser(m_pEngine, "u");
    ASSERT_NE(pFourth, nullptr);
    EXPECT_EQ(pFourth->m_dwVUserID, 4u);
    EXPECT_EQ(GetU32(m_pEngine, "UserCount"), 3u);
    // Removing an unknown id changes nothing.
    m_pEngine->RemoveRpcUser(99);
    EXPECT_EQ(GetU32(m_pEngine, "UserCount"), 3u);
    for (CTARpcUserInfo* p : apUsers) p->Release();
    pFourth->Release();
}

TEST_F(EngineFixture, CreatedUserCarriesTheGivenValues) {
    CTARpcUserInfo* pUser = NewUser(m_pEngine, std::string(200, 'd').c_str());
    ASSERT_NE(pUser, nullptr);
    const char* lpsz = nullptr;
    pUser->_get("VUserData", &lpsz);
    EXPECT_EQ(std::string(lpsz), std::string(127, 'd'));
    pUser->_get("Device", &lpsz);
    EXPECT_STREQ(lpsz, "device-name-lon");
    EXPECT_EQ(GetU32(pUser, "ServerID"), 11u);
    EXPECT_EQ(GetU32(pUser, "SessionID"), 22u);
    EXPECT_EQ(GetU32(pUser, "ClientVer"), ParseVersion32("1.2.3"));
    const BYTE abMac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(memcmp(pUser->m_abMAC, abMac, 6), 0);
    char szAddr[64];
    FormatIPAddress(pUser->m_InternetIp, szAddr, sizeof(szAddr));
    EXPECT_STREQ(szAddr, "203.0.113.7");
    // A null user data leaves the field, an empty one clears it.
    pUser->_set("VUserData", (const char*)NULL);
    pUser->_get("VUserData", &lpsz);
    EXPECT_EQ(std::string(lpsz).size(), 127u);
    pUser->_set("VUserData", "");
    pUser->_get("VUserData", &lpsz);
    EXPECT_STREQ(lpsz, "");
    pUser->Release();
}

TEST_F(EngineFixture, RemovedUserStaysValidForItsCreatorUntilReleased) {
    CTARpcUserInfo* pUser = NewUser(m_pEngine, "kept");
    ASSERT_NE(pUser, nullptr);
    EXPECT_EQ(pUser->GetRefCount(), 2);  // the map's and the creator's
    m_pEngine->RemoveRpcUser(pUser->m_dwVUserID);
    EXPECT_EQ(pUser->GetRefCount(), 1);
    EXPECT_STREQ(pUser->m_szVUserData, "kept");  // ASan: still ours
    EXPECT_EQ(Core()->GetRpcUsers()->QueryRpcUser(pUser->m_dwVUserID), nullptr);
    pUser->Release();
}

TEST_F(EngineFixture, TransactionIdsMapToTheirFirstUserOnly) {
    CTARpcUsers* pUsers = Core()->GetRpcUsers();
    CTARpcUserInfo* pFirst = NewUser(m_pEngine, "first");
    CTARpcUserInfo* pSecond = NewUser(m_pEngine, "second");
    pUsers->NewTransID(NULL, 500, 77);  // unknown user: nothing mapped
    EXPECT_EQ(pUsers->QueryRpcUserByTransID(500), nullptr);
    pUsers->NewTransID(NULL, 500, pFirst->m_dwVUserID);
    pUsers->NewTransID(NULL, 500, pSecond->m_dwVUserID);
    CTARpcUserInfo* pFound = pUsers->QueryRpcUserByTransID(500);
    EXPECT_EQ(pFound, pFirst);
    if (pFound != nullptr) pFound->DelRef("test");
    EXPECT_EQ(pFirst->GetRefCount(), 3);  // map, creator, transaction
    pUsers->RemoveTransID(500);
    pUsers->RemoveTransID(500);
    EXPECT_EQ(pFirst->GetRefCount(), 2);
    EXPECT_EQ(pUsers->QueryRpcUserByTransID(500), nullptr);
    pFirst->Release();
    pSecond->Release();
}

TEST_F(EngineFixture, TransactionIdGoesWhenItsJobEndsWithoutAnswer) {
    CTARpcUsers* pUsers = Core()->GetRpcUsers();
    CTARpcUserInfo* pUser = NewUser(m_pEngine, "caller");
    zav::roved::IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_PENDING_JOB_NAME, 0, 0, 0, NULL);
    ASSERT_NE(pJob, nullptr);
    pJob->Execute();
    pUsers->NewTransID(CTAJob::FromIJob(pJob)->ToOriginJob(), 4242, pUser->m_dwVUserID);
    EXPECT_EQ(pUsers->GetTransCount(), 1u);
    pJob->Cancel();  // no answer comes
    zav::roved::IJob* pTaken = TakeNotified();
    ASSERT_EQ(pTaken, pJob);
    EXPECT_EQ(GetU32(pTaken, "ErrCode"), 10000u);
    EXPECT_EQ(pUsers->GetTransCount(), 0u);
    EXPECT_EQ(pUser->GetRefCount(), 2);
    pTaken->Release();
    pJob->Release();
    m_pEngine->ClearRpcUser();
    EXPECT_EQ(GetU32(m_pEngine, "UserCount"), 0u);
    EXPECT_EQ(pUser->GetRefCount(), 1);
    pUser->Release();
}
