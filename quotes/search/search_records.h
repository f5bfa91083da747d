// The wire records of the stock search: the symbol-search request and its
// answer, the futures-list (ranking) request and its answer, and the market
// names shown beside each result. Answers are read defensively: counts and
// lengths in them are never trusted past the bytes that arrived.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "value/value.h"

namespace quotes {

inline constexpr uint32_t kSymbolSearchFunction = 10003;
inline constexpr uint32_t kRankingJob = 4652;
inline constexpr size_t kSearchRequestSize = 107;
inline constexpr size_t kRankingRequestSize = 45;

// How many results a request asks for: 16 on a phone whose longer side is
// 736 points, 12 everywhere else (pads included).
uint8_t SearchResultCount();

// The market flags byte: 0x0A with the brokerage's Hong Kong flag, else
// 0x4E for style 1, else 0x7E.
uint8_t SearchMarketFlags(int32_t ggqsFlag, uint64_t style);

// The 107-byte symbol-search request: at most the first 50 GB18030 bytes of
// the text (cut at that byte), the result count at 55 and the flags at 56.
platform::Data SymbolSearchRequest(std::string_view utf8Text, uint8_t resultCount,
                                   uint8_t marketFlags);

// The 45-byte ranking request that lists a futures market's contracts.
platform::Data FuturesListRequest(uint16_t domain, uint16_t rows, bool ggqsFlag);

// The market name of a setcode and code; "" for markets without one.
std::string MarketName(int setcode, std::string_view code);

// A security dictionary ("ZQCODE", "ZQNAME", "ZQTYPE", "ZQSETCODE",
// "TARGET") of a search result.
platform::Dictionary SecurityEntry(int setcode, std::string code, std::string name,
                                   std::string type);

// The entries of a symbol-search answer ("KEY_DATA"). Reading stops at the
// first entry that is cut short or has an empty code; entries read before
// it are kept. Setcode 71 reads as 31 with the Hong Kong flag.
std::vector<platform::Dictionary> ParseSymbolSearchAnswer(const platform::Data& data,
                                                          bool ggqsFlag);

// The entries of a futures-list answer; records beyond the bytes that
// arrived are not read.
std::vector<platform::Dictionary> ParseFuturesListAnswer(const platform::Data& data, bool ggqsFlag);

}  // namespace quotes
