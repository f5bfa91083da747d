#include "background_queue.h"

namespace platform {

BackgroundQueue::BackgroundQueue() : m_worker([this] { Work(); }) {}

BackgroundQueue::~BackgroundQueue() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bEnding = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

BackgroundQueue& BackgroundQueue::Shared() {
    // Never destroyed: calls may be queued until the process ends.
    static BackgroundQueue* s_pQueue = new BackgroundQueue();
    return *s_pQueue;
}

void BackgroundQueue::Post(Task task) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void BackgroundQueue::Work() {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_wake.wait(guard, [this] { return m_bEnding || !m_tasks.empty(); });
            if (m_tasks.empty()) return;  // ending, and nothing left to run
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

}  // namespace platform
