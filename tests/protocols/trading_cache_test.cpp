// Trading cache files and the model's cache stores: file names, the user-id
// encoding, real files in a temporary folder kept across a restart of the
// model, files cut at every byte, and how files are replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "polymer.h"
#include "tccachenames.h"
#include "tccachestorage.h"
#include "tcclimodel.h"
#include "temp_folder.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

TEST(TcCacheNamesTest, FileNamesOfHostsBranchesAndUsers) {
    char name[TCCACHE_NAME_SIZE];
    EXPECT_STREQ(TcHostCacheName(name, sizeof(name), "10.0.0.1", 7708),
                 "HOST-10.0.0.1(7708)-2.TCS");
    EXPECT_STREQ(TcHostCacheName(name, sizeof(name), "10.0.0.1", 7709),
                 "HOST-10.0.0.1(7709)-2.TCS");
    EXPECT_STREQ(TcBranchCacheName(name, sizeof(name), 7, 12), "7-BRANCH-00000012-2.TCS");
    EXPECT_STREQ(TcEntryCacheName(name, sizeof(name), 7, 12), "7-ENTRY-0012-2.TCS");
    TcUserCacheName(name, sizeof(name), 7, 12, "alice");
    EXPECT_EQ(std::string(name).rfind("7-USER-12-", 0), 0u);
}

TEST(TcCacheNamesTest, EncodedUserIdsNeverNameASubfolderAndAreStable) {
    // Ids whose scrambled bytes give "/" in standard Base64 (0xFF bytes
    // scramble to 0x3F-rich sextets); every id of one to 63 bytes is tried.
    int withMappedSlash = 0;
    for (int len = 1; len <= 63; ++len) {
        for (int seed = 0; seed < 40; ++seed) {
            std::string id;
            for (int i = 0; i < len; ++i) id.push_back((char)(0x21 + (seed * 31 + i * 7) % 94));
            char a[128], b[128];
            TcEncodeUserID(id.c_str(), a, sizeof(a));
            TcEncodeUserID(id.c_str(), b, sizeof(b));
            EXPECT_STREQ(a, b);
            EXPECT_EQ(strchr(a, '/'), nullptr) << id;
            EXPECT_LE(strlen(a), 84u);
            if (strchr(a, '-') != nullptr) ++withMappedSlash;
        }
    }
    EXPECT_GT(withMappedSlash, 0);  // the mapping was exercised
    char a[128];
    std::string longId(100, 'x');
    TcEncodeUserID(longId.c_str(), a, sizeof(a));
    EXPECT_EQ(strlen(a), 84u);  // 63 bytes at most
}

TEST(TcCacheFileTest, WritesReplaceTheFileAtomicallyWith0600AndNeverFollowLinks) {
    TempFolder tmp;
    const std::string path = tmp / "f.TCS";
    ASSERT_TRUE(TcWriteCacheFile(path.c_str(), "abc", 3));
    EXPECT_EQ(ReadFile(path), "abc");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(TcWriteCacheFile(path.c_str(), "de", 2));
    EXPECT_EQ(ReadFile(path), "de");

    // A link at the path is replaced, its target left alone; reading
    // through a link is refused.
    const std::string target = tmp / "target";
    WriteFile(target, "precious");
    const std::string link = tmp / "link.TCS";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    DWORD cb = 0;
    EXPECT_EQ(TcReadCacheFile(link.c_str(), 1 << 20, &cb), nullptr);
    ASSERT_TRUE(TcWriteCacheFile(link.c_str(), "new", 3));
    EXPECT_EQ(ReadFile(target), "precious");
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // No temporary file is left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(tmp.Path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 3);
    // A write into a missing folder fails and leaves nothing.
    EXPECT_FALSE(TcWriteCacheFile((tmp / "missing/x.TCS").c_str(), "x", 1));
}

// A model over a work folder in the temporary folder.
std::unique_ptr<CTcCliModel> MakeModel(const TempFolder& tmp, const char* work = "work") {
    std::string w = work != nullptr ? tmp / work : "";
    if (work != nullptr) std::filesystem::create_directories(w);
    std::string home = tmp / "home";
    std::filesystem::create_directories(home);
    return std::make_unique<CTcCliModel>(home.c_str(), work != nullptr ? w.c_str() : nullptr,
                                         nullptr, nullptr, 0, 14, 1);
}

TEST(TcCacheStoreTest, StoresAreKeptAcrossARestartOfTheModel) {
    TempFolder tmp;
    std::string cacheFolder;
    {
        auto model = MakeModel(tmp);
        cacheFolder = model->GetCacheFolder();
        EXPECT_EQ(cacheFolder, tmp / "work/DaVav_Cache/");
        CTcCacheStorage* s = model->OpenHostCache("10.0.0.1", 7708);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->HasItem(4));
        ASSERT_TRUE(s->SetDword(4, 77));
        std::string big(10000, 'k');  // grows the buffer
        ASSERT_TRUE(s->SetItem(9, big.data(), (DWORD)big.size()));
        model->CloseCacheStorage(s);
        CTcCacheStorage* u = model->OpenUserCache(7, 12, "alice");
        ASSERT_NE(u, nullptr);
        model->CloseCacheStorage(u);
        EXPECT_EQ(model->GetCacheCount(), 1);  // the user store went at its close
    }
    // The user file is an empty container of 21 bytes.
    char name[TCCACHE_NAME_SIZE];
    TcUserCacheName(name, sizeof(name), 7, 12, "alice");
    EXPECT_EQ(ReadFile(cacheFolder + name), std::string(21, '\0'));

    auto model = MakeModel(tmp);
    CTcCacheStorage* s = model->OpenHostCache("10.0.0.1", 7708);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetDword(4, 0), 77u);
    EXPECT_EQ(s->GetItemSize(9), 10000u);
    EXPECT_EQ(s->GetDword(9, 5), 5u);  // not 4 bytes long: the default
    model->CloseCacheStorage(s);
    CTcCacheStorage* other = model->OpenHostCache("10.0.0.1", 7709);
    EXPECT_FALSE(other->HasItem(4));
    model->CloseCacheStorage(other);
}

TEST(TcCacheStoreTest, AFileCutAtAnyByteOrDamagedReadsEmptyAndIsRewritten) {
    // A valid file of three items, written by a model.
    TempFolder tmp;
    std::string path;
    {
        auto model = MakeModel(tmp);
        CTcCacheStorage* s = model->OpenBranchCache(7, 12);
        s->SetDword(0, 5);
        s->SetItem(2, "branch text", 12);
        s->SetItem(5, "<cfg/>", 6);
        path = s->GetPath();
        model->CloseCacheStorage(s);
    }
    const std::string whole = ReadFile(path);
    ASSERT_EQ(whole.size(), 21u + 4 + 12 + 6);
    for (size_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        WriteFile(path, whole.substr(0, n));
        auto model = MakeModel(tmp);
        CTcCacheStorage* s = model->OpenBranchCache(7, 12);
        ASSERT_NE(s, nullptr);
        if (n == whole.size()) {
            EXPECT_EQ(s->GetDword(0, 0), 5u);
            EXPECT_STREQ((const char*)s->GetItem(2), "branch text");
        } else {
            EXPECT_FALSE(s->HasItem(0));
            EXPECT_FALSE(s->HasItem(5));
        }
        model->CloseCacheStorage(s);
        // A refused file is replaced by an empty container at the close.
        if (n != whole.size()) {
            EXPECT_EQ(ReadFile(path), std::string(21, '\0'));
        }
    }
}

TEST(TcCacheStoreTest, WithoutAWorkFolderNothingTouchesTheDisk) {
    TempFolder tmp;
    auto model = MakeModel(tmp, nullptr);
    EXPECT_FALSE(model->IsCacheEnabled());
    EXPECT_STREQ(model->GetCacheFolder(), "");
    CTcCacheStorage* s = model->OpenEntryCache(1, 2);
    s->SetDword(224, 950);
    model->CloseCacheStorage(s);
    EXPECT_FALSE(std::filesystem::exists(tmp / "home/DaVav_Cache"));
    // The content lives in memory for the life of the model.
    s = model->OpenEntryCache(1, 2);
    EXPECT_EQ(s->GetDword(224, 0), 950u);
    model->CloseCacheStorage(s);
    // A user store is gone after its last close.
    CTcCacheStorage* u = model->OpenUserCache(1, 2, "bob");
    u->SetDword(1, 1);
    model->CloseCacheStorage(u);
    u = model->OpenUserCache(1, 2, "bob");
    EXPECT_FALSE(u->HasItem(1));
    model->CloseCacheStorage(u);
}

TEST(TcCacheStoreTest, TwoThreadsOpeningOneFileRunOneAfterTheOther) {
    TempFolder tmp;
    auto model = MakeModel(tmp);
    CTcCacheStorage* s = model->OpenHostCache("h", 1);
    std::atomic<bool> opened{false};
    std::thread other([&] {
        CTcCacheStorage* t = model->OpenHostCache("h", 1);
        opened = true;
        EXPECT_EQ(t->GetDword(4, 0), 99u);  // sees the first user's change
        model->CloseCacheStorage(t);
    });
    // The second open waits while the first holds the store.
    for (int i = 0; i < 50; ++i) std::this_thread::yield();
    EXPECT_FALSE(opened.load());
    s->SetDword(4, 99);
    model->CloseCacheStorage(s);
    other.join();
    EXPECT_TRUE(opened.load());
}

TEST(TcCliModelTest, DefaultsSequenceNumbersAndNames) {
    TempFolder tmp;
    std::string org45(45, 'o');
    std::string home = tmp / "home";
    std::filesystem::create_directories(home);
    CTcCliModel model(home.c_str(), nullptr, org45.c_str(), "", 0, 14, 1);
    EXPECT_EQ(std::string(model.GetUserOrg()), std::string(40, 'o'));
    EXPECT_STREQ(model.GetUserID(), "");
    CTcCliModel defaults(home.c_str(), nullptr, nullptr, nullptr, 0, 14, 1);
    EXPECT_STREQ(defaults.GetUserOrg(), "RuZede");
    EXPECT_STREQ(defaults.GetUserID(), "RuZede");
    EXPECT_EQ(defaults.GetDefaultClientType(), 14);
    EXPECT_FLOAT_EQ(defaults.GetModelVersion(), 5.12f);
    EXPECT_EQ(defaults.GetField1206(), 12);
    EXPECT_STREQ(defaults.GetSettings().szBlowfishKey, TC_DEFAULT_BLOWFISH_KEY);
    EXPECT_EQ(defaults.GetSettings().bHasCertificate, 0);
    EXPECT_EQ(defaults.GetSettings().dwHeartBeatInterval, 20u);
    EXPECT_EQ(defaults.NewSequenceNo(), 1u);
    EXPECT_EQ(defaults.NewSequenceNo(), 2u);
    // The machine GUID file sits in the home folder.
    EXPECT_TRUE(std::filesystem::exists(home + "/system.uid"));
    EXPECT_STRNE(defaults.m_szMachineGuid, "");

    // Settings given to the model are kept (the certificate flag reachable).
    TCMODELSETTINGS s;
    TcDefaultModelSettings(&s);
    s.bHasCertificate = 1;
    snprintf(s.szBlowfishKey, sizeof(s.szBlowfishKey), "wxyz987.654;:");
    CTcCliModel configured(home.c_str(), nullptr, nullptr, nullptr, 0, 14, 1, &s);
    EXPECT_EQ(configured.GetSettings().bHasCertificate, 1);
    EXPECT_STREQ(configured.GetSettings().szBlowfishKey, "wxyz987.654;:");
}

TEST(TcCliModelTest, SequenceNumbersSkipZeroWhenTheCounterWraps) {
    TempFolder tmp;
    std::string home = tmp / "home";
    std::filesystem::create_directories(home);
    CTcCliModel model(home.c_str(), nullptr, nullptr, nullptr, 0, 14, 1);
    model.SetSequenceForTest(0xFFFFFFFEu);
    EXPECT_EQ(model.NewSequenceNo(), 0xFFFFFFFFu);
    EXPECT_EQ(model.NewSequenceNo(), 1u);
}

}  // namespace
