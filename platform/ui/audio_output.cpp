#include "ui/audio_output.h"

#include <mutex>

#include "runloop/run_loop.h"

namespace ui {

namespace {
std::mutex g_factoryLock;
AudioOutput::Factory g_factory;
}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Make() {
    std::lock_guard lock(g_factoryLock);
    if (g_factory) return g_factory();
    return std::make_unique<SilentAudioOutput>();
}

void AudioOutput::SetFactory(Factory factory) {
    std::lock_guard lock(g_factoryLock);
    g_factory = std::move(factory);
}

SilentAudioOutput::~SilentAudioOutput() { Stop(); }

bool SilentAudioOutput::Play(std::vector<int16_t> samples, const AudioFormat& format,
                             std::function<void()> finished) {
    Stop();
    if (format.sampleRate <= 0 || format.channels <= 0) return false;
    const int64_t frames = int64_t(samples.size()) / format.channels;
    const int64_t millis = frames * 1000 / format.sampleRate;
    m_timer = platform::RunLoop::Main().ScheduleTimer(
        millis, false, [this, finished = std::move(finished)](platform::Timer&) {
            // The timer is dropped before the call-back, which may play again.
            m_timer.reset();
            if (finished) finished();
        });
    return true;
}

void SilentAudioOutput::Stop() {
    if (m_timer) m_timer->Invalidate();
    m_timer.reset();
}

}  // namespace ui
