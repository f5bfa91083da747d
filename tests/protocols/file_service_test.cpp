// The file-service jobs (delete, single-pass and resumable downloads,
// uploads) through the real engine against the loopback server's file
// service on 127.0.0.1. Files are compared through OpenSSL's MD5.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "inet_testkit.h"
#include "loopback/file_service.h"
#include "wait_until.h"

using inetkit::Engine;
using loopback::FileFaults;
using loopback::FileHostility;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Under the sanitizers the large transfer is smaller, to stay quick.
constexpr size_t kLargeSize = 8u << 20;
#else
constexpr size_t kLargeSize = 50u << 20;
#endif

std::string Md5(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char*>(digest), n);
}

std::string PatternBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct Result {
    DWORD type = 0xFFFFFFFF;
    DWORD code = 0;
    std::string text;
    DWORD full = 0;
    DWORD curr = 0;
};

// One file-service test: an engine with an opened client and the server's
// folder.
class FileServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(e.started);
        Reconnect();
    }
    void TearDown() override {
        if (client != nullptr) client->Release();
    }
    // A fresh client, after the server has ended the last one's connection.
    void Reconnect(unsigned level = 2) {
        if (client != nullptr) client->Release();
        inetkit::IdentityOptions id;
        id.level = level;
        client = e.NewClient(id);
        ASSERT_NE(client, nullptr);
        // With the account check, after which the service takes uploads.
        ASSERT_EQ(e.Open(client, inetkit::DefaultAccount()), 0u);
    }
    std::string Remote(const std::string& name) { return e.server->files().root() + "/" + name; }
    std::string Serve(const std::string& name, const std::string& content) {
        std::filesystem::create_directories(e.server->files().root());
        std::ofstream(Remote(name), std::ios::binary) << content;
        return Remote(name);
    }
    // A file this client's account put there (only the uploading account
    // deletes or replaces a file of the service); "|" separates folders.
    void Own(const std::string& name, const std::string& content) {
        const std::string local = e.dir.Write("own.bin", content);
        ASSERT_EQ(Upload(local, name, 1).type, 0u) << name;
    }
    void Faults(const FileFaults& f) { e.server->files().SetFaults(f); }
    FileFaults SmallBlocks(uint32_t block) {
        FileFaults f;
        f.block_size = block;
        f.largest_upload_block = block;
        return f;
    }

    Result Run(zav::roved::IJob* job) {
        Result r;
        if (job == nullptr) return r;
        job->_set("JobTimeOut", 600000u);
        zav::roved::IJob* done = e.Run(job);
        if (done == nullptr) return r;
        r.type = Engine::Type(done);
        r.code = Engine::Code(done);
        r.text = Engine::Text(done);
        done->_get("TFSFullSize", &r.full);
        done->_get("TFSCurrSize", &r.curr);
        done->Release();
        return r;
    }
    Result Download(const char* cls, const std::string& remote, const std::string& local) {
        zav::roved::IJob* j = e.NewJob(client, cls);
        if (j != nullptr) j->_set("TFSParam", remote.c_str(), local.c_str());
        return Run(j);
    }
    Result Upload(const std::string& local, const std::string& remote, DWORD overwrite,
                  DWORD window = 13, const char* cls = "CTAJob_TFSUpLoadEx") {
        zav::roved::IJob* j = e.NewJob(client, cls);
        if (j != nullptr) {
            j->_set("TFSParam", remote.c_str(), local.c_str(), overwrite);
            j->_set("RateControl", window);
        }
        return Run(j);
    }
    Result Delete(const std::string& remote) {
        zav::roved::IJob* j = e.NewJob(client, "CTAJob_TFSDelete");
        if (j != nullptr) j->_set("TFSParam", remote.c_str(), 0u);
        return Run(j);
    }
    // A named-service call with a binary body; the first answer byte.
    int Call(const std::string& name, const std::string& body, std::string* answer = nullptr) {
        zav::roved::IJob* j = e.NewJob(client, "CTAJob_InetKwL");
        j->_set("Name", name.c_str());
        j->_set("Body", body.data(), (DWORD)body.size());
        zav::roved::IJob* done = e.Run(j);
        if (done == nullptr) return -1;
        const std::string got = Engine::Body(done);
        done->Release();
        if (answer != nullptr) *answer = got;
        return got.empty() ? -1 : (uint8_t)got[0];
    }
    // The raw upload head for the bytes under the name, sent; its result
    // byte, and the handle it gives.
    int StartUpload(const std::string& name, const std::string& source, uint64_t* handle) {
        std::string head(303, '\0');
        head[0] = (char)(3503 & 0xFF);
        head[1] = (char)(3503 >> 8);
        head[2] = 1;
        std::memcpy(&head[3], name.data(), name.size());
        std::string hex;
        for (unsigned char c : Md5(source)) {
            char two[3];
            std::snprintf(two, sizeof(two), "%02X", c);
            hex += two;
        }
        std::memcpy(&head[259], hex.data(), 32);
        const uint64_t size = source.size();
        std::memcpy(&head[291], &size, 8);
        std::string answer;
        const int result = Call("ZAVDFS.UpLoadHead", head, &answer);
        if (answer.size() == 13) std::memcpy(handle, answer.data() + 1, 8);
        return answer.size() == 13 ? result : -1;
    }
    // A raw upload block: index, the size it says, the bytes it carries.
    static std::string BodyRequest(uint64_t handle, uint32_t index, uint32_t n,
                                   const std::string& carried) {
        std::string b(18, '\0');
        b[0] = (char)(3504 & 0xFF);
        b[1] = (char)(3504 >> 8);
        std::memcpy(&b[2], &handle, 8);
        std::memcpy(&b[10], &index, 4);
        std::memcpy(&b[14], &n, 4);
        return b + carried;
    }
    int Over(uint64_t handle) {
        return Call("ZAVDFS.UpLoadOver", std::string((const char*)&handle, 8));
    }
    // The names in the file folder.
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(e.server->files().root()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    Engine e;
    zav::roved::IClient* client = nullptr;
};

const char* const kDownloads[] = {"CTAJob_TFSDownLoad", "CTAJob_TFSDownLoadEx"};

TEST_F(FileServiceTest, DownloadsOfEverySizeEqualTheSource) {
    const uint32_t block = 1000;
    Faults(SmallBlocks(block));
    const size_t sizes[] = {1, block - 1, block, block + 1, 37 * block + 123};
    for (const char* cls : kDownloads) {
        for (size_t size : sizes) {
            SCOPED_TRACE(std::string(cls) + " size " + std::to_string(size));
            const std::string source = PatternBytes(size, (uint32_t)size);
            Serve("f.bin", source);
            std::filesystem::create_directories(e.dir / "dl");
            const std::string local = e.dir / ("dl/got-" + std::to_string(size));
            const Result r = Download(cls, "f.bin", local);
            ASSERT_EQ(r.type, 0u) << r.code << " " << r.text;
            EXPECT_EQ(Md5(TempFolder::Read(local)), Md5(source));
            EXPECT_EQ(r.full, size);
            // The single pass reports (size / last block) x current block.
            const size_t last = (size + block - 1) / block - 1;
            EXPECT_EQ(r.curr, cls == kDownloads[1] || last == 0 ? size : size / last * last);
            // Nothing is left beside the file.
            EXPECT_FALSE(Exists(local + ".cfg"));
            EXPECT_FALSE(Exists(local + ".part"));
            for (const auto& entry : std::filesystem::directory_iterator(e.dir / "dl")) {
                const std::string name = entry.path().filename().string();
                EXPECT_TRUE(name.rfind("got-", 0) == 0 && name.find('.') == std::string::npos)
                    << name;
            }
        }
    }
}

TEST_F(FileServiceTest, EmptyOrMissingRemoteFileFailsAndKeepsThePreviousFile) {
    Serve("empty.bin", "");
    const std::string local = e.dir.Write("local.bin", "previous");
    const Result single = Download("CTAJob_TFSDownLoad", "empty.bin", local);
    EXPECT_EQ(single.type, 7u);
    EXPECT_EQ(single.code, 10003u);
    EXPECT_EQ(single.text, "DownLoad File Failed, FileSize");
    const Result ex = Download("CTAJob_TFSDownLoadEx", "empty.bin", local);
    EXPECT_EQ(ex.text, "DownLoad File Failed, 0");
    const Result missing = Download("CTAJob_TFSDownLoad", "nosuch.bin", local);
    EXPECT_EQ(missing.text, "DownLoad File Failed, Result");
    const Result missingEx = Download("CTAJob_TFSDownLoadEx", "nosuch.bin", local);
    EXPECT_EQ(missingEx.text, "DownLoad File Failed, 1");
    EXPECT_EQ(TempFolder::Read(local), "previous");
}

TEST_F(FileServiceTest, LargeFileDownloadsWhole) {
    const std::string source = PatternBytes(kLargeSize, 50);
    Serve("large.bin", source);
    for (const char* cls : kDownloads) {
        SCOPED_TRACE(cls);
        const std::string local = e.dir / (std::string("large-") + cls);
        const Result r = Download(cls, "large.bin", local);
        ASSERT_EQ(r.type, 0u) << r.code << " " << r.text;
        EXPECT_EQ(Md5(TempFolder::Read(local)), Md5(source));
    }
}

// The connection is dropped at seeded random points, between answers or in
// the middle of one; each new job resumes where the last one stopped.
TEST_F(FileServiceTest, ResumesAfterDropsAtRandomPointsToTheSameFile) {
    const uint32_t block = 700;
    const uint32_t blocks = 120;
    const std::string source = PatternBytes(block * blocks - 17, 7);
    Serve("resume.bin", source);
    const std::string local = e.dir / "resumed.bin";
    std::mt19937 rng(20261214);
    const loopback::Fault cuts[] = {loopback::Fault::kNone, loopback::Fault::kStopMidHeader,
                                    loopback::Fault::kStopMidBody};
    uint32_t received = 0;
    for (int drop = 0; drop < 5; ++drop) {
        FileFaults f = SmallBlocks(block);
        f.drop_after_blocks = 1 + rng() % 20;
        f.cut = cuts[rng() % 3];
        SCOPED_TRACE("drop after " + std::to_string(f.drop_after_blocks) + " cut " +
                     std::to_string((int)f.cut));
        Faults(f);
        const Result r = Download("CTAJob_TFSDownLoadEx", "resume.bin", local);
        EXPECT_NE(r.type, 0u);
        // The server began where the last job stopped.
        EXPECT_EQ(e.server->files().counters().last_start_block, received);
        received += f.drop_after_blocks;
        // The job writes its progress when it is gone.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return Exists(local + ".cfg"); }));
        EXPECT_FALSE(Exists(local));
        Reconnect();
    }
    Faults(SmallBlocks(block));
    const Result r = Download("CTAJob_TFSDownLoadEx", "resume.bin", local);
    ASSERT_EQ(r.type, 0u) << r.code << " " << r.text;
    EXPECT_EQ(e.server->files().counters().last_start_block, received);
    EXPECT_EQ(Md5(TempFolder::Read(local)), Md5(source));
    EXPECT_FALSE(Exists(local + ".cfg"));
    EXPECT_FALSE(Exists(local + ".part"));
}

TEST_F(FileServiceTest, FileChangedBetweenPartsIsDownloadedAfresh) {
    const uint32_t block = 500;
    Serve("doc.bin", PatternBytes(block * 30, 1));
    const std::string local = e.dir / "doc.bin";
    FileFaults f = SmallBlocks(block);
    f.drop_after_blocks = 10;
    Faults(f);
    EXPECT_NE(Download("CTAJob_TFSDownLoadEx", "doc.bin", local).type, 0u);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Exists(local + ".cfg"); }));
    // A new version of the file, of another size, before the resumption.
    const std::string second = PatternBytes(block * 20 + 3, 2);
    Serve("doc.bin", second);
    Faults(SmallBlocks(block));
    Reconnect();
    const Result r = Download("CTAJob_TFSDownLoadEx", "doc.bin", local);
    ASSERT_EQ(r.type, 0u) << r.text;
    EXPECT_EQ(e.server->files().counters().last_start_block, 0u);
    EXPECT_EQ(Md5(TempFolder::Read(local)), Md5(second));
}

TEST_F(FileServiceTest, FileChangedDuringTransferFailsAndKeepsThePreviousFile) {
    const uint32_t block = 500;
    for (const char* cls : kDownloads) {
        SCOPED_TRACE(cls);
        Serve("doc.bin", PatternBytes(block * 30, 3));
        const std::string local = e.dir.Write("doc.bin", "previous");
        FileFaults f = SmallBlocks(block);
        f.change_after_blocks = 12;
        Faults(f);
        const Result r = Download(cls, "doc.bin", local);
        EXPECT_EQ(r.type, 7u);
        EXPECT_EQ(r.text,
                  cls == kDownloads[0] ? "DownLoad File Failed" : "DownLoad File Failed, 213");
        EXPECT_EQ(TempFolder::Read(local), "previous");
        EXPECT_FALSE(Exists(local + ".cfg"));
        EXPECT_FALSE(Exists(local + ".part"));
    }
}

TEST_F(FileServiceTest, LowerCaseDigestMatchesInBothDownloads) {
    FileFaults f = SmallBlocks(256);
    f.lowercase_digest = true;
    Faults(f);
    const std::string source = PatternBytes(3000, 9);
    Serve("lower.bin", source);
    for (const char* cls : kDownloads) {
        SCOPED_TRACE(cls);
        const std::string local = e.dir / (std::string("lower-") + cls);
        const Result r = Download(cls, "lower.bin", local);
        ASSERT_EQ(r.type, 0u) << r.text;
        EXPECT_EQ(TempFolder::Read(local), source);
    }
}

TEST_F(FileServiceTest, HostileDownloadAnswersAreRefused) {
    struct Case {
        FileHostility hostility;
        const char* cls;
        const char* text;
    } cases[] = {
        {FileHostility::kSkipBlock, "CTAJob_TFSDownLoadEx", "DownLoad File Failed, 254"},
        {FileHostility::kSkipBlock, "CTAJob_TFSDownLoad", "DownLoad File Failed"},
        {FileHostility::kBlockPastEnd, "CTAJob_TFSDownLoadEx", "DownLoad File Failed, 254"},
        {FileHostility::kBlockPastEnd, "CTAJob_TFSDownLoad", "DownLoad File Failed"},
        {FileHostility::kOversizeBlock, "CTAJob_TFSDownLoadEx", "DownLoad File Failed, 254"},
        {FileHostility::kOversizeBlock, "CTAJob_TFSDownLoad", "DownLoad File Failed"},
        {FileHostility::kShortCover, "CTAJob_TFSDownLoadEx", "DownLoad File Failed, 254"},
    };
    const std::string source = PatternBytes(400 * 6 + 50, 4);
    Serve("h.bin", source);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.cls) + " hostility " + std::to_string((int)k.hostility));
        FileFaults f = SmallBlocks(400);
        f.hostility = k.hostility;
        Faults(f);
        const std::string local = e.dir.Write("h.bin", "previous");
        const Result r = Download(k.cls, "h.bin", local);
        EXPECT_EQ(r.type, 7u);
        EXPECT_EQ(r.text, k.text);
        EXPECT_EQ(TempFolder::Read(local), "previous");
        std::filesystem::remove(local + ".cfg");
        std::filesystem::remove(local + ".part");
        // Nothing was written outside the local file's own names.
        for (const auto& entry : std::filesystem::directory_iterator(e.dir.Path()))
            EXPECT_EQ(entry.path().filename().string().rfind("h.bin.", 0), std::string::npos)
                << entry.path();
    }
}

TEST_F(FileServiceTest, RemotePathsAreConfinedToTheServiceFolder) {
    // A file beside the service folder, and a link from inside it to there.
    const std::string outside = e.dir.Write("srv/secret.txt", "secret");
    ASSERT_NO_FATAL_FAILURE(Own("inside.txt", "inside"));
    std::filesystem::create_directory_symlink(e.dir / "srv", Remote("link"));
    const char* const names[] = {"..|secret.txt",
                                 "/etc/passwd",
                                 "|etc|passwd",
                                 "a|..|..|secret.txt",
                                 "link|secret.txt",
                                 "",
                                 ".",
                                 "a||b"};
    const std::string local = e.dir / "got.txt";
    uint64_t refused = e.server->files().counters().names_refused;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Download("CTAJob_TFSDownLoad", name, local).text, "DownLoad File Failed, Result");
        EXPECT_EQ(Delete(name).text, "Delete File Failed");
        const std::string up = e.dir.Write("up.txt", "overwritten");
        EXPECT_EQ(Upload(up, name, 1).text, "UpLoad File Failed");
        refused += 3;
        EXPECT_EQ(e.server->files().counters().names_refused, refused);
    }
    EXPECT_EQ(TempFolder::Read(outside), "secret");
    EXPECT_FALSE(Exists(local));
    // Slashes and backslashes travel as "|": a name in a folder of the
    // service is reached either way.
    std::filesystem::create_directories(Remote("sub"));
    ASSERT_NO_FATAL_FAILURE(Own("sub|in.txt", "nested"));
    EXPECT_EQ(Download("CTAJob_TFSDownLoad", "sub\\in.txt", local).type, 0u);
    EXPECT_EQ(TempFolder::Read(local), "nested");
    EXPECT_EQ(Delete("sub/in.txt").type, 0u);
    EXPECT_FALSE(Exists(Remote("sub/in.txt")));
    EXPECT_EQ(Delete("sub/in.txt").text, "Delete File Failed");
    EXPECT_EQ(Delete("inside.txt").type, 0u);
}

TEST_F(FileServiceTest, UploadWithLostAndDelayedBlocksFillsTheWindow) {
    const uint32_t block = 1000;
    FileFaults f = SmallBlocks(block);
    // Refused blocks go to the end of the pending list: the last block's
    // two losses are the only ones in a row.
    f.lose_block = {{3, 1}, {10, 1}, {49, 2}};
    f.delay_every = 1;
    f.delay_ms = 20;
    Faults(f);
    const std::string source = PatternBytes(block * 49 + 321, 11);
    const std::string local = e.dir.Write("up.bin", source);
    const Result r = Upload(local, "up.bin", 0, 5);
    ASSERT_EQ(r.type, 0u) << r.code << " " << r.text;
    EXPECT_EQ(r.full, source.size());
    EXPECT_EQ(Md5(TempFolder::Read(Remote("up.bin"))), Md5(source));
    const loopback::FileCounters c = e.server->files().counters();
    EXPECT_EQ(c.blocks_lost, 4u);
    EXPECT_EQ(c.uploads_done, 1u);
    // Blocks were in flight up to the window while answers were held back.
    EXPECT_EQ(c.max_delayed_waiting, 5u);
}

TEST_F(FileServiceTest, UploadFailsAtTheRetryLimitOrWhenRefused) {
    const std::string source = PatternBytes(5000, 12);
    const std::string local = e.dir.Write("up.bin", source);
    FileFaults f = SmallBlocks(1000);
    // A refused block is sent again after the others: the last block's
    // refusals come one after another.
    f.lose_block = {{4, 3}};
    Faults(f);
    Result r = Upload(local, "up.bin", 0, 1);
    EXPECT_EQ(r.type, 7u);
    EXPECT_EQ(r.text, "UpLoad File Failed! 1, retry count=3");
    EXPECT_FALSE(Exists(Remote("up.bin")));
    // Two losses in a row and then the block is taken.
    f.lose_block = {{4, 2}};
    Faults(f);
    EXPECT_EQ(Upload(local, "up.bin", 0).type, 0u);
    // An existing file is replaced only when asked to.
    EXPECT_EQ(Upload(local, "up.bin", 0).text, "UpLoad File Failed");
    const std::string second = PatternBytes(2500, 13);
    e.dir.Write("up.bin", second);
    EXPECT_EQ(Upload(local, "up.bin", 1).type, 0u);
    EXPECT_EQ(TempFolder::Read(Remote("up.bin")), second);
    // A server whose largest block is 0, or that refuses the over request.
    for (FileHostility h : {FileHostility::kZeroLargest, FileHostility::kOverRefused}) {
        SCOPED_TRACE((int)h);
        f = SmallBlocks(1000);
        f.hostility = h;
        Faults(f);
        r = Upload(local, "other.bin", 1);
        EXPECT_EQ(r.type, 7u);
        EXPECT_EQ(r.text, "UpLoad File Failed");
        EXPECT_FALSE(Exists(Remote("other.bin")));
    }
    EXPECT_EQ(Upload(e.dir / "nosuch", "x.bin", 1).text, "Can Not Open File");
}

TEST_F(FileServiceTest, UploadsOfEverySizeEqualTheSource) {
    // The older form sends blocks of 2046 bytes whatever the server takes.
    const uint32_t block = 4096;
    Faults(SmallBlocks(block));
    const size_t sizes[] = {0, 1, 2046, block, 3 * block, 3 * block + 1};
    for (const char* cls : {"CTAJob_TFSUpLoadEx", "CTAJob_TFSUpLoad"}) {
        for (size_t size : sizes) {
            SCOPED_TRACE(std::string(cls) + " size " + std::to_string(size));
            const std::string source = PatternBytes(size, (uint32_t)size + 1);
            const std::string local = e.dir.Write("src.bin", source);
            const Result r = Upload(local, "dst.bin", 1, 13, cls);
            ASSERT_EQ(r.type, 0u) << r.code << " " << r.text;
            EXPECT_EQ(Md5(TempFolder::Read(Remote("dst.bin"))), Md5(source));
        }
    }
    // The client remains usable once the older form has given its filter
    // back.
    EXPECT_EQ(Delete("dst.bin").type, 0u);
}

TEST_F(FileServiceTest, PathsSetOneByOneWorkLikeTheWholeSetting) {
    const std::string source = PatternBytes(2500, 21);
    ASSERT_NO_FATAL_FAILURE(Own("one.bin", source));
    for (const char* cls : kDownloads) {
        SCOPED_TRACE(cls);
        const std::string local = e.dir / (std::string(cls) + ".bin");
        zav::roved::IJob* j = e.NewJob(client, cls);
        ASSERT_NE(j, nullptr);
        j->_set("TFSParamRemotePath", "one.bin");
        j->_set("TFSParamLocalPath", local.c_str());
        const Result r = Run(j);
        ASSERT_EQ(r.type, 0u) << r.code << " " << r.text;
        EXPECT_EQ(TempFolder::Read(local), source);
    }
    // The overwrite flag on its own: the existing file is replaced only
    // with it set.
    const std::string local = e.dir.Write("up-one.bin", PatternBytes(1500, 22));
    for (DWORD cover : {0u, 1u}) {
        SCOPED_TRACE(cover);
        zav::roved::IJob* j = e.NewJob(client, "CTAJob_TFSUpLoadEx");
        ASSERT_NE(j, nullptr);
        j->_set("TFSParamRemotePath", "one.bin");
        j->_set("TFSParamLocalPath", local.c_str());
        j->_set("TFSParamCover", cover);
        const Result r = Run(j);
        EXPECT_EQ(r.type == 0, cover == 1) << r.code << " " << r.text;
        EXPECT_EQ(TempFolder::Read(Remote("one.bin")),
                  cover == 1 ? TempFolder::Read(local) : source);
    }
}

TEST_F(FileServiceTest, LargeFileUploadsWhole) {
    const std::string source = PatternBytes(kLargeSize, 51);
    const std::string local = e.dir.Write("large.bin", source);
    const Result r = Upload(local, "large.bin", 1);
    ASSERT_EQ(r.type, 0u) << r.code << " " << r.text;
    EXPECT_EQ(Md5(TempFolder::Read(Remote("large.bin"))), Md5(source));
}

// Blocks the server must not take: past the announced size, larger than the
// largest block, or of another length than they say.
TEST_F(FileServiceTest, ServerRefusesBlocksOutsideTheAnnouncedFile) {
    Faults(SmallBlocks(1000));
    const std::string source = PatternBytes(2500, 14);
    uint64_t handle = 0;
    ASSERT_EQ(StartUpload("hostile.bin", source, &handle), 0);
    auto body = [&](uint32_t index, uint32_t n, size_t carried) {
        return BodyRequest(handle, index, n, std::string(carried, 'x'));
    };
    EXPECT_EQ(Call("ZAVDFS.UpLoadBody", body(3, 1000, 1000)), 2);     // past the end
    EXPECT_EQ(Call("ZAVDFS.UpLoadBody", body(0, 1001, 1001)), 2);     // above the largest
    EXPECT_EQ(Call("ZAVDFS.UpLoadBody", body(0, 1000, 999)), 2);      // shorter than said
    EXPECT_EQ(Call("ZAVDFS.UpLoadBody", body(0xFFFFFFFF, 1, 1)), 2);  // far past the end
    EXPECT_EQ(e.server->files().counters().blocks_refused, 4u);
    // The over request of an incomplete upload puts nothing in place.
    EXPECT_EQ(Call("ZAVDFS.UpLoadBody", body(0, 1000, 1000)), 0);
    EXPECT_EQ(Over(handle), 1);
    EXPECT_FALSE(Exists(Remote("hostile.bin")));
}

// Blocks are written to a temporary file as they come, in any order, the
// short last one possibly first and a block sent again over one already
// taken; the file appears only at the over request, with the sent bytes,
// and a failed upload leaves nothing behind.
TEST_F(FileServiceTest, UploadBlocksInAnyOrderMakeTheFileOnlyAtTheOver) {
    Faults(SmallBlocks(1000));
    const std::string source = PatternBytes(3500, 15);
    auto block = [&](uint64_t handle, uint32_t index, const std::string& bytes) {
        return Call("ZAVDFS.UpLoadBody", BodyRequest(handle, index, (uint32_t)bytes.size(), bytes));
    };
    auto part = [&](uint32_t index) { return source.substr(index * 1000, 1000); };
    struct Case {
        const char* name;
        std::vector<uint32_t> order;  // block indexes as sent
        bool garbled_resend;          // block 0 first sent with wrong bytes
    };
    const Case kCases[] = {
        {"in order", {0, 1, 2, 3}, false},
        {"short last first", {3, 2, 0, 1}, false},
        {"reversed", {3, 2, 1, 0}, false},
        {"block 0 sent again", {0, 1, 2, 3}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Remote("order.bin"));
        uint64_t handle = 0;
        ASSERT_EQ(StartUpload("order.bin", source, &handle), 0);
        if (c.garbled_resend) {
            ASSERT_EQ(block(handle, 0, std::string(1000, 'g')), 0);
        }
        for (uint32_t index : c.order) ASSERT_EQ(block(handle, index, part(index)), 0);
        if (c.garbled_resend) {
            ASSERT_EQ(block(handle, 0, part(0)), 0);
        }
        EXPECT_FALSE(Exists(Remote("order.bin")));  // not before the over
        EXPECT_EQ(Over(handle), 0);
        EXPECT_EQ(TempFolder::Read(Remote("order.bin")), source);
        EXPECT_EQ(Listed(), std::vector<std::string>{"order.bin"});
    }
    // Wrong bytes in a block: the digest fails, the previous file stays and
    // no temporary file is left.
    uint64_t handle = 0;
    ASSERT_EQ(StartUpload("order.bin", PatternBytes(3500, 16), &handle), 0);
    for (uint32_t index : {0u, 1u, 2u, 3u}) ASSERT_EQ(block(handle, index, part(index)), 0);
    EXPECT_EQ(Over(handle), 1);
    EXPECT_EQ(TempFolder::Read(Remote("order.bin")), source);
    EXPECT_EQ(Listed(), std::vector<std::string>{"order.bin"});
    // Blocks that make up the size but fit no one layout (a short block in
    // the middle): refused at the over.
    ASSERT_EQ(StartUpload("mixed.bin", source, &handle), 0);
    for (uint32_t index : {0u, 2u, 3u}) ASSERT_EQ(block(handle, index, part(0)), 0);
    ASSERT_EQ(block(handle, 1, source.substr(1000, 500)), 0);
    EXPECT_EQ(Over(handle), 1);
    EXPECT_EQ(Listed(), std::vector<std::string>{"order.bin"});
}

}  // namespace

namespace {

// The upload's blocks are the request buffer setting less 512 bytes (or the
// server's largest block when that is smaller); 512 leaves nothing.
TEST_F(FileServiceTest, RequestBufferSettingSetsTheUploadBlock) {
    const std::string local = e.dir.Write("five.bin", "12345");
    e.engine->SetMaxBlockSize(512);
    EXPECT_EQ(Upload(local, "five.bin", 1).text, "ReqBufSize is illegal");
    e.engine->SetMaxBlockSize(513);
    const Result r = Upload(local, "five.bin", 1);
    e.engine->SetMaxBlockSize(65536);
    ASSERT_EQ(r.type, 0u) << r.text;
    EXPECT_EQ(TempFolder::Read(Remote("five.bin")), "12345");
    // One block per byte.
    EXPECT_EQ(e.server->files().counters().blocks_taken, 5u);
}

}  // namespace
