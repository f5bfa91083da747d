#include "share_intent.h"

namespace platform {

std::string DescribeShareIntent(const ShareIntent& intent) {
    std::string text = intent.target;
    for (const std::string* line : {&intent.title, &intent.description, &intent.url, &intent.text})
        if (!line->empty()) text += "\n" + *line;
    if (!intent.image.empty())
        text += "\n[image " + std::to_string(intent.image.size()) + " bytes]";
    return text;
}

ShareRecorder& ShareRecorder::Main() {
    static ShareRecorder recorder;
    return recorder;
}

bool ShareRecorder::Share(ShareIntent intent) {
    const bool content = !intent.title.empty() || !intent.description.empty() ||
                         !intent.url.empty() || !intent.text.empty() || !intent.image.empty();
    if (intent.target.empty() || !content) return false;
    Record(std::move(intent));
    return true;
}

}  // namespace platform
