// The binary quote records the maintained quote store keeps and patches:
// little-endian field access, the layouts' offsets and sizes, and the checks
// that an answer or a push item holds every field and item it announces.
//
// Answers and pushes come from the network. The store checks each one here
// before it keeps or merges it, and keeps its last good data when a check
// fails, so no later patch reads or writes past a kept buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bytereader.h"
namespace hqrec {

// ---- field access (little-endian, unaligned) -------------------------------

inline uint16_t U16(const uint8_t* p) { return CByteReader::LoadU16(p); }
inline int16_t I16(const uint8_t* p) { return (int16_t)U16(p); }
inline uint32_t U32(const uint8_t* p) { return CByteReader::LoadU32(p); }
inline int32_t I32(const uint8_t* p) { return (int32_t)U32(p); }
inline float F32(const uint8_t* p) {
    const uint32_t u = U32(p);
    float f;
    memcpy(&f, &u, sizeof(f));
    return f;
}
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, (uint32_t)v); }
inline void PutF32(uint8_t* p, float f) {
    uint32_t u;
    memcpy(&u, &f, sizeof(u));
    PutU32(p, u);
}

// ---- requests ----------------------------------------------------------------

constexpr size_t kQuoteReqSize = 42;   // 4650
constexpr size_t kMinuteReqSize = 40;  // 4653
constexpr size_t kTickReqSize = 46;    // 4655
constexpr size_t kKLineReqSize = 48;   // 4654
constexpr size_t kUpdateReqSize = 37;  // 4680
constexpr size_t kCodeSize = 22;       // code field of 4650-4680 requests and push items

// Whether a request body of 4650, 4653, 4654, 4655 or 4680 names the security
// (market i16 at 2, code text at 4); a 4654 request must also ask for period
// 4 (u16 at 26). A body too short for its fields matches nothing.
bool RequestMatches(int nFunc, const uint8_t* pReq, size_t nLen, const char* lpszCode, int nMarket);
// The same for a 4651 request: one security (u16 at 22 equal to 1), market
// i16 at 24, code as a 23-byte text at 26.
bool CombRequestMatches(const uint8_t* pReq, size_t nLen, const char* lpszCode, int nMarket);
// The code text of a field of nField bytes at p (cut at its first NUL, or at
// the field's end).
size_t CodeLength(const uint8_t* p, size_t nField);

// Writes the 42-byte 4650 request of a security.
void BuildQuoteRequest(uint8_t* pOut, int nMarket, const char* lpszCode);
// Writes the 37-byte 4680 quote-update request of a security.
void BuildUpdateRequest(uint8_t* pOut, int nMarket, const char* lpszCode);

// ---- 4650 answer -------------------------------------------------------------

constexpr size_t kBaseOffset = 8;
constexpr size_t kBaseSize = 88;
constexpr size_t kQuoteOffset = 96;
constexpr size_t kQuoteSize = 120;
constexpr size_t kExtraOffset = 216;
constexpr size_t kExtraSize = 80;
constexpr size_t kLevelSize = 20;

// Quote block fields.
enum : size_t {
    kQDate = 0,
    kQTime = 4,
    kQPrevClose = 12,
    kQOpen = 16,
    kQHigh = 20,
    kQLow = 24,
    kQPrice = 28,
    kQVolume = 36,
    kQAmount = 40,
    kQInside = 44,
    kQOutside = 48,
    kQDirection = 52,
    kQHundredths = 54,
    kQTradeCount = 82,
    kQVolumeRatio = 86,
    kQTurnover = 90,
    kQAverage = 94,
};
// Base block fields.
enum : size_t { kBMarket = 0, kBVolumeUnit = 69, kBUnitFlag = 77, kBAmountVolume = 78 };
// Extra block: industry change.
constexpr size_t kXIndustryChange = 42;

// The level count of a 4650 answer (i8 at 5).
inline int QuoteLevels(const uint8_t* pAnswer) { return (int8_t)pAnswer[5]; }
// Whether a 4650 answer carries its quote block (byte 0 is 1), holds the
// base and quote blocks, the extra block when byte 1 announces it, and its
// level count (not negative) of 20-byte levels after them.
bool QuoteAnswerValid(const uint8_t* p, size_t nLen);

// ---- push item (type-111 pushes, 4680 answers) ---------------------------------

constexpr size_t kPushItemSize = 99;
enum : size_t {
    kPMarket = 0,
    kPCode = 2,
    kPHasLevels = 24,
    kPItemNum = 39,
    kPPrices = 43,  // previous close, open, high, low
    kPPrice = 59,
    kPField63 = 63,
    kPVolume = 67,
    kPField71 = 71,
    kPAmount = 75,
    kPField79 = 79,
    kPField83 = 83,
    kPDirection = 87,
    kPField88 = 88,
    kPLevels = 99,
};
// Whether a push item holds its fixed fields (99 bytes) with a terminated
// code. The levels it carries are checked against the kept answer's level
// count when it is merged.
bool PushItemValid(const uint8_t* p, size_t nLen);
// Whether a push item is of the security (market and code).
bool PushItemMatches(const uint8_t* p, size_t nLen, const char* lpszCode, int nMarket);
// The first 16-bit length-prefixed block of a type-111 push body; false when
// the body is shorter than its prefix says.
bool FirstPushBlock(const uint8_t* pBody, size_t nBodyLen, const uint8_t** ppItem,
                    size_t* pnItemLen);

// ---- minute, tick, K-line and combined-quote answers ----------------------------

constexpr size_t kTailSize = 120;
constexpr size_t kMinuteHead = 35;  // points from 35; count i16 at 33; tail flag at 28
constexpr size_t kMinutePoint = 18;
constexpr size_t kTickHead = 39;  // ticks from 39; count i16 at 29; tail flag at 28
constexpr size_t kTickSize = 18;
constexpr size_t kKLineHead = 33;  // bars from 33; count i16 at 27
constexpr size_t kBarSize = 36;
constexpr size_t kCombHead = 94;  // 4-byte values from 94; mask u32 at 0
constexpr size_t kTailFlag = 28;
constexpr size_t kMinuteCount = 33;
constexpr size_t kTickCount = 29;
constexpr size_t kKLineCount = 27;

// Each holds its header, its count (not negative) of items and, for minute
// and tick answers, the tail block its flag announces.
bool MinuteAnswerValid(const uint8_t* p, size_t nLen);
bool TickAnswerValid(const uint8_t* p, size_t nLen);
bool KLineAnswerValid(const uint8_t* p, size_t nLen);
// Holds its mask and one 4-byte value per set bit.
bool CombAnswerValid(const uint8_t* p, size_t nLen);

}  // namespace hqrec
