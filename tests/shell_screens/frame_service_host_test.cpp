// The frame's services outlived by the cloud sync: the session manager keeps
// the sync for its answer, so an answer (or a late choice) that arrives
// once the frame's services are gone must not reach them.
#include "frame_service_host.h"

#include <gtest/gtest.h>

namespace {

using namespace shell;

TEST(FrameServiceHost, SyncAnswersAfterTheHostIsGoneAreDropped) {
    ControllerCustomSetting settings;
    settings.haveSyncZXG = 1;
    FrameServiceHost::Options options;
    options.settings = &settings;
    auto host = std::make_unique<FrameServiceHost>(std::move(options));
    std::shared_ptr<ZxgCloudSync> held =
        std::dynamic_pointer_cast<ZxgCloudSync>(host->sync().shared_from_this());
    ASSERT_NE(held, nullptr);
    host.reset();

    const struct {
        int64_t code;
        const char* kind;
    } answers[] = {{-3, "up"}, {0, "down"}, {0, "merge"}};
    for (const auto& a : answers) {
        const platform::Dictionary answer{
            {"ERR_CODE", a.code}, {"ERR_INFO", "连接断开"}, {"KEY_DATA", ""}};
        EXPECT_TRUE(held->OnSelfStockDone(answer, platform::Value(a.kind))) << a.kind;
    }
    held->OnZxgSync();
    held->actionSheetClicked(ZxgCloudSync::kSheetTag, 0, "上传到云端");
    EXPECT_EQ(held->UserKey(), std::nullopt);
}

}  // namespace
