// CTAPeer: family-14000 answers whose block header names a compression code.
// The content after the block header is inflated and the message rebuilt
// with the same header lines and a "Content-Length" of the inflated
// content, so that every later reader sees a plain answer.
#include <strings.h>
#include <zlib.h>

#include <cstring>
#include <new>

#include "safevcrt.h"
#include "skepclimodel.h"
#include "tapeer.h"

BOOL CTAPeer::InflateHttpContent(LPSKEPMSG pMsg) {
    DWORD cbHeader = 0, cbContent = 0;
    const DWORD cbUsed = pMsg->m_cbUsed < pMsg->m_cbBufMax ? pMsg->m_cbUsed : pMsg->m_cbBufMax;
    if (!ParseHttpHeader(pMsg->m_lpBuffer, cbUsed, &cbHeader, &cbContent) ||
        (UINT64)cbHeader + cbContent > cbUsed || cbContent < TAFAMILY14000_SUBHEADER)
        return FALSE;
    const BYTE* lpBlock = pMsg->m_lpBuffer + cbHeader;
    // Only zlib is known: another code cannot be read.
    if (lpBlock[2] != TA_COMPRESS_ZLIB) return FALSE;
    DWORD cbScratch = 0;
    LPBYTE lpScratch = BorrowScratch(&cbScratch);
    if (lpScratch == NULL) return FALSE;
    uLongf cbInflated = cbScratch;
    const int nResult = uncompress(lpScratch, &cbInflated, lpBlock + TAFAMILY14000_SUBHEADER,
                                   (uLong)(cbContent - TAFAMILY14000_SUBHEADER));
    // The new header: every line but the content length, then the new one.
    const DWORD cbRoom = cbHeader + 64;
    char* lpszHeader = nResult == Z_OK ? new (std::nothrow) char[cbRoom] : NULL;
    if (lpszHeader == NULL) {
        ReturnScratch(lpScratch);
        return FALSE;
    }
    DWORD cbNew = 0;
    const char* p = reinterpret_cast<const char*>(pMsg->m_lpBuffer);
    const char* pEnd = p + cbHeader - 2;  // the last line's CR LF stays
    while (p < pEnd) {
        const char* pLine = p;
        while (p + 1 < pEnd && !(p[0] == '\r' && p[1] == '\n')) ++p;
        p = p + 1 < pEnd ? p + 2 : pEnd;
        const char* pName = pLine;
        while (pName < p && (*pName == ' ' || *pName == '\t')) ++pName;
        if (p - pName >= 14 && strncasecmp(pName, "Content-Length", 14) == 0) {
            const char* q = pName + 14;
            while (q < p && (*q == ' ' || *q == '\t')) ++q;
            if (q < p && *q == ':') continue;
        }
        memcpy(lpszHeader + cbNew, pLine, (size_t)(p - pLine));
        cbNew += (DWORD)(p - pLine);
    }
    const int nLength =
        SafeSnprintf(lpszHeader + cbNew, (int)(cbRoom - cbNew), "Content-Length:%u\r\n\r\n",
                     (unsigned)(TAFAMILY14000_SUBHEADER + cbInflated));
    BOOL bOk = nLength > 0;
    BYTE abBlock[TAFAMILY14000_SUBHEADER];
    memcpy(abBlock, lpBlock, sizeof(abBlock));
    abBlock[2] = TA_COMPRESS_NONE;
    const UINT64 cbTotal = (UINT64)cbNew + (DWORD)nLength + sizeof(abBlock) + cbInflated;
    // One byte more: the job writes a NUL after the content.
    if (bOk && (cbTotal + 1 > 0x7FFFFFFF ||
                (cbTotal + 1 > pMsg->m_cbBufMax &&
                 !m_pModel->ReserveMessageBuffer(pMsg, (DWORD)cbTotal + 1, 0))))
        bOk = FALSE;
    if (bOk) {
        LPBYTE lpOut = pMsg->m_lpBuffer;
        memcpy(lpOut, lpszHeader, cbNew + (DWORD)nLength);
        memcpy(lpOut + cbNew + nLength, abBlock, sizeof(abBlock));
        memcpy(lpOut + cbNew + nLength + sizeof(abBlock), lpScratch, cbInflated);
        pMsg->m_cbUsed = (DWORD)cbTotal;
    }
    delete[] lpszHeader;
    ReturnScratch(lpScratch);
    return bOk;
}
