// The background queue: one worker thread that runs posted calls in order,
// for work that must stay off the main thread (file reading, parsing). A call
// that has a result for the screens posts it back to the main run loop.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class BackgroundQueue {
public:
    using Task = std::function<void()>;

    BackgroundQueue();
    // Runs the calls still queued, then ends the worker.
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    // The process's queue, made on first use and kept to the end.
    static BackgroundQueue& Shared();

    // Queues a call; from any thread.
    void Post(Task task);
    // Whether the caller is this queue's worker.
    bool IsWorkerThread() const { return std::this_thread::get_id() == m_worker.get_id(); }

private:
    void Work();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    bool m_bEnding = false;
    std::thread m_worker;
};

}  // namespace platform
