// Helpers of the fastest-host probe's tests: a finder that waits for every
// site, and a bounded wait until every finder thread of the process ended.
#pragma once

#include "tahostfinder.h"
#include "wait_until.h"

namespace finderkit {

// Waits (bounded) until every worker and release thread of every finder
// has ended.
inline ::testing::AssertionResult AllFinderThreadsEnded() {
    return testsupport::WaitUntil([] { return CSiteFinder::GetLiveThreads() == 0; })
           << " (finder threads still running: " << CSiteFinder::GetLiveThreads() << ")";
}

// A finder that waits for every site before choosing.
class CWaitAllFinder : public CTAHostFinder {
public:
    DWORD WantAckNum() override { return GetSiteCount(); }
};

}  // namespace finderkit
