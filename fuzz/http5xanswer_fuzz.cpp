// The family-14000 answer reader over arbitrary bytes: the HTTP header and
// its "Content-Length", the packet length, the block header's request
// number, the split into header and content, and the status reader of the
// answer texts. The message buffer is exactly the input, so a read past it
// is caught by the sanitizer; a length handed out must lie within it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "taclient5xh.h"
#include "tafamily.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x100000) return 0;
    std::vector<BYTE> buffer(data, data + size);
    const DWORD cb = (DWORD)size;

    DWORD cbHeader = 0, cbContent = 0;
    BOOL bValid = TRUE;
    const BOOL bHeader =
        CTAFamily::ParseHttpHeaderEx(buffer.data(), cb, &cbHeader, &cbContent, &bValid);
    if (bHeader && cbHeader > cb) abort();
    const DWORD dwLength = CTAFamily::PacketLength(TAFAMILY_5XH, cb, buffer.data(), cb);
    // Never a length shorter than the header that is whole.
    if (bHeader && bValid && dwLength != 0xFFFFFFFF && dwLength < cbHeader) abort();

    SKEPMSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.m_lpBuffer = buffer.data();
    msg.m_cbBufMax = cb;
    msg.m_cbUsed = cb;
    DWORD dwCompression = 0, dwCipher = 0, cbOption = 0, cbPacked = 0, cbRaw = 0, cbHead = 0;
    if (CTAFamily::ParseAnswerHeader(TAFAMILY_5XH, &msg, &dwCompression, &dwCipher, &cbHead,
                                     &cbOption, &cbPacked, &cbRaw) &&
        cbRaw > cbContent)
        abort();
    DWORD dwRequest = 0, dwMsgType = 0, dwCompletion = 0;
    WORD wFunction = 0;
    CTAFamily::GetAnswerIds(TAFAMILY_5XH, &msg, &dwRequest, &wFunction, &dwMsgType, &dwCompletion);
    LPBYTE lpOption = NULL, lpBody = NULL;
    DWORD cbBody = 0;
    if (CTAFamily::SplitAnswer(TAFAMILY_5XH, &msg, &cbOption, &cbBody, &lpOption, &lpBody)) {
        if (lpBody < buffer.data() || (size_t)(lpBody - buffer.data()) + cbBody > size) abort();
        // The answer text after a block header, read as the jobs read it.
        if (cbBody > TA5XH_BLOCK_HEADER && lpBody[0] < 32) {
            std::vector<char> text(lpBody + TA5XH_BLOCK_HEADER, lpBody + cbBody);
            text.push_back(0);
            char cStatus = 0;
            int nNumber = 0;
            const char* lpszRest = NULL;
            for (char cSeparator : {'|', '#'}) {
                TA5xhReadStatus(text.data(), cSeparator, &cStatus, &nNumber, &lpszRest);
                if (lpszRest != NULL &&
                    (lpszRest < text.data() || lpszRest > text.data() + text.size() - 1))
                    abort();
            }
        }
    }
    return 0;
}
