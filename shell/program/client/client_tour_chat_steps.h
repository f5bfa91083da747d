// Steps of the chat's road that send a picture and a voice message as a
// user does: the album's picture from the input bar's photo button, and a
// voice message held on the hold-to-talk button while the recording
// overlay shows.
#pragma once

#include <string>

#include "client_tour_walker.h"

namespace client::tour {

// A headless client has no album and no microphone: the album becomes a
// folder holding one of the pack's pictures and the microphone a tone
// played from a WAV file, both made under the home's caches. A client
// with its own album or microphone fixture keeps it.
Step ChatAlbumAndMicrophone();
// Gives back the microphone the step above set (the device again).
Step ChatMicrophoneBack();
// Waits while the service queue moves until the agent's name is the
// screen's title.
Step ChatAgentTakesOver(const std::string& agent);
// The input bar's emoji button: shows or hides the emoji keyboard.
Step ChatEmojiButton();
// The input bar's photo button (the send button while the field is
// empty), then the action sheet's album.
Step ChatPictureFromAlbum();
// The voice/keyboard toggle of the input bar.
Step ChatVoiceToggle();
// A finger down on the hold-to-talk button, held until the recording
// overlay shows and the hold has passed the shortest recording.
Step ChatHoldToTalk();
// The finger up where it went down: the recording ends and is sent.
Step ChatReleaseToSend();
// Waits until a message cell on the screen shows a picture or a voice.
enum class ChatBubble { kPicture, kVoice };
Step ChatBubbleShown(ChatBubble kind);

}  // namespace client::tour
