// The font table: face names the screens use, mapped to Debian's installed
// families. Noto Sans CJK holds Latin, digits and CJK in one face, so mixed
// texts measure and draw with one set of metrics.
#include <cstdio>
#include <cstring>

#include "ui/font.h"

namespace ui {

namespace {

constexpr const char* kSans = "Noto Sans CJK SC";
constexpr const char* kSerif = "Noto Serif CJK SC";
constexpr const char* kMono = "Noto Sans Mono CJK SC";

constexpr FontMapping kTable[] = {
    {"Helvetica", kSans, false},
    {"Helvetica-Bold", kSans, true},
    {"HelveticaNeue", kSans, false},
    {"HelveticaNeue-Bold", kSans, true},
    {"HelveticaNeue-*", kSans, false},
    {"Arial", kSans, false},
    {"ArialMT", kSans, false},
    {"Arial-BoldMT", kSans, true},
    {"Arial-*", kSans, false},
    {"PingFangSC-Semibold", kSans, true},
    {"PingFangSC-Medium", kSans, true},
    {"PingFangSC-*", kSans, false},
    {"STHeitiSC-Medium", kSans, true},
    {"STHeitiSC-*", kSans, false},
    {"Heiti SC", kSans, false},
    {"Times New Roman", kSerif, false},
    {"TimesNewRomanPSMT", kSerif, false},
    {"Georgia", kSerif, false},
    {"Courier", kMono, false},
    {"Courier-Bold", kMono, true},
    {"CourierNewPSMT", kMono, false},
    {"Menlo-*", kMono, false},
};

}  // namespace

const char* SystemFontFamily() { return kSans; }

const FontMapping* FindFontMapping(const std::string& faceName) {
    for (const FontMapping& row : kTable) {
        size_t n = std::strlen(row.faceName);
        if (n > 0 && row.faceName[n - 1] == '*') {
            if (faceName.compare(0, n - 1, row.faceName, n - 1) == 0) return &row;
        } else if (faceName == row.faceName) {
            return &row;
        }
    }
    return nullptr;
}

Font Font::Named(std::string faceName, double size) {
    return {std::move(faceName), size, FontWeight::kRegular};
}

std::string Font::Family() const {
    const FontMapping* row = name.empty() ? nullptr : FindFontMapping(name);
    return row ? row->family : SystemFontFamily();
}

bool Font::IsBold() const {
    if (weight == FontWeight::kBold) return true;
    const FontMapping* row = name.empty() ? nullptr : FindFontMapping(name);
    if (row && row->bold) return true;
    return name.find("-Bold") != std::string::npos;
}

FontWeight Font::EffectiveWeight() const { return IsBold() ? FontWeight::kBold : weight; }

std::string ToString(const Font& f) {
    char size[32];
    std::snprintf(size, sizeof size, "%g", f.pointSize);
    const char* weight = !f.name.empty()                              ? " "
                         : f.IsBold()                                 ? "-bold "
                         : f.EffectiveWeight() == FontWeight::kMedium ? "-medium "
                                                                      : " ";
    return (f.name.empty() ? std::string("system") : f.name) + weight + size;
}

}  // namespace ui
