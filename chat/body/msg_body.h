// The chat message body: a small XML document, root "msg", whose children
// are the text (character data, every emoji standing in it as one blank),
// one "image" element per emoji (TYPE 0, NAME the emoji's number minus one,
// POS the blank's place in UTF-16 code units), a picture or a sent
// recording ("image" TYPE 1 or 2, NAME the file name) and a received
// recording ("voice", NAME and TIME).
//
// Bodies are written well-formed: the text in CDATA sections (a "]]>" in it
// split across two), the characters XML cannot carry (control characters,
// U+FFFE, U+FFFF) left out before the emoji places are counted, every
// attribute value quoted and escaped. Bodies are read leniently, as older
// clients and servers wrote them: unquoted attribute values, character data
// with entities as well as CDATA, unknown elements skipped. A body cut short
// reads as no body, and numbers that fit no 64-bit integer are refused.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chat {

// The text body of a typed text: its emoji codes become blanks described
// by image elements (assembleEmojiData).
std::string AssembleTextBody(std::string_view typed);
// The body of a picture (TYPE "1") or a recording (TYPE "2") with its file
// name.
std::string AssembleFileBody(std::string_view type, std::string_view fileName);

struct BodyElement {
    std::string name;                          // "text", "image", "voice", ...
    std::map<std::string, std::string> attrs;  // attribute values, unescaped
    std::string text;                          // character data of "text"
};
// The children of the root element in document order; nothing when the
// text holds no root element that reads or ends before its root does.
std::optional<std::vector<BodyElement>> ReadBody(std::string_view body);

// What a received body says, with the emoji codes put back into the text.
struct ReadMessage {
    std::string textContent;
    std::string imageContent;
    std::string voiceContent;
    std::string strVoiceTime;
    std::string msgType = "0";
};
// Reads an XML body (format flag other than 0) or a plain text (0).
ReadMessage ReadMessageBody(std::string_view body, bool xml);

}  // namespace chat
