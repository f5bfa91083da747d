// Date texts read by pattern (release dates of the configuration, the
// notice record's day): never a crash, and for the fixed-width patterns a
// text that reads as a date is exactly the text that date formats to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "date/calendar.h"
#include "date/date_formatter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    struct Pattern {
        const char* text;
        bool exact;  // every field has a fixed width
    };
    static const Pattern kPatterns[] = {
        {"yyyy-MM-dd HH:mm:ss", true}, {"yyyyMMdd", true},  {"yyyy-MM-dd'T'HH:mm", true},
        {"yyyy年M月d日 EEEE", false},  {"YYYYMMdd", false}, {"HH:mm:ss.SSS", false},
    };
    const Pattern& p = kPatterns[data[0] % (sizeof(kPatterns) / sizeof(kPatterns[0]))];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const platform::DateFormatter formatter(p.text, platform::Calendar::WithGmtOffset(0));
    const auto date = formatter.DateFromString(text);
    if (date && p.exact && formatter.StringFromDate(*date) != text) std::abort();
    if (date) (void)platform::Calendar::WithGmtOffset(8 * 3600).Components(*date);
    return 0;
}
