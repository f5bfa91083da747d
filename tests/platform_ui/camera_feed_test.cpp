// The camera seam's fixture picture: started, the feed hands the picture on
// the next turn as grey pixels (luma) with its preview, once; stopped
// before that turn, it hands nothing; a missing file does not start.
#include <gtest/gtest.h>

#include "files/atomic_file.h"
#include "runloop/run_loop.h"
#include "temp_folder.h"
#include "ui/bitmap.h"
#include "ui/camera_feed.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

TEST(CameraFeeds, AFixturePictureStandsInForTheCamera) {
    TestDriver driver;
    TempFolder folder;
    const std::string path = folder.Path() + "/frame.png";
    // A picture of two halves, black and white, made by the renderer.
    auto root = MakeView<View>(Rect(0, 0, 4, 2));
    root->setBackgroundColor(Color::White());
    auto black = MakeView<View>(Rect(0, 0, 2, 2));
    black->setBackgroundColor(Color::Black());
    root->addSubview(black);
    const std::vector<uint8_t> png = RenderViewToBitmap(*root, 1).EncodePng();
    ASSERT_TRUE(platform::WriteFileAtomically(path, std::string(png.begin(), png.end())));

    SetCameraPicture(path);
    std::unique_ptr<CameraFeed> feed = OpenCamera();
    ASSERT_NE(feed, nullptr);
    std::vector<GreyPicture> frames;
    ASSERT_TRUE(feed->Start([&](const GreyPicture& frame, ImagePtr preview) {
        frames.push_back(frame);
        EXPECT_NE(preview, nullptr);
    }));
    EXPECT_TRUE(frames.empty());
    driver.RunTurn();
    driver.RunTurn();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width, 4);
    EXPECT_EQ(frames[0].height, 2);
    EXPECT_EQ(frames[0].pixels, (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 255, 255}));

    frames.clear();
    ASSERT_TRUE(feed->Start([&](const GreyPicture& frame, ImagePtr) { frames.push_back(frame); }));
    feed->Stop();
    driver.RunTurn();
    EXPECT_TRUE(frames.empty());

    SetCameraPicture(folder.Path() + "/missing.png");
    EXPECT_FALSE(OpenCamera()->Start([](const GreyPicture&, ImagePtr) {}));
    SetCameraPicture("");
}

}  // namespace
