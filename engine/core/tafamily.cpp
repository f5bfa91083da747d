// CTAFamily: headers of families 11, 14 and 14000.
#include "tafamily.h"

#include <cstring>

#include "bytereader.h"
#include "safevcrt.h"
#include "safevcrt_text.h"
#include "skepclimodel.h"

// Texts of locally found answer errors (GBK).
#define TAFAMILY_TEXT_FUNCTION \
    "\xb4\xa6\xc0\xed\xb4\xed\xce\xf3,\xd0\xad\xd2\xe9\xb0\xe6\xb1\xbe\xcc\xab\xb8\xdf\xa1\xa3"
#define TAFAMILY_TEXT_FAMILY \
    "\xb4\xa6\xc0\xed\xb4\xed\xce\xf3,\xbc\xdc\xb9\xb9\xb0\xe6\xb1\xbe\xcc\xab\xb8\xdf\xa1\xa3"
#define TAFAMILY_TEXT_DECODE "\xca\xfd\xbe\xdd\xbd\xe2\xb0\xfc\xb4\xed\xce\xf3\xa1\xa3"

#define TAFAMILY_HTTP_MAX_LINES 260

namespace {

void Put16(BYTE* p, DWORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
}
void Put32(BYTE* p, DWORD v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// The buffer holds at least cbHeader bytes of a message.
bool Holds(LPSKEPMSG pMsg, DWORD cbHeader) {
    return pMsg != NULL && pMsg->m_lpBuffer != NULL && pMsg->m_cbUsed >= cbHeader &&
           pMsg->m_cbBufMax >= cbHeader;
}
// Room for a header being written.
bool Room(LPSKEPMSG pMsg, DWORD cbHeader) {
    return pMsg != NULL && pMsg->m_lpBuffer != NULL && pMsg->m_cbBufMax >= cbHeader;
}

void CopyText(LPSTR lpszText, DWORD cbText, const char* lpSource, DWORD cbSource) {
    if (lpszText == NULL || cbText < 1) return;
    const DWORD cb = cbSource < cbText ? cbSource : cbText - 1;
    memcpy(lpszText, lpSource, cb);
    lpszText[cb] = 0;
}

void SetResult(DWORD* pdwType, DWORD* pdwCode, LPSTR lpszText, DWORD cbText, DWORD dwType,
               DWORD dwCode, const char* lpszSource) {
    if (pdwType != NULL) *pdwType = dwType;
    if (pdwCode != NULL) *pdwCode = dwCode;
    CopyText(lpszText, cbText, lpszSource, (DWORD)strlen(lpszSource));
}

// The fields of a family-11 or family-14 answer header in cbAvailable bytes.
struct AnswerHeader {
    DWORD dwCompression, dwCipher, cbHeader, cbOption, cbPacked, cbRaw;
};

bool ReadBinaryAnswer(DWORD dwFamily, const BYTE* p, DWORD cbAvailable, AnswerHeader* pHeader) {
    if (p == NULL) return false;
    if (dwFamily == TAFAMILY_INET) {
        if (cbAvailable < TAFAMILY11_HEADER) return false;
        CByteReader r(p, cbAvailable);
        pHeader->dwCompression = (p[0] >> 4) & 3;
        pHeader->dwCipher = p[0] >> 6;
        pHeader->cbHeader = TAFAMILY11_HEADER;
        pHeader->cbOption = p[5];
        pHeader->cbPacked = r.U16At(6);
        pHeader->cbRaw = r.U16At(8);
        return true;
    }
    if (dwFamily == TAFAMILY_5X) {
        if (cbAvailable < TAFAMILY14_ANSWER_HEADER) return false;
        CByteReader r(p, cbAvailable);
        pHeader->dwCompression = (p[4] & 0x10) ? 3 : 0;
        pHeader->dwCipher = (p[4] >> 5) & 7;
        pHeader->cbHeader = TAFAMILY14_ANSWER_HEADER;
        pHeader->cbOption = 0;
        pHeader->cbPacked = r.U16At(12);
        pHeader->cbRaw = r.U16At(14);
        return true;
    }
    return false;
}

// A family-14000 message: header length, content length, and whether the
// content begins with the binary sub-header (which then has fully arrived).
struct HttpAnswer {
    DWORD cbHeader, cbContent;
    bool bBinary;
    bool bValid;  // the content length is a length
};

bool ReadHttpAnswer(const BYTE* p, DWORD cbAvailable, HttpAnswer* pAnswer) {
    BOOL bValid = TRUE;
    if (p == NULL || !CTAFamily::ParseHttpHeaderEx(p, cbAvailable, &pAnswer->cbHeader,
                                                   &pAnswer->cbContent, &bValid))
        return false;
    pAnswer->bValid = bValid != FALSE;
    // Plain text begins with a printable byte; anything else is binary
    // content with its sub-header. Content shorter than the sub-header is
    // plain text whatever its first byte (a short error text).
    pAnswer->bBinary = pAnswer->cbContent >= TAFAMILY14000_SUBHEADER &&
                       cbAvailable > pAnswer->cbHeader && p[pAnswer->cbHeader] <= 31;
    return true;
}

bool HasSubHeader(const HttpAnswer& a, DWORD cbAvailable) {
    return a.bBinary && a.cbContent >= TAFAMILY14000_SUBHEADER &&
           cbAvailable - a.cbHeader >= TAFAMILY14000_SUBHEADER;
}

}  // namespace

// ---------------------------------------------------------------------------
// Requests

BOOL CTAFamily::InitRequestHeader(DWORD dwFamily, LPSKEPMSG pMsg, BYTE bKind, DWORD dwCipher,
                                  DWORD dwRequest, BYTE bOptionLength, WORD wFunction) {
    if (dwFamily == TAFAMILY_5XH) return TRUE;
    DWORD cbHeader;
    BYTE bFirst;
    if (dwFamily == TAFAMILY_INET) {
        cbHeader = TAFAMILY11_HEADER;
        bFirst = (BYTE)(((dwCipher & 3) << 6) | (bKind & 0x0F));
    } else if (dwFamily == TAFAMILY_5X) {
        cbHeader = TAFAMILY14_REQUEST_HEADER;
        bFirst = (BYTE)(((dwCipher & 7) << 5) | (bKind & 0x0F));
    } else {
        return FALSE;
    }
    if (!Room(pMsg, cbHeader)) return FALSE;
    BYTE* p = pMsg->m_lpBuffer;
    memset(p, 0, cbHeader);
    p[0] = bFirst;
    Put32(p + 1, dwRequest);
    p[5] = bOptionLength;
    Put16(p + 10, wFunction);
    if (dwFamily == TAFAMILY_INET) p[13] = 100;
    return TRUE;
}

BOOL CTAFamily::GetRequestFlags(DWORD dwFamily, LPSKEPMSG pMsg, DWORD* pdwCompression,
                                DWORD* pdwCipher, DWORD* pdwHeaderSize, DWORD* pdwOptionLength) {
    DWORD dwCompression = 0, dwCipher = 0, cbHeader = 0, cbOption = 0;
    if (dwFamily == TAFAMILY_INET) {
        if (!Room(pMsg, TAFAMILY11_HEADER)) return FALSE;
        const BYTE* p = pMsg->m_lpBuffer;
        dwCompression = (p[0] >> 4) & 3;
        dwCipher = p[0] >> 6;
        cbHeader = TAFAMILY11_HEADER;
        cbOption = p[5];
    } else if (dwFamily == TAFAMILY_5X) {
        if (!Room(pMsg, TAFAMILY14_REQUEST_HEADER)) return FALSE;
        const BYTE* p = pMsg->m_lpBuffer;
        dwCompression = (p[0] & 0x10) ? 3 : 0;
        dwCipher = (p[0] >> 5) & 7;
        cbHeader = TAFAMILY14_REQUEST_HEADER;
        cbOption = p[5];
    } else if (dwFamily != TAFAMILY_5XH) {
        return FALSE;
    }
    if (pdwCompression != NULL) *pdwCompression = dwCompression;
    if (pdwCipher != NULL) *pdwCipher = dwCipher;
    if (pdwHeaderSize != NULL) *pdwHeaderSize = cbHeader;
    if (pdwOptionLength != NULL) *pdwOptionLength = cbOption;
    return TRUE;
}

BOOL CTAFamily::FinishRequestHeader(DWORD dwFamily, LPSKEPMSG pMsg, DWORD dwCompression,
                                    DWORD dwCipher, WORD wPackedLength, WORD wRawLength) {
    if (dwFamily == TAFAMILY_5XH) return TRUE;
    if (dwFamily == TAFAMILY_INET) {
        if (!Room(pMsg, TAFAMILY11_HEADER)) return FALSE;
        BYTE* p = pMsg->m_lpBuffer;
        p[0] = (BYTE)((p[0] & 0x0F) | ((dwCompression & 3) << 4) | ((dwCipher & 3) << 6));
        Put16(p + 6, wPackedLength);
        Put16(p + 8, wRawLength);
        p[12] = (BYTE)pMsg->m_dwFragment;
        p[13] = (BYTE)pMsg->m_dwCompletion;
        return TRUE;
    }
    if (dwFamily == TAFAMILY_5X) {
        if (!Room(pMsg, TAFAMILY14_REQUEST_HEADER)) return FALSE;
        BYTE* p = pMsg->m_lpBuffer;
        p[0] = (BYTE)((p[0] & 0x0F) | (dwCompression != 0 ? 0x10 : 0) | ((dwCipher & 7) << 5));
        Put16(p + 6, wPackedLength);
        Put16(p + 8, wRawLength);
        return TRUE;
    }
    return FALSE;
}

BOOL CTAFamily::GetRequestBody(DWORD dwFamily, LPSKEPMSG pMsg, DWORD* pdwHeaderSize,
                               DWORD* pdwOptionLength, LPBYTE* ppBody) {
    DWORD cbHeader;
    if (dwFamily == TAFAMILY_INET) {
        cbHeader = TAFAMILY11_HEADER;
    } else if (dwFamily == TAFAMILY_5X) {
        cbHeader = TAFAMILY14_REQUEST_HEADER;
    } else if (dwFamily == TAFAMILY_5XH) {
        cbHeader = 0;
    } else {
        CLIBVERIFY_AT("src/tafamily", __LINE__, FALSE, "0");
        return FALSE;
    }
    if (pMsg == NULL || pMsg->m_lpBuffer == NULL || pMsg->m_cbBufMax < cbHeader) return FALSE;
    const DWORD cbOption = cbHeader != 0 ? pMsg->m_lpBuffer[5] : 0;
    if (cbHeader + cbOption > pMsg->m_cbBufMax) return FALSE;
    if (pdwHeaderSize != NULL) *pdwHeaderSize = cbHeader;
    if (pdwOptionLength != NULL) *pdwOptionLength = cbOption;
    if (ppBody != NULL) *ppBody = pMsg->m_lpBuffer + cbHeader + cbOption;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Answers

DWORD CTAFamily::PacketLength(DWORD dwFamily, DWORD cbCapacity, const BYTE* lpBuffer,
                              DWORD cbAvailable) {
    if (dwFamily == TAFAMILY_INET || dwFamily == TAFAMILY_5X) {
        const DWORD cbHeader =
            dwFamily == TAFAMILY_INET ? TAFAMILY11_HEADER : TAFAMILY14_ANSWER_HEADER;
        AnswerHeader h;
        if (cbAvailable < cbHeader || !ReadBinaryAnswer(dwFamily, lpBuffer, cbAvailable, &h))
            return cbHeader;
        return h.cbHeader + h.cbOption + h.cbPacked;
    }
    if (dwFamily == TAFAMILY_5XH) {
        HttpAnswer a;
        if (cbAvailable == 0 || !ReadHttpAnswer(lpBuffer, cbAvailable, &a)) {
            // A header that fills the buffer without its blank line asks for
            // a larger one, up to the longest header taken; past that it
            // never ends and the connection goes with the framing error.
            if (cbAvailable < cbCapacity) return cbCapacity;
            if (cbCapacity >= TAFAMILY14000_MAX_HEADER) return 0xFFFFFFFF;
            return cbCapacity * 2 < TAFAMILY14000_MAX_HEADER ? cbCapacity * 2
                                                             : TAFAMILY14000_MAX_HEADER;
        }
        if (!a.bValid) return 0xFFFFFFFF;
        const UINT64 u64Length = (UINT64)a.cbHeader + a.cbContent;
        return u64Length >= 0xFFFFFFFFull ? 0xFFFFFFFF : (DWORD)u64Length;
    }
    return 0xFFFFFFFF;
}

BOOL CTAFamily::ParseAnswerHeader(DWORD dwFamily, LPSKEPMSG pMsg, DWORD* pdwCompression,
                                  DWORD* pdwCipher, DWORD* pdwHeaderSize, DWORD* pdwOptionLength,
                                  DWORD* pdwPackedLength, DWORD* pdwRawLength) {
    if (pMsg == NULL || pMsg->m_lpBuffer == NULL) return FALSE;
    const DWORD cbAvailable = pMsg->m_cbUsed < pMsg->m_cbBufMax ? pMsg->m_cbUsed : pMsg->m_cbBufMax;
    if (dwFamily == TAFAMILY_5XH) {
        HttpAnswer a;
        if (!ReadHttpAnswer(pMsg->m_lpBuffer, cbAvailable, &a)) return FALSE;
        DWORD dwCompression = 0, cbRaw = a.cbContent;
        if (a.bBinary) {
            // Binary content shorter than its sub-header is malformed.
            if (!HasSubHeader(a, cbAvailable)) return FALSE;
            dwCompression = pMsg->m_lpBuffer[a.cbHeader + 2];
            cbRaw = a.cbContent - TAFAMILY14000_SUBHEADER;
        }
        if (pdwCompression != NULL) *pdwCompression = dwCompression;
        if (pdwCipher != NULL) *pdwCipher = 0;
        if (pdwHeaderSize != NULL) *pdwHeaderSize = 0;
        if (pdwOptionLength != NULL) *pdwOptionLength = 0;
        if (pdwPackedLength != NULL) *pdwPackedLength = a.cbHeader + a.cbContent;
        if (pdwRawLength != NULL) *pdwRawLength = cbRaw;
        return TRUE;
    }
    return ParseProbeAnswer(dwFamily, pMsg->m_lpBuffer, cbAvailable, pdwCompression, pdwCipher,
                            pdwHeaderSize, pdwOptionLength, pdwPackedLength, pdwRawLength);
}

BOOL CTAFamily::SetAnswerPackedLength(DWORD dwFamily, LPSKEPMSG pMsg, DWORD dwLength) {
    if (dwFamily == TAFAMILY_5XH) return TRUE;
    DWORD cbHeader, dwPackedAt, dwRawAt;
    if (dwFamily == TAFAMILY_INET) {
        cbHeader = TAFAMILY11_HEADER;
        dwPackedAt = 6;
        dwRawAt = 8;
    } else if (dwFamily == TAFAMILY_5X) {
        cbHeader = TAFAMILY14_ANSWER_HEADER;
        dwPackedAt = 12;
        dwRawAt = 14;
    } else {
        return FALSE;
    }
    if (!Holds(pMsg, cbHeader)) return FALSE;
    Put16(pMsg->m_lpBuffer + dwPackedAt, dwLength);
    pMsg->m_cbBody = CByteReader(pMsg->m_lpBuffer, cbHeader).U16At(dwRawAt);
    return TRUE;
}

BOOL CTAFamily::GetAnswerIds(DWORD dwFamily, LPSKEPMSG pMsg, DWORD* pdwRequest, WORD* pwFunction,
                             DWORD* pdwMsgType, DWORD* pdwCompletion) {
    DWORD dwRequest = 0, dwMsgType = 0, dwCompletion = 100;
    WORD wFunction = 0;
    if (dwFamily == TAFAMILY_INET) {
        if (!Holds(pMsg, TAFAMILY11_HEADER)) return FALSE;
        CByteReader r(pMsg->m_lpBuffer, TAFAMILY11_HEADER);
        dwRequest = r.U32At(1);
        wFunction = r.U16At(10);
        dwMsgType = r.U8At(12);
        dwCompletion = r.U8At(13);
    } else if (dwFamily == TAFAMILY_5X) {
        if (!Holds(pMsg, TAFAMILY14_ANSWER_HEADER)) return FALSE;
        CByteReader r(pMsg->m_lpBuffer, TAFAMILY14_ANSWER_HEADER);
        dwRequest = r.U32At(5);
        wFunction = r.U16At(10);
    } else if (dwFamily == TAFAMILY_5XH) {
        if (pMsg == NULL || pMsg->m_lpBuffer == NULL) return FALSE;
        const DWORD cbAvailable =
            pMsg->m_cbUsed < pMsg->m_cbBufMax ? pMsg->m_cbUsed : pMsg->m_cbBufMax;
        HttpAnswer a;
        if (!ReadHttpAnswer(pMsg->m_lpBuffer, cbAvailable, &a)) return FALSE;
        if (HasSubHeader(a, cbAvailable))
            dwRequest = CByteReader(pMsg->m_lpBuffer, cbAvailable).U32At(a.cbHeader + 5);
    } else {
        return FALSE;
    }
    if (pdwRequest != NULL) *pdwRequest = dwRequest;
    if (pwFunction != NULL) *pwFunction = wFunction;
    if (pdwMsgType != NULL) *pdwMsgType = dwMsgType;
    if (pdwCompletion != NULL) *pdwCompletion = dwCompletion;
    return TRUE;
}

BOOL CTAFamily::SplitAnswer(DWORD dwFamily, LPSKEPMSG pMsg, DWORD* pdwOptionLength,
                            DWORD* pdwBodyLength, LPBYTE* ppOption, LPBYTE* ppBody) {
    DWORD cbOption = 0, cbBody = 0, dwOptionAt = 0, dwBodyAt = 0;
    if (dwFamily == TAFAMILY_INET || dwFamily == TAFAMILY_5X) {
        AnswerHeader h;
        if (pMsg == NULL || pMsg->m_lpBuffer == NULL) return FALSE;
        const DWORD cbAvailable =
            pMsg->m_cbUsed < pMsg->m_cbBufMax ? pMsg->m_cbUsed : pMsg->m_cbBufMax;
        if (!ReadBinaryAnswer(dwFamily, pMsg->m_lpBuffer, cbAvailable, &h)) return FALSE;
        cbOption = h.cbOption;
        cbBody = h.cbRaw;
        dwOptionAt = h.cbHeader;
        dwBodyAt = h.cbHeader + h.cbOption;
    } else if (dwFamily == TAFAMILY_5XH) {
        if (pMsg == NULL || pMsg->m_lpBuffer == NULL) return FALSE;
        const DWORD cbAvailable =
            pMsg->m_cbUsed < pMsg->m_cbBufMax ? pMsg->m_cbUsed : pMsg->m_cbBufMax;
        HttpAnswer a;
        if (!ReadHttpAnswer(pMsg->m_lpBuffer, cbAvailable, &a)) return FALSE;
        cbOption = a.cbHeader;
        cbBody = a.cbContent;
        dwOptionAt = 0;
        dwBodyAt = a.cbHeader;
    } else {
        CLIBVERIFY_AT("src/tafamily", __LINE__, FALSE, "0");
        return FALSE;
    }
    // The body a header claims must lie within the buffer.
    if ((UINT64)dwBodyAt + cbBody > pMsg->m_cbBufMax) return FALSE;
    if (pdwOptionLength != NULL) *pdwOptionLength = cbOption;
    if (pdwBodyLength != NULL) *pdwBodyLength = cbBody;
    if (ppOption != NULL) *ppOption = cbOption != 0 ? pMsg->m_lpBuffer + dwOptionAt : NULL;
    if (ppBody != NULL) *ppBody = pMsg->m_lpBuffer + dwBodyAt;
    return TRUE;
}

BOOL CTAFamily::CheckAnswer(DWORD dwFamily, WORD wExpectedFunction, LPSKEPMSG pMsg,
                            DWORD* pdwResultType, DWORD* pdwResultCode, LPSTR lpszText,
                            DWORD cbText) {
    if (dwFamily == TAFAMILY_5XH) return TRUE;
    if (dwFamily != TAFAMILY_INET && dwFamily != TAFAMILY_5X) {
        SetResult(pdwResultType, pdwResultCode, lpszText, cbText, TARESULT_LOCAL_ERROR,
                  TAERR_UNKNOWN_FAMILY, TAFAMILY_TEXT_FAMILY);
        return FALSE;
    }
    DWORD dwRequest = 0;
    WORD wFunction = 0;
    AnswerHeader h;
    const DWORD cbAvailable = pMsg != NULL && pMsg->m_cbUsed < pMsg->m_cbBufMax
                                  ? pMsg->m_cbUsed
                                  : (pMsg != NULL ? pMsg->m_cbBufMax : 0);
    if (!GetAnswerIds(dwFamily, pMsg, &dwRequest, &wFunction, NULL, NULL) ||
        !ReadBinaryAnswer(dwFamily, pMsg->m_lpBuffer, cbAvailable, &h)) {
        SetResult(pdwResultType, pdwResultCode, lpszText, cbText, TARESULT_LOCAL_ERROR,
                  TAERR_DECODE, TAFAMILY_TEXT_DECODE);
        return FALSE;
    }
    const WORD wError =
        dwFamily == TAFAMILY_INET ? TAFAMILY11_ERROR_FUNCTION : TAFAMILY14_ERROR_FUNCTION;
    // An error answer is an error whatever its request number.
    if (wFunction == wError) {
        const DWORD dwCodeAt = dwFamily == TAFAMILY_INET ? 6 : 16;
        const DWORD dwTextAt = dwFamily == TAFAMILY_INET ? 12 : 22;
        const DWORD dwBodyAt = h.cbHeader + h.cbOption;
        // The body as the (decoded) header gives it, within the buffer; it
        // must hold the code and the start of the text.
        if ((UINT64)dwBodyAt + h.cbPacked > pMsg->m_cbBufMax || h.cbPacked < dwTextAt) {
            SetResult(pdwResultType, pdwResultCode, lpszText, cbText, TARESULT_LOCAL_ERROR,
                      TAERR_DECODE, TAFAMILY_TEXT_DECODE);
            return FALSE;
        }
        const BYTE* pBody = pMsg->m_lpBuffer + dwBodyAt;
        const char* pText = reinterpret_cast<const char*>(pBody + dwTextAt);
        const DWORD cbMax = h.cbPacked - dwTextAt;
        const void* pEnd = memchr(pText, 0, cbMax);
        const DWORD cbLength =
            pEnd != NULL ? (DWORD)(static_cast<const char*>(pEnd) - pText) : cbMax;
        if (pdwResultType != NULL) *pdwResultType = TARESULT_SERVER_ERROR;
        if (pdwResultCode != NULL) *pdwResultCode = CByteReader(pBody, h.cbPacked).U32At(dwCodeAt);
        CopyText(lpszText, cbText, pText, cbLength);
        return FALSE;
    }
    if (dwRequest == 0 || wFunction == wExpectedFunction) return TRUE;
    SetResult(pdwResultType, pdwResultCode, lpszText, cbText, TARESULT_LOCAL_ERROR,
              TAERR_UNEXPECTED_FUNCTION, TAFAMILY_TEXT_FUNCTION);
    return FALSE;
}

namespace {

// A "Content-Length" value: decimal digits, or hexadecimal digits after
// "0X"; blanks around it. FALSE for anything else (a sign, other
// characters, nothing, or more than 32 bits).
bool ReadContentLength(const char* p, DWORD cb, DWORD* pdwValue) {
    while (cb > 0 && (*p == ' ' || *p == '\t')) ++p, --cb;
    while (cb > 0 && (p[cb - 1] == ' ' || p[cb - 1] == '\t')) --cb;
    UINT64 u64 = 0;
    DWORD dwBase = 10;
    if (cb > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        dwBase = 16;
        p += 2;
        cb -= 2;
    }
    if (cb == 0) return false;
    for (DWORD i = 0; i < cb; ++i) {
        const char c = p[i];
        DWORD d;
        if (c >= '0' && c <= '9')
            d = (DWORD)(c - '0');
        else if (dwBase == 16 && c >= 'a' && c <= 'f')
            d = (DWORD)(c - 'a' + 10);
        else if (dwBase == 16 && c >= 'A' && c <= 'F')
            d = (DWORD)(c - 'A' + 10);
        else
            return false;
        u64 = u64 * dwBase + d;
        if (u64 > 0xFFFFFFFFull) return false;
    }
    *pdwValue = (DWORD)u64;
    return true;
}

}  // namespace

BOOL CTAFamily::ParseHttpHeader(const BYTE* lpBuffer, DWORD cbLength, DWORD* pdwHeaderLength,
                                DWORD* pdwContentLength) {
    BOOL bValid = TRUE;
    return ParseHttpHeaderEx(lpBuffer, cbLength, pdwHeaderLength, pdwContentLength, &bValid);
}

BOOL CTAFamily::ParseHttpHeaderEx(const BYTE* lpBuffer, DWORD cbLength, DWORD* pdwHeaderLength,
                                  DWORD* pdwContentLength, BOOL* pbLengthValid) {
    if (pbLengthValid != NULL) *pbLengthValid = TRUE;
    if (lpBuffer == NULL || cbLength < 4) return FALSE;
    const char* p = reinterpret_cast<const char*>(lpBuffer);
    DWORD dwBlank = 0;
    for (;; ++dwBlank) {
        if (dwBlank + 4 > cbLength) return FALSE;
        if (memcmp(p + dwBlank, "\r\n\r\n", 4) == 0) break;
    }
    // The header text ends at the blank line (or at a NUL, as a C text
    // would).
    const void* pNul = memchr(p, 0, dwBlank);
    const DWORD cbText = pNul != NULL ? (DWORD)(static_cast<const char*>(pNul) - p) : dwBlank;

    DWORD dwContent = 0;
    bool bFound = false;
    DWORD dwLines = 0;
    for (DWORD dwStart = 0; dwStart <= cbText;) {
        DWORD dwEnd = dwStart;
        while (dwEnd < cbText && !(dwEnd + 1 < cbText && p[dwEnd] == '\r' && p[dwEnd + 1] == '\n'))
            ++dwEnd;
        if (++dwLines > TAFAMILY_HTTP_MAX_LINES) {
            bFound = false;
            break;
        }
        if (!bFound) {
            // Exactly two fields: one colon.
            const char* pLine = p + dwStart;
            const DWORD cbLine = dwEnd - dwStart;
            const char* pColon = static_cast<const char*>(memchr(pLine, ':', cbLine));
            if (pColon != NULL && memchr(pColon + 1, ':', pLine + cbLine - pColon - 1) == NULL) {
                const char* pName = pLine;
                const char* pNameEnd = pColon;
                while (pName < pNameEnd && (*pName == ' ' || *pName == '\t')) ++pName;
                while (pNameEnd > pName && (pNameEnd[-1] == ' ' || pNameEnd[-1] == '\t'))
                    --pNameEnd;
                if (pNameEnd - pName == 14 && strncasecmp(pName, "Content-Length", 14) == 0) {
                    // A value that is no length (negative, not a number,
                    // past 32 bits) makes the message unreadable: its end
                    // cannot be known.
                    if (!ReadContentLength(pColon + 1, (DWORD)(pLine + cbLine - pColon - 1),
                                           &dwContent) &&
                        pbLengthValid != NULL)
                        *pbLengthValid = FALSE;
                    bFound = true;
                }
            }
        }
        if (dwEnd >= cbText) break;
        dwStart = dwEnd + 2;
    }
    if (pdwHeaderLength != NULL) *pdwHeaderLength = dwBlank + 4;
    if (pdwContentLength != NULL) *pdwContentLength = bFound ? dwContent : 0;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Probe packets

BOOL CTAFamily::InitProbeRequest(DWORD dwFamily, LPBYTE lpBuffer, DWORD cbCapacity, BYTE bKind,
                                 DWORD* pdwHeaderSize, DWORD* pdwOptionLength) {
    DWORD cbHeader;
    if (dwFamily == TAFAMILY_INET)
        cbHeader = TAFAMILY11_HEADER;
    else if (dwFamily == TAFAMILY_5X)
        cbHeader = TAFAMILY14_REQUEST_HEADER;
    else
        return FALSE;
    if (lpBuffer == NULL || cbCapacity < cbHeader) return FALSE;
    memset(lpBuffer, 0, cbHeader);
    lpBuffer[0] = bKind & 0x0F;
    if (dwFamily == TAFAMILY_INET) lpBuffer[13] = 100;
    if (pdwHeaderSize != NULL) *pdwHeaderSize = cbHeader;
    if (pdwOptionLength != NULL) *pdwOptionLength = 0;
    return TRUE;
}

BOOL CTAFamily::FinishProbeRequest(DWORD dwFamily, LPBYTE lpBuffer, DWORD cbCapacity,
                                   WORD wFunction, WORD wBodyLength) {
    DWORD cbHeader;
    if (dwFamily == TAFAMILY_INET)
        cbHeader = TAFAMILY11_HEADER;
    else if (dwFamily == TAFAMILY_5X)
        cbHeader = TAFAMILY14_REQUEST_HEADER;
    else
        return FALSE;
    if (lpBuffer == NULL || cbCapacity < cbHeader) return FALSE;
    Put16(lpBuffer + 10, wFunction);
    Put16(lpBuffer + 6, wBodyLength);
    Put16(lpBuffer + 8, wBodyLength);
    return TRUE;
}

DWORD CTAFamily::ProbeAnswerLength(DWORD dwFamily, LPBYTE lpBuffer, DWORD cbCapacity,
                                   DWORD cbAvailable) {
    if (dwFamily == TAFAMILY_INET && cbCapacity >= TAFAMILY11_HEADER)
        return PacketLength(dwFamily, cbCapacity, lpBuffer, cbAvailable);
    if (dwFamily == TAFAMILY_5X && cbCapacity >= TAFAMILY14_ANSWER_HEADER)
        return PacketLength(dwFamily, cbCapacity, lpBuffer, cbAvailable);
    return 0xFFFFFFFF;
}

BOOL CTAFamily::ParseProbeAnswer(DWORD dwFamily, LPBYTE lpBuffer, DWORD cbAvailable,
                                 DWORD* pdwCompression, DWORD* pdwCipher, DWORD* pdwHeaderSize,
                                 DWORD* pdwOptionLength, DWORD* pdwPackedLength,
                                 DWORD* pdwRawLength) {
    AnswerHeader h;
    if (!ReadBinaryAnswer(dwFamily, lpBuffer, cbAvailable, &h)) return FALSE;
    if (pdwCompression != NULL) *pdwCompression = h.dwCompression;
    if (pdwCipher != NULL) *pdwCipher = h.dwCipher;
    if (pdwHeaderSize != NULL) *pdwHeaderSize = h.cbHeader;
    if (pdwOptionLength != NULL) *pdwOptionLength = h.cbOption;
    if (pdwPackedLength != NULL) *pdwPackedLength = h.cbPacked;
    if (pdwRawLength != NULL) *pdwRawLength = h.cbRaw;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Finding the request of an answer

BOOL TAFindAnswerTransaction(CSkepPeer* pPeer, DWORD dwFamily, LPSKEPTRANSACTION pRecving,
                             LPSKEPTRANSACTION* ppTransaction, WORD* pwFunction, DWORD* pdwMsgType,
                             DWORD* pdwCompletion) {
    if (ppTransaction != NULL) *ppTransaction = NULL;
    if (pPeer == NULL || pRecving == NULL) return FALSE;
    DWORD dwRequest = 0, dwMsgType = 0, dwCompletion = 100;
    WORD wFunction = 0;
    if (!CTAFamily::GetAnswerIds(dwFamily, pRecving->m_pAnsMsg, &dwRequest, &wFunction, &dwMsgType,
                                 &dwCompletion))
        return FALSE;
    if (pwFunction != NULL) *pwFunction = wFunction;
    if (pdwMsgType != NULL) *pdwMsgType = dwMsgType;
    if (pdwCompletion != NULL) *pdwCompletion = dwCompletion;
    const BOOL bTake = dwCompletion > 99;
    LPSKEPTRANSACTION pTransaction = NULL;
    if (dwRequest != 0)
        pTransaction = pPeer->FindTransaction(dwRequest, bTake);
    else if (dwFamily == TAFAMILY_5XH)
        pTransaction = pPeer->FindOldestTransaction(bTake);
    if (ppTransaction != NULL)
        *ppTransaction = pTransaction;
    else if (pTransaction != NULL)
        pPeer->GetModel()->ReleaseTransaction(pTransaction);
    return TRUE;
}
