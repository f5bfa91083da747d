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
    m_intents.push_back(std::move(intent));
    // A copy: a watcher may add or remove watchers, or clear the record.
    const std::vector<Entry> watchers = m_watchers;
    const ShareIntent recorded = m_intents.back();
    for (const Entry& e : watchers) e.watcher(recorded);
    return true;
}

uint64_t ShareRecorder::AddWatcher(Watcher watcher) {
    const uint64_t id = m_nextId++;
    m_watchers.push_back({id, std::move(watcher)});
    return id;
}

void ShareRecorder::RemoveWatcher(uint64_t id) {
    std::erase_if(m_watchers, [id](const Entry& e) { return e.id == id; });
}

}  // namespace platform
