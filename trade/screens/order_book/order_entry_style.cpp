#include "order_entry_style.h"

#include <cstdio>

#include "colour_set.h"

namespace trade {

ui::Color TradeSetColour(std::string_view group, std::string_view attr) {
    const core::Colour c = core::ZavColorSet::sharedInstance().GetColor(group, attr);
    return ui::Color::FromRgb(c.r, c.g, c.b, c.a);
}

std::string SpelledLevel(int level) {
    static const char* const kWords[] = {"零", "一", "二", "三", "四", "五"};
    if (level < 0 || level > 5) return std::to_string(level);
    return kWords[level];
}

std::string LevelName(int side, int level) {
    return std::string(side == 0 ? "卖" : "买") + SpelledLevel(level);
}

std::string FormatLevelPrice(const std::string& format, double price) {
    int decimals = 2;
    if (format.size() == 4 && format[0] == '%' && format[1] == '.' && format[3] == 'f' &&
        format[2] >= '0' && format[2] <= '9')
        decimals = format[2] - '0';
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, price);
    return text;
}

}  // namespace trade
