// A manual clock that a test fixture owns and puts in place of the real one
// on demand. Threads a fixture starts (a model's, an engine's) read the
// installed clock until the fixture's TearDown stops them, which is after the
// test body has returned: a clock local to the body would be gone by then.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>

#include "clock/clock.h"

namespace testsupport {

class FixtureClock {
public:
    // Installs a manual clock at the given readings and returns it; once a
    // fixture. The clock stays installed until the fixture is destroyed.
    clib::ManualClock& Install(int64_t nWallMillis = 1700000000000LL,
                               int64_t nMonotonicMillis = 1000000LL) {
        assert(m_clock == nullptr);
        m_clock = std::make_unique<clib::ManualClock>(nWallMillis, nMonotonicMillis);
        m_scoped.emplace(m_clock.get());
        return *m_clock;
    }

private:
    // Declared in this order so that the previous clock is back in place
    // before the manual one goes.
    std::unique_ptr<clib::ManualClock> m_clock;
    std::optional<clib::ScopedClock> m_scoped;
};

}  // namespace testsupport
