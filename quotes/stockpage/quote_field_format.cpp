#include "quote_field_format.h"

#include <cmath>
#include <cstdio>

#include "colour_info.h"
#include "frame_theme.h"
#include "quote_grid_cell.h"
#include "quote_texts.h"

namespace quotes {

namespace {

// A price counts as present above this.
constexpr double kPriceFloor = 0.0001;

bool PricePresent(double price) { return price > kPriceFloor; }

// printf-style text of one number; the format is always one of this file's
// literals, never built from data.
template <class... Args>
std::string FieldPrintf(const char* format, Args... args) {
    char text[96];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// A number followed by the unit 万 or 亿 as the display shows the unit.
std::string WithUnit(const char* format, double value, const char* unit) {
    return FieldPrintf(format, value) + shell::DisplayText(unit);
}

std::string FieldPrice(double value, const charts::EZavSinHqInfo& info) {
    return PriceText(value, info.xsflag);
}

// Level 1 of a bid/ask list as text; nothing for an empty or absent list.
const std::string* FirstLevel(const std::shared_ptr<charts::LevelList>& list) {
    if (!list || list->empty()) return nullptr;
    return &list->front();
}

double FirstLevelValue(const std::shared_ptr<charts::LevelList>& list) {
    const std::string* text = FirstLevel(list);
    return text ? LeadingNumber(*text).value_or(0) : 0;
}

// Volumes of the last trade's scale: 万 above 100000.
std::string LevelVolume(double v) {
    if (v > 100000) return WithUnit("%.1f", v / 10000, "万");
    if (v > 0) return FieldPrintf("%.0f", v);
    return "";
}

// Shares counted in units of 10,000 (tradable and total shares).
std::string Shares(double a) {
    if (a > 1000000) return WithUnit("%.0f", a / 10000, "亿");
    if (a > 100000 && a < 1000000) return WithUnit("%.1f", a / 10000, "亿");
    if (a > 10000 && a < 100000) return WithUnit("%.2f", a / 10000, "亿");
    return WithUnit("%.0f", a, "万");
}

// Inner or outer volume; the band follows the last trade's volume.
std::string SideVolume(double side, int32_t nowVol) {
    if (nowVol > 100000) return WithUnit("%.1f", side / 10000, "万");
    return FieldPrintf("%.0f", side);
}

constexpr int kMarketTypes[75] = {1,  1, 0,  0,  12, 12, 12, 12, 12, 0, 4, 4, 5, 3, 3, 3, 3, 3, 3,
                                  3,  3, 0,  2,  0,  0,  0,  0,  5,  3, 3, 3, 2, 2, 8, 9, 0, 0, 11,
                                  10, 3, 11, 11, 3,  2,  1,  0,  11, 3, 2, 2, 3, 0, 0, 0, 0, 0, 8,
                                  8,  9, 0,  3,  0,  0,  0,  0,  0,  0, 0, 0, 0, 0, 2, 0, 0, 13};

}  // namespace

int GetBigSCType(int16_t setcode) {
    const auto code = uint16_t(setcode);
    return code < 75 ? kMarketTypes[code] : 0;
}

double QuoteChange(const charts::EZavSinHqInfo& s) {
    if (PricePresent(s.nowP) && PricePresent(s.closeP)) return double(s.nowP) - double(s.closeP);
    const double buy1 = FirstLevelValue(s.buyP);
    if (s.nowP < kPriceFloor && PricePresent(buy1) && PricePresent(s.closeP))
        return buy1 - double(s.closeP);
    return 0;
}

std::string QuoteFieldText(int index, const charts::EZavSinHqInfo& s,
                           const IndustryDict* industries) {
    if (s.hqdate == 0 && s.hqtime == 0) return "";
    switch (index) {
        case 1:
            return s.gpname.value_or("");
        case 2:
        case 173:
            return FieldPrice(s.closeP, s);
        case 3:
        case 4:
        case 5:
        case 6: {
            const float prices[] = {s.openP, s.maxP, s.minP, s.nowP};
            const double p = prices[index - 3];
            return FieldPrice(PricePresent(p) ? p : 0, s);
        }
        case 9: {
            // The volume's units are written as they are, without the
            // display conversion.
            const double v = s.volume;
            if (v >= 100000000) return FieldPrintf("%.0f亿", v / 100000000);
            if (v >= 100000) return FieldPrintf("%.0f万", v / 10000);
            if (v > 0) return FieldPrintf("%.0f", v);
            return "0";
        }
        case 10: {
            const double a = s.amount;
            if (a > 100000000) return WithUnit("%.1f", a / 100000000, "亿");
            if (a > kPriceFloor) return WithUnit("%.1f", a / 10000, "万");
            return "0.00";
        }
        case 11:
            if (s.nowVol > 100000) return WithUnit("%.1f", double(s.nowVol) / 10000, "万");
            if (s.nowVol < 1) return "0";
            return FieldPrintf("%.0f", double(s.nowVol));
        case 12:
            return FieldPrice(QuoteChange(s), s);
        case 14:
            if (!PricePresent(s.closeP)) return "0.00%";
            return FieldPrintf("%.2f%%", QuoteChange(s) * 100 / double(s.closeP));
        case 15:
            if (PricePresent(s.closeP) && PricePresent(s.nowP))
                return FieldPrintf("%.2f%%",
                                   (double(s.maxP) - double(s.minP)) * 100 / double(s.closeP));
            return "0.00%";
        case 17: {
            const int type = GetBigSCType(int16_t(s.setcode));
            if (type == 12 || type == 3) return FieldPrintf("%i", s.volInstock);
            if (s.J_syl > 0) return FieldPrintf("%.2f", double(s.J_syl));
            return "--";
        }
        case 19:
            return SideVolume(double(s.inside), s.nowVol);
        case 20:
            return SideVolume(double(s.outside), s.nowVol);
        case 23:
            return LevelVolume(FirstLevelValue(s.buyV));
        case 24:
            return LevelVolume(FirstLevelValue(s.sellV));
        case 25:
        case 26: {
            const double p = FirstLevelValue(index == 25 ? s.buyP : s.sellP);
            return PricePresent(p) ? FieldPrice(p, s) : "";
        }
        case 35:
            return FieldPrintf("%.2f", double(s.liangbi));
        case 36:
            return s.ActiveCapital > 0 ? FieldPrintf("%.2f%%", double(s.hsl)) : "0.00%";
        case 37:
            return Shares(s.ActiveCapital);
        case 52:
            return Shares(s.J_zgb);
        case 38: {
            const double m = double(s.ActiveCapital) * double(s.nowP);
            if (m > 10000 && m != 100000 && m != 1000000) return WithUnit("%.0f", m / 10000, "亿");
            if (m > 0.001 && m < 10000) return WithUnit("%.0f", m, "万");
            return "0.00";
        }
        case 39: {
            const double z = s.J_zsz;
            if (z >= 100000000) return WithUnit("%.0f", z / 100000000, "亿");
            if (z >= 10000) return WithUnit("%.0f", z / 10000, "万");
            if (z > 0.001) return shell::DisplayText(FieldPrintf("%.0f", z));
            return "0.00";
        }
        case 83:
            return FieldPrintf("%.2f", double(s.J_jly));
        case 85:
            return std::isnan(s.J_jzc) ? "" : FieldPrintf("%.2f", double(s.J_jzc));
        case 89:
        case 100:
            return FieldPrice(s.clearPrice, s);
        case 107:
            return FieldPrintf("%i", s.volInstock - s.preVolInstock);
        case 110:
            if (std::isnan(s.J_jzc) || s.J_jzc < kPriceFloor) return "";
            if (PricePresent(s.nowP)) return FieldPrintf("%.2f", double(s.nowP) / double(s.J_jzc));
            if (PricePresent(s.closeP))
                return FieldPrintf("%.2f", double(s.closeP) / double(s.J_jzc));
            return "0.00";
        case 168:
        case 171:
        case 172:
            return FieldPrice(s.nowP, s);
        case 169:
        case 170:
            return FieldPrice(s.jjjz, s);
        case 1001:
        case 1002: {
            const std::string* v = FirstLevel(index == 1001 ? s.buyV : s.sellV);
            return v ? *v : "";
        }
        case 1003: {
            if (industries == nullptr) return "";
            const auto it = industries->find(FieldPrintf("T%04li", long(s.belonghy)));
            return it == industries->end() ? "" : it->second;
        }
        case 1004:
            return FieldPrintf("%.2f%%", double(s.hyzaf));
        default:
            return "";
    }
}

std::optional<core::Colour> MovementColour(const core::ColourInfo& colours, const char* element,
                                           double v) {
    return colours.GetUpDownColor(element, v > 0 ? 0 : v == 0 ? 2 : 3);
}

std::optional<core::Colour> QuoteFieldColour(int index, const charts::EZavSinHqInfo& s,
                                             const core::ColourInfo& colours, FieldPlace place) {
    const bool right = place == FieldPlace::kRightBlock;
    switch (index) {
        case 6:
            return MovementColour(colours, "GGHQ1_PriceColor",
                                  s.nowP >= kPriceFloor ? double(s.nowP) - double(s.closeP) : 0.0);
        case 12:
        case 14:
            return MovementColour(colours, "GGHQ1_UpDownColor", QuoteChange(s));
        case 25:
        case 26:
            return colours.Default_Level();
        case 173:
            return colours.GGHQ2_NumColor();
        case 1001:
            return right ? colours.GGHQ2_NumColor()
                         : MovementColour(colours, "GGHQ22_UpDownColor", 1);
        case 1002:
            return right ? colours.GGHQ2_NumColor()
                         : MovementColour(colours, "GGHQ22_UpDownColor", -1);
        case 1003:
            return colours.GGHQ22_NameColor();
        case 1004:
            return MovementColour(colours, "GGHQ22_UpDownColor", s.hyzaf);
        default:
            return right ? colours.GGHQ2_NumColor() : colours.GGHQ3_NumColor();
    }
}

}  // namespace quotes
