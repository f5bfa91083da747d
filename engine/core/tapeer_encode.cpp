// Request bodies: compression, then encipherment, in the message buffer.
#include <string.h>

#include "mt.h"
#include "skeppeer.h"
#include "skeppeer_protect.h"
#include "tafamily.h"
#include "tapeercodec.h"

BOOL TAShouldCompress(LONG nMode, LONG nMinSize, DWORD cbBody, WORD wTransFlags) {
    BOOL bCompress;
    if (nMode == 1)
        bCompress = nMinSize <= 0 || cbBody >= (DWORD)nMinSize;
    else
        bCompress = nMode != 0;
    if (wTransFlags & TA_TRANSFLAG_COMPRESS) bCompress = TRUE;
    return bCompress;
}

DWORD TARequestCipher(DWORD dwCipher, WORD wTransFlags) {
    return (wTransFlags & TA_TRANSFLAG_NOCIPHER) ? TA_CIPHER_NONE : dwCipher;
}

namespace {

// Rounds the body up to a multiple of the unit with zero bytes (the zero
// fill is part of the wire form) and enciphers it in place.
template <typename Cipher>
BOOL EncipherBlocks(LPBYTE lpBody, DWORD cbRoom, DWORD* pcbLength, DWORD cbUnit, Cipher cipher) {
    const DWORD cbRounded = (*pcbLength + cbUnit - 1) / cbUnit * cbUnit;
    if (cbRounded > cbRoom) return FALSE;
    memset(lpBody + *pcbLength, 0, cbRounded - *pcbLength);
    if (!cipher(lpBody, cbRounded)) return FALSE;
    *pcbLength = cbRounded;
    return TRUE;
}

}  // namespace

BOOL TAEncodeBody(CSkepPeerProtect* pProtect, LPBYTE lpBuffer, DWORD cbCapacity, DWORD cbHeader,
                  DWORD cbOption, DWORD cbBody, BOOL bCompress, DWORD dwCipher, LPBYTE lpScratch,
                  DWORD cbScratch, DWORD* pcbPacked) {
    if (lpBuffer == NULL || pcbPacked == NULL) return FALSE;
    // The raw length travels in 16 bits too.
    if (cbBody > TA_MAX_WIRE_LENGTH) return FALSE;
    if (cbHeader > cbCapacity || cbOption > cbCapacity - cbHeader) return FALSE;
    const DWORD cbRoom = cbCapacity - cbHeader - cbOption;
    if (cbBody > cbRoom) return FALSE;
    LPBYTE lpBody = lpBuffer + cbHeader + cbOption;
    DWORD cbLength = cbBody;

    if (bCompress) {
        if (lpScratch == NULL) return FALSE;
        DWORD cbPacked = cbScratch;
        if (!TAZlibCompress(lpScratch, &cbPacked, lpBody, cbBody)) return FALSE;
        // A packed body longer than the plain one is kept: the header says
        // it is compressed.
        if (cbPacked > cbRoom) return FALSE;
        memcpy(lpBody, lpScratch, cbPacked);
        cbLength = cbPacked;
    }

    switch (dwCipher) {
        case TA_CIPHER_NONE:
            break;
        case TA_CIPHER_SESSION: {
            if (pProtect == NULL) return FALSE;
            const int n = pProtect->EncodePacket(lpBody, cbLength, cbRoom);
            if (n < 0) return FALSE;
            cbLength = (DWORD)n;
            break;
        }
        case TA_CIPHER_BLOWFISH:
            if (pProtect == NULL ||
                !EncipherBlocks(lpBody, cbRoom, &cbLength, 8, [pProtect](LPBYTE p, DWORD n) {
                    return pProtect->BlowfishEncrypt(p, n);
                }))
                return FALSE;
            break;
        case TA_CIPHER_DES3:
            if (pProtect == NULL || !EncipherBlocks(lpBody, cbRoom, &cbLength, SKEP_DES3_UNIT,
                                                    [pProtect](LPBYTE p, DWORD n) {
                                                        return pProtect->Des3Encrypt(p, n);
                                                    }))
                return FALSE;
            break;
        default:
            return FALSE;
    }
    // Rounding or a digest may have pushed the length past 16 bits.
    if (cbLength > TA_MAX_WIRE_LENGTH) return FALSE;
    *pcbPacked = cbLength;
    return TRUE;
}

BOOL TAEncodeRequest(CSkepPeer* pPeer, DWORD dwFamily, int nScratchClass, BOOL bNeedsBody,
                     LPSKEPTRANSACTION pTransaction, LPSKEPMSG pReqMsg) {
    if (pPeer == NULL || pReqMsg == NULL || pReqMsg->m_lpBuffer == NULL) return FALSE;
    DWORD dwCompress = 0, dwCipher = 0, cbHeader = 0, cbOption = 0;
    if (!CTAFamily::GetRequestFlags(dwFamily, pReqMsg, &dwCompress, &dwCipher, &cbHeader,
                                    &cbOption))
        return FALSE;
    if (dwFamily == TAFAMILY_5XH) {
        // An HTTP request is sent as its builder wrote it.
        if (pReqMsg->m_cbUsed == 0) pReqMsg->m_cbUsed = pReqMsg->m_cbBody;
        return pReqMsg->m_cbUsed <= pReqMsg->m_cbBufMax;
    }
    // Body lengths travel in 16 bits: a longer body is refused, not cut.
    const DWORD cbBody = pReqMsg->m_cbBody;
    if ((bNeedsBody && cbBody == 0) || cbBody > TA_MAX_WIRE_LENGTH) return FALSE;
    if ((UINT64)cbHeader + cbOption + cbBody > pReqMsg->m_cbBufMax) return FALSE;
    const WORD wFlags = pTransaction != NULL ? pTransaction->m_wFlags : 0;
    const SKEPPEEROPT& opt = pPeer->GetOptions();
    const BOOL bCompress =
        TAShouldCompress(opt.nCompressMode, opt.nCompressMinSize, cbBody, wFlags);
    dwCipher = TARequestCipher(dwCipher, wFlags);
    // Nothing goes out in a weaker form than asked for; checked here so that
    // a refused request keeps its body as it was written.
    if (dwCipher == TA_CIPHER_SESSION && !pPeer->IsSessionCipherActive()) return FALSE;

    CAutoLock lock(pPeer->GetLock());
    DWORD cbScratch = 0;
    LPBYTE lpScratch = bCompress ? pPeer->BorrowSpreadBuffer(nScratchClass, &cbScratch) : NULL;
    if (bCompress && lpScratch == NULL) return FALSE;
    DWORD cbPacked = 0;
    const BOOL bOk =
        TAEncodeBody(pPeer, pReqMsg->m_lpBuffer, pReqMsg->m_cbBufMax, cbHeader, cbOption, cbBody,
                     bCompress, dwCipher, lpScratch, cbScratch, &cbPacked);
    pPeer->ReturnSpreadBuffer(nScratchClass, lpScratch);
    if (!bOk) return FALSE;
    if (!CTAFamily::FinishRequestHeader(dwFamily, pReqMsg,
                                        bCompress ? TA_COMPRESS_ZLIB : TA_COMPRESS_NONE, dwCipher,
                                        (WORD)cbPacked, (WORD)cbBody))
        return FALSE;
    pReqMsg->m_cbUsed = cbHeader + cbOption + cbPacked;
    return TRUE;
}
