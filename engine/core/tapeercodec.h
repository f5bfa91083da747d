// The body codec of engine packets: compression and protection of a request
// body in its message buffer, and the reverse for an answer.
//
// A packet is a header, an option area and a body. On the way out the body
// is compressed first (zlib), then enciphered; on the way in it is
// deciphered first, then decompressed. Lengths in headers are 16-bit, so a
// body that would not fit them is refused, never sent with a cut length.
// Everything works in place in the caller's buffer and one scratch buffer;
// nothing is read or written outside the two.
#pragma once

#include "skeptypes.h"
#include "wintypes.h"

class CSkepPeer;
class CSkepPeerProtect;

// Cipher codes of the header.
#define TA_CIPHER_NONE 0
#define TA_CIPHER_SESSION 1
#define TA_CIPHER_BLOWFISH 2
#define TA_CIPHER_DES3 3
// Compression codes.
#define TA_COMPRESS_NONE 0
#define TA_COMPRESS_ZLIB 3
// Largest length a header can carry.
#define TA_MAX_WIRE_LENGTH 0xFFFF

// Transaction flags the encoder reads.
#define TA_TRANSFLAG_COMPRESS 0x0004  // compress whatever the peer's mode says
#define TA_TRANSFLAG_NOCIPHER 0x0008  // send the body unenciphered

// The fields of a packet header that the codec works with.
typedef struct tagTAPACKETINFO {
    DWORD dwCompress;  // TA_COMPRESS_*; any non-zero code means zlib
    DWORD dwCipher;    // TA_CIPHER_*
    DWORD cbHeader;
    DWORD cbOption;
    DWORD cbPacked;  // body bytes on the wire
    DWORD cbRaw;     // body bytes before compression
} TAPACKETINFO;

// zlib's compress and uncompress on a stream kept by the calling thread.
// Compress: *pcbOut is the room in, the packed length out. Uncompress: TRUE
// only when the stream ends after exactly cbOut bytes (bytes after the end
// of the stream, such as a block cipher's zero fill, are ignored); it never
// writes more than cbOut bytes.
BOOL TAZlibCompress(LPBYTE lpOut, DWORD* pcbOut, const BYTE* lpIn, DWORD cbIn);
BOOL TAZlibUncompress(LPBYTE lpOut, DWORD cbOut, const BYTE* lpIn, DWORD cbIn);

// Whether a body of cbBody bytes is compressed: mode 0 never, mode 1 from
// nMinSize on, any other mode always; transaction flag 4 forces it.
BOOL TAShouldCompress(LONG nMode, LONG nMinSize, DWORD cbBody, WORD wTransFlags);
// The cipher a request goes out with: transaction flag 8 turns it off.
DWORD TARequestCipher(DWORD dwCipher, WORD wTransFlags);

// Compresses (when bCompress) and enciphers the cbBody bytes that follow
// header and option in lpBuffer. Blowfish rounds the length up to a
// multiple of 8 with zero bytes, triple DES to a multiple of 48. FALSE when
// anything does not fit the buffer or a 16-bit length, the scratch buffer
// is too small, zlib fails, the cipher code is unknown or the peer has no
// key for it; otherwise *pcbPacked is the length to send.
BOOL TAEncodeBody(CSkepPeerProtect* pProtect, LPBYTE lpBuffer, DWORD cbCapacity, DWORD cbHeader,
                  DWORD cbOption, DWORD cbBody, BOOL bCompress, DWORD dwCipher, LPBYTE lpScratch,
                  DWORD cbScratch, DWORD* pcbPacked);

// Deciphers and decompresses the body of an answer of cbArrived bytes in
// place. The header's lengths are checked against what arrived: the packed
// body must end exactly where the packet ends, the plain body must be the
// raw length (a block cipher's zero fill aside), and decompression may not
// produce more or fewer bytes than the raw length. FALSE on any mismatch,
// an unknown cipher code or a failing cipher; otherwise *pcbBody is the raw
// length and the plain body follows header and option.
BOOL TADecodeBody(CSkepPeerProtect* pProtect, LPBYTE lpBuffer, DWORD cbCapacity, DWORD cbArrived,
                  const TAPACKETINFO& info, LPBYTE lpScratch, DWORD cbScratch, DWORD* pcbBody);

// Puts a request of the family into its wire form in place: checks the
// lengths against the buffer, compresses the body as the peer's options and
// the transaction's flags say, enciphers it with the header's cipher (none
// under transaction flag 8) and completes the header. Runs under the peer's
// lock; the zlib scratch comes from the model's size class nScratchClass.
// A request for the session cipher is refused while the peer has no
// session key, before anything in the buffer changes; with bNeedsBody an
// empty body is refused (every trading request carries a body). An HTTP
// request (family 14000) goes out as its builder wrote it. FALSE when
// anything does not fit or fails.
BOOL TAEncodeRequest(CSkepPeer* pPeer, DWORD dwFamily, int nScratchClass, BOOL bNeedsBody,
                     LPSKEPTRANSACTION pTransaction, LPSKEPMSG pReqMsg);
