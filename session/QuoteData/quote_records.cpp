// Checks and builders of the quote records the maintained store keeps.
#include "quote_records.h"

#include <bit>

namespace hqrec {

namespace {

bool CodeEquals(const uint8_t* pField, size_t nField, const char* lpszCode) {
    const size_t n = CodeLength(pField, nField);
    const char* lpsz = lpszCode != nullptr ? lpszCode : "";
    return strlen(lpsz) == n && memcmp(pField, lpsz, n) == 0;
}

// Whether a header, nCount items of nItem bytes and a tail fit in nLen
// bytes; false for a negative count.
bool ItemsFit(size_t nLen, size_t nHead, int nCount, size_t nItem, size_t nTail) {
    if (nCount < 0) return false;
    return nHead + (size_t)nCount * nItem + nTail <= nLen;
}

void WriteCode(uint8_t* pOut, const char* lpszCode) {
    // At most 21 characters and always terminated within the 22-byte field.
    const char* lpsz = lpszCode != nullptr ? lpszCode : "";
    const size_t n = strnlen(lpsz, kCodeSize - 1);
    memset(pOut, 0, kCodeSize);
    memcpy(pOut, lpsz, n);
}

}  // namespace

size_t CodeLength(const uint8_t* p, size_t nField) {
    const void* pNul = memchr(p, 0, nField);
    return pNul != nullptr ? (size_t)(static_cast<const uint8_t*>(pNul) - p) : nField;
}

bool RequestMatches(int nFunc, const uint8_t* pReq, size_t nLen, const char* lpszCode,
                    int nMarket) {
    if (pReq == nullptr || nLen < 4 + kCodeSize) return false;
    if (nFunc == 4654 && (nLen < 28 || U16(pReq + 26) != 4)) return false;
    return I16(pReq + 2) == nMarket && CodeEquals(pReq + 4, kCodeSize, lpszCode);
}

bool CombRequestMatches(const uint8_t* pReq, size_t nLen, const char* lpszCode, int nMarket) {
    if (pReq == nullptr || nLen < 26 + 23) return false;
    return U16(pReq + 22) == 1 && I16(pReq + 24) == nMarket && CodeEquals(pReq + 26, 23, lpszCode);
}

void BuildQuoteRequest(uint8_t* pOut, int nMarket, const char* lpszCode) {
    memset(pOut, 0, kQuoteReqSize);
    PutU16(pOut, 4650);
    PutU16(pOut + 2, (uint16_t)nMarket);
    WriteCode(pOut + 4, lpszCode);
    PutU16(pOut + 26, 257);
    pOut[31] = 5;
}

void BuildUpdateRequest(uint8_t* pOut, int nMarket, const char* lpszCode) {
    memset(pOut, 0, kUpdateReqSize);
    PutU16(pOut, 4680);
    PutU16(pOut + 2, (uint16_t)nMarket);
    WriteCode(pOut + 4, lpszCode);
    pOut[26] = 5;
}

bool QuoteAnswerValid(const uint8_t* p, size_t nLen) {
    if (p == nullptr || nLen < kExtraOffset || p[0] != 1) return false;
    const size_t nBlocks = p[1] == 1 ? kExtraOffset + kExtraSize : kExtraOffset;
    return ItemsFit(nLen, nBlocks, QuoteLevels(p), kLevelSize, 0);
}

bool PushItemValid(const uint8_t* p, size_t nLen) {
    return p != nullptr && nLen >= kPushItemSize && CodeLength(p + kPCode, kCodeSize) < kCodeSize;
}

bool PushItemMatches(const uint8_t* p, size_t nLen, const char* lpszCode, int nMarket) {
    if (p == nullptr || nLen < kPCode + kCodeSize) return false;
    return I16(p + kPMarket) == nMarket && CodeEquals(p + kPCode, kCodeSize, lpszCode);
}

bool FirstPushBlock(const uint8_t* pBody, size_t nBodyLen, const uint8_t** ppItem,
                    size_t* pnItemLen) {
    if (pBody == nullptr || nBodyLen < 2) return false;
    const size_t n = U16(pBody);
    if (2 + n > nBodyLen) return false;
    *ppItem = pBody + 2;
    *pnItemLen = n;
    return true;
}

bool MinuteAnswerValid(const uint8_t* p, size_t nLen) {
    if (p == nullptr || nLen < kMinuteHead) return false;
    return ItemsFit(nLen, kMinuteHead, I16(p + kMinuteCount), kMinutePoint,
                    p[kTailFlag] != 0 ? kTailSize : 0);
}

bool TickAnswerValid(const uint8_t* p, size_t nLen) {
    if (p == nullptr || nLen < kTickHead) return false;
    return ItemsFit(nLen, kTickHead, I16(p + kTickCount), kTickSize,
                    p[kTailFlag] != 0 ? kTailSize : 0);
}

bool KLineAnswerValid(const uint8_t* p, size_t nLen) {
    if (p == nullptr || nLen < kKLineHead) return false;
    return ItemsFit(nLen, kKLineHead, I16(p + kKLineCount), kBarSize, 0);
}

bool CombAnswerValid(const uint8_t* p, size_t nLen) {
    if (p == nullptr || nLen < kCombHead) return false;
    return ItemsFit(nLen, kCombHead, std::popcount(U32(p)), 4, 0);
}

}  // namespace hqrec
