// FT2JT.dat from Debian's OpenCC: every Chinese character of GBK converted
// on its own from simplified to traditional; a line for each character whose
// traditional form differs and is a GBK character too: the traditional
// character's two GBK bytes, the simplified one's, CR LF.
#include <opencc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pack_writer.h"
#include "text/text_encoding.h"

namespace pack {
namespace {

bool IsHan(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

// The one code point of a UTF-8 text, or 0.
char32_t SingleCodePoint(const std::string& s) {
    if (s.size() == 3 && (static_cast<unsigned char>(s[0]) & 0xF0) == 0xE0)
        return char32_t((s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
    return 0;
}

}  // namespace

void WriteTraditionalTable(const Output& out) {
    opencc_t converter = opencc_open(OPENCC_DEFAULT_CONFIG_SIMP_TO_TRAD);
    if (converter == reinterpret_cast<opencc_t>(-1)) {
        std::fprintf(stderr, "pack-generator: OpenCC's s2t.json cannot be opened\n");
        std::exit(1);
    }
    std::string table;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            char gbk[2] = {char(lead), char(trail)};
            platform::TextConversion simp = platform::GbkToUtf8(std::string_view(gbk, 2));
            if (!simp.complete || !IsHan(SingleCodePoint(simp.text))) continue;
            char* pTrad = opencc_convert_utf8(converter, simp.text.data(), simp.text.size());
            if (pTrad == nullptr) continue;
            std::string trad(pTrad);
            opencc_convert_utf8_free(pTrad);
            if (trad == simp.text || SingleCodePoint(trad) == 0) continue;
            platform::TextConversion tradGbk = platform::Utf8ToGbk(trad);
            if (!tradGbk.complete || tradGbk.text.size() != 2) continue;
            table += tradGbk.text;
            table.append(gbk, 2);
            table += "\r\n";
        }
    }
    opencc_close(converter);
    WriteOut(out.home + "/misc/FT2JT.dat", table);
    WriteOut(out.bundle + "/FT2JT.dat", table);
}

}  // namespace pack
