// The SMS-code button's countdown on the manual clock: disabled at once,
// "N秒" from the second tick, enabled again with its first title exactly on
// the tick after "1秒", and a restart that shows the full count at once.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "code_countdown.h"
#include "runloop/run_loop.h"

namespace {

using account::CodeCountdown;

class CodeCountdownTest : public ::testing::Test {
protected:
    CodeCountdownTest() : m_scoped(&m_clock) {}
    void Turn() { platform::RunLoop::Main().RunDue(); }
    void Tick(int64_t millis = CodeCountdown::kTickMillis) {
        m_clock.Advance(millis);
        Turn();
    }

    clib::ManualClock m_clock;
    clib::ScopedClock m_scoped;
    bool m_enabled = true;
    std::string m_title = CodeCountdown::kIdleTitle;
    int m_ends = 0;
    CodeCountdown m_countdown{[this](bool enabled, const std::string& title) {
                                  m_enabled = enabled;
                                  if (!title.empty()) m_title = title;
                              },
                              [this] { ++m_ends; }};
};

TEST_F(CodeCountdownTest, CountsDownAndEndsOnTheTickAfterOneSecond) {
    m_countdown.Start(3);
    Turn();
    EXPECT_FALSE(m_enabled);
    EXPECT_EQ(m_title, "获取验证码") << "the first second keeps the old title";
    Tick(999);
    EXPECT_EQ(m_title, "获取验证码") << "one millisecond early";
    Tick(1);
    EXPECT_EQ(m_title, "3秒");
    Tick();
    EXPECT_EQ(m_title, "2秒");
    Tick();
    EXPECT_EQ(m_title, "1秒");
    EXPECT_FALSE(m_enabled);
    Tick();
    EXPECT_TRUE(m_enabled);
    EXPECT_EQ(m_title, "获取验证码");
    EXPECT_EQ(m_ends, 1);
    EXPECT_FALSE(m_countdown.Running());
    // Paused: no more ticks.
    Tick(10000);
    EXPECT_EQ(m_ends, 1);
    EXPECT_EQ(m_title, "获取验证码");
}

TEST_F(CodeCountdownTest, RestartFiresTheKeptTimerAtOnceAndStopEnablesTheButton) {
    m_countdown.Start(2);
    for (int i = 0; i < 3; ++i) Tick();
    ASSERT_TRUE(m_enabled);
    m_countdown.Start(CodeCountdown::kDefaultSeconds);
    Turn();
    EXPECT_EQ(m_title, "180秒") << "the kept timer fires at once";
    EXPECT_FALSE(m_enabled);
    Tick();
    EXPECT_EQ(m_title, "179秒");
    // The screen goes: the button is usable again when it comes back, and
    // the dropped timer ticks no more.
    m_countdown.Stop();
    EXPECT_TRUE(m_enabled);
    EXPECT_EQ(m_title, "获取验证码");
    Tick(5000);
    EXPECT_EQ(m_title, "获取验证码");
    EXPECT_EQ(m_ends, 1);
}

}  // namespace
