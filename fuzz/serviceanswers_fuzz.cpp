// The shell services' and the settings pages' answers on any text: the
// first byte picks the reader, the second its options, the rest is the
// text:
//   0 a server push as the push messages take it: a chat dataset handed
//     to the chat, or a message notice (in the foreground shown as a
//     banner, which is tapped and opens the message; in the background a
//     local notification);
//   1 a message content answer ("KEY_DATA") as the detail page takes it,
//     with its picture addresses;
//   2 the download address a version check names, checked against the
//     configured server's host;
//   3 the feedback service's answer.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "feedback_records.h"
#include "log/system_log.h"
#include "push_messages.h"
#include "quote_checks.h"
#include "session_answer.h"

using fuzzanswers::Answer;

namespace {

void Push(const std::string& text, uint8_t option) {
    shell::PushUi ui;
    ui.appActive = [option] { return (option & 1) != 0; };
    std::function<void()> tap;
    ui.banner = [&tap](const std::string&, std::function<void()> onTap) { tap = std::move(onTap); };
    ui.frameReady = [option] { return (option & 2) != 0; };
    auto messages = std::make_shared<shell::PushMessages>(shell::ServiceContext(),
                                                          shell::ServiceUi(), std::move(ui));
    messages->OnPushNotify(platform::Dictionary{{"PUSH_TYPE", platform::Value(int32_t(option))},
                                                {"PUSH_DATA", platform::Value(text)}});
    if (tap) tap();
    messages->pushDataWithNofitificationRun();
}

// The hosts a client may be configured with.
const char* const kHosts[] = {"127.0.0.1", "", "quotes.example"};

bool StartsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t option = data[1];
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    // The services' log lines of one input are kept and dropped with it.
    const platform::LogCapture quiet;
    switch (data[0] % 4) {
        case 0:
            Push(text, option);
            break;
        case 1: {
            auto messages = std::make_shared<shell::PushMessages>(
                shell::ServiceContext(), shell::ServiceUi(), shell::PushUi());
            messages->OnContentMessageDetailRecive(
                Answer(text), platform::Value(platform::Array{platform::Value("m-1")}));
            if (auto detail = shell::ReadMessageContent(text, "m-1"))
                if (detail->msgId != "m-1") abort();
            break;
        }
        case 2: {
            const std::string host = kHosts[option % 3];
            // Only https, or plain http on the configured server itself.
            if (shell::QuoteChecks::SafeDownloadAddress(text, host) &&
                !StartsWith(text, "https://") &&
                !(!host.empty() && StartsWith(text, "http://" + host)))
                abort();
            break;
        }
        default:
            (void)settings::ReadFeedbackReply(text);
            break;
    }
    return 0;
}
