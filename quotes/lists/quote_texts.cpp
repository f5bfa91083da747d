#include "quote_texts.h"

#include <algorithm>
#include <cstdio>

namespace quotes {

namespace {

constexpr double kPresent = 0.00001;

std::string Formatted(double value, int precision, const char* suffix) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f%s", precision, value, suffix);
    return text;
}

}  // namespace

int PriceDecimals(int decimals) { return std::clamp(decimals, 0, 6); }

std::string PriceText(double value, int decimals) {
    return Formatted(value, PriceDecimals(decimals), "");
}

std::string ChangeText(double latest, double previousClose, int decimals) {
    if (!(latest > kPresent) || !(previousClose > kPresent)) return kMissingText;
    return PriceText(latest - previousClose, decimals);
}

std::string ChangePercentText(double latest, double previousClose) {
    if (!(latest > kPresent) || !(previousClose > kPresent)) return kMissingText;
    return Formatted((latest - previousClose) / previousClose * 100, 2, "%");
}

}  // namespace quotes
