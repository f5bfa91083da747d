// CClibString: conversion between UTF-8 and the library's code pages.
#include <climits>

#include "codepage.h"
#include "collection/clibstr.h"
#include "safevcrt.h"

CClibString& CClibString::AssignUtf8(LPCSTR lpUtf8, int nCount, UINT nCodePage) {
    if (lpUtf8 == nullptr || nCount <= 0 || nCount >= INT_MAX - 16) {
        Empty();
        return *this;
    }
    // Converting never makes more bytes than it reads, so count + 1 bytes of
    // room (a larger buffer is kept) hold the result and its terminator.
    char* pszBuf = GetBuffer(nCount + 1);
    if (!CLIBVERIFY_AT("collection/clibstr.cpp", 191, !IsSharedEmpty(), "pszBuf!=NULL")) {
        return *this;
    }
    int nLen = Utf8ToCodePage(lpUtf8, nCount, nCodePage, pszBuf, nCount + 1);
    ReleaseBuffer(nLen < 0 ? 0 : nLen);
    return *this;
}

CClibString CClibString::EncodeUtf8(const CClibString& src, UINT nCodePage) {
    CClibString strResult;
    long long nRoom = 3LL * src.GetLength() + 1;
    if (nRoom >= INT_MAX - 16) return strResult;
    if (!CLIBVERIFY_AT("collection/clibstr.cpp", 200,
                       strResult.AllocBuffer(static_cast<int>(nRoom)), "pszBuf!=NULL")) {
        return strResult;
    }
    int nLen = CodePageToUtf8(src.m_pchData, src.GetLength(), nCodePage, strResult.m_pchData,
                              static_cast<int>(nRoom));
    if (nLen < 0) nLen = 0;
    strResult.GetData()->nDataLength = nLen;
    strResult.m_pchData[nLen] = 0;
    return strResult;
}
