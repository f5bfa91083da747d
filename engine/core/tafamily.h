// CTAFamily: the packet headers of the engine's protocol families.
//
// Family 11 (INET and RPC clients) and family 14 (5X clients) frame every
// packet as a small binary header, an option area and a body; family 14000
// (5X over HTTP) is an HTTP message. Every operation takes the family number
// first and fails (FALSE, or 0xFFFFFFFF for lengths) for a family it does not
// know. Nothing here keeps state: the peer's encoder and decoder, the jobs
// and the probe reach the wire through these operations.
//
// Every reader stays within the message it is given: a header is read only
// when the message's used length holds it, and a body only as far as the
// buffer's capacity reaches.
#pragma once

#include "skeptypes.h"
#include "wintypes.h"

#define TAFAMILY_INET 11
#define TAFAMILY_5X 14
#define TAFAMILY_5XH 14000
#define TAFAMILY_NONE 65535

// Header sizes.
#define TAFAMILY11_HEADER 14
#define TAFAMILY14_REQUEST_HEADER 12
#define TAFAMILY14_ANSWER_HEADER 16
#define TAFAMILY14000_SUBHEADER 20
// The longest HTTP header text a family-14000 answer may have.
#define TAFAMILY14000_MAX_HEADER 65536

// Function numbers of error answers.
#define TAFAMILY11_ERROR_FUNCTION 100
#define TAFAMILY14_ERROR_FUNCTION 4200

// Result types given to jobs.
#define TARESULT_SERVER_ERROR 4
#define TARESULT_LOCAL_ERROR 7

// Local result codes of answer checks.
#define TAERR_UNKNOWN_FAMILY 10006
#define TAERR_UNEXPECTED_FUNCTION 10007
#define TAERR_DECODE 10013

class CTAFamily {
public:
    CTAFamily() : m_dwFamily(TAFAMILY_NONE) {}

    // ---- Requests --------------------------------------------------------
    static BOOL InitRequestHeader(DWORD dwFamily, LPSKEPMSG pMsg, BYTE bKind, DWORD dwCipher,
                                  DWORD dwRequest, BYTE bOptionLength, WORD wFunction);
    static BOOL GetRequestFlags(DWORD dwFamily, LPSKEPMSG pMsg, DWORD* pdwCompression,
                                DWORD* pdwCipher, DWORD* pdwHeaderSize, DWORD* pdwOptionLength);
    static BOOL FinishRequestHeader(DWORD dwFamily, LPSKEPMSG pMsg, DWORD dwCompression,
                                    DWORD dwCipher, WORD wPackedLength, WORD wRawLength);
    // Header size, option length and body address of a request; an unknown
    // family is reported and sets nothing.
    static BOOL GetRequestBody(DWORD dwFamily, LPSKEPMSG pMsg, DWORD* pdwHeaderSize,
                               DWORD* pdwOptionLength, LPBYTE* ppBody);

    // ---- Answers ---------------------------------------------------------
    // The length of the packet that begins in the buffer: the header size
    // while the header is incomplete (family 14000: the capacity while the
    // HTTP header is incomplete), 0xFFFFFFFF for an unknown family or a
    // length that does not fit 32 bits.
    static DWORD PacketLength(DWORD dwFamily, DWORD cbCapacity, const BYTE* lpBuffer,
                              DWORD cbAvailable);
    static BOOL ParseAnswerHeader(DWORD dwFamily, LPSKEPMSG pMsg, DWORD* pdwCompression,
                                  DWORD* pdwCipher, DWORD* pdwHeaderSize, DWORD* pdwOptionLength,
                                  DWORD* pdwPackedLength, DWORD* pdwRawLength);
    // After decoding: the body's new length becomes the packed length, and
    // the header's raw length the message's body length.
    static BOOL SetAnswerPackedLength(DWORD dwFamily, LPSKEPMSG pMsg, DWORD dwLength);
    static BOOL GetAnswerIds(DWORD dwFamily, LPSKEPMSG pMsg, DWORD* pdwRequest, WORD* pwFunction,
                             DWORD* pdwMsgType, DWORD* pdwCompletion);
    static BOOL SplitAnswer(DWORD dwFamily, LPSKEPMSG pMsg, DWORD* pdwOptionLength,
                            DWORD* pdwBodyLength, LPBYTE* ppOption, LPBYTE* ppBody);
    // TRUE when the answer may go to the job; else the result type, code and
    // text (cut to the buffer) of an error answer or an unexpected one.
    static BOOL CheckAnswer(DWORD dwFamily, WORD wExpectedFunction, LPSKEPMSG pMsg,
                            DWORD* pdwResultType, DWORD* pdwResultCode, LPSTR lpszText,
                            DWORD cbText);
    // Header length (blank line included) and "Content-Length" of an HTTP
    // header; FALSE while the blank line has not arrived.
    static BOOL ParseHttpHeader(const BYTE* lpBuffer, DWORD cbLength, DWORD* pdwHeaderLength,
                                DWORD* pdwContentLength);
    // The same; *pbLengthValid is FALSE when the "Content-Length" value is
    // no length (negative, not a number, past 32 bits).
    static BOOL ParseHttpHeaderEx(const BYTE* lpBuffer, DWORD cbLength, DWORD* pdwHeaderLength,
                                  DWORD* pdwContentLength, BOOL* pbLengthValid);

    // ---- Probe packets on plain buffers (families 11 and 14) -------------
    static BOOL InitProbeRequest(DWORD dwFamily, LPBYTE lpBuffer, DWORD cbCapacity, BYTE bKind,
                                 DWORD* pdwHeaderSize, DWORD* pdwOptionLength);
    static BOOL FinishProbeRequest(DWORD dwFamily, LPBYTE lpBuffer, DWORD cbCapacity,
                                   WORD wFunction, WORD wBodyLength);
    static DWORD ProbeAnswerLength(DWORD dwFamily, LPBYTE lpBuffer, DWORD cbCapacity,
                                   DWORD cbAvailable);
    static BOOL ParseProbeAnswer(DWORD dwFamily, LPBYTE lpBuffer, DWORD cbAvailable,
                                 DWORD* pdwCompression, DWORD* pdwCipher, DWORD* pdwHeaderSize,
                                 DWORD* pdwOptionLength, DWORD* pdwPackedLength,
                                 DWORD* pdwRawLength);

    DWORD GetFamily() const { return m_dwFamily; }
    void SetFamily(DWORD dwFamily) { m_dwFamily = dwFamily; }

protected:
    DWORD m_dwFamily;  // 11, 14 or 14000; TAFAMILY_NONE until a connect sets it
};

class CSkepPeer;

// Identifies the answer at the start of a peer's receive buffer and finds
// the request it belongs to (taken off the pending list when it is the last
// answer): the answer-identification step of a peer of the family. A plain
// family-14000 answer, which carries no request number, belongs to the
// oldest request waiting on the peer.
BOOL TAFindAnswerTransaction(CSkepPeer* pPeer, DWORD dwFamily, LPSKEPTRANSACTION pRecving,
                             LPSKEPTRANSACTION* ppTransaction, WORD* pwFunction, DWORD* pdwMsgType,
                             DWORD* pdwCompletion);
