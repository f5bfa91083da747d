// Text between encodings through iconv.
#include "text_convert.h"

#include <iconv.h>

namespace loopback {

std::string ConvertText(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    // Four bytes a byte covers every pair of encodings the services use.
    std::string out(text.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char* at = out.data();
    size_t out_left = out.size();
    const size_t done = iconv(cd, &in, &in_left, &at, &out_left);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return text;
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace loopback
