// Traditional-Chinese display and the process-wide display flags.
//
// Texts are kept in simplified characters; F converts one to traditional
// characters, character by character through the table FT2JT.dat, when the
// user has chosen them. The table maps the GBK code of a simplified
// character to the GBK code of its traditional form and is loaded once per
// process. The skin scheme number (0 white, 1 black, 2 red) chooses the skin
// images and the colour set; it starts at 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class ZavUtil {
public:
    ZavUtil() = delete;

    // Loads the table from home/misc/FT2JT.dat under the caches folder, or
    // from FT2JT.dat of the bundle when that file does not exist.
    static void InitJTFTDict();
    // The text in traditional characters; nothing for an empty text or one
    // that GBK cannot hold.
    static std::optional<std::string> JT2FT(std::string_view text);
    // JT2FT when the traditional flag is set, else the text itself.
    static std::optional<std::string> F(std::string_view text);
    static void SetFTFlag(bool bFlag);
    static bool GetFTFlag();
    static void SetSkinScheme(uint32_t nScheme);
    static uint32_t GetSkinScheme();
    // Whether a code is an individual A-share of Shenzhen (0) or Shanghai (1).
    static bool IsABGG(std::string_view code, int64_t nSetcode);

    // The conversion steps.
    static void JTFTLoadTable(const char* pszPath);
    // Converts two GBK bytes in place into out; false for the code 0xFFFF.
    static bool JTFTConvertChar(const unsigned char in[2], unsigned char out[2]);
    // Converts n bytes of GBK text into out (n + 1 zeroed bytes at least).
    static void JTFTConvertText(const unsigned char* pIn, size_t n, unsigned char* pOut);

    // For tests: forgets the table and its loaded flag, clears the flags.
    static void ResetForTesting();
};

}  // namespace core
