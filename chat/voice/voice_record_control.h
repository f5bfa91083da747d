// Hold-to-talk: what the input bar's record button does with the recorder,
// the one-second count and the recording overlay.
//
// Touch down starts recording, the count and the overlay; lifting the
// finger on the button stops and converts; lifting it elsewhere or an
// interrupted touch cancels. The count stops the recording by itself at 60
// seconds. A converted recording goes to the listener with its length as
// the count plus one, taken when the recording stopped; a refused or failed
// one sends nothing. One recording at a time: the conversion runs in the
// background, and from the end of a recording until 1.0 s after its outcome
// the button takes no touches and a press starts nothing, so that a later
// hold is never cut short nor its lift lost. Without a microphone a press
// tells the user that recording is not possible.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mp3_recorder.h"

namespace platform {
class Timer;
}

namespace chat {

// The recording overlay's operations.
class VoiceRecordHud {
public:
    virtual ~VoiceRecordHud() = default;
    virtual void show() = 0;
    virtual void changeSubTitle(const std::string& text) = 0;
    virtual void dismissWithSuccess(const std::string& text) = 0;
    virtual void dismissWithError(const std::string& text) = 0;
};

class VoiceRecordListener {
public:
    virtual ~VoiceRecordListener() = default;
    virtual void sendVoice(const std::vector<uint8_t>& mp3, int seconds) = 0;
    virtual void setRecordButtonEnabled(bool enabled) = 0;
    // The microphone cannot record (none, or it cannot be opened).
    virtual void recordingNotPossible() = 0;
};

inline constexpr char kVoiceDragExitText[] = "松开手指，取消发送";
inline constexpr char kVoiceDragEnterText[] = "手指上滑，取消发送";
inline constexpr char kVoiceTooShortText[] = "时间太短";
inline constexpr char kVoiceSentText[] = "成功";
inline constexpr char kVoiceCancelText[] = "取消";
inline constexpr char kVoiceFailedText[] = "录音失败";
inline constexpr char kVoiceNoMicrophoneText[] = "无法录音，请检查麦克风是否可用";
inline constexpr int kVoiceLimitSeconds = 60;

class VoiceRecordControl : private Mp3RecorderDelegate {
public:
    // Neither is held; both must outlive the control.
    VoiceRecordControl(VoiceRecordHud* hud, VoiceRecordListener* listener,
                       Mp3Recorder::InputFactory makeInput = {});
    ~VoiceRecordControl() override;

    void beginRecordVoice();
    void endRecordVoice();
    void cancelRecordVoice();
    void RemindDragExit();
    void RemindDragEnter();

    int playTime() const { return m_playTime; }
    bool isCounting() const { return m_playTimer != nullptr; }
    // A recording has ended and its outcome is not back yet.
    bool isConverting() const { return m_converting; }
    Mp3Recorder& recorder() { return m_recorder; }

private:
    void countVoiceTime();
    void StopTimer();
    void SetButtonEnabled(bool enabled);
    // The outcome is in: the button takes touches again 1.0 s later.
    void RestForASecond();

    void failRecord() override;
    void endConvertWithData(const std::vector<uint8_t>& mp3) override;
    void failConvert(const std::string& message) override;

    VoiceRecordHud* m_hud;
    VoiceRecordListener* m_listener;
    Mp3Recorder m_recorder;
    std::shared_ptr<platform::Timer> m_playTimer;
    int m_playTime = 0;
    // The length of the recording being converted.
    int m_convertingSeconds = 0;
    bool m_converting = false;
    bool m_resting = false;
    bool m_buttonEnabled = true;
};

}  // namespace chat
