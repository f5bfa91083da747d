#include "glyph_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <vector>

namespace pack {
namespace {

// The CJK sans-serif faces of the fonts-noto-cjk package, regular weight
// first; a collection's first face is its simplified-Chinese one.
const char* const kFontFiles[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
};

// The code points of a UTF-8 text; a broken sequence ends it.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int n = b < 0x80         ? 1
                      : (b >> 5) == 6  ? 2
                      : (b >> 4) == 14 ? 3
                      : (b >> 3) == 30 ? 4
                                       : 0;
        if (n == 0 || i + size_t(n) > text.size()) break;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += size_t(n);
    }
    return out;
}

class FontFace {
public:
    FontFace() {
        if (FT_Init_FreeType(&m_library) != 0) return;
        for (const char* file : kFontFiles)
            if (std::filesystem::exists(file) && FT_New_Face(m_library, file, 0, &m_face) == 0)
                return;
        m_face = nullptr;
    }
    ~FontFace() {
        if (m_face) FT_Done_Face(m_face);
        if (m_library) FT_Done_FreeType(m_library);
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    FT_Face get() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

}  // namespace

bool DrawCentredText(Canvas& canvas, const std::string& text, double cx, double cy, double size,
                     Colour colour) {
    static FontFace face;
    FT_Face f = face.get();
    if (f == nullptr || FT_Set_Pixel_Sizes(f, 0, FT_UInt(std::lround(size))) != 0) return false;
    const std::vector<char32_t> chars = CodePoints(text);
    // First the advance of the line, then the glyphs from its left end.
    double width = 0;
    for (char32_t c : chars)
        if (FT_Load_Char(f, c, FT_LOAD_DEFAULT) == 0) width += f->glyph->advance.x / 64.0;
    const double ascender = f->size->metrics.ascender / 64.0;
    const double descender = f->size->metrics.descender / 64.0;
    const double baseline = cy + (ascender + descender) / 2;
    double pen = cx - width / 2;
    for (char32_t c : chars) {
        if (FT_Load_Char(f, c, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bitmap = f->glyph->bitmap;
        const int left = int(std::lround(pen)) + f->glyph->bitmap_left;
        const int top = int(std::lround(baseline)) - f->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const unsigned char grey = bitmap.buffer[row * unsigned(bitmap.pitch) + col];
                if (grey != 0)
                    canvas.BlendPixel(left + int(col), top + int(row), colour, grey / 255.0);
            }
        pen += f->glyph->advance.x / 64.0;
    }
    return true;
}

}  // namespace pack
