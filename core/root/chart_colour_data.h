// The colour scheme of the stock charts: one record of colours and style
// numbers filled from the pack's colorset.xml and the skin's color_set.xml,
// the colour objects of its entries, the rise/fall caption colours and the
// red/green reversal. One instance, owned by the quote side's root object
// and handed out by the service locator, serves every chart of the client,
// so a skin switch or a red/green reversal reaches the charts already open.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "colour.h"

namespace core {

class ConfigXmlDocument;

// Posted on the default notification centre after the root object
// re-coloured the shared chart scheme (a skin switch or a red/green
// reversal), so that the charts on screen draw again with it.
inline constexpr const char* kChartColoursChangedNotification = "ZavChartColoursChanged";

// One colour: channels 0 to 255 (-1 in any: no colour) and an alpha.
struct EZavColorRef {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    float alpha = 0;
    bool operator==(const EZavColorRef&) const = default;
};

// Names of the record's colour entries, in record order; the six indicator
// line colours are "HQ_ZBCOLOR1" to "HQ_ZBCOLOR6".
extern const std::array<std::string_view, 145> kChartColourFields;
// The 34 default colours of the skin ("Up", "Down", ... without "Default_").
extern const std::array<std::string_view, 34> kDefaultColourNames;

// The colour record. Every entry is zero (a transparent black) until a file
// sets it; copies are whole copies.
struct tagEZAVCLRCFG {
    int32_t nstyle = 0;
    float HQ_FXTHERIALPHA = 0;  // alpha of the charts' dashed grid lines
    int32_t nsysbarstyle = 0;
    int32_t njybarstyle = 0;
    int32_t nzxbarstyle = 0;
    int32_t portrait_nliststyle = 0;
    std::array<EZavColorRef, kChartColourFields.size()> colours{};

    // The entry of a field name; null for a name that is no colour field.
    EZavColorRef* Find(std::string_view field);
    const EZavColorRef* Find(std::string_view field) const;
    // The entry of a field name; a zero colour for an unknown name.
    EZavColorRef Get(std::string_view field) const;
    // Indicator line colour k, 1 to 6.
    EZavColorRef ZbColour(int k) const;
    bool operator==(const tagEZAVCLRCFG&) const = default;
};

class EZavGetData {
public:
    // The platform version by which the charts choose their layouts; this
    // client takes the current ones.
    static constexpr double kPlatformVersion = 13.0;

    // The "white" scheme, style 0.
    EZavGetData();
    // The scheme chosen by a background colour: "black" (style 1) when red,
    // green and blue are all 99 or less, else "white" (style 0).
    EZavGetData(int32_t r, int32_t g, int32_t b);
    // A named scheme; style 1 for "black", else 0.
    explicit EZavGetData(std::string_view scheme);

    void ReinitWithBackColor(int32_t r, int32_t g, int32_t b);
    // colorset.xml, then the skin file; the style is not touched.
    void LoadColorCfg(std::string_view scheme);
    void LoadColorCfg1(std::string_view scheme);
    void LoadColorCfg2(std::string_view scheme);

    // The drawing colour of an entry: clear when a channel is -1, else the
    // channels over 255 with the entry's alpha.
    static Colour GetUIColor(const EZavColorRef& colour);
    // Caption colour of a rise (0), fall (1) or anything else (unchanged).
    Colour GetUpDownColor(std::string_view key, int32_t flag) const;
    // Exchanges the rise and fall colours of the candles and captions.
    void reverse_RedGreen();

    const tagEZAVCLRCFG& colorcfg() const { return m_colorcfg; }
    void setColorcfg(const tagEZAVCLRCFG& record) { m_colorcfg = record; }

    int32_t m_nstyle = 0;
    int32_t m_nggqsflag = 0;
    // The scheme the colours were last loaded from ("white", "black", ...).
    const std::string& scheme() const { return m_scheme; }
    double fiosversion = kPlatformVersion;

    // The skin keys that the skin file gives no colour.
    const std::vector<std::string>& noColourKeys() const { return m_pdictarr; }
    // The default table's entries: -998 (or -998.0) when missing.
    int32_t GetColorValue_r(std::string_view key) const;
    int32_t GetColorValue_g(std::string_view key) const;
    int32_t GetColorValue_b(std::string_view key) const;
    float GetColorValue_a(std::string_view key) const;

private:
    void GetNodeColor(const std::string& group, const ConfigXmlDocument& doc);
    void addColorWithKey2(const std::string& key, const EZavColorRef& colour);
    void SetColorValue(const EZavColorRef& colour, std::string_view key);
    bool OnNoColourList(std::string_view key) const;
    std::string DefaultEntry(std::string_view key, std::string_view suffix) const;

    tagEZAVCLRCFG m_colorcfg;
    std::string m_scheme;
    std::vector<std::string> m_pdictarr;
    std::map<std::string, std::string, std::less<>> m_pdefdict;
};

}  // namespace core
