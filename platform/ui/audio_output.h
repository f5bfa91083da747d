// Sound to a loudspeaker, as interleaved signed 16-bit samples.
//
// Playing hands the output a whole sound and a call-back for its end.
// Tests and headless runs have no loudspeaker: the silent output plays
// nothing and reports the end once the sound's length has passed on the
// main run loop (so a manual clock moves it). A program with a window may
// put a device output in place with SetFactory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/audio_input.h"

namespace platform {
class Timer;
}

namespace ui {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts playing the sound; `finished` runs on the main thread when it
    // has played to its end (not after Stop). False when it cannot play.
    virtual bool Play(std::vector<int16_t> samples, const AudioFormat& format,
                      std::function<void()> finished) = 0;
    virtual void Stop() = 0;
    virtual bool isPlaying() const = 0;

    // An output from the factory in place, else the silent one.
    static std::unique_ptr<AudioOutput> Make();
    using Factory = std::function<std::unique_ptr<AudioOutput>()>;
    // Puts a factory in place (an empty one goes back to the silent output).
    static void SetFactory(Factory factory);
};

// Plays nothing; ends each sound after its length.
class SilentAudioOutput : public AudioOutput {
public:
    ~SilentAudioOutput() override;
    bool Play(std::vector<int16_t> samples, const AudioFormat& format,
              std::function<void()> finished) override;
    void Stop() override;
    bool isPlaying() const override { return m_timer != nullptr; }

private:
    std::shared_ptr<platform::Timer> m_timer;
};

// The desktop's default loudspeaker (Qt's application must be running).
std::unique_ptr<AudioOutput> MakeDeviceAudioOutput();

}  // namespace ui
