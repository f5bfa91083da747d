#include "voice_record_control.h"

#include "runloop/run_loop.h"

namespace chat {

VoiceRecordControl::VoiceRecordControl(VoiceRecordHud* hud, VoiceRecordListener* listener,
                                       Mp3Recorder::InputFactory makeInput)
    : m_hud(hud), m_listener(listener), m_recorder(this, std::move(makeInput)) {}

VoiceRecordControl::~VoiceRecordControl() {
    StopTimer();
    m_recorder.setDelegate(nullptr);
    platform::RunLoop::Main().CancelDelayed(this);
}

void VoiceRecordControl::beginRecordVoice() {
    // One recording at a time: the last one is still converting or resting.
    if (isCounting() || m_converting || m_resting) return;
    if (!m_recorder.startRecord()) {
        m_listener->recordingNotPossible();
        return;
    }
    m_playTime = 0;
    m_playTimer = platform::RunLoop::Main().ScheduleTimer(
        1000, true, [this](platform::Timer&) { countVoiceTime(); });
    m_hud->show();
}

void VoiceRecordControl::endRecordVoice() {
    if (!m_playTimer) return;
    StopTimer();
    // The length travels with this recording, whatever happens meanwhile.
    m_convertingSeconds = m_playTime + 1;
    m_converting = true;
    SetButtonEnabled(false);
    m_recorder.stopRecord();
}

void VoiceRecordControl::cancelRecordVoice() {
    // A lift after the count ended the recording leaves its outcome to come.
    if (m_converting) return;
    if (m_playTimer) {
        m_recorder.cancelRecord();
        StopTimer();
    }
    m_hud->dismissWithError(kVoiceCancelText);
}

void VoiceRecordControl::RemindDragExit() {
    if (isCounting()) m_hud->changeSubTitle(kVoiceDragExitText);
}
void VoiceRecordControl::RemindDragEnter() {
    if (isCounting()) m_hud->changeSubTitle(kVoiceDragEnterText);
}

void VoiceRecordControl::countVoiceTime() {
    ++m_playTime;
    if (m_playTime >= kVoiceLimitSeconds) endRecordVoice();
}

void VoiceRecordControl::StopTimer() {
    if (m_playTimer) m_playTimer->Invalidate();
    m_playTimer.reset();
}

void VoiceRecordControl::SetButtonEnabled(bool enabled) {
    if (enabled == m_buttonEnabled) return;
    m_buttonEnabled = enabled;
    m_listener->setRecordButtonEnabled(enabled);
}

void VoiceRecordControl::RestForASecond() {
    m_converting = false;
    m_resting = true;
    SetButtonEnabled(false);
    platform::RunLoop::Main().PostDelayed(
        1000,
        [this] {
            m_resting = false;
            SetButtonEnabled(true);
        },
        this);
}

void VoiceRecordControl::failRecord() {
    m_hud->dismissWithSuccess(kVoiceTooShortText);
    RestForASecond();
}

void VoiceRecordControl::endConvertWithData(const std::vector<uint8_t>& mp3) {
    m_listener->sendVoice(mp3, m_convertingSeconds);
    m_hud->dismissWithSuccess(kVoiceSentText);
    RestForASecond();
}

void VoiceRecordControl::failConvert(const std::string&) {
    m_hud->dismissWithError(kVoiceFailedText);
    RestForASecond();
}

}  // namespace chat
