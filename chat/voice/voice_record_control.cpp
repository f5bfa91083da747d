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
    m_recorder.startRecord();
    m_playTime = 0;
    StopTimer();
    m_playTimer = platform::RunLoop::Main().ScheduleTimer(
        1000, true, [this](platform::Timer&) { countVoiceTime(); });
    m_hud->show();
}

void VoiceRecordControl::endRecordVoice() {
    if (!m_playTimer) return;
    StopTimer();
    m_recorder.stopRecord();
}

void VoiceRecordControl::cancelRecordVoice() {
    if (m_playTimer) {
        m_recorder.cancelRecord();
        StopTimer();
    }
    m_hud->dismissWithError(kVoiceCancelText);
}

void VoiceRecordControl::RemindDragExit() { m_hud->changeSubTitle(kVoiceDragExitText); }
void VoiceRecordControl::RemindDragEnter() { m_hud->changeSubTitle(kVoiceDragEnterText); }

void VoiceRecordControl::countVoiceTime() {
    ++m_playTime;
    if (m_playTime >= kVoiceLimitSeconds) endRecordVoice();
}

void VoiceRecordControl::StopTimer() {
    if (m_playTimer) m_playTimer->Invalidate();
    m_playTimer.reset();
}

void VoiceRecordControl::DisableButtonForASecond() {
    m_listener->setRecordButtonEnabled(false);
    platform::RunLoop::Main().PostDelayed(
        1000, [this] { m_listener->setRecordButtonEnabled(true); }, this);
}

void VoiceRecordControl::failRecord() {
    m_hud->dismissWithSuccess(kVoiceTooShortText);
    DisableButtonForASecond();
}

void VoiceRecordControl::endConvertWithData(const std::vector<uint8_t>& mp3) {
    m_listener->sendVoice(mp3, m_playTime + 1);
    m_hud->dismissWithSuccess(kVoiceSentText);
    DisableButtonForASecond();
}

void VoiceRecordControl::failConvert(const std::string&) {
    m_hud->dismissWithError(kVoiceFailedText);
    DisableButtonForASecond();
}

}  // namespace chat
