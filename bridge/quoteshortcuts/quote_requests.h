// The request records of the quote shortcuts: combined quotes (4651), the
// new-share list (4659), one security's quote information (4650) and the
// symbol search (raw command 10003), packed little-endian from the screens'
// request dictionaries.
//
// A builder answers nothing when the request cannot be sent as asked: a
// combined-quote request without 1 to 20 securities, a security code longer
// than its field, a symbol search without "Code".
#pragma once

#include <cstdint>
#include <optional>

#include "value/value.h"

inline constexpr uint16_t kCombHQRequest = 4651;
inline constexpr uint16_t kXGSG2Request = 4659;
inline constexpr uint16_t kHQInfoRequest = 4650;
inline constexpr uint32_t kFindSymbolCommand = 10003;

// The most securities a combined-quote request may name.
inline constexpr size_t kMaxCombHQSecurities = 20;
// The size of a security code field in the combined-quote and
// quote-information records.
inline constexpr size_t kSecurityCodeField = 22;

// The bit of a combined-quote column name, or -1 for a name not in the
// table (names compare exactly).
int CombHQColumnBit(const std::string& name);
// The name a combined-quote answer gives the column of the bit (0 to 31).
const char* CombHQAnswerName(int bit);
// Whether the answer carries the column of the bit as a 32-bit integer
// (else as a float).
bool CombHQColumnIsInteger(int bit);

// "Secu": 1 to 20 of {"ZQCODE", "ZQSETCODE"}; "WantCol": column names.
std::optional<platform::Data> BuildCombHQRequest(const platform::Dictionary& request);
platform::Data BuildXGSG2Request();
// "ZQCODE", "ZQSETCODE", "HasHQinfo", "HasExtinfo", "HasStatinfo",
// "HasCwinfo", "Bspnum", "StatParam".
std::optional<platform::Data> BuildHQInfoRequest(const platform::Dictionary& request);
// "Code" (required), "Offset", "WantCount" and the flags "Restrict",
// "FindByClass", "FindSHSZ", "FindHK", "FindQH", "FindUS".
std::optional<platform::Data> BuildFindSymbolRequest(const platform::Dictionary& request);

// The request number in a record's first two bytes, as a signed 16-bit
// number (0 for a record shorter than that).
int16_t RequestNumberOf(const platform::Data& record);
