// Reading the header of an HTTP/1.1 range reply: field values, the status
// code, and the checks that keep a reply within what was asked.
#pragma once

#include <cstdint>
#include <string>

// The value of the first field of that name in the header text (compared
// with case): the text after the name and its colon up to the next CR LF,
// without blanks at either end, at most 511 characters. Empty when the name
// or the CR LF is missing.
std::string HttpHeaderValue(const char* lpszHeader, const char* lpszName);

// The status code of the status line (its second blank-separated field).
long HttpStatusCode(const char* lpszHeader);

// What the downloader takes from a reply's header.
struct HttpRangeReply {
    long nStatus = 0;
    int64_t nContentLength = -1;  // -1: no usable "Content-Length"
    int64_t nRangeFirst = -1;     // "Content-Range" bytes first-last/total
    int64_t nRangeLast = -1;
    int64_t nTotal = 0;   // the file's size from "Content-Range"
    std::string strETag;  // "ETag", else "Last-Modified"
    bool bClose = false;  // "Connection: close"
};

// Reads the header text (ending with its empty line). Returns nullptr when
// the reply is usable for a request of nLength bytes from nOffset, else the
// reason: no or malformed "Content-Length", a body longer than the range
// asked, or a "Content-Range" other than the range asked or past the size it
// announces.
const char* HttpReadRangeReply(const char* lpszHeader, uint32_t nOffset, uint32_t nLength,
                               HttpRangeReply* pReply);
