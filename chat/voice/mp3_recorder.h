// The voice recorder of the chat's input bar: records the microphone as
// 16-bit stereo at 11,025 Hz into a temporary recording file and, when the
// recording stops and lasted more than 1.0 s, converts it to MP3 on the
// background queue; the delegate hears the outcome on the main run loop.
//
// The recording and the MP3 are temporary files with unique names in the
// application's own voice folder (owner-only, under its caches); both are
// removed once the MP3's bytes are handed over, when the recording is
// refused or cancelled, and when the conversion fails.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Timer;
}
namespace ui {
class AudioInput;
}

namespace chat {

class Mp3RecorderDelegate {
public:
    virtual ~Mp3RecorderDelegate() = default;
    // The recording lasted 1.0 s or less: deleted, nothing to send.
    virtual void failRecord() {}
    virtual void beginConvert() {}
    virtual void endConvertWithData(const std::vector<uint8_t>& /*mp3*/) {}
    // The recording could not be made or converted: nothing to send.
    virtual void failConvert(const std::string& /*message*/) {}
};

class Mp3Recorder {
public:
    using InputFactory = std::function<std::unique_ptr<ui::AudioInput>()>;

    // The delegate is not held and must outlive the recorder (or be cleared).
    explicit Mp3Recorder(Mp3RecorderDelegate* delegate, InputFactory makeInput = {});
    ~Mp3Recorder();
    Mp3Recorder(const Mp3Recorder&) = delete;
    Mp3Recorder& operator=(const Mp3Recorder&) = delete;

    void setDelegate(Mp3RecorderDelegate* delegate) { m_delegate = delegate; }

    // False when the microphone or the recording file cannot be opened
    // (logged; nothing is recorded).
    bool startRecord();
    void stopRecord();
    void cancelRecord();
    bool isRecording() const { return m_input != nullptr; }

    // The files of the current or last recording ("" before the first).
    const std::string& cafPath() const { return m_cafPath; }
    const std::string& mp3Path() const { return m_mp3Path; }
    // Seconds recorded so far.
    double recordedSeconds() const;

    // The folder of the temporary voice files, made owner-only.
    static std::string VoiceFolder();

private:
    void Drain();
    void EndInput();
    void Convert();

    Mp3RecorderDelegate* m_delegate;
    InputFactory m_makeInput;
    std::unique_ptr<ui::AudioInput> m_input;
    std::shared_ptr<platform::Timer> m_drainTimer;
    int m_fd = -1;
    uint64_t m_frames = 0;
    std::string m_cafPath;
    std::string m_mp3Path;
    // Cleared when the recorder goes, so that a conversion that ends later
    // tells nobody.
    std::shared_ptr<Mp3Recorder*> m_self;
};

// Removes a file; true when it was there.
bool deleteFileWithPath(const std::string& path);

}  // namespace chat
