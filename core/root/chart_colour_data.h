// The chart colour data of the intraday and K-line charts as the root
// object of the quote side drives it: the scheme chosen by a background
// colour, the rise, fall and level colours with the chart background from
// the pack's colorset.xml and the skin's colour file, the red/green
// reversal and the stock page's flag copied from the user settings. The
// chart layer grows it into the full colour record.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "colour.h"

namespace core {

class EZavGetData {
public:
    // Dark ("black", style 1) when red, green and blue are all 99 or less,
    // else "white" (style 0).
    EZavGetData(int32_t r, int32_t g, int32_t b) { ReinitWithBackColor(r, g, b); }

    void ReinitWithBackColor(int32_t r, int32_t g, int32_t b);
    // The chart colours of a scheme: home/config/colorset.xml, then the
    // groups "GGK" and "GGKLandscapeMode" of home/skin/<scheme>/color_set.xml,
    // whose colours win. The style is not touched.
    void LoadColorCfg(std::string_view scheme);
    // Exchanges the rise and fall colours: HQ_KPCOLOR takes the fall colour,
    // the three fall colours take the old rise colour.
    void reverse_RedGreen();

    int32_t m_nstyle = 0;
    int32_t m_nggqsflag = 0;
    const std::string& scheme() const { return m_scheme; }
    // A colour of the record by its colorset.xml name ("HQ_KPCOLOR", ...),
    // or null when no file set it.
    const Colour* ColourNamed(std::string_view name) const;

private:
    std::string m_scheme;
    std::map<std::string, Colour, std::less<>> m_colours;
};

}  // namespace core
