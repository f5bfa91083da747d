#include "branch_map.h"

#include <cstdlib>
#include <cstring>

#include "litexml/xml.h"
#include "litexml/xmlprofile.h"

namespace {

// Attributes are read as texts of at most 259 characters.
const int kAttrSize = 260;
// An account's head is read into this many characters at most.
const DWORD kMaxHeadLen = 15;

void ReadAttr(CXMLProfileSection& section, const char* lpszName, char* lpszOut) {
    section.GetString(lpszName, lpszOut, kAttrSize, "");
}

// strncpy semantics: cut to the field, zero-filled behind the text, no
// terminator when it is full (written out, as the compiler takes a strncpy
// that may cut for a mistake).
template <size_t N>
void CopyField(char (&field)[N], const char* lpszText) {
    const size_t n = strnlen(lpszText, N);
    memcpy(field, lpszText, n);
    memset(field + n, 0, N - n);
}

void Trim(char* lpsz) {
    char* p = lpsz;
    while (*p == ' ' || *p == '\t') ++p;
    memmove(lpsz, p, strlen(p) + 1);
    size_t n = strlen(lpsz);
    while (n > 0 && (lpsz[n - 1] == ' ' || lpsz[n - 1] == '\t')) lpsz[--n] = 0;
}

// The ranges of one entry's "Prefix": "low-high;low-high;...", ending at the
// first empty field, at most 10.
void ParseRanges(const char* lpszPrefix, int32_t* pnLow, int32_t* pnHigh, DWORD* pdwCount) {
    *pdwCount = 0;
    const char* p = lpszPrefix;
    while (*pdwCount < BRANCHMAP_MAX_RANGES) {
        const char* lpszEnd = strchr(p, ';');
        const size_t n = lpszEnd != nullptr ? (size_t)(lpszEnd - p) : strlen(p);
        char szField[64];
        const size_t nCopy = n < sizeof(szField) - 1 ? n : sizeof(szField) - 1;
        memcpy(szField, p, nCopy);
        szField[nCopy] = 0;
        Trim(szField);
        if (szField[0] == 0) return;
        char* lpszDash = strchr(szField, '-');
        if (lpszDash != nullptr) *lpszDash = 0;
        char* lpszLow = szField;
        Trim(lpszLow);
        pnLow[*pdwCount] = (int32_t)atol(lpszLow);
        if (lpszDash != nullptr) {
            char* lpszHigh = lpszDash + 1;
            Trim(lpszHigh);
            pnHigh[*pdwCount] = (int32_t)atol(lpszHigh);
        } else {
            pnHigh[*pdwCount] = 0;
        }
        ++*pdwCount;
        if (lpszEnd == nullptr) return;
        p = lpszEnd + 1;
    }
}

void LoadFirm(CXMLProfileSection& firm, BranchMap& map) {
    char szValue[kAttrSize];
    CXMLProfileSection branches = firm.GetKey("Branch", 0);
    CXMLProfileEnumerator eb = branches.Enumerate("ITEM", -1);
    DWORD nBranch = 0;
    for (HXMLNODE pos = eb.First(); pos != nullptr;) {
        CXMLProfileSection item = eb.Next(pos);
        if (nBranch >= BRANCHMAP_MAX_BRANCHES) break;
        ReadAttr(item, "ID", szValue);
        CopyField(map.szBranchID[nBranch], szValue);
        ReadAttr(item, "Name", szValue);
        CopyField(map.szBranchName[nBranch], szValue);
        ReadAttr(item, "NoPrefix", szValue);
        map.bNoPrefix[nBranch] = (BYTE)szValue[0];
        ReadAttr(item, "HostType", szValue);
        map.dwHostType[nBranch] = (DWORD)atol(szValue);
        ReadAttr(item, "Prefix", szValue);
        CopyField(map.szPrefix[nBranch], szValue);
        ++nBranch;
    }
    if (nBranch > 0) map.dwBranchCount = nBranch;

    CXMLProfileSection branchMap = firm.GetKey("BranchMap", 0);
    ReadAttr(branchMap, "MUSTACCOUNTLEN", szValue);
    map.dwMustAccountLen = (DWORD)atol(szValue);
    ReadAttr(branchMap, "HEADLEN", szValue);
    map.dwHeadLen = (DWORD)atol(szValue);
    CXMLProfileSection yybs = branchMap.GetKey("yybs", 0);
    CXMLProfileEnumerator ee = yybs.Enumerate("ITEM", -1);
    DWORD nEntry = 0;
    for (HXMLNODE pos = ee.First(); pos != nullptr && nEntry < BRANCHMAP_MAX_ENTRIES;) {
        CXMLProfileSection item = ee.Next(pos);
        ReadAttr(item, "ID", szValue);
        map.wEntryID[nEntry] = (WORD)atol(szValue);
        ReadAttr(item, "HostType", szValue);
        map.wEntryHostType[nEntry] = (WORD)atol(szValue);
        ReadAttr(item, "Prefix", szValue);
        ParseRanges(szValue, map.ranges[nEntry].nLow, map.ranges[nEntry].nHigh,
                    &map.ranges[nEntry].dwCount);
        ++nEntry;
    }
    map.dwEntryCount = nEntry;
}

}  // namespace

int LoadBranchMap(const char* lpszPath, BranchMap& map, int nQsID) {
    if (lpszPath == nullptr) return 0;
    CXML doc("ProfileOfSystem", 1252);
    if (!doc.LoadFromFile(lpszPath, nullptr, 1252)) return 0;
    CXMLProfile profile(&doc, TRUE, 0);
    CXMLProfileSection root = profile.GetRootSection();
    CXMLProfileSection classification = root.GetKey("Classification", 0);
    CXMLProfileEnumerator firms = classification.Enumerate("ITEM", -1);
    char szQsID[kAttrSize];
    for (HXMLNODE pos = firms.First(); pos != nullptr;) {
        CXMLProfileSection firm = firms.Next(pos);
        ReadAttr(firm, "QsId", szQsID);
        if (atoi(szQsID) == nQsID) LoadFirm(firm, map);
    }
    return 1;
}

int FindBranchIDByAccount(const BranchMap& map, const char* lpszAccount) {
    if (lpszAccount == nullptr) return -1;
    char szHead[kMaxHeadLen + 1] = {0};
    const DWORD dwHead = map.dwHeadLen < kMaxHeadLen ? map.dwHeadLen : kMaxHeadLen;
    strncpy(szHead, lpszAccount, dwHead);
    const long nNumber = atol(szHead);
    const DWORD dwEntries =
        map.dwEntryCount < BRANCHMAP_MAX_ENTRIES ? map.dwEntryCount : BRANCHMAP_MAX_ENTRIES;
    for (DWORD i = 0; i < dwEntries; ++i) {
        const DWORD dwRanges = map.ranges[i].dwCount < BRANCHMAP_MAX_RANGES ? map.ranges[i].dwCount
                                                                            : BRANCHMAP_MAX_RANGES;
        for (DWORD j = 0; j < dwRanges; ++j) {
            if (map.ranges[i].nLow[j] <= nNumber && nNumber <= map.ranges[i].nHigh[j])
                return map.wEntryID[i];
        }
    }
    return -1;
}
