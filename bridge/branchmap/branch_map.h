// The branch map of a securities firm: which branch office holds a fund
// account, by the account's leading digits. Loaded for one firm from the
// broker list eTrade.xml.
#pragma once

#include <cstdint>

#include "wintypes.h"

#define BRANCHMAP_MAX_BRANCHES 500
#define BRANCHMAP_MAX_ENTRIES 30
#define BRANCHMAP_MAX_RANGES 10

struct BranchMap {
    DWORD dwBranchCount;
    char szBranchID[BRANCHMAP_MAX_BRANCHES][6];  // not terminated when full
    char szBranchName[BRANCHMAP_MAX_BRANCHES][50];
    DWORD dwHostType[BRANCHMAP_MAX_BRANCHES];
    BYTE bNoPrefix[BRANCHMAP_MAX_BRANCHES];
    char szPrefix[BRANCHMAP_MAX_BRANCHES][10];
    DWORD dwEntryCount;
    DWORD dwMustAccountLen;  // "MUSTACCOUNTLEN"
    DWORD dwHeadLen;         // "HEADLEN": leading characters compared
    struct {
        int32_t nLow[BRANCHMAP_MAX_RANGES];
        int32_t nHigh[BRANCHMAP_MAX_RANGES];
        DWORD dwCount;
    } ranges[BRANCHMAP_MAX_ENTRIES];
    WORD wEntryID[BRANCHMAP_MAX_ENTRIES];
    WORD wEntryHostType[BRANCHMAP_MAX_ENTRIES];
};

// Loads the branches and branch map of the firm with the QsId from the
// file into the record; 1 when the file was read (the record is left as it
// was when the file lists no firm), 0 when it could not be.
int LoadBranchMap(const char* lpszPath, BranchMap& map, int nQsID);
// The branch id whose range holds the account's leading HEADLEN digits
// (first entry, first range first), or -1.
int FindBranchIDByAccount(const BranchMap& map, const char* lpszAccount);
