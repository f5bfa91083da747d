// The camera seam: grey frames of the camera for readers of codes, with a
// preview picture of each. The platform's camera (Qt Multimedia) when one
// is present; while a fixture picture is set (tests, headless runs), a feed
// that shows that picture instead. Frames arrive on the main run loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/image.h"

namespace ui {

// Eight bits a pixel, rows top to bottom.
struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

class CameraFeed {
public:
    using FrameHandler = std::function<void(const GreyPicture& frame, ImagePtr preview)>;
    virtual ~CameraFeed() = default;
    // Starts the frames; false when the camera cannot start.
    virtual bool Start(FrameHandler onFrame) = 0;
    virtual void Stop() = 0;
};

// The picture a feed shows in place of a camera; the empty path ends it.
void SetCameraPicture(const std::string& path);
// A feed of the fixture picture, else of the platform's camera; none when
// there is neither.
std::unique_ptr<CameraFeed> OpenCamera();

// A grey picture of an image's pixels (luma of each pixel).
GreyPicture GreyOf(const ImagePixels& pixels);

// The platform's camera (qt_camera.cpp); none without one.
std::unique_ptr<CameraFeed> OpenPlatformCamera();

}  // namespace ui
