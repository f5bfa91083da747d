// How a tick or an order-book level becomes the texts and colours of a row
// of the bid/ask and tick panels and of the full tick list: the market type
// of a market code, time texts, price texts, volume texts with the units
// 万 (ten thousand) and 亿 (hundred million), the buy/sell mark and the deal
// type of a futures trade. Pure functions of their inputs; colours are
// named by role and the panels map the roles to skin colours.
#pragma once

#include <cstdint>
#include <string>

#include "stock_page_records.h"

namespace quotes {

inline constexpr int16_t kMarketTypeStock = 100;
inline constexpr int16_t kMarketTypeHongKong = 101;
inline constexpr int16_t kMarketTypeFutures = 102;
inline constexpr int16_t kMarketTypeOther = 103;

// The market type of a market code: 100, 101 (Hong Kong), 102 (futures) or
// 103.
int16_t TickMarketType(int16_t setcode);

// "HH:MM" of seconds after midnight (seconds are not shown).
std::string TimeFromSecond(int32_t seconds);
// "HH:MM" of minutes after midnight; hours run on past 23.
std::string TimeFromMinute(int32_t minutes);

// The colour a text is drawn in, by role.
enum class TickColour { kUp, kDown, kLevel, kText, kLargeTrade };

// A tick price against the previous close.
TickColour TickPriceColour(float price, float close);
// Volumes of 500 or more of a stock of market type 100 stand out.
TickColour TickVolumeColour(int16_t marketType, bool index, uint32_t volume);
// The movement flag of an order-book price for the skin's up/down colour:
// 0 above the close, 1 below, 2 equal.
int LevelPriceFlag(float price, float close);

// The three tick row layouts of the panel, and the full tick list.
enum class TickStyle { kTickList, kFiveLevel, kTenLevel, kFullList };

// The volume text of a tick in a style. With convertUnits the unit
// characters pass through the traditional-Chinese display conversion.
std::string TickVolumeText(uint32_t volume, int16_t marketType, bool index, TickStyle style,
                           bool convertUnits);

// The volume text of one side of an order-book level. The ten-level layout
// shows units only on a small phone (longer side below 660 points).
std::string LevelVolumeText5(uint64_t volume);
std::string LevelVolumeText10(uint64_t volume, bool smallPhone);

// The mark drawn at the end of a tick row: "B"/"S" for the markets of
// codes 0 and 1, the deal type for futures, nothing otherwise.
struct TickMark {
    bool shown = false;
    std::string text;
    TickColour colour = TickColour::kUp;
};
TickMark TickMarkOf(const TickInfo& tick, int16_t setcode, bool index, bool convertText);

// The width the rows keep for the mark column.
int TickMarkWidth(int16_t marketType, bool hasMark);

// The deal type of a futures trade from its packed direction word:
// 10,000 × side + closing share in thousandths of the volume.
std::string FuturesDealType(const TickInfo& tick, int16_t setcode);

}  // namespace quotes
