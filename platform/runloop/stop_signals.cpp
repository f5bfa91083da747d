#include "stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <thread>

#include "run_loop.h"

namespace platform {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Written by the watch itself to end its thread; no signal has number 0.
constexpr unsigned char kQuitByte = 0;

// The pipe's writing end, for the handler (which can reach nothing else);
// -1 while no watch is in place.
std::atomic<int> g_writeEnd{-1};

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kStopSignals) sigaddset(&set, signal);
    return set;
}

// Only what is safe in a handler: one write, errno kept. The pipe does not
// block, so a flood of signals drops bytes instead of stopping a thread.
void OnStopSignal(int signal) {
    const int saved = errno;
    const int fd = g_writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

void BlockStopSignals() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignalsUnblocked::StopSignalsUnblocked() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, &m_previous);
}

StopSignalsUnblocked::~StopSignalsUnblocked() {
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

const char* StopSignalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

struct StopSignalWatch::Impl {
    int readEnd = -1;
    int writeEnd = -1;
    struct sigaction previous[std::size(kStopSignals)] = {};
    bool installed = false;
    std::thread reader;
    std::atomic<int> received{0};
    // Cleared when the watch goes: a call it posted that has not run yet
    // then does nothing. Read and written on the loop's thread only.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

StopSignalWatch::StopSignalWatch(RunLoop& loop, std::function<void(int)> onSignal)
    : m_impl(std::make_unique<Impl>()) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    m_impl->readEnd = fds[0];
    m_impl->writeEnd = fds[1];
    fcntl(m_impl->writeEnd, F_SETFL, fcntl(m_impl->writeEnd, F_GETFL) | O_NONBLOCK);
    int expected = -1;
    if (!g_writeEnd.compare_exchange_strong(expected, m_impl->writeEnd)) return;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &action, &m_impl->previous[i]);
    m_impl->installed = true;
    m_impl->reader = std::thread([this, &loop, onSignal = std::move(onSignal)] {
        // The one thread that takes the signals (the others block them).
        const sigset_t set = StopSet();
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        for (;;) {
            unsigned char byte = 0;
            const ssize_t n = read(m_impl->readEnd, &byte, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1 || byte == kQuitByte) break;
            int none = 0;
            m_impl->received.compare_exchange_strong(none, int(byte));
            loop.Post([alive = m_impl->alive, onSignal, signal = int(byte)] {
                if (*alive) onSignal(signal);
            });
        }
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
    });
}

StopSignalWatch::~StopSignalWatch() {
    *m_impl->alive = false;
    if (m_impl->reader.joinable()) {
        const unsigned char quit = kQuitByte;
        ssize_t n;
        do {
            n = write(m_impl->writeEnd, &quit, 1);
            // A pipe full of signals empties as the thread reads it.
        } while (n < 0 && (errno == EINTR || errno == EAGAIN));
        m_impl->reader.join();
    }
    if (m_impl->installed) {
        for (size_t i = 0; i < std::size(kStopSignals); ++i)
            sigaction(kStopSignals[i], &m_impl->previous[i], nullptr);
        g_writeEnd.store(-1);
    }
    if (m_impl->readEnd >= 0) close(m_impl->readEnd);
    if (m_impl->writeEnd >= 0) close(m_impl->writeEnd);
}

bool StopSignalWatch::IsWatching() const { return m_impl->installed; }

int StopSignalWatch::Received() const { return m_impl->received.load(); }

}  // namespace platform
