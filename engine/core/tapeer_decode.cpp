// Answer bodies: decipherment, then decompression, in the message buffer.
#include <string.h>

#include "skeppeer_protect.h"
#include "tapeercodec.h"

BOOL TADecodeBody(CSkepPeerProtect* pProtect, LPBYTE lpBuffer, DWORD cbCapacity, DWORD cbArrived,
                  const TAPACKETINFO& info, LPBYTE lpScratch, DWORD cbScratch, DWORD* pcbBody) {
    if (lpBuffer == NULL || pcbBody == NULL || cbArrived > cbCapacity) return FALSE;
    if (info.dwCipher > TA_CIPHER_DES3) return FALSE;
    if (info.cbHeader > cbArrived || info.cbOption > cbArrived - info.cbHeader) return FALSE;
    const DWORD cbStart = info.cbHeader + info.cbOption;
    // The header's packed length must be exactly what arrived after header
    // and option, and the plain body must fit the buffer.
    if (info.cbPacked != cbArrived - cbStart) return FALSE;
    const DWORD cbRoom = cbCapacity - cbStart;
    if (info.cbRaw > cbRoom) return FALSE;
    LPBYTE lpBody = lpBuffer + cbStart;

    // Nothing to decode; a raw length without bytes would be read from
    // whatever the buffer held before.
    if (info.cbPacked == 0) {
        if (info.cbRaw != 0) return FALSE;
        *pcbBody = 0;
        return TRUE;
    }

    DWORD cbLength = info.cbPacked;
    DWORD cbFill = 0;  // zero fill a block cipher may have added
    switch (info.dwCipher) {
        case TA_CIPHER_NONE:
            break;
        case TA_CIPHER_SESSION: {
            if (pProtect == NULL) return FALSE;
            const int n = pProtect->DecodePacket(lpBody, cbLength, cbRoom);
            if (n < 0 || (DWORD)n > cbLength) return FALSE;
            cbLength = (DWORD)n;
            break;
        }
        case TA_CIPHER_BLOWFISH:
            if (pProtect == NULL || !pProtect->BlowfishDecrypt(lpBody, cbLength)) return FALSE;
            cbFill = 7;
            break;
        case TA_CIPHER_DES3:
            if (pProtect == NULL || !pProtect->Des3Decrypt(lpBody, cbLength)) return FALSE;
            cbFill = SKEP_DES3_UNIT - 1;
            break;
    }

    if (info.dwCompress != TA_COMPRESS_NONE) {
        // The output may never grow past the raw length the header gave: a
        // body that inflates further fails instead of filling memory.
        if (info.cbRaw > cbScratch || lpScratch == NULL) return FALSE;
        if (!TAZlibUncompress(lpScratch, info.cbRaw, lpBody, cbLength)) return FALSE;
        memcpy(lpBody, lpScratch, info.cbRaw);
    } else if (info.cbRaw > cbLength || cbLength - info.cbRaw > cbFill) {
        return FALSE;
    }
    *pcbBody = info.cbRaw;
    return TRUE;
}
