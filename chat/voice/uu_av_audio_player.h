// The one voice player of the process: a new sound replaces the one
// playing, so only one voice message sounds at a time. The bytes are MP3,
// decoded with libmpg123 and played through the platform's audio output.
#pragma once

#include <memory>
#include <vector>

#include "ui/audio_output.h"

namespace chat {

class UUAVAudioPlayerDelegate {
public:
    virtual ~UUAVAudioPlayerDelegate() = default;
    virtual void UUAVAudioPlayerBeiginLoadVoice() = 0;
    virtual void UUAVAudioPlayerBeiginPlay() = 0;
    virtual void UUAVAudioPlayerDidFinishPlay() = 0;
};

class UUAVAudioPlayer {
public:
    static UUAVAudioPlayer& sharedInstance();

    UUAVAudioPlayerDelegate* delegate() const { return m_delegate; }
    void setDelegate(UUAVAudioPlayerDelegate* delegate) { m_delegate = delegate; }

    void playSongWithData(const std::vector<uint8_t>& data);
    // Stops the sound when one plays; the delegate is not told.
    void stopSound();
    bool isPlaying() const { return m_output && m_output->isPlaying(); }

    // The application is about to go to the background: the delegate is
    // told the sound ended.
    void applicationWillResignActive();

private:
    UUAVAudioPlayer() = default;

    UUAVAudioPlayerDelegate* m_delegate = nullptr;
    std::unique_ptr<ui::AudioOutput> m_output;
};

}  // namespace chat
