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
//   3 the feedback service's answer;
//   4 the find page's feature list (the info-text answer's bytes), read at
//     a moment the option picks around the seeds' release dates, with the
//     files its features name (icon and page): only inside the pack's home
//     folder, which holds a link leading out of it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "feedback_records.h"
#include "find_page_records.h"
#include "home_paths.h"
#include "log/system_log.h"
#include "pack_scratch.h"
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

// The pack's home folder of the scratch root (canonical), with the web
// application's folders the find page reads from and a link out of it.
const std::string& Home() {
    static const std::string home = [] {
        const std::string icons = packscratch::Home("webApp/app/jquery_mobile/white");
        std::filesystem::create_directories(icons);
        std::error_code error;
        std::filesystem::create_directory_symlink(packscratch::Root(),
                                                  packscratch::Home("webApp/app/out"), error);
        return std::filesystem::canonical(packscratch::Home("")).string();
    }();
    return home;
}

// A file a feature names, read only when it lies inside the home folder in
// every step of its way.
void CheckFeatureFile(const std::string& base, const std::string& name, const char* what) {
    const std::optional<std::string> path = shell::PathInsideHome(base, name, what);
    if (!path) return;
    std::error_code error;
    const std::string resolved = std::filesystem::weakly_canonical(*path, error).string();
    if (error || !StartsWith(resolved, Home() + "/")) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t option = data[1];
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    // The services' log lines of one input are kept and dropped with it.
    const platform::LogCapture quiet;
    switch (data[0] % 5) {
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
        case 3:
            (void)settings::ReadFeedbackReply(text);
            break;
        default: {
            const platform::Data bytes(text.begin(), text.end());
            const double now = 1767225600.0 + 86400.0 * option;  // from 2026-01-01
            if (const auto read = shell::ReadFindPageAnswer(bytes, now)) {
                // Features come only with the find page's own item.
                if (!read->features.empty() && (!read->found || read->unreadable)) abort();
                for (const shell::FindFeature& feature : read->features) {
                    CheckFeatureFile(Home() + "/webApp/app/jquery_mobile/white",
                                     feature.imageName + ".png", "feature icon");
                    CheckFeatureFile(Home() + "/webApp/app", feature.runTag, "feature page");
                }
            }
            break;
        }
    }
    return 0;
}
