// The signals that ask the program to end: SIGTERM (a desktop's logout, a
// kill), SIGINT (Ctrl-C) and SIGHUP (its terminal gone). Their default
// action ends the process at once, without the teardown that writes what
// the program keeps; here they become a call on a run loop instead.
//
// BlockStopSignals() blocks them in the calling thread, so in every thread
// it starts afterwards: called first thing in main, before any library
// starts a thread of its own, no thread meets them with the default action.
// A StopSignalWatch then takes them: a handler (installed for the three)
// writes the signal's number into a pipe, and a thread of the watch, the
// only one that leaves them unblocked, reads it and posts the call to the
// loop. A thread some library unblocked them in runs the same handler, so
// the call comes whichever thread the system picks. A signal sent before
// the watch exists waits, blocked, and is taken once it does.
#pragma once

#include <signal.h>

#include <functional>
#include <memory>

namespace platform {

class RunLoop;

// Blocks SIGTERM, SIGINT and SIGHUP in the calling thread (and the threads
// it starts from now on).
void BlockStopSignals();

class StopSignalWatch {
public:
    // From now until the watch goes, each stop signal posts onSignal (with
    // the signal's number) to the loop. One watch at a time.
    StopSignalWatch(RunLoop& loop, std::function<void(int signal)> onSignal);
    // Ends its thread; the signals then wait, blocked, as before the watch
    // (the program is ending anyway).
    ~StopSignalWatch();
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;

    // Whether the handler and the thread are in place.
    bool IsWatching() const;
    // The first stop signal taken, from the moment it is read (before its
    // call runs on the loop), or 0; from any thread. A loop that is busy
    // for a while looks here between its pieces of work.
    int Received() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// While it lives, the calling thread has the stop signals unblocked (and
// blocked again after), so that a program it starts (the desktop's browser
// for an address) begins with their default handling rather than the
// block it would inherit; one that comes meanwhile goes to the watch's
// handler.
class StopSignalsUnblocked {
public:
    StopSignalsUnblocked();
    ~StopSignalsUnblocked();
    StopSignalsUnblocked(const StopSignalsUnblocked&) = delete;
    StopSignalsUnblocked& operator=(const StopSignalsUnblocked&) = delete;

private:
    sigset_t m_previous;
};

// The signal's name for a line of output ("SIGTERM").
const char* StopSignalName(int signal);

}  // namespace platform
