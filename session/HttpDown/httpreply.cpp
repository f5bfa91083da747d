// Header fields of HTTP range replies, and their bounds.
#include "httpreply.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

const size_t kValueMax = 511;

// Digits only (at most 15), as a non-negative number; -1 otherwise.
int64_t ReadCount(const std::string& strText) {
    if (strText.empty() || strText.size() > 15) return -1;
    int64_t n = 0;
    for (char c : strText) {
        if (!isdigit(static_cast<unsigned char>(c))) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string HttpHeaderValue(const char* lpszHeader, const char* lpszName) {
    if (lpszHeader == nullptr || lpszName == nullptr) return std::string();
    const char* pName = strstr(lpszHeader, lpszName);
    if (pName == nullptr) return std::string();
    const char* pValue = pName + strlen(lpszName);
    if (*pValue == '\0') return std::string();
    ++pValue;  // the colon
    const char* pEnd = strstr(pValue, "\r\n");
    if (pEnd == nullptr) return std::string();
    while (pValue < pEnd && IsBlank(*pValue)) ++pValue;
    while (pEnd > pValue && IsBlank(pEnd[-1])) --pEnd;
    const size_t nLength = static_cast<size_t>(pEnd - pValue);
    return std::string(pValue, nLength < kValueMax ? nLength : kValueMax);
}

long HttpStatusCode(const char* lpszHeader) {
    if (lpszHeader == nullptr) return 0;
    const char* pBlank = strchr(lpszHeader, ' ');
    const char* pLineEnd = strstr(lpszHeader, "\r\n");
    if (pBlank == nullptr || (pLineEnd != nullptr && pBlank > pLineEnd)) return 0;
    char szCode[8] = {};
    size_t n = 0;
    for (const char* p = pBlank + 1; *p != '\0' && *p != ' ' && *p != '\r' && n < 7; ++p)
        szCode[n++] = *p;
    return atol(szCode);
}

const char* HttpReadRangeReply(const char* lpszHeader, uint32_t nOffset, uint32_t nLength,
                               HttpRangeReply* pReply) {
    HttpRangeReply& r = *pReply;
    r = HttpRangeReply();
    r.nStatus = HttpStatusCode(lpszHeader);
    r.strETag = HttpHeaderValue(lpszHeader, "ETag");
    if (r.strETag.empty()) r.strETag = HttpHeaderValue(lpszHeader, "Last-Modified");
    const std::string strConnection = HttpHeaderValue(lpszHeader, "Connection");
    r.bClose = strcasecmp(strConnection.c_str(), "close") == 0;

    const std::string strRange = HttpHeaderValue(lpszHeader, "Content-Range");
    const size_t nSlash = strRange.find('/');
    if (nSlash != std::string::npos) {
        r.nTotal = atol(strRange.substr(nSlash + 1, 31).c_str());
        const size_t nDash = strRange.find('-');
        const size_t nDigits = strRange.find_first_of("0123456789");
        if (nDash != std::string::npos && nDigits != std::string::npos && nDigits < nDash &&
            nDash < nSlash) {
            r.nRangeFirst = ReadCount(strRange.substr(nDigits, nDash - nDigits));
            r.nRangeLast = ReadCount(strRange.substr(nDash + 1, nSlash - nDash - 1));
        }
    }

    if (strstr(lpszHeader, "Content-Length") == nullptr) return "包内没有Content-Length字段";
    r.nContentLength = ReadCount(HttpHeaderValue(lpszHeader, "Content-Length"));
    if (r.nContentLength < 0) return "Content-Length";
    // Only a successful reply carries the range; an error page is passed on
    // with its status, bounded like any other body.
    if (r.nContentLength > nLength) return "Content-Length > Range";
    if (nSlash != std::string::npos && r.nStatus == 206) {
        if (r.nRangeFirst != nOffset || r.nRangeLast < r.nRangeFirst ||
            r.nRangeLast - r.nRangeFirst + 1 != r.nContentLength || r.nRangeLast >= r.nTotal)
            return "Content-Range";
    }
    return nullptr;
}
