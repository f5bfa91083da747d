// roved-cli's stop signals, taken by a thread of their own.
#include "cli_signals.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace rovedcli {

namespace {

std::mutex g_lock;
std::string g_folder;

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

[[noreturn]] void WaitForStop(sigset_t set) {
    int signal_number = SIGTERM;
    while (sigwait(&set, &signal_number) != 0) {
    }
    {
        // Held to the end: the folder cannot be changed or set again meanwhile.
        std::lock_guard<std::mutex> lock(g_lock);
        if (!g_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(g_folder, ignored);
        }
        // The default action ends the process; the signal is unblocked in
        // this thread only, where it is raised.
        signal(signal_number, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal_number);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        raise(signal_number);
    }
    // Not reached: the raised signal ends the process.
    std::_Exit(128 + signal_number);
}

}  // namespace

bool WatchStopSignals() {
    const sigset_t set = StopSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return false;
    try {
        std::thread(WaitForStop, set).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void RemoveOnStop(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_folder = folder;
}

}  // namespace rovedcli
