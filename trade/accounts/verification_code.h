// The four-digit verification code made on the device that the trade login
// demands after a failed attempt. Digits come from the system's random
// source, so two codes drawn in the same second differ as often as chance
// allows and a code cannot be predicted from the clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trade {

class VerificationCode {
public:
    // Draws a new code of four characters "0" to "9".
    void GenYzm();
    // True only while the code is shown, a code exists and the text is it.
    bool IsValidYzm(std::optional<std::string_view> text) const;
    const std::optional<std::string>& GetYzmstr() const { return m_yzmstr; }

    bool bshowyzm = false;

private:
    std::optional<std::string> m_yzmstr;
};

}  // namespace trade
