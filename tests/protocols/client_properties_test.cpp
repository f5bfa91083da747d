// Properties of clients and their identities, set and read through the
// client interface as the session layer does, and clones sharing one
// identity.
#include <cstring>
#include <functional>
#include <string>

#include "safevcrt_text.h"

#include "engine_testkit.h"

using zav::roved::IClient;

namespace {

CTAIdentity* IdentityOf(IClient* pClient) { return CTAClient::FromIClient(pClient)->GetIdentity(); }

std::string BufferText(IClient* pClient, const char* lpszName, DWORD dwCapacity = 128) {
    std::string strBuffer(dwCapacity + 1, '#');
    DWORD dwLength = dwCapacity;
    pClient->_get(lpszName, &strBuffer[0], &dwLength);
    if (dwLength > dwCapacity) return "<overrun>";
    return strBuffer.substr(0, dwLength);
}

}  // namespace

TEST_F(EngineFixture, EveryIdentityPropertySetsItsField) {
    const std::string strLong(80, 'x');
    struct Case {
        const char* lpszName;
        UINT_PTR value;
        std::function<std::string(CTAIdentity*)> read;
        std::string strExpected;
    } cases[] = {
        {"Device", (UINT_PTR) "phone-model-twenty",
         [](CTAIdentity* p) { return std::string(p->GetDevice()); }, "phone-model-twe"},
        {"BuildName", (UINT_PTR) "build",
         [](CTAIdentity* p) { return std::string(p->GetBuildName()); }, "build"},
        {"ClientType", 0x12345, [](CTAIdentity* p) { return std::to_string(p->GetClientType()); },
         "9029"},
        {"ClientVer", 0x01020304, [](CTAIdentity* p) { return std::to_string(p->GetClientVer()); },
         "16909060"},
        {"EntryPointID", 77, [](CTAIdentity* p) { return std::to_string(p->GetEntryPointID()); },
         "77"},
        {"PersistentFlag", 0x100,
         [](CTAIdentity* p) { return std::to_string(p->GetPersistentFlag()); }, "0"},
        {"EncryptLv", 3, [](CTAIdentity* p) { return std::to_string(p->GetEncryptLv()); }, "3"},
        {"WeakAlgoRirm", 0, [](CTAIdentity* p) { return std::to_string(p->GetWeakAlgoRirm()); },
         "0"},
        {"IdealPKIType", 2, [](CTAIdentity* p) { return std::to_string(p->GetIdealPKIType()); },
         "2"},
        {"OEMName", (UINT_PTR)strLong.c_str(),
         [](CTAIdentity* p) { return std::string(p->GetOEMName()); }, std::string(63, 'x')},
        {"LoginID", (UINT_PTR) "user01",
         [](CTAIdentity* p) { return std::string(p->GetLoginID()); }, "user01"},
        {"LoginID", (UINT_PTR)NULL, [](CTAIdentity* p) { return std::string(p->GetLoginID()); },
         ""},
    };
    for (const Case& c : cases) {
        m_pClient->_set(c.lpszName, c.value);
        EXPECT_EQ(c.read(IdentityOf(m_pClient)), c.strExpected) << c.lpszName;
    }
    // The pointers read back are the identity's own texts.
    m_pClient->_set("Device", "dev");
    EXPECT_EQ(GetText(m_pClient, "Device"), "dev");
    EXPECT_EQ(GetText(m_pClient, "BuildName"), "build");
    EXPECT_EQ(GetText(m_pClient, "OEMName"), std::string(63, 'x'));
}

TEST_F(EngineFixture, IdentityInfoSetsTheTwelveFieldsInOrder) {
    m_pClient->_set("IdentityInfo", "device", "build", 40, "2.3.17", 9, 0, 1, 1, 2, "oem", "login",
                    "secret");
    CTAIdentity* pId = IdentityOf(m_pClient);
    EXPECT_STREQ(pId->GetDevice(), "device");
    EXPECT_STREQ(pId->GetBuildName(), "build");
    EXPECT_EQ(pId->GetClientType(), 40);
    EXPECT_EQ(pId->GetClientVer(), ParseVersion32("2.3.17"));
    EXPECT_EQ(pId->GetEntryPointID(), 9);
    EXPECT_EQ(pId->GetPersistentFlag(), 0);
    EXPECT_EQ(pId->GetEncryptLv(), 1);
    EXPECT_EQ(pId->GetWeakAlgoRirm(), 1);
    EXPECT_EQ(pId->GetIdealPKIType(), 2);
    EXPECT_STREQ(pId->GetOEMName(), "oem");
    EXPECT_EQ(BufferText(m_pClient, "LoginID"), "login");
    EXPECT_EQ(BufferText(m_pClient, "LoginPass"), "secret");
    // Null texts are empty texts, never read.
    m_pClient->_set("IdentityInfo", NULL, NULL, 0, NULL, 0, 0, 0, 0, 0, NULL, NULL, NULL);
    EXPECT_STREQ(pId->GetDevice(), "");
    EXPECT_EQ(pId->GetClientVer(), 0u);
    EXPECT_EQ(BufferText(m_pClient, "LoginID"), "");
}

TEST_F(EngineFixture, PasswordIsKeptEncipheredAndReadOnlyIntoARoomyBuffer) {
    EXPECT_EQ(BufferText(m_pClient, "LoginPass"), "");  // none set yet
    m_pClient->_set("LoginPass", "pa55word");
    CTAIdentity* pId = IdentityOf(m_pClient);
    // The identity holds no clear copy of the password.
    const char* pBegin = reinterpret_cast<const char*>(pId);
    const std::string strObject(pBegin, pBegin + RTCLASS(CTAIdentity)->m_nObjectSize);
    EXPECT_EQ(strObject.find("pa55word"), std::string::npos);
    EXPECT_EQ(BufferText(m_pClient, "LoginPass", 128), "pa55word");
    // A buffer smaller than the stored unit gets nothing.
    char szSmall[8] = "keep";
    DWORD dwLength = sizeof(szSmall);
    m_pClient->_get("LoginPass", szSmall, &dwLength);
    EXPECT_STREQ(szSmall, "keep");
    EXPECT_EQ(dwLength, 8u);
    m_pClient->_get("LoginPass", (char*)NULL, (DWORD*)NULL);
}

TEST_F(EngineFixture, ClientTextsAreCutToTheirFieldsAndBuffers) {
    const std::string strLong(100, 'u');
    m_pClient->_set("UID", strLong.c_str());
    EXPECT_EQ(BufferText(m_pClient, "UID"), std::string(63, 'u'));
    // The copy stops at the capacity.
    EXPECT_EQ(BufferText(m_pClient, "UID", 10), std::string(10, 'u'));
    m_pClient->_set("UID", (const char*)NULL);
    EXPECT_EQ(BufferText(m_pClient, "UID"), "");
    // Reads with no buffer write nothing.
    m_pClient->_get("UID", (char*)NULL, (DWORD*)NULL);
    m_pClient->_get("ClientData", (void**)NULL);
    m_pClient->_get("HostID", (DWORD*)NULL);

    const std::string strInfo(600, 'm');
    m_pClient->_set("MachineInfo", strInfo.c_str());
    char szInfo[1024];
    m_pClient->_get("MachineInfo", szInfo, (DWORD)sizeof(szInfo));
    EXPECT_EQ(std::string(szInfo), std::string(511, 'm'));
    char szOne[4] = "abc";
    m_pClient->_get("MachineInfo", szOne, (DWORD)1);
    EXPECT_EQ(szOne[0], 0);
    EXPECT_EQ(szOne[1], 'b');
    // Cleared, it is built again from the machine.
    m_pClient->_set("MachineInfo", "");
    m_pClient->_get("MachineInfo", szInfo, (DWORD)sizeof(szInfo));
    EXPECT_NE(std::string(szInfo).find(Core()->GetMachineInfo()->m_szComputerName),
              std::string::npos);
}

TEST_F(EngineFixture, ReadsThatNeedAConnectionWriteNothingWithoutOne) {
    const char* const kNames[] = {"EthernetIp", "InternetIp", "MAC"};
    for (const char* lpszName : kNames) {
        char szBuffer[32] = "untouched";
        DWORD dwLength = sizeof(szBuffer);
        m_pClient->_get(lpszName, szBuffer, &dwLength);
        EXPECT_STREQ(szBuffer, "untouched") << lpszName;
        EXPECT_EQ(dwLength, 32u) << lpszName;
    }
    char szHost[32] = "untouched";
    DWORD dwLength = sizeof(szHost), dwPort = 5;
    m_pClient->_get("CurrentConnectInfo", szHost, &dwLength, &dwPort);
    EXPECT_STREQ(szHost, "untouched");
    EXPECT_EQ(dwPort, 5u);
    // Without a connection "InternetIp" is not kept.
    m_pClient->_set("InternetIp", "8.8.4.4");
    char szInfo[1024];
    m_pClient->_get("MachineInfo", szInfo, (DWORD)sizeof(szInfo));
    EXPECT_EQ(std::string(szInfo).find("8.8.4.4"), std::string::npos);
}

TEST_F(EngineFixture, UnknownNamesAreRefusedAndChangeNothing) {
    DWORD dwValue = 0xDEADBEEF;
    m_pClient->_set("NoSuchName", 1);
    m_pClient->_get("NoSuchName", &dwValue);
    EXPECT_EQ(dwValue, 0xDEADBEEFu);
    EXPECT_EQ(GetText(m_pClient, "ObjClsName"), "CTestClient");
    // "ClientVer" takes a number; "JobTimeOut" is copied into new jobs.
    m_pClient->_set("JobTimeOut", 2500);
    zav::roved::IJob* pJob = m_pEngine->CreateJob(m_pClient, TEST_MODEL_JOB_NAME, 0, 0, 0, NULL);
    ASSERT_NE(pJob, nullptr);
    EXPECT_EQ(CTAJob::FromIJob(pJob)->ToOriginJob()->GetJobTimeOut(), 2500u);
    pJob->Release();
}

TEST_F(EngineFixture, ClonedClientSharesTheIdentityUntilBothAreGone) {
    CTAClient* pSource = CTAClient::FromIClient(m_pClient);
    CTAClient* pClone = Core()->CloneClientObject(pSource);
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(pClone->GetIdentity(), pSource->GetIdentity());
    EXPECT_NE(pClone->GetClientNumber(), pSource->GetClientNumber());
    EXPECT_EQ(pClone->GetRuntimeClass(), pSource->GetRuntimeClass());
    EXPECT_EQ(pSource->GetIdentity()->GetRefCount(), 2);
    pClone->_set("LoginID", "shared");
    EXPECT_EQ(BufferText(m_pClient, "LoginID"), "shared");
    // The original goes first; the clone still reads the identity.
    m_pClient->Release();
    m_pClient = nullptr;
    EXPECT_EQ(pClone->GetIdentity()->GetRefCount(), 1);
    EXPECT_EQ(BufferText(pClone, "LoginID"), "shared");
    pClone->Release();
}
