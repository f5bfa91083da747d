// The readers of the market overview tiles' quote answers: the new-share
// count of the new-share tile, the sector ranking of the sector tile and the
// index quotes of the index strip. Kept apart from the tiles' drawing so
// that every read of an answer can be checked on its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "value/value.h"

namespace quotes {

inline constexpr uint32_t kNewShareCountBit = 0x00400000;

// The new-share count of the last record carrying it, or none when the
// answer's mask lacks the count field, the answer is shorter than its
// head, or no record lies wholly inside the answer.
std::optional<int32_t> ReadNewShareCount(const platform::Data& data);

inline constexpr int kSectorCells = 6;

// What a sector tile shows: directions 1 up, 2 down, anything else flat;
// the change texts are shown as given ("+" in front when up).
struct SectorTileData {
    std::string code, name, change;
    int direction = 0;
    int32_t setcode = 0;
    std::string stockCode, stockName, stockChange;
    int32_t stockSetcode = 0;
    int stockDirection = 0;
};

// The cells an answer fills: cell k (0 to 5) gets a value when its sector
// record's name is in the answer; the others keep what they show. A count
// of 0 or below fills none.
std::array<std::optional<SectorTileData>, kSectorCells> ReadSectorZone(const platform::Data& data);

// The dictionaries that the index tiles are fed from one answer's bytes:
// whole records only, at most `asked` of them ("ZQDM", "ZQSETCODE", "ZQMC",
// "XSFLAG", "NOW", "CLOSE", prices written in the record's decimals held
// to 0 to 6).
std::vector<platform::Dictionary> ReadIndexQuotes(const platform::Data& data, size_t asked);

}  // namespace quotes
