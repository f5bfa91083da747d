// Helpers of the fastest-host probe's tests: a finder that waits for every
// site, and a bounded wait until every finder thread of the process ended.
#pragma once

#include <chrono>
#include <thread>

#include "tahostfinder.h"

namespace finderkit {

// Waits (bounded) until every worker and release thread of every finder
// has ended.
inline bool AllFinderThreadsEnded(int nMilliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMilliseconds);
    while (CSiteFinder::GetLiveThreads() != 0) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A finder that waits for every site before choosing.
class CWaitAllFinder : public CTAHostFinder {
public:
    DWORD WantAckNum() override { return GetSiteCount(); }
};

}  // namespace finderkit
