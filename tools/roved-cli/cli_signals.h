// roved-cli's stop signals: SIGINT, SIGTERM and SIGHUP end the run with the
// engine's work folder (the server key file, the settings, the sample
// files) removed.
//
// The signals are blocked in every thread and taken by one thread of their
// own with sigwait, so the removal runs as ordinary code, never inside a
// signal handler. After the removal the process ends by the same signal
// (its default action), so the caller still sees which signal ended it.
#pragma once

#include <string>

namespace rovedcli {

// Blocks the stop signals in the calling thread and starts the thread that
// waits for them. Call before any other thread starts (the engine's threads
// inherit the blocked mask). False when the thread cannot be started.
bool WatchStopSignals();

// The folder removed when a stop signal comes; empty: none.
void RemoveOnStop(const std::string& folder);

}  // namespace rovedcli
