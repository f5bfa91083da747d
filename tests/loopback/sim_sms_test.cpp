// The simulated account's verification codes: six random digits, valid up
// to the exact end of their time on the clock seam, limited attempts, no new
// code too soon, and the phone verified only by its right code.
#include <gtest/gtest.h>

#include <set>

#include "clock/clock.h"
#include "loopback/sim_sms.h"

namespace {

using loopback::SmsCodes;

class SimSmsTest : public ::testing::Test {
protected:
    std::string Send(const std::string& key) {
        std::string digits;
        EXPECT_EQ(m_codes.Send(key, &digits), 0);
        return digits;
    }
    // A code checked for the account its key names.
    int32_t Check(const std::string& key, const std::string& typed, bool bindsPhone) {
        return m_codes.Check(key, typed, bindsPhone, key);
    }
    clib::ManualClock m_clock;
    clib::ScopedClock m_scoped{&m_clock};
    SmsCodes m_codes;
};

TEST_F(SimSmsTest, CodesAreSixRandomDigits) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string code = Send("1380000" + std::to_string(1000 + i));
        ASSERT_EQ(code.size(), 6u);
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
        seen.insert(code);
    }
    EXPECT_GT(seen.size(), 45u) << "codes do not repeat like a counter or a fixed seed";
}

TEST_F(SimSmsTest, CodeExpiresAtItsExactEdge) {
    const std::string code = Send("13800000001");
    m_clock.Advance(SmsCodes::kValidMs - 1);
    EXPECT_EQ(Check("13800000001", code, true), 0) << "valid until its last millisecond";
    EXPECT_TRUE(m_codes.Verified("13800000001"));
    EXPECT_EQ(Check("13800000001", code, true), -2) << "a code serves once";
    const std::string late = Send("13800000002");
    m_clock.Advance(SmsCodes::kValidMs);
    EXPECT_EQ(Check("13800000002", late, true), -2);
    EXPECT_FALSE(m_codes.Verified("13800000002"));
}

TEST_F(SimSmsTest, WrongCodesUseUpTheAttempts) {
    const std::string code = Send("13800000003");
    const std::string wrong = code == "000000" ? "000001" : "000000";
    for (int i = 1; i < SmsCodes::kMaxAttempts; ++i)
        EXPECT_EQ(Check("13800000003", wrong, true), -1) << i;
    EXPECT_EQ(Check("13800000003", wrong, true), -3);
    EXPECT_EQ(Check("13800000003", code, true), -2) << "the right code comes too late";
    EXPECT_FALSE(m_codes.Verified("13800000003"));
    // An account's code verifies no phone.
    const std::string account = Send("20001");
    EXPECT_EQ(Check("20001", account, false), 0);
    EXPECT_FALSE(m_codes.Verified("20001"));
}

TEST_F(SimSmsTest, NoNewCodeTooSoon) {
    const std::string first = Send("13800000004");
    std::string digits;
    m_clock.Advance(SmsCodes::kResendMs - 1);
    EXPECT_EQ(m_codes.Send("13800000004", &digits), -4);
    m_clock.Advance(1);
    EXPECT_EQ(m_codes.Send("13800000004", &digits), 0);
    if (digits != first) {
        EXPECT_EQ(Check("13800000004", first, true), -1);
    }
    EXPECT_EQ(Check("13800000004", digits, true), 0) << "the new code replaces the old";
}

// A scripted run's fixed code: every code sent is that one, still bound to
// its key, its time and its attempts; only six digits are taken, and an
// empty text brings random codes back.
TEST_F(SimSmsTest, FixedCodeForScriptedRuns) {
    for (const char* refused : {"12345", "1234567", "12345a", " 12345"})
        EXPECT_FALSE(loopback::SetFixedSmsCode(refused)) << refused;
    ASSERT_TRUE(loopback::SetFixedSmsCode("246810"));
    EXPECT_EQ(Send("13800000005"), "246810");
    EXPECT_EQ(Send("13800000006"), "246810");
    EXPECT_EQ(Check("13800000006", "246810", true), 0);
    EXPECT_EQ(Check("13800000006", "246810", true), -2) << "a fixed code serves once too";
    m_clock.Advance(SmsCodes::kValidMs);
    EXPECT_EQ(Check("13800000005", "246810", true), -2) << "and expires";
    ASSERT_TRUE(loopback::SetFixedSmsCode(""));
    std::set<std::string> seen;
    for (int i = 0; i < 5; ++i) seen.insert(Send("1380000" + std::to_string(2000 + i)));
    EXPECT_GT(seen.size(), 1u) << "random codes again";
}

}  // namespace
