// Sound from a microphone, as interleaved signed 16-bit samples.
//
// The window's program records through the desktop's default input device
// (Qt Multimedia). Tests and headless runs have no microphone: a fixture
// WAV file set with SetFixture is played in its place, paced by the clock
// seam, so that a test which moves a manual clock by 2.5 s takes 2.5 s of
// sound. The owner pulls what was captured with TakeSamples now and then
// (the device keeps only a short buffer of its own).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

struct AudioFormat {
    int sampleRate = 11025;
    int channels = 2;
};

class AudioInput {
public:
    virtual ~AudioInput() = default;
    // Opens the input and starts capturing; false when it cannot.
    virtual bool Start(const AudioFormat& format) = 0;
    // The samples captured since the last call (frames × channels values).
    virtual std::vector<int16_t> TakeSamples() = 0;
    // Stops capturing; what was not taken is dropped.
    virtual void Stop() = 0;

    // The fixture input when a fixture is set, else the desktop's device.
    static std::unique_ptr<AudioInput> Make();
    // A WAV file (16-bit PCM) to play in place of the microphone; empty
    // goes back to the device.
    static void SetFixture(const std::string& wavPath);
    static std::string Fixture();
};

// The fixture input over one WAV file; looped when a recording outlasts it.
std::unique_ptr<AudioInput> MakeWavFileAudioInput(const std::string& wavPath);
// The desktop's default input device.
std::unique_ptr<AudioInput> MakeDeviceAudioInput();

// Interleaved 16-bit samples as a PCM WAV file's bytes (for fixtures).
std::vector<uint8_t> MakeWavBytes(const std::vector<int16_t>& samples, const AudioFormat& format);

}  // namespace ui
