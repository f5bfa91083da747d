// glibc iconv as the independent reference for code-page conversions.
#pragma once

#include <iconv.h>

#include <string>

namespace testsupport {

// Converts a whole text from one charset to another (iconv names, e.g.
// "GBK", "GB18030", "UTF-8"); false when iconv refuses any of it, with what
// it converted before the refusal left in *out.
inline bool Iconv(const char* to, const char* from, const void* in, size_t in_len,
                  std::string* out) {
    out->clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string buf(in_len * 4 + 16, '\0');
    char* ip = const_cast<char*>(static_cast<const char*>(in));
    char* op = buf.data();
    size_t il = in_len, ol = buf.size();
    bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
    iconv_close(cd);
    buf.resize(buf.size() - ol);
    *out = buf;
    return ok;
}

inline bool Iconv(const char* to, const char* from, const std::string& in, std::string* out) {
    return Iconv(to, from, in.data(), in.size(), out);
}

// The converted text, or "<iconv failed>" so that a comparison shows it.
inline std::string Converted(const char* to, const char* from, const std::string& in) {
    std::string out;
    return Iconv(to, from, in, &out) ? out : std::string("<iconv failed>");
}

}  // namespace testsupport
