// The chat pushes read from their datasets: a message push (function 5737)
// as the message it brings, a file push (function 5739) as the sender and
// file its notice names ("folder\sender\file"). Plain text work, without
// the toolkit or the store: what is stored, announced or downloaded is
// the push receiver's (push_notify_listening.h).
//
// File names in a push name files in the user's folder: a message whose
// picture or recording, or a notice whose file, is not named in the chat's
// own forms (chat_file_names.h) is refused with a log line.
#pragma once

#include <cstdint>
#include <string>

#include "kw_msg_struct.h"

class IXCommon;

namespace chat {

inline constexpr int64_t kMessagePush = 5737;
inline constexpr int64_t kFilePush = 5739;

struct ChatPush {
    enum class Kind {
        kNone,     // no chat push, refused, or a message without its time
        kMessage,  // read into message
        kFile,     // read into fileSender, fileName and remoteFile
    };
    Kind kind = Kind::kNone;
    // Received ("1"), unread ("1"): the sender, the body's content and
    // type, the time (seconds, as text) and the sender's kind of person.
    // The receiver is the user's, which the push does not say.
    KwMsgStruct message;
    std::string fileSender, fileName;
    // The notice's file on the file service: its parts joined by "|".
    std::string remoteFile;
};

// Reads one push's dataset text into ix and what it brings; kNone for a
// text that does not read or reports an error.
ChatPush ReadChatPush(IXCommon& ix, const std::string& data);

}  // namespace chat
