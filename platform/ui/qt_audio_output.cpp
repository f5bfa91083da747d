// The desktop's default loudspeaker through Qt Multimedia: a whole sound
// is handed to an audio sink from a buffer, and its end is reported when
// the sink has drained it. Without a device the sound is played silently,
// so that whoever waits for its end still hears of it.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include "ui/audio_output.h"

namespace ui {

namespace {

class DeviceAudioOutput final : public AudioOutput {
public:
    bool Play(std::vector<int16_t> samples, const AudioFormat& format,
              std::function<void()> finished) override {
        Stop();
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat wanted;
        wanted.setSampleRate(format.sampleRate);
        wanted.setChannelCount(format.channels);
        wanted.setSampleFormat(QAudioFormat::Int16);
        if (device.isNull() || !device.isFormatSupported(wanted))
            return m_silent.Play(std::move(samples), format, std::move(finished));
        m_bytes = QByteArray(reinterpret_cast<const char*>(samples.data()),
                             qsizetype(samples.size() * sizeof(int16_t)));
        m_buffer = std::make_unique<QBuffer>(&m_bytes);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, wanted);
        m_finished = std::move(finished);
        QObject::connect(m_sink.get(), &QAudioSink::stateChanged, [this](QAudio::State state) {
            // Idle: the buffer has played out.
            if (state != QAudio::IdleState || !m_sink) return;
            m_sink->stop();
            auto finished = std::move(m_finished);
            m_finished = nullptr;
            if (finished) finished();
        });
        m_sink->start(m_buffer.get());
        return true;
    }

    void Stop() override {
        m_silent.Stop();
        m_finished = nullptr;
        if (m_sink) {
            m_sink->disconnect();
            m_sink->stop();
        }
        m_sink.reset();
        m_buffer.reset();
    }

    bool isPlaying() const override {
        return m_silent.isPlaying() || (m_sink && m_sink->state() == QAudio::ActiveState);
    }

    ~DeviceAudioOutput() override { Stop(); }

private:
    SilentAudioOutput m_silent;
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
    std::function<void()> m_finished;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeDeviceAudioOutput() {
    return std::make_unique<DeviceAudioOutput>();
}

}  // namespace ui
