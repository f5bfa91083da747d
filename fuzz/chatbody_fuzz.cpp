// The chat's readers of received texts on any bytes: the message body read
// as XML and as plain text, the runs (emoji and links) of a shown text in
// both conversations, and a robot line's question. Any bytes also go
// through the body writer, whose body must read again: a text without
// brackets or characters XML cannot carry reads back byte for byte.
#include <cstdint>
#include <string>
#include <string_view>

#include "chat_home.h"
#include "msg_body.h"
#include "screens/uu_message_text.h"

namespace {

// Whether the writer keeps the text as it is: no emoji code can start in
// it and it holds nothing that XML cannot carry.
bool KeptAsTyped(std::string_view text) {
    if (text.find('[') != std::string_view::npos) return false;
    if (text.find("\xEF\xBF\xBE") != std::string_view::npos ||
        text.find("\xEF\xBF\xBF") != std::string_view::npos)
        return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

bool KnownType(const std::string& type) {
    return type == "0" || type == "1" || type == "2" || type == "3";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chatfuzz::Home();
    const std::string text(reinterpret_cast<const char*>(data), size);

    const chat::ReadMessage xml = chat::ReadMessageBody(text, true);
    if (!KnownType(xml.msgType)) __builtin_trap();
    const chat::ReadMessage plain = chat::ReadMessageBody(text, false);
    if (plain.textContent != text || plain.msgType != "0") __builtin_trap();

    const std::string body = chat::AssembleTextBody(text);
    if (!chat::ReadBody(body)) __builtin_trap();
    const chat::ReadMessage back = chat::ReadMessageBody(body, true);
    if (back.msgType != "0") __builtin_trap();
    if (KeptAsTyped(text) && back.textContent != text) __builtin_trap();

    for (bool robot : {false, true}) {
        size_t last = 0;
        for (const chat::MessageRun& run : chat::ParseMessageRuns(text, robot)) {
            if (run.offset < last || run.offset > size || run.length == 0 ||
                run.length > size - run.offset)
                __builtin_trap();
            last = run.offset;
        }
    }
    (void)chat::RobotQuestionOfLine(text);
    return 0;
}
