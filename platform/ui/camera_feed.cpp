#include "ui/camera_feed.h"

#include <algorithm>
#include <cmath>

#include "runloop/run_loop.h"

namespace ui {
namespace {

std::string& PicturePath() {
    static std::string path;
    return path;
}

// Shows one picture: it is handed on once, on the next turn of the loop.
class PictureFeed : public CameraFeed {
public:
    explicit PictureFeed(std::string path) : m_path(std::move(path)) {}
    ~PictureFeed() override { Stop(); }

    bool Start(FrameHandler onFrame) override {
        auto pixels = DecodeImageFile(m_path);
        if (!pixels) return false;
        auto alive = m_alive = std::make_shared<bool>(true);
        platform::RunLoop::Main().Post([alive, pixels, path = m_path, onFrame] {
            if (!*alive) return;
            onFrame(GreyOf(*pixels), Image::FromFile(path));
        });
        return true;
    }
    void Stop() override {
        if (m_alive) *m_alive = false;
    }

private:
    std::string m_path;
    std::shared_ptr<bool> m_alive;
};

}  // namespace

void SetCameraPicture(const std::string& path) { PicturePath() = path; }

std::unique_ptr<CameraFeed> OpenCamera() {
    if (!PicturePath().empty()) return std::make_unique<PictureFeed>(PicturePath());
    return OpenPlatformCamera();
}

GreyPicture GreyOf(const ImagePixels& pixels) {
    GreyPicture grey;
    grey.width = PixelsWidth(pixels);
    grey.height = PixelsHeight(pixels);
    grey.pixels.resize(size_t(grey.width) * size_t(grey.height));
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x) {
            const Color c = PixelsAt(pixels, x, y);
            const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            grey.pixels[size_t(y) * size_t(grey.width) + size_t(x)] =
                uint8_t(std::lround(std::clamp(luma, 0.0, 1.0) * 255));
        }
    return grey;
}

}  // namespace ui
