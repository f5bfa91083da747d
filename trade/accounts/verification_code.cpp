#include "verification_code.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace trade {
namespace {

// An unbiased digit: bytes of 250 and above are drawn again.
char RandomDigit() {
    for (;;) {
        uint8_t byte = 0;
        ssize_t n = getrandom(&byte, 1, 0);
        if (n == 1 && byte < 250) return char('0' + byte % 10);
        if (n < 0 && errno != EINTR) std::abort();  // no random source: no code
    }
}

}  // namespace

void VerificationCode::GenYzm() {
    std::string code;
    for (int i = 0; i < 4; ++i) code.push_back(RandomDigit());
    m_yzmstr = std::move(code);
}

bool VerificationCode::IsValidYzm(std::optional<std::string_view> text) const {
    return bshowyzm && text && m_yzmstr && *text == *m_yzmstr;
}

}  // namespace trade
