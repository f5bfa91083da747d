// Sharing to outside services (chat apps, social networks, mail) as
// recorded intents: the client reaches no outside service; a screen hands
// what it would share to the share recorder, which keeps every intent in
// order and tells its watchers, so the screen can show the user what was
// shared and tests can read it back. Main thread only.
#pragma once

#include <string>

#include "intent_recorder.h"
#include "value.h"

namespace platform {

// One thing to share and where to.
struct ShareIntent {
    // The service it goes to, a short name of the caller's ("wechat",
    // "wechat_timeline", "qq", "qzone", "weibo", ...).
    std::string target;
    std::string title;
    std::string description;
    // The address shared (empty when only a text or a picture is shared).
    std::string url;
    // A text shared alone or with the link.
    std::string text;
    // A picture's bytes (empty: none).
    Data image;

    bool operator==(const ShareIntent&) const = default;
};

// One line per field that is set, for showing the user what was shared:
// "target", then title, description, address and text, then the picture's
// size ("[image N bytes]").
std::string DescribeShareIntent(const ShareIntent& intent);

class ShareRecorder : public IntentRecorder<ShareIntent> {
public:
    ShareRecorder() = default;

    // The client's recorder.
    static ShareRecorder& Main();

    // Records the intent and tells the watchers. An intent with no target,
    // or with nothing to share (no title, description, address, text nor
    // picture), is refused: false, nothing recorded.
    bool Share(ShareIntent intent);
};

}  // namespace platform
