#include "text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "codepage.h"

namespace platform {

namespace {

// One UTF-8 character at text[i]: its code point and length, or a length of
// 0 when the bytes are not well-formed UTF-8 (overlong forms, surrogates and
// code points past U+10FFFF included).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t* pCode) {
    const unsigned char b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        *pCode = b0;
        return 1;
    }
    size_t n;
    char32_t code;
    char32_t minimum;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, code = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, code = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, code = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    *pCode = code;
    return n;
}

TextConversion Failed(std::string text, size_t failedAt) {
    TextConversion result;
    result.text = std::move(text);
    result.complete = false;
    result.failedAt = failedAt;
    return result;
}

// The iconv converters of this thread, opened on first use and closed when
// the thread ends.
class ThreadConverters {
public:
    enum Direction { kFromUtf8ToGb18030, kFromGb18030ToUtf8, kDirections };

    ~ThreadConverters() {
        for (iconv_t cd : m_converters)
            if (cd != iconv_t(-1)) iconv_close(cd);
    }

    iconv_t Get(Direction direction) {
        iconv_t& cd = m_converters[direction];
        if (cd == iconv_t(-1)) {
            cd = direction == kFromUtf8ToGb18030 ? iconv_open("GB18030", "UTF-8")
                                                 : iconv_open("UTF-8", "GB18030");
        } else {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        }
        return cd;
    }

private:
    iconv_t m_converters[kDirections] = {iconv_t(-1), iconv_t(-1)};
};

TextConversion ConvertWithIconv(ThreadConverters::Direction direction, std::string_view input) {
    thread_local ThreadConverters converters;
    iconv_t cd = converters.Get(direction);
    if (cd == iconv_t(-1)) return Failed(std::string(), 0);
    std::string out(input.size() * 2 + 16, '\0');
    char* pIn = const_cast<char*>(input.data());
    size_t nInLeft = input.size();
    size_t nOutUsed = 0;
    for (;;) {
        char* pOut = out.data() + nOutUsed;
        size_t nOutLeft = out.size() - nOutUsed;
        const size_t rc = nInLeft == 0 ? iconv(cd, nullptr, nullptr, &pOut, &nOutLeft)
                                       : iconv(cd, &pIn, &nInLeft, &pOut, &nOutLeft);
        nOutUsed = out.size() - nOutLeft;
        if (rc != size_t(-1)) {
            if (nInLeft == 0) break;
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (no such character) or EINVAL (cut off at the end).
        out.resize(nOutUsed);
        return Failed(std::move(out), input.size() - nInLeft);
    }
    out.resize(nOutUsed);
    TextConversion result;
    result.text = std::move(out);
    return result;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

bool IsValidUtf8(std::string_view text) {
    char32_t code;
    for (size_t i = 0; i < text.size();) {
        const size_t n = DecodeUtf8(text, i, &code);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

TextConversion Utf8ToGbk(std::string_view utf8) {
    TextConversion result;
    result.text.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t code;
        const size_t n = DecodeUtf8(utf8, i, &code);
        if (n == 0) return Failed(std::move(result.text), i);
        if (code < 0x80) {
            result.text += char(code);
        } else {
            // The code page drops what GBK cannot say (U+20AC among it, and
            // everything past the basic plane): that is a failure here.
            if (code > 0xFFFF) return Failed(std::move(result.text), i);
            const WCHAR unit = WCHAR(code);
            char bytes[4];
            const int nBytes = WideCharToMultiByte(936, 0, &unit, 1, bytes, sizeof(bytes));
            if (nBytes <= 0) return Failed(std::move(result.text), i);
            result.text.append(bytes, size_t(nBytes));
        }
        i += n;
    }
    return result;
}

TextConversion GbkToUtf8(std::string_view gbk) {
    TextConversion result;
    result.text.reserve(gbk.size() * 3 / 2);
    for (size_t i = 0; i < gbk.size();) {
        const unsigned char lead = static_cast<unsigned char>(gbk[i]);
        if (lead < 0x80) {
            result.text += char(lead);
            ++i;
            continue;
        }
        // The code page would read a stray byte or a broken pair as some
        // character; here they are failures.
        if (lead == 0x80 || lead == 0xFF || i + 1 >= gbk.size())
            return Failed(std::move(result.text), i);
        const unsigned char trail = static_cast<unsigned char>(gbk[i + 1]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return Failed(std::move(result.text), i);
        WCHAR unit = 0;
        if (MultiByteToWideChar(936, 0, gbk.data() + i, 2, &unit, 1) != 1)
            return Failed(std::move(result.text), i);
        AppendUtf8(result.text, unit);
        i += 2;
    }
    return result;
}

TextConversion Utf8ToGb18030(std::string_view utf8) {
    return ConvertWithIconv(ThreadConverters::kFromUtf8ToGb18030, utf8);
}

TextConversion Gb18030ToUtf8(std::string_view gb18030) {
    // Bytes below 0x80 are the same characters in both: a text of them
    // alone (codes, most short fields of the quote records) needs no
    // converter.
    if (std::all_of(gb18030.begin(), gb18030.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return TextConversion{std::string(gb18030)};
    return ConvertWithIconv(ThreadConverters::kFromGb18030ToUtf8, gb18030);
}

}  // namespace platform
