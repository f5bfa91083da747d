// The trading client: secrets kept enciphered, versions, the machine text,
// states, dictionaries and branch information through the cache files (also
// across a restart of the model), code-page changes, the log-in answer and
// the heartbeat rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "feature/iximplv2.h"
#include "tccachenames.h"
#include "tcclient.h"
#include "tcclimodel.h"
#include "tcpeer.h"
#include "temp_folder.h"
#include "trading_testdata.h"

namespace {

struct ModelAndClient {
    CTcCliModel* model;
    CTcClient* client;
    ModelAndClient(const TempFolder& tmp, bool cache = true) {
        std::string home = tmp / "home", work = tmp / "work";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(work);
        model = new CTcCliModel(home.c_str(), cache ? work.c_str() : nullptr, nullptr, nullptr, 0,
                                14, 1);
        client = model->CreateClient(0);
    }
    ~ModelAndClient() {
        model->ReleaseClient(client);
        model->Shutdown();
        model->Release();
    }
};

TEST(TcClientTest, PasswordsAreKeptEncipheredAndReadBack) {
    TempFolder tmp;
    ModelAndClient m(tmp, false);
    struct Case {
        std::string text;
        size_t expect;
    } cases[] = {{"", 0}, {"123456789", 9}, {"12345678", 8}, {std::string(5000, 'p'), 4095}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        m.client->SetTradePassword(c.text.c_str());
        m.client->SetCommPassword((c.text + "c").c_str());
        std::vector<char> buf(6000);
        m.client->GetTradePassword(buf.data(), (int)buf.size());
        EXPECT_EQ(std::string(buf.data()), c.text.substr(0, c.expect));
        m.client->GetCommPassword(buf.data(), (int)buf.size());
        EXPECT_EQ(std::string(buf.data()), (c.text + "c").substr(0, 4095));
        char small[4];
        m.client->GetTradePassword(small, sizeof(small));
        EXPECT_EQ(std::string(small), c.text.substr(0, std::min<size_t>(3, c.expect)));
    }
    // The plain text is nowhere in the client object.
    m.client->SetTradePassword("UniqueSecret77");
    const char* raw = reinterpret_cast<const char*>(m.client);
    const std::string secret = "UniqueSecret77";
    EXPECT_EQ(std::search(raw, raw + sizeof(CTcClient), secret.begin(), secret.end()),
              raw + sizeof(CTcClient));
    m.client->SetTradePassword(nullptr);
    char buf[8] = "x";
    EXPECT_STREQ(m.client->GetTradePassword(buf, sizeof(buf)), "");
}

TEST(TcClientTest, VersionsMachineTextAndStates) {
    TempFolder tmp;
    ModelAndClient m(tmp, false);
    EXPECT_EQ(m.client->GetClientType(), 14);
    EXPECT_EQ(m.client->GetClientVersion(), 0x050C);
    EXPECT_EQ(m.client->GetReleaseVersion(), 0);
    m.client->SetVersion(20, "6.03.17");
    EXPECT_EQ(m.client->GetClientType(), 20);
    EXPECT_EQ(m.client->GetClientVersion(), 0x0603);
    EXPECT_EQ(m.client->GetReleaseVersion(), 17);
    m.client->SetVersion(20, "5.12.0X1F");
    EXPECT_EQ(m.client->GetReleaseVersion(), 0x1F);
    EXPECT_EQ(m.client->GetField1206Value(), 12);

    char text[1024];
    m.client->GetMachineInfo(nullptr, text, sizeof(text));
    EXPECT_EQ(text[0], ';');
    int fields = 1;
    for (const char* p = text; *p; ++p) fields += *p == ';';
    EXPECT_EQ(fields, 18);
    EXPECT_NE(strstr(text, m.model->m_szMachineGuid), nullptr);

    EXPECT_EQ(m.client->GetState(), (DWORD)TcStateIdle);
    m.client->SetState(TcStateConnecting);
    EXPECT_EQ(m.client->GetState(), (DWORD)TcStateConnecting);
}

TEST(TcClientTest, DictionariesAndBranchInformationSurviveARestart) {
    TempFolder tmp;
    const std::vector<BYTE> dict = ReadHexFixture("dict_function300.hex");
    BYTE digest[16];
    {
        ModelAndClient m(tmp);
        m.client->m_dwQsid = 7;
        m.client->m_wLoginBranch = 12;
        m.client->m_dwBranch = 12;
        m.client->SetEntryDict(dict.data(), (DWORD)dict.size());
        m.client->SetEntryDict2(nullptr, 0);
        m.client->SetDict(1, dict.data(), (DWORD)dict.size());
        m.client->SetDict(4, dict.data(), (DWORD)dict.size());  // not cached
        m.client->SetDict(6, dict.data(), (DWORD)dict.size());  // refused
        m.client->SetBranchInfo(nullptr, 42, 43, "one", nullptr, "three");
        m.client->SetConfigs((const BYTE*)"<cfg/>", 6);
        memcpy(digest, m.client->GetDictDigest(1), 16);
        EXPECT_NE(std::vector<BYTE>(digest, digest + 16), std::vector<BYTE>(16, 0));
        CTcDict* d = m.client->GetDict(4);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(d->GetDict()->FindFieldInfo(0, 120, FALSE), nullptr);
        d->Release();
    }
    ModelAndClient m(tmp);
    m.client->m_dwQsid = 7;
    m.client->m_wLoginBranch = 12;
    m.client->LoadEntryCache();
    CTcDict* entry = m.client->GetEntryDict(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->GetDict()->FindFieldInfo(0, 1236, FALSE), nullptr);
    entry->Release();
    // A log-in answer: summary "branch,user id,name" of the log-in struct,
    // and fields 1212, 120, 1248 and 110 in its row.
    std::string answer =
        "IX,SPEC=34,STRUCT=101\r\n0|12,alice,Alice|1|||\r\n1212|120|1248|110|\r\n"
        "12|alice|back|short|\r\n";
    std::vector<char> buf(answer.begin(), answer.end());
    buf.push_back(0);
    CIXCommon ix;
    ASSERT_TRUE(ix.CreateStructToNodeRead(101, buf.data(), (DWORD)answer.size()));
    m.client->OnLoginAnswer(&ix);
    EXPECT_EQ(m.client->m_dwBranch, 12u);
    EXPECT_STREQ(m.client->m_szAnswerUserID, "alice");
    EXPECT_STREQ(m.client->m_szField1248, "back");
    EXPECT_STREQ(m.client->m_szField110, "short");
    EXPECT_EQ(m.client->GetBranchInfoVersion(), 42u);
    EXPECT_EQ(memcmp(m.client->GetDictDigest(1), digest, 16), 0);
    EXPECT_EQ(m.client->GetDictLength(1), dict.size());
    EXPECT_EQ(m.client->GetDictLength(4), 0u);  // types 4 and 5 start empty
    EXPECT_NE(std::vector<BYTE>(m.client->GetConfigDigest(), m.client->GetConfigDigest() + 16),
              std::vector<BYTE>(16, 0));
    // The user file was created.
    char name[TCCACHE_NAME_SIZE];
    TcUserCacheName(name, sizeof(name), 7, 12, "alice");
    EXPECT_TRUE(std::filesystem::exists(std::string(m.model->GetCacheFolder()) + name));
}

TEST(TcClientTest, ACodePageChangeDiscardsTheCachedEntryFile) {
    TempFolder tmp;
    const std::vector<BYTE> dict = ReadHexFixture("dict_function300.hex");
    std::string path;
    {
        ModelAndClient m(tmp);
        m.client->m_dwQsid = 7;
        m.client->SetDefaultBranch(12);
        m.client->SetEntryDict(dict.data(), (DWORD)dict.size());
        // The code pages of the file are written once it is taken up.
        m.client->LoadEntryCache();
        char name[TCCACHE_NAME_SIZE];
        path = std::string(m.model->GetCacheFolder()) + TcEntryCacheName(name, sizeof(name), 7, 12);
    }
    ModelAndClient m(tmp);
    m.client->m_dwQsid = 7;
    m.client->SetDefaultBranch(12);
    m.client->SetServerCodePages(950, 950);
    m.client->LoadEntryCache();
    EXPECT_EQ(memcmp(m.client->GetEntryDigest(0), std::vector<BYTE>(16, 0).data(), 16), 0);
    CTcCacheStorage* s = m.model->OpenEntryCache(7, 12);
    EXPECT_FALSE(s->HasItem(0));
    EXPECT_EQ(s->GetDword(224, 0), 936u);
    EXPECT_EQ(s->GetDword(225, 0), 936u);
    m.model->CloseCacheStorage(s);
}

TEST(TcClientTest, HeartbeatsOnlyWhenOnlineAndOneAtATime) {
    TempFolder tmp;
    ModelAndClient m(tmp, false);
    CTcPeer* peer = m.model->CreatePeer(0);
    m.client->AttachPeer(peer, NULL);
    // A peer never active: silent far beyond the interval.
    m.client->SetState(TcStateIdle);
    m.client->OnHeartBeat();
    EXPECT_EQ(m.client->m_nHeartBeatJobs, 0);
    m.client->SetState(TcStateBroken);
    m.client->OnHeartBeat();
    EXPECT_EQ(m.client->m_nHeartBeatJobs, 0);
    m.client->SetState(TcStateOnline);
    m.client->OnHeartBeat();
    EXPECT_EQ(m.client->m_nHeartBeatJobs, 1);
    m.client->OnHeartBeat();  // one is still under way
    EXPECT_EQ(m.client->m_nHeartBeatJobs, 1);
    peer->EndHeartBeat();
    peer->EndHeartBeat();
    m.client->OnHeartBeat();
    EXPECT_EQ(m.client->m_nHeartBeatJobs, 2);
    m.client->DetachPeer();
    peer->Release();
}

}  // namespace
