// The desktop's default microphone through Qt Multimedia, pulled in 16-bit
// samples of the asked rate and channels.
#include <cstring>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include "ui/audio_input.h"

namespace ui {

namespace {

class DeviceAudioInput final : public AudioInput {
public:
    bool Start(const AudioFormat& format) override {
        QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) return false;
        QAudioFormat wanted;
        wanted.setSampleRate(format.sampleRate);
        wanted.setChannelCount(format.channels);
        wanted.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(wanted)) return false;
        m_source = std::make_unique<QAudioSource>(device, wanted);
        m_stream = m_source->start();
        return m_stream != nullptr;
    }

    std::vector<int16_t> TakeSamples() override {
        std::vector<int16_t> out;
        if (!m_stream) return out;
        QByteArray bytes = m_stream->readAll();
        m_pending.append(bytes);
        qsizetype whole = m_pending.size() / 2 * 2;
        out.resize(size_t(whole / 2));
        std::memcpy(out.data(), m_pending.constData(), size_t(whole));
        m_pending.remove(0, whole);
        return out;
    }

    void Stop() override {
        if (m_source) m_source->stop();
        m_stream = nullptr;
        m_source.reset();
    }

    ~DeviceAudioInput() override { Stop(); }

private:
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_stream = nullptr;
    QByteArray m_pending;
};

}  // namespace

std::unique_ptr<AudioInput> MakeDeviceAudioInput() { return std::make_unique<DeviceAudioInput>(); }

}  // namespace ui
