// The JSON document: its root, loading from a file and saving into a buffer
// in a file code page.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "litejson/json_node.h"
#include "mlang/mlang.h"
#include "safevcrt.h"

CJson::CJson() : m_hRoot(nullptr) {}

CJson::CJson(int nType) : m_hRoot(nullptr) {
    CLIBVERIFY_AT(JSON_SOURCE, 1155, nType == JT_OBJECT || nType == JT_ARRAY,
                  "eType==JT_OBJECT||eType==JT_ARRAY");
    m_hRoot = JsonVariantNew(nullptr, nullptr, nType);
}

CJson::~CJson() { JsonVariantReleaseRef(m_hRoot); }

void CJson::EnsureObjectRoot() {
    if (m_hRoot == nullptr) m_hRoot = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
}

BOOL CJson::LoadFromFile(LPCSTR lpszPath, UINT nTextCodePage, UINT nCodePage) {
    if (lpszPath == nullptr) return FALSE;
    FILE* pFile = fopen(lpszPath, "rb");
    if (pFile == nullptr) return FALSE;
    INT64 nSize = GetFileSize(fileno(pFile));
    char* lpText = nullptr;
    if (nSize >= 0 && nSize < 0x7FFFFFFF) {
        lpText = static_cast<char*>(malloc(static_cast<size_t>(nSize) + 1));
    }
    size_t nRead = 0;
    if (lpText != nullptr) nRead = fread(lpText, 1, static_cast<size_t>(nSize), pFile);
    fclose(pFile);
    if (lpText == nullptr) return FALSE;
    BOOL bOk = Parse(lpText, static_cast<int>(nRead), nTextCodePage, nCodePage);
    free(lpText);
    return bOk;
}

BOOL CJson::SaveToBuffer(int nFlags, LPSTR lpBuffer, int nSize, int* lpnLength, UINT nFileCodePage,
                         UINT nCodePage) {
    HJSONVARIANT hRoot = JsonVariantAddRef(m_hRoot);
    int nCount = 0;
    BOOL bOk =
        JsonVariantWriteText(hRoot, 0, nFlags, nSize != 0 ? lpBuffer : nullptr, nSize, nCount);
    JsonVariantRelease(hRoot);
    if (!bOk) return FALSE;

    if (lpBuffer == nullptr || nSize == 0) {
        // Room for the text once converted into the file code page.
        if (nFileCodePage == 1200 || nFileCodePage == 1201) {
            nCount = 2 * nCount + 2;
        } else if (nFileCodePage == 65000 || nFileCodePage == 65001) {
            nCount = 3 * nCount + 1;
        }
        if (lpnLength != nullptr) *lpnLength = nCount;
        return TRUE;
    }
    if (nCount < 1) {
        if (lpnLength != nullptr) *lpnLength = nCount;
        return TRUE;
    }
    CClibByteArray converted;
    BOOL bChanged = FALSE;
    if (!MLangConvert(nCodePage == 936 ? 1 : 0, nCodePage, nFileCodePage == 950 ? 1 : 0,
                      nFileCodePage, lpBuffer, nCount, &bChanged, converted)) {
        return FALSE;
    }
    if (bChanged) {
        if (converted.GetSize() > nSize) return FALSE;
        if (converted.GetSize() > 0) {
            memcpy(lpBuffer, converted.GetData(), static_cast<size_t>(converted.GetSize()));
        }
        nCount = converted.GetSize();
    }
    if (lpnLength != nullptr) *lpnLength = nCount;
    return TRUE;
}
