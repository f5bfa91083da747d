// Fonts of the screens: a face name and a size in points. The system font
// and the face names the screens ask for are mapped to installed families by
// one table (font_table.cpp); CJK text uses Debian's Noto CJK faces.
#pragma once

#include <string>

namespace ui {

// The weights the faces come in. Medium is drawn by the nearest installed
// face of the family when it has no medium face of its own.
enum class FontWeight { kRegular, kMedium, kBold };

struct Font {
    // The face name the screen asked for ("" is the system font).
    std::string name;
    double pointSize = 17;
    FontWeight weight = FontWeight::kRegular;

    bool operator==(const Font&) const = default;

    static Font SystemFont(double size) { return {"", size, FontWeight::kRegular}; }
    static Font BoldSystemFont(double size) { return {"", size, FontWeight::kBold}; }
    static Font MediumSystemFont(double size) { return {"", size, FontWeight::kMedium}; }
    static Font SystemFont(double size, FontWeight weight) { return {"", size, weight}; }
    // A face by name: "Helvetica", "Arial-BoldMT", ... A name the table does
    // not know falls back to the system font's family.
    static Font Named(std::string faceName, double size);

    // The installed family that draws this font, and whether it is bold (a
    // "-Bold" face name is bold).
    std::string Family() const;
    bool IsBold() const;
    // The weight drawn: bold for a bold face name, else the weight asked for.
    FontWeight EffectiveWeight() const;
};

// One row of the font table: a face name (or a prefix ending in '*') and the
// installed family that serves it.
struct FontMapping {
    const char* faceName;
    const char* family;
    bool bold;
};
// The family of the system font.
const char* SystemFontFamily();
// Looks a face name up in the table; nullptr when it has no row.
const FontMapping* FindFontMapping(const std::string& faceName);

std::string ToString(const Font& f);

}  // namespace ui
