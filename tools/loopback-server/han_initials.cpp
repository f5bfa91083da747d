// Initials through ICU's "Han-Latin; Latin-ASCII" transliterator: each
// character is transliterated on its own, so a reading that spans several
// letters contributes only its first.
#include "loopback/han_initials.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <cctype>
#include <memory>
#include <mutex>

namespace loopback {
namespace {

// ICU transliterators are not safe for concurrent use: one instance, used
// under a lock (names are converted once, when the market is generated).
struct Transliterator {
    std::mutex lock;
    std::unique_ptr<icu::Transliterator> translit;

    Transliterator() {
        UErrorCode status = U_ZERO_ERROR;
        translit.reset(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) translit.reset();
    }
};

Transliterator& SharedTransliterator() {
    static Transliterator t;
    return t;
}

char AsciiUpper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::string HanInitials(std::string_view utf8) {
    const icu::UnicodeString name = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    Transliterator& t = SharedTransliterator();
    std::lock_guard<std::mutex> guard(t.lock);
    std::string out;
    for (int32_t i = 0; i < name.length();) {
        const UChar32 c = name.char32At(i);
        i += U16_LENGTH(c);
        if (c < 0x80) {
            if (std::isalnum(c)) out.push_back(AsciiUpper(static_cast<char>(c)));
            continue;
        }
        if (!t.translit || u_getIntPropertyValue(c, UCHAR_SCRIPT) != USCRIPT_HAN) continue;
        icu::UnicodeString reading(c);
        t.translit->transliterate(reading);
        std::string latin;
        reading.toUTF8String(latin);
        for (char r : latin) {
            if (std::isalpha(static_cast<unsigned char>(r))) {
                out.push_back(AsciiUpper(r));
                break;
            }
        }
    }
    return out;
}

}  // namespace loopback
