#include "voice/uu_av_audio_player.h"

#include "log/system_log.h"
#include "voice/mp3_decoder.h"

namespace chat {

UUAVAudioPlayer& UUAVAudioPlayer::sharedInstance() {
    static UUAVAudioPlayer player;
    return player;
}

void UUAVAudioPlayer::playSongWithData(const std::vector<uint8_t>& data) {
    stopSound();
    m_output.reset();
    DecodedSound sound = DecodeMp3(data);
    if (sound.ok) {
        m_output = ui::AudioOutput::Make();
        const bool started = m_output->Play(std::move(sound.samples), sound.format, [this] {
            if (m_delegate) m_delegate->UUAVAudioPlayerDidFinishPlay();
        });
        if (!started) m_output.reset();
    }
    if (!m_output)
        platform::SystemLogf("ERror creating player: %s", "the voice message cannot be decoded");
    // The delegate hears of the start even when nothing plays: its bubble
    // stays in the playing state until tapped again or interrupted.
    if (m_delegate) m_delegate->UUAVAudioPlayerBeiginPlay();
}

void UUAVAudioPlayer::stopSound() {
    if (m_output && m_output->isPlaying()) m_output->Stop();
}

void UUAVAudioPlayer::applicationWillResignActive() {
    if (m_delegate) m_delegate->UUAVAudioPlayerDidFinishPlay();
}

}  // namespace chat
