// The file-service jobs under the thread sanitizer: the windowed upload's
// answers come on the model's threads while blocks are lost and delayed, and
// downloads of both kinds run beside it on a second client.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "inet_testkit.h"
#include "loopback/file_service.h"

using inetkit::Engine;

namespace {

std::string Content(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

TEST(FileServiceThreads, UploadAndDownloadsOnTwoClientsAtOnce) {
    Engine e;
    ASSERT_TRUE(e.started);
    loopback::FileFaults f;
    f.block_size = 700;
    f.largest_upload_block = 700;
    f.lose_block = {{5, 1}, {20, 1}};
    f.delay_every = 3;
    f.delay_ms = 2;
    e.server->files().SetFaults(f);
    const std::string up = Content(700 * 60 + 11, 1);
    const std::string down = Content(700 * 40 + 3, 2);
    const std::string local_up = e.dir.Write("up.bin", up);
    e.dir.Write("srv/files/down.bin", down);

    zav::roved::IClient* a = e.NewClient();
    zav::roved::IClient* b = e.NewClient();
    ASSERT_EQ(e.Open(a, inetkit::DefaultAccount()), 0u);
    ASSERT_EQ(e.Open(b, inetkit::DefaultAccount()), 0u);
    zav::roved::IJob* jobs[] = {
        e.NewJob(a, "CTAJob_TFSUpLoadEx"),
        e.NewJob(b, "CTAJob_TFSDownLoad"),
        e.NewJob(b, "CTAJob_TFSDownLoadEx"),
    };
    jobs[0]->_set("TFSParam", "up.bin", local_up.c_str(), 1u);
    jobs[0]->_set("RateControl", 6u);
    const std::string got1 = e.dir / "got1.bin", got2 = e.dir / "got2.bin";
    jobs[1]->_set("TFSParam", "down.bin", got1.c_str());
    jobs[2]->_set("TFSParam", "down.bin", got2.c_str());
    for (zav::roved::IJob* j : jobs) {
        j->_set("JobTimeOut", 120000u);
        j->Execute();
        j->Release();
    }
    for (int i = 0; i < 3;) {
        zav::roved::IJob* done = e.Completed(60000);
        ASSERT_NE(done, nullptr);
        if (Engine::ClassOf(done).rfind("CTAJob_TFS", 0) == 0) {
            EXPECT_EQ(Engine::Type(done), 0u) << Engine::ClassOf(done) << " " << Engine::Text(done);
            ++i;
        }
        done->Release();
    }
    EXPECT_EQ(TempFolder::Read(e.dir / "srv/files/up.bin"), up);
    EXPECT_EQ(TempFolder::Read(got1), down);
    EXPECT_EQ(TempFolder::Read(got2), down);
    a->Release();
    b->Release();
}

}  // namespace
