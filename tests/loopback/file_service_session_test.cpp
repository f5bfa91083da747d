// Who may use the INET server's file service, over raw sockets: only a
// connection that has opened its session, and for uploads and deletes has
// also passed an account check; upload handles that belong to
// the connection that announced the upload and cannot be guessed; and the
// temporary file of an upload its connection leaves unfinished removed when
// the connection closes or times out.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "clock.h"
#include "loopback/file_service.h"
#include "loopback/inet.h"
#include "loopback/ix_text_codec.h"
#include "file_client.h"
#include "temp_folder.h"
#include "wait_until.h"

using namespace rawclient;
using namespace fileclient;
using testsupport::WaitUntil;

namespace {

class FileServiceSession : public ::testing::Test {
protected:
    void SetUp() override {
        loopback::InetConfig config;
        config.data_folder = folder_.Path();
        server_ = std::make_unique<loopback::InetServer>(config);
        ASSERT_TRUE(server_->Start());
    }
    std::string Files() const { return server_->files().root(); }
    // The temporary upload files lying in the service's folder.
    size_t TemporaryFiles() const {
        size_t n = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(Files(), error))
            n += entry.path().filename().string().find(".upload-") != std::string::npos;
        return n;
    }

    TempFolder folder_;
    std::unique_ptr<loopback::InetServer> server_;
};

TEST_F(FileServiceSession, EveryRequestBeforeTheTouchIsAServerErrorAndTouchesNothing) {
    std::filesystem::create_directories(Files());
    std::ofstream(Files() + "/kept.txt") << "kept";
    FileClient client(server_->port());
    ASSERT_TRUE(client.connected());
    const std::pair<const char*, Bytes> requests[] = {
        {"ZAVDFS.Delete", DeleteBody("kept.txt")},
        {"ZAVDFS.DownLoad", DownloadBody("kept.txt")},
        {"ZAVDFS.UpLoadHead", HeadBody("new.txt", "new")},
        {"ZAVDFS.UpLoadBody", BlockBody(1, "new")},
        {"ZAVDFS.UpLoadOver", OverBody(1)},
    };
    for (const auto& [name, body] : requests) {
        const auto answer = client.Service(name, body);
        ASSERT_TRUE(answer) << name;
        EXPECT_EQ(answer->function, kError) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(Files() + "/kept.txt"));
    EXPECT_EQ(TemporaryFiles(), 0u);

    // Once touched, the same connection downloads; it changes files only
    // after its account check.
    ASSERT_TRUE(client.Touch());
    auto download = client.Service("ZAVDFS.DownLoad", DownloadBody("kept.txt"));
    ASSERT_TRUE(download);
    EXPECT_EQ(download->function, kService);
    while (download && download->completion != 100) download = ReadPacket(client.socket());
    ASSERT_TRUE(download) << "the download's blocks";
    EXPECT_EQ(client.Service("ZAVDFS.Delete", DeleteBody("kept.txt"))->function, kError);
    EXPECT_EQ(client.Head("new.txt", "new"), 0u);
    EXPECT_EQ(TemporaryFiles(), 0u);
    ASSERT_TRUE(client.CheckAccount());
    const uint64_t handle = client.Head("new.txt", "new");
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(client.Result("ZAVDFS.UpLoadBody", BlockBody(handle, "new")), 0);
    EXPECT_EQ(client.Result("ZAVDFS.UpLoadOver", OverBody(handle)), 0);
    EXPECT_EQ(client.Result("ZAVDFS.Delete", DeleteBody("new.txt")), 0);
    EXPECT_FALSE(std::filesystem::exists(Files() + "/new.txt"));
}

// A file carries the account that uploaded it: only that account deletes
// it or uploads over it, also after a restart; a file no upload put there
// (the server's own) is no client's to delete or replace.
TEST_F(FileServiceSession, OnlyTheUploadingAccountDeletesOrReplacesAFile) {
    server_->accounts().Add("alice", "pw-a");
    server_->accounts().Add("bob", "pw-b");
    std::filesystem::create_directories(Files() + "/mypic/adv_li");
    std::ofstream(Files() + "/mypic/adv_li/server.jpg") << "the server's";
    const std::string name = "mypic|adv_li|alice.jpg";
    const std::string path = Files() + "/mypic/adv_li/alice.jpg";
    auto upload = [](FileClient& c, const std::string& file, const std::string& content) {
        const uint64_t handle = c.Head(file, content);
        return handle != 0 && c.Result("ZAVDFS.UpLoadBody", BlockBody(handle, content)) == 0 &&
               c.Result("ZAVDFS.UpLoadOver", OverBody(handle)) == 0;
    };
    auto content = [](const std::string& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    FileClient alice(server_->port()), bob(server_->port());
    ASSERT_TRUE(alice.Touch() && alice.LogIn("alice", "pw-a") == 0);
    ASSERT_TRUE(bob.Touch() && bob.LogIn("bob", "pw-b") == 0);
    ASSERT_TRUE(upload(alice, name, "alice's"));

    EXPECT_EQ(bob.Result("ZAVDFS.Delete", DeleteBody(name)), 1);
    EXPECT_EQ(bob.Head(name, "bob's"), 0u);
    for (FileClient* c : {&alice, &bob}) {
        EXPECT_EQ(c->Result("ZAVDFS.Delete", DeleteBody("mypic|adv_li|server.jpg")), 1);
        EXPECT_EQ(c->Head("mypic|adv_li|server.jpg", "x"), 0u);
    }
    EXPECT_EQ(content(path), "alice's");
    EXPECT_EQ(content(Files() + "/mypic/adv_li/server.jpg"), "the server's");
    ASSERT_TRUE(upload(alice, name, "alice's again"));
    EXPECT_EQ(content(path), "alice's again");

    // A restarted server still knows the owner.
    server_->Stop();
    loopback::InetConfig config;
    config.data_folder = folder_.Path();
    server_ = std::make_unique<loopback::InetServer>(config);
    ASSERT_TRUE(server_->Start());
    FileClient bob2(server_->port()), alice2(server_->port());
    ASSERT_TRUE(bob2.Touch() && bob2.LogIn("bob", "pw-b") == 0);
    ASSERT_TRUE(alice2.Touch() && alice2.LogIn("alice", "pw-a") == 0);
    EXPECT_EQ(bob2.Result("ZAVDFS.Delete", DeleteBody(name)), 1);
    EXPECT_EQ(alice2.Result("ZAVDFS.Delete", DeleteBody(name)), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The owners' record is the server's own.
    struct stat st {};
    ASSERT_EQ(stat((Files() + ".owners").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Uploads and deletes after each way a connection can have its account
// checked, and after those that do not check it.
TEST_F(FileServiceSession, UploadsAndDeletesNeedAnAccountCheckOnTheirConnection) {
    struct Case {
        const char* name;
        std::function<bool(FileClient&)> step;  // false: the step failed, as meant
        bool served;
    };
    const Case cases[] = {
        {"touch alone", [](FileClient&) { return true; }, false},
        {"account check with a wrong password",
         [](FileClient& c) { return !c.CheckAccount("wrong"); }, false},
        {"account check", [](FileClient& c) { return c.CheckAccount(); }, true},
        {"user login by password",
         [](FileClient& c) { return c.LogIn("loopback", "loopback") == 0; }, true},
        {"user login with a wrong password",
         [](FileClient& c) { return c.LogIn("loopback", "wrong") != 0; }, false},
        {"device check", [](FileClient& c) { return c.LogIn("", "") == 0; }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileClient client(server_->port());
        ASSERT_TRUE(client.Touch());
        ASSERT_TRUE(c.step(client));
        const std::string name = "case" + std::to_string(++n) + ".txt";
        const uint64_t handle = client.Head(name, "x");
        EXPECT_EQ(handle != 0, c.served);
        if (handle != 0) {
            EXPECT_EQ(client.Result("ZAVDFS.UpLoadBody", BlockBody(handle, "x")), 0);
            EXPECT_EQ(client.Result("ZAVDFS.UpLoadOver", OverBody(handle)), 0);
        }
        EXPECT_EQ(client.Result("ZAVDFS.Delete", DeleteBody(name)), c.served ? 0 : -1);
        EXPECT_FALSE(std::filesystem::exists(Files() + "/" + name));
    }
    // Another connection's check does not count for this one.
    FileClient checked(server_->port());
    FileClient unchecked(server_->port());
    ASSERT_TRUE(checked.Touch());
    ASSERT_TRUE(unchecked.Touch());
    ASSERT_TRUE(checked.CheckAccount());
    EXPECT_EQ(unchecked.Head("other.txt", "x"), 0u);
}

TEST_F(FileServiceSession, AnUploadHandleServesOnlyItsOwnConnectionAndIsNotACounter) {
    FileClient owner(server_->port());
    FileClient other(server_->port());
    ASSERT_TRUE(owner.Touch() && owner.CheckAccount());
    ASSERT_TRUE(other.Touch() && other.CheckAccount());
    const std::string content = "the owner's bytes";
    const uint64_t handle = owner.Head("owned.txt", content);
    ASSERT_NE(handle, 0u);
    const uint64_t second = owner.Head("second.txt", content);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, handle + 1);
    EXPECT_GT(handle | second, 0xFFFFFFu) << "handles of 64 random bits";

    // The other connection can neither write into the upload nor end it.
    EXPECT_EQ(other.Result("ZAVDFS.UpLoadBody", BlockBody(handle, "stranger")), 2);
    EXPECT_EQ(other.Result("ZAVDFS.UpLoadOver", OverBody(handle)), 1);
    // The owner's upload is whole and untouched.
    EXPECT_EQ(owner.Result("ZAVDFS.UpLoadBody", BlockBody(handle, content)), 0);
    EXPECT_EQ(owner.Result("ZAVDFS.UpLoadOver", OverBody(handle)), 0);
    std::ifstream in(Files() + "/owned.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
}

TEST_F(FileServiceSession, AConnectionHoldsOnlyAFewUnfinishedUploads) {
    FileClient client(server_->port());
    ASSERT_TRUE(client.Touch() && client.CheckAccount());
    for (size_t i = 0; i < loopback::FileService::kMaxUploads; ++i)
        ASSERT_NE(client.Head("many" + std::to_string(i), "x"), 0u) << i;
    EXPECT_EQ(client.Head("one.more", "x"), 0u);
    EXPECT_EQ(TemporaryFiles(), loopback::FileService::kMaxUploads);
}

TEST_F(FileServiceSession, AnUploadHeadPastTheQuotaIsRefused) {
    FileClient client(server_->port());
    ASSERT_TRUE(client.Touch() && client.CheckAccount());
    // The head's result byte for an announced size; -1 for another answer.
    auto HeadOfSize = [&](const std::string& name, uint64_t size) {
        Bytes body = HeadBody(name, "x");
        body.resize(291);
        Put64(body, size);
        Put32(body, static_cast<uint32_t>(size / 65536 + 1));
        const auto answer = client.Service("ZAVDFS.UpLoadHead", body);
        return answer && answer->body.size() == 13 ? int(answer->body[0]) : -1;
    };
    EXPECT_EQ(HeadOfSize("huge.bin", uint64_t(1) << 62), 1);
    EXPECT_EQ(HeadOfSize("over.bin", loopback::FileService::kUploadQuota + 1), 1);
    EXPECT_EQ(HeadOfSize("edge.bin", loopback::FileService::kUploadQuota), 0);
    EXPECT_EQ(TemporaryFiles(), 1u) << "nothing made for the refused heads";
}

TEST_F(FileServiceSession, AnUnfinishedUploadIsRemovedWhenItsConnectionCloses) {
    auto client = std::make_unique<FileClient>(server_->port());
    ASSERT_TRUE(client->Touch() && client->CheckAccount());
    ASSERT_NE(client->Head("left.txt", "never sent"), 0u);
    ASSERT_NE(client->Head("left2.txt", "never sent"), 0u);
    EXPECT_EQ(TemporaryFiles(), 2u);
    client.reset();
    EXPECT_TRUE(WaitUntil([&] { return TemporaryFiles() == 0; }));
    EXPECT_FALSE(std::filesystem::exists(Files() + "/left.txt"));
}

TEST(FileServiceTimeout, AnUnfinishedUploadIsRemovedWhenItsConnectionTimesOut) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    TempFolder folder;
    loopback::InetConfig config;
    config.data_folder = folder.Path();
    loopback::InetServer server(config);
    ASSERT_TRUE(server.Start());
    FileClient client(server.port());
    ASSERT_TRUE(client.Touch() && client.CheckAccount());
    ASSERT_NE(client.Head("idle.txt", "never sent"), 0u);
    const std::string files = server.files().root();
    const auto temporary = [&] {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(files))
            n += entry.path().filename().string().find(".upload-") != std::string::npos;
        return n;
    };
    ASSERT_EQ(temporary(), 1u);
    // The loop has seen the head's answer written before the clock moves.
    std::promise<void> settled;
    server.server().Post([&settled] { settled.set_value(); });
    settled.get_future().wait();
    clock.Advance(server.server().limits().idle_timeout_ms);
    EXPECT_TRUE(WaitUntil([&] { return temporary() == 0; }));
    EXPECT_EQ(server.server().timed_out(), 1u);
}

}  // namespace
