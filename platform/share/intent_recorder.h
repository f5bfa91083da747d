// The shape the recorded-intent seams share: an intent the client would hand
// to an outside service (a share sheet, a message composer) is kept in order
// instead, and every watcher is told, so a screen can show the user what
// would have gone out and tests can read it back. A seam derives from it and
// decides in its own entry point which intents it takes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class Intent>
class IntentRecorder {
public:
    using Watcher = std::function<void(const Intent&)>;

    IntentRecorder() = default;
    IntentRecorder(const IntentRecorder&) = delete;
    IntentRecorder& operator=(const IntentRecorder&) = delete;

    const std::vector<Intent>& intents() const { return m_intents; }
    // The last intent recorded; nullptr when none.
    const Intent* last() const { return m_intents.empty() ? nullptr : &m_intents.back(); }
    void Clear() { m_intents.clear(); }

    // Registers a watcher; its id removes it again.
    uint64_t AddWatcher(Watcher watcher) {
        const uint64_t id = m_nextId++;
        m_watchers.push_back({id, std::move(watcher)});
        return id;
    }
    void RemoveWatcher(uint64_t id) {
        std::erase_if(m_watchers, [id](const Entry& e) { return e.id == id; });
    }

protected:
    ~IntentRecorder() = default;

    // Keeps the intent and tells the watchers.
    void Record(Intent intent) {
        m_intents.push_back(std::move(intent));
        // Copies: a watcher may add or remove watchers, or clear the record.
        const std::vector<Entry> watchers = m_watchers;
        const Intent recorded = m_intents.back();
        for (const Entry& e : watchers) e.watcher(recorded);
    }

private:
    struct Entry {
        uint64_t id;
        Watcher watcher;
    };
    std::vector<Intent> m_intents;
    std::vector<Entry> m_watchers;
    uint64_t m_nextId = 1;
};

}  // namespace platform
