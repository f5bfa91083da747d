// The platform's camera over Qt Multimedia: the default video input, its
// frames turned grey for the readers and kept as the preview. Frames come
// on Qt's thread of the sink; they are handed to the main run loop, one at
// a time (a frame still waiting is replaced by the newer one).
#include <QCamera>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <mutex>

#include "runloop/run_loop.h"
#include "ui/camera_feed.h"
#include "ui/image.h"
#include "ui/qt_painter_context.h"

namespace ui {

namespace {

class QtCameraFeed : public CameraFeed {
public:
    ~QtCameraFeed() override { Stop(); }

    bool Start(FrameHandler onFrame) override {
        Stop();
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) return false;
        m_alive = std::make_shared<bool>(true);
        m_camera = std::make_unique<QCamera>(device);
        m_sink = std::make_unique<QVideoSink>();
        m_session = std::make_unique<QMediaCaptureSession>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoSink(m_sink.get());
        auto alive = m_alive;
        auto pending = std::make_shared<std::pair<std::mutex, QImage>>();
        QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged,
                         [alive, pending, onFrame](const QVideoFrame& frame) {
                             QImage image = frame.toImage();
                             if (image.isNull()) return;
                             bool post;
                             {
                                 std::lock_guard lock(pending->first);
                                 post = pending->second.isNull();
                                 pending->second = std::move(image);
                             }
                             if (!post) return;
                             platform::RunLoop::Main().Post([alive, pending, onFrame] {
                                 QImage next;
                                 {
                                     std::lock_guard lock(pending->first);
                                     std::swap(next, pending->second);
                                 }
                                 if (!*alive || next.isNull()) return;
                                 ImagePtr picture = ImageFromQImage(next, 1.0, "camera");
                                 if (picture && picture->pixels())
                                     onFrame(GreyOf(*picture->pixels()), picture);
                             });
                         });
        m_camera->start();
        return m_camera->isActive() || m_camera->error() == QCamera::NoError;
    }

    void Stop() override {
        if (m_alive) *m_alive = false;
        if (m_camera) m_camera->stop();
        m_session.reset();
        m_sink.reset();
        m_camera.reset();
    }

private:
    std::shared_ptr<bool> m_alive;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_session;
};

}  // namespace

std::unique_ptr<CameraFeed> OpenPlatformCamera() {
    if (QMediaDevices::videoInputs().isEmpty()) return nullptr;
    return std::make_unique<QtCameraFeed>();
}

}  // namespace ui
